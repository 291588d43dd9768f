// The trimming strategy: the sheet mesh cut along a line.
#pragma once

#include <string>

namespace vosk {

// The stage of a strategy of type "CUTTIN". actio passes on to the cutting
// input and the equation numbering; ecdis to the results output; ircon is
// the dump counter; istop the stop code of the internal forces and the
// output; a data-check run sets actmsh and endmsh false.
void cuttin(std::string& actio, int ecdis, int& ircon, int& istop, bool& actmsh, bool& endmsh);

}  // namespace vosk
