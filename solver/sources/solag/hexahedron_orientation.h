// The orientation check of the connectivity of an eight-node hexahedron
// meant as a solid-shell (SOLAG and TSOLAG with CHECK): its thickness must
// run from the face of nodes 1 to 4 to the face of nodes 5 to 8.
#pragma once

#include <cmath>

#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "auxil/vector_helpers.h"

namespace vosk::hexahedron_geometry {

enum class orientation { in_order, corrected, not_corrected };

// The element is in order when the normal of its bottom face (from the
// mid-side directions u and v) lies within about 30 degrees of the
// thickness direction t (|cos| > 0.866; t need not be of unit length).
// Otherwise, when the edge 1-2 or else the edge 1-4 lies along t, lnods and
// the columns of x are turned (1, 4, 8, 5, 2, 3, 7, 6), resp. (1, 5, 6, 2,
// 4, 8, 7, 3), so that this edge becomes the edge across the thickness
// (1-5): both orders turn the three natural directions cyclically and keep
// the volume positive. Else nothing changes.
inline orientation orientation_check(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, const double* thickness) {
  constexpr double limit = 0.866;
  double t[3] = {thickness[0], thickness[1], thickness[2]};
  double l = 0.0;
  vecuni(3, t, l);
  auto along = [&](int m) {  // |t . e| for e the unit vector from node 1 to node m
    double e[3] = {x(1, m) - x(1, 1), x(2, m) - x(2, 1), x(3, m) - x(3, 1)};
    double le = 0.0;
    vecuni(3, e, le);
    return std::abs(t[0] * e[0] + t[1] * e[1] + t[2] * e[2]);
  };
  auto renumber = [&](const fvec<int, 8>& order) {  // new local node k is old node order(k)
    const fvec<int, 8> o = lnods;
    const fmat<double, 3, 8> y = x;
    for (int k = 1; k <= 8; ++k) {
      lnods(k) = o(order(k));
      for (int j = 1; j <= 3; ++j) x(j, k) = y(j, order(k));
    }
  };
  double u[3], v[3], n[3];
  for (int j = 1; j <= 3; ++j) {
    u[j - 1] = (x(j, 2) + x(j, 3)) - (x(j, 1) + x(j, 4));
    v[j - 1] = (x(j, 3) + x(j, 4)) - (x(j, 1) + x(j, 2));
  }
  vecvet3(u, v, n, l);
  if (std::abs(t[0] * n[0] + t[1] * n[1] + t[2] * n[2]) > limit) return orientation::in_order;
  if (along(2) > limit) {
    renumber(fvec<int, 8>{{1, 4, 8, 5, 2, 3, 7, 6}});
  } else if (along(4) > limit) {
    renumber(fvec<int, 8>{{1, 5, 6, 2, 4, 8, 7, 3}});
  } else {
    return orientation::not_corrected;
  }
  return orientation::corrected;
}

}  // namespace vosk::hexahedron_geometry
