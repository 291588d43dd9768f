// Independent figures of the stable time increment of single solid elements
// with their lumped masses, for the tests of the critical-step estimates.
//
// A cube of edge a: its highest mode with equal corner masses is its
// uniform expansion (a closed form), of stable increment a / sqrt(3 K /
// rho) = a sqrt(rho (1 - 2 nu) / E); for an elasticity matrix the uniform
// strain along the largest eigenvector of its tensor (Mandel) form M, a
// sqrt(rho / lambda_max(M)).
//
// Other shapes: 2 / omega_max of the fully integrated trilinear hexahedron
// (2 x 2 x 2 points, row-sum masses), the linear tetrahedron and the
// six-node prism (3 x 2 points), at E = 1, rho = 1, nu = 0.3, by power
// iteration on the element's stiffness with its lumped masses (a 24 x 24
// or smaller eigenproblem solved by a small script); scale by sqrt(rho / E).
#pragma once

#include <cmath>

namespace vosk::testkit {

inline double cube_critical_step(double a, double e, double nu, double rho) {
  return a * std::sqrt(rho * (1.0 - 2.0 * nu) / e);
}

// The multilinear elements (hexahedra, prisms) keep this factor below the
// bound of their centre gradients, which itself lies between 0.95 and 1 of
// their stable increment: the estimate lies within [0.9, 0.95] of it.
inline constexpr double multilinear_margin = 0.95;

// Hexahedra (at nu = 0.3): boxes A x B x C, unit parallelepipeds whose
// edge 1-5 leans by 30 and 45 degrees, and the unit cube whose top is
// shifted by its height.
inline constexpr double hex_box_1x1x01 = 0.086030, hex_box_1x1x05 = 0.407145, hex_box_2x1x3 = 0.828539,
                        hex_box_2x05x15 = 0.423565, hex_box_1x05x3 = 0.418016, hex_skew30 = 0.547019,
                        hex_skew45 = 0.442550, hex_box_4x5x025 = 0.215346, hex_sheared = 0.500205;
// Tetrahedron (at nu = 0.3) with the corner at the origin and unit edges along the axes.
inline constexpr double tet_corner = 0.407145;
// The right prism of the unit corner triangle times a height 1, at nu = 0.3
// and 0.49.
inline constexpr double prism_unit = 0.520726, prism_unit_nu049 = 0.122273;

}  // namespace vosk::testkit
