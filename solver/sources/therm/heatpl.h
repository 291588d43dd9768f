// The heat data of a thermal strategy.
#pragma once

#include <string>

namespace vosk {

void heatpl(std::string& actio);

}  // namespace vosk
