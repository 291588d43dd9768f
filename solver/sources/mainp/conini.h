// The contact cards of a strategy.
#pragma once

#include <string>

namespace vosk {

void conini(std::string& actio);

}  // namespace vosk
