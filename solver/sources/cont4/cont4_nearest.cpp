// The master segment from which the projection of a slave node starts: of
// the candidates of the node's cube, the nearest centroid among those whose
// orientation passes a filter (facing the node from either side of it).
// Centroids always come from the current coordinates. Runs inside the
// search's parallel loop.
#include <algorithm>
#include <limits>

#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont4_db {

namespace {

// Centroid of segment iseg: the sum of its nodes times 1/3.
inline dim nearest_centroid(const imat& lcseg, int iseg) {
  const rmat& x = npo_db::coora;
  const double* a = x.ptr(1, lcseg(1, iseg));
  const double* b = x.ptr(1, lcseg(2, iseg));
  const double* c = x.ptr(1, lcseg(3, iseg));
  constexpr double third = 0.3333333333333333;
  return {(a[0] + b[0] + c[0]) * third, (a[1] + b[1] + c[1]) * third, (a[2] + b[2] + c[2]) * third};
}

}  // namespace

void nears4(surf3_db& surface, const imat& lcseg, const int* mayelems, int nelems, int& nearn, dimin xs,
            dimin normalatnode) {
  nearn = 0;
  if (nelems <= 0) return;
  // Projection and squared distance of each candidate, kept on the stack
  // for the usual short cube lists; a longer list computes them again in
  // the second pass (the same values: the normal is then a fresh cache entry
  // or computed from the same coordinates).
  constexpr int kept = 128;
  double vdist[2][kept];
  auto candidate = [&](int i, double& proj, double& d) {
    const int iseg = mayelems[i - 1];
    const dim n = surface.getnormalatsegment(iseg, 20);
    const dim c = nearest_centroid(lcseg, iseg);
    proj = geomdim::innerproduct_2dim_dim(n, normalatnode);
    d = (xs[0] - c[0]) * (xs[0] - c[0]) + (xs[1] - c[1]) * (xs[1] - c[1]) + (xs[2] - c[2]) * (xs[2] - c[2]);
  };
  double minproj = 1.0, maxproj = -1.0;
  for (int i = 1; i <= nelems; ++i) {
    double proj, d;
    candidate(i, proj, d);
    if (i <= kept) {
      vdist[0][i - 1] = proj;
      vdist[1][i - 1] = d;
    }
    minproj = std::min(minproj, proj);
    maxproj = std::max(maxproj, proj);
  }
  // The nearest of the candidates that face the node against its normal (a
  // tool on the side the normal points to: the punch over a sheet), and the
  // nearest of those that face it along its normal (a tool behind the sheet:
  // the die under it), when some do; the nearer of the two. Taking the first
  // alone, a node on a die's radius whose cube also holds the far side of
  // the die would start from a facet across the opening and lose the die.
  double dmin = std::numeric_limits<double>::max(), dback = dmin;
  int back = 0;
  for (int i = 1; i <= nelems; ++i) {
    double proj, d;
    if (i <= kept) {
      proj = vdist[0][i - 1];
      d = vdist[1][i - 1];
    } else {
      candidate(i, proj, d);
    }
    if (proj <= minproj + 0.5 && d < dmin) {
      dmin = d;
      nearn = mayelems[i - 1];
    }
    if (proj > 0.0 && proj >= maxproj - 0.5 && d < dback) {
      dback = d;
      back = mayelems[i - 1];
    }
  }
  if (dback < dmin) nearn = back;
}

void nearsa_cscm(const int* mayelems, int nmayelems, const imat& lcseg, dimin xs, dimin tn, double cutoff,
                 surf3_db& surface, int& nearn) {
  nearn = 0;
  double dmin = 1.0e10;
  for (int i = 1; i <= nmayelems; ++i) {
    const int iseg = mayelems[i - 1];
    const dim n = surface.getnormalatsegment(iseg, 0);
    if (geomdim::innerproduct_2dim_dim(n, tn) > -0.2) continue;  // does not face the node
    const dim c = nearest_centroid(lcseg, iseg);
    const dim ts{xs[0] - c[0], xs[1] - c[1], xs[2] - c[2]};
    if (geomdim::innerproduct_2dim_dim(n, ts) < cutoff) continue;  // too far behind
    double d = 0.0;
    for (int k = 0; k < ctrl_db::ndime && k < 3; ++k) d += ts[std::size_t(k)] * ts[std::size_t(k)];
    if (d < dmin) {
      dmin = d;
      nearn = iseg;
    }
  }
}

}  // namespace vosk::cont4_db
