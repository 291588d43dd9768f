// A pure heat-transfer strategy.
#pragma once

#include <string>

namespace vosk {

void heattr(std::string& actio, int& istop, int ecdis, int& ircon);

}  // namespace vosk
