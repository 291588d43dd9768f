// The model part of a strategy: imported sets, geometry, materials, element
// sets, kinematic and temperature conditions, concentrated masses.
#pragma once

#include <string>

namespace vosk {

void inpdat(std::string& actio);

}  // namespace vosk
