// What the element tests of the shells with rotations (SHELQ, SHELT)
// share: the MATERIAL block of an elastic material (1) and a perfectly
// plastic Mises material (2), both E 210000, nu 0.3, rho 7.85e-9, yield
// stress 200, and the finite rotations that turn a model rigidly.
#pragma once

#include <array>
#include <cmath>
#include <string>

namespace vosk::testkit {

inline const std::string shell_materials =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 1, ELASTI\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
    "DEFINITION: MATNO = 2, MATYPE = 1, MISES, IHLINE\n"
    "YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
    "UNIAX = 200, HARDS = 0\n"
    "END_MATERIAL\n";

using xyz3 = std::array<double, 3>;
using rot3 = std::array<xyz3, 3>;  // the rows of a rotation matrix

// The rotation by a (radians) about the unit axis u.
inline rot3 shell_rotation(const xyz3& u, double a) {
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
           {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
           {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
}

// r x.
inline xyz3 shell_turn(const rot3& r, const xyz3& x) {
  xyz3 y{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) y[std::size_t(i)] += r[std::size_t(i)][std::size_t(j)] * x[std::size_t(j)];
  return y;
}

}  // namespace vosk::testkit
