// Preliminary computations of an explicit strategy: equations, initial
// Gauss-point values, lumped masses, load vectors, initial internal forces,
// tool automation, contact and refinement domains.
#pragma once

#include <string>

namespace vosk {

void initial_comp(std::string& actio, int& istop);

}  // namespace vosk
