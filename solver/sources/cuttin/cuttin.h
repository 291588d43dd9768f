// The trimming strategy: the sheet mesh cut along lines.
#pragma once

#include <string>

namespace vosk {

void cuttin(std::string& actio, int ecdis, int& ircon, int& istop, bool& actmsh, bool& endmsh);

}  // namespace vosk
