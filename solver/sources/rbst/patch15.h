// The patch of one RBST element gathered from a nodal coordinate array:
// x(3, 6) the element's nodes and, per side k with a neighbour, the node
// opposite the side in column 3 + k (sides(k) = 1); on a free side the
// column is zero, sides(k) = 0 and is(k) tells whether both of the side's
// nodes carry the rotation-free boundary code 1 (a clamped side).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "auxil/farray.h"
#include "lbst/ele14_db.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

inline void patch15(const ele15& e, const rmat& coor, const ivec& iffix, double* x, int* sides, bool* is) {
  for (int j = 1; j <= 3; ++j)
    for (int d = 1; d <= 3; ++d) x[3 * (j - 1) + d - 1] = coor(d, e.lnods(j));
  for (int k = 1; k <= 3; ++k) {
    double* col = x + 3 * (2 + k);
    const int n = e.lnods(3 + k);
    if (n >= 1) {
      for (int d = 1; d <= 3; ++d) col[d - 1] = coor(d, n);
      sides[k - 1] = 1;
      is[k - 1] = false;
    } else {
      col[0] = col[1] = col[2] = 0.0;
      sides[k - 1] = 0;
      is[k - 1] = iffix(e.lnods(hh(2, k))) == 1 && iffix(e.lnods(hh(3, k))) == 1;
    }
  }
}

// The unit normal n of the element of the patch x.
inline void normal15(const double* x, double* n) {
  const double u[3] = {x[3] - x[0], x[4] - x[1], x[5] - x[2]}, v[3] = {x[6] - x[0], x[7] - x[1], x[8] - x[2]};
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int d = 0; d < 3; ++d) n[d] /= l;
}

// The mending's share hm(3) of the element's curvatures (kappa11, kappa22,
// 2 kappa12): sum over the stencil of row r of q(k, c) n . x_k, the patch
// nodes from the patch x (zero columns on free sides, whose q is 0), the
// further nodes from coor, and n . c0(c) for a row with a constant c0 (at
// c0s[9 (r.c0 - 1) + d + 3 c]).
inline void mend15(const ele14_db::stencil14_row& r, const std::vector<double>& c0s, const double* x,
                   const rmat& coor, const double* n, double* hm) {
  double h0 = 0.0, h1 = 0.0, h2 = 0.0;
  if (r.c0 > 0) {
    const double* c0 = c0s.data() + 9 * std::ptrdiff_t(r.c0 - 1);
    h0 = n[0] * c0[0] + n[1] * c0[1] + n[2] * c0[2];
    h1 = n[0] * c0[3] + n[1] * c0[4] + n[2] * c0[5];
    h2 = n[0] * c0[6] + n[1] * c0[7] + n[2] * c0[8];
  }
  for (int k = 0; k < 6; ++k) {
    const double* y = x + 3 * k;
    const double w = n[0] * y[0] + n[1] * y[1] + n[2] * y[2];
    h0 += r.q[k] * w;
    h1 += r.q[12 + k] * w;
    h2 += r.q[24 + k] * w;
  }
  for (int k = 0; k < 6 && r.node[k] != 0; ++k) {
    const double* y = coor.ptr(1, r.node[k]);
    const double w = n[0] * y[0] + n[1] * y[1] + n[2] * y[2];
    h0 += r.q[6 + k] * w;
    h1 += r.q[18 + k] * w;
    h2 += r.q[30 + k] * w;
  }
  hm[0] = h0;
  hm[1] = h1;
  hm[2] = h2;
}

}  // namespace vosk::ele15_db
