// The explicit step loop of a strategy, from the current time to its end time.
#pragma once

#include <string>

namespace vosk {

void dynamic(std::string& actio, int& ircon, int nrest, int kstep, int& istop, int ecdis, bool& actmsh,
             bool& endmsh);

}  // namespace vosk
