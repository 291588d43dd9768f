// The patch of one RBST element gathered from a nodal coordinate array:
// x(3, 6) the element's nodes and, per side k with a neighbour, the node
// opposite the side in column 3 + k (sides(k) = 1); on a free side the
// column is zero, sides(k) = 0 and is(k) tells whether both of the side's
// nodes carry the rotation-free boundary code 1 (a clamped side).
#pragma once

#include "auxil/farray.h"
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

}  // namespace vosk::ele15_db
