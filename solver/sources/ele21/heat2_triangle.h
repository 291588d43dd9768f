// The stability length of a linear heat-conduction triangle, shared by the
// families that conduct heat in three-node triangles.
#pragma once

#include <cmath>

namespace vosk {

// The squared length L of a triangle with vertices (x[a], y[a]) for which
// 0.5 L^2 rho c / k is the stability limit of its lumped system,
// 2 / lambda_max: with b_i, c_i the coordinate differences of the opposite
// edge and mu the larger eigenvalue of the 2 x 2 matrix of sums (b.b, b.c;
// b.c, c.c), lambda_max = 3 k mu / (4 rho c A^2), so L^2 = 16 A^2 / (3 mu).
// (The shortest edge would give a step above the limit for every triangle:
// 1.5 times it for an equilateral one.) 0 for a triangle without area.
inline double heat2_triangle_length2(const double* x, const double* y) {
  double bb = 0.0, cc = 0.0, bc = 0.0;
  for (int a = 0; a < 3; ++a) {
    const int j = (a + 1) % 3, k = (a + 2) % 3;
    const double b = y[j] - y[k], c = x[k] - x[j];
    bb += b * b;
    cc += c * c;
    bc += b * c;
  }
  const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);  // twice the area
  const double half = 0.5 * (bb - cc);
  const double mu = 0.5 * (bb + cc) + std::sqrt(half * half + bc * bc);
  if (!(mu > 0.0) || area2 == 0.0) return 0.0;
  return 4.0 * area2 * area2 / (3.0 * mu);
}

}  // namespace vosk
