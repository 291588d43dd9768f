// Membrane operator of the BST triangle, quadratic approach.
#include <algorithm>

#include "bst/operators12.h"

namespace vosk::ele12_db {

// At the midpoint of a side with a neighbour the strain of the quadratic
// patch: de11 = phi,1 . du,1, de22 = phi,2 . du,2, 2 de12 = phi,1 . du,2 +
// phi,2 . du,1 over the three vertices and the side's patch node; at a side
// without one the constant strain of the triangle.
void bmem12(const double* a, const double* cd, double* bmem, const double* t, const fvec<bool, 3>& sides) {
  std::fill(bmem, bmem + 54, 0.0);
  const double* t1 = t;
  const double* t2 = t + 3;
  for (int i = 1; i <= 3; ++i) {
    if (sides(i)) {
      const double* p1 = t + 3 * (3 + 2 * (i - 1));  // column 4 + 2(i-1)
      const double* p2 = p1 + 3;
      const double* c = cd + 8 * (i - 1);  // cd(1:4, 1:2, i)
      for (int k = 1; k <= 4; ++k) {
        const int node = k <= 3 ? k : 3 + i;
        const double c1 = c[k - 1], c2 = c[4 + k - 1];
        double* o = bmem + 3 * (node - 1);
        for (int d = 0; d < 3; ++d) {
          o[d] += c1 * p1[d];
          o[18 + d] += c2 * p2[d];
          o[36 + d] += c2 * p1[d] + c1 * p2[d];
        }
      }
    } else {
      for (int k = 1; k <= 3; ++k) {
        const double a1 = a[k - 1], a2 = a[3 + k - 1];
        double* o = bmem + 3 * (k - 1);
        for (int d = 0; d < 3; ++d) {
          o[d] += a1 * t1[d];
          o[18 + d] += a2 * t2[d];
          o[36 + d] += a2 * t1[d] + a1 * t2[d];
        }
      }
    }
  }
}

void green12q(const double* a, const double* cd, const fvec<bool, 3>& sides, const double* du, double* de) {
  double c11 = 0.0, c22 = 0.0, c12 = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double g1[3] = {0.0, 0.0, 0.0}, g2[3] = {0.0, 0.0, 0.0};
    if (sides(i)) {
      const double* c = cd + 8 * (i - 1);
      for (int k = 1; k <= 4; ++k) {
        const double* u = du + 3 * ((k <= 3 ? k : 3 + i) - 1);
        for (int d = 0; d < 3; ++d) {
          g1[d] += c[k - 1] * u[d];
          g2[d] += c[4 + k - 1] * u[d];
        }
      }
    } else {
      for (int k = 1; k <= 3; ++k) {
        const double* u = du + 3 * (k - 1);
        for (int d = 0; d < 3; ++d) {
          g1[d] += a[k - 1] * u[d];
          g2[d] += a[3 + k - 1] * u[d];
        }
      }
    }
    for (int d = 0; d < 3; ++d) {
      c11 += g1[d] * g1[d];
      c22 += g2[d] * g2[d];
      c12 += g1[d] * g2[d];
    }
  }
  // The mean of the three points, as bmem12's operator over 3.
  de[0] -= c11 / 6.0;
  de[1] -= c22 / 6.0;
  de[2] -= c12 / 3.0;
}

}  // namespace vosk::ele12_db
