// Small vector algebra used by contact, trimming and remeshing.
#pragma once

#include <array>

namespace vosk::maths_mod {

// a x b = (a2 b3 - a3 b2, a3 b1 - a1 b3, a1 b2 - a2 b1).
inline std::array<double, 3> cross_product(const double* a, const double* b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline std::array<double, 3> cross_product(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return cross_product(a.data(), b.data());
}

}  // namespace vosk::maths_mod
