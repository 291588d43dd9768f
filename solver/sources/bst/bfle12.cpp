// Bending operator of the BST triangle, standard approach.
#include <algorithm>

#include "bst/operators12.h"

namespace vosk::ele12_db {

namespace {

// Nodes of the neighbouring triangle across side i: the patch node, then the
// two vertices of the shared side in the order the neighbour runs along it.
constexpr int bfle12_kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};

// op(:, n, 1..3) += (c1, c2, c3) v, n 1-based.
inline void add(double* op, int n, double c1, double c2, double c3, const double* v) {
  double* o = op + 3 * (n - 1);
  for (int d = 0; d < 3; ++d) {
    o[d] += c1 * v[d];
    o[18 + d] += c2 * v[d];
    o[36 + d] += c3 * v[d];
  }
}

}  // namespace

// Each side adds dN_i/dx_a dN_m/dx_b (n . du_m) over the triangle across it
// (the element itself on a free side); a clamped side adds the terms that
// hold the normal slope across the side at its initial value.
void bfle12(const double* a, const double* b, const fvec<bool, 3>& sides, const fvec<bool, 3>& isidf, double* bb,
            const double* t) {
  std::fill(bb, bb + 54, 0.0);
  const double* t3 = t;
  for (int i = 1; i <= 3; ++i) {
    const double ai = a[i - 1], bi = b[i - 1];
    if (sides(i)) {
      const double* an = a + 3 * i;  // column 1+i
      const double* bn = b + 3 * i;
      const double* ni = t + 3 * i;
      for (int m = 0; m < 3; ++m)
        add(bb, bfle12_kk[i - 1][m], bi * bn[m], ai * an[m], -(ai * bn[m] + bi * an[m]), ni);
    } else if (!isidf(i)) {
      for (int k = 0; k < 3; ++k) add(bb, k + 1, bi * b[k], ai * a[k], -(ai * b[k] + bi * a[k]), t3);
    } else {
      const double v = 2.0 / (ai * ai + bi * bi);
      const double w = ai * bi * bi * v;
      const double m = ai * ai * ai * v - w;
      const double p = ai * ai * bi * v;
      const double q = p - bi * bi * bi * v;
      for (int k = 0; k < 3; ++k)
        add(bb, k + 1, p * b[k] - bi * b[k] - w * a[k], -ai * a[k] - p * b[k] + w * a[k],
            ai * b[k] + bi * a[k] - m * b[k] + q * a[k], t3);
    }
  }
}

}  // namespace vosk::ele12_db
