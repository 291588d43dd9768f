// The pseudo-static relaxation loop of a strategy.
#pragma once

#include <string>

namespace vosk {

void pstatic(int& ircon, int nrest, int& istop, std::string& actio, int ecdis);

}  // namespace vosk
