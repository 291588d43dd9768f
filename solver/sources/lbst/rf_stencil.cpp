// The mending of the curvature of a step from an element's bending stencil
// (lbst/rf_mending.h), for the force loops of the rotation-free triangles.

#include <cstddef>

#include "auxil/lanes4.h"
#include "lbst/rf_mending.h"

namespace vosk::rf_mending {

// Node by node, each node's coordinates read once: row c of hc gains
// q(c, p) times the coordinates of place p, three lanes at a time, each sum
// still over the stencil's places in order (the same bits as one sum per
// entry).
VOSK_LANES_CLONES void stencil_mending(const ele14_db::stencil14_row& r, const patch14& x, const rmat& coor,
                                       const double* c0s, double* hc) {
  const double* X = x.data();  // X[d + 3 (k - 1)] = x(d + 1, k)
  lanes4 h0 = {0.0, 0.0, 0.0, 0.0}, h1 = h0, h2 = h0;
  if (r.c0 > 0) {
    const double* c0 = c0s + 9 * std::ptrdiff_t(r.c0 - 1);
    lanes_load3(c0, h0);
    lanes_load3(c0 + 3, h1);
    lanes_load3(c0 + 6, h2);
  }
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) {
    lanes4 y;
    lanes_load3(X + 3 * k, y);
    h0 += r.q[k] * y;
    h1 += r.q[12 + k] * y;
    h2 += r.q[24 + k] * y;
  }
  for (int k = 0; k < 6 && r.node[k] != 0; ++k) {
    lanes4 y;
    lanes_load3(coor.ptr(1, r.node[k]), y);
    h0 += r.q[6 + k] * y;
    h1 += r.q[18 + k] * y;
    h2 += r.q[30 + k] * y;
  }
  lanes_store3(hc, h0);
  lanes_store3(hc + 3, h1);
  lanes_store3(hc + 6, h2);
}

}  // namespace vosk::rf_mending
