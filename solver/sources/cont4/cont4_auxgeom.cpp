// Small geometric helpers on the contact-4 data: area coordinates of a point
// in a triangle, an offset copy of a surface along its node normals, the side
// curvatures of the triangles, and the momentum cap of a contact force (the
// limiter that contact 3 shares with contacts 1 and 2).
#include <algorithm>
#include <cmath>

#include "cont3/cont3_db.h"
#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {
namespace {

using geomdim::dim;

constexpr int auxgeom_nxn[3] = {2, 3, 1};  // the next vertex in cyclic order

dim auxgeom_col(const rmat& x, int n) { return {x(1, n), x(2, n), x(3, n)}; }
dim auxgeom_sub(const dim& a, const dim& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
dim auxgeom_cross(const dim& a, const dim& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double auxgeom_dot(const dim& a, const dim& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double auxgeom_norm(const dim& a) { return std::sqrt(auxgeom_dot(a, a)); }

}  // namespace

namespace cont4_db {

void projtr(int imn, const rmat& x, const int* lcseg, double& xita, double& eta, const double* y) {
  int i = 0;
  while (i < 2 && lcseg[i] != imn) ++i;
  const int j = auxgeom_nxn[i] - 1, k = auxgeom_nxn[j] - 1;
  const dim xi = auxgeom_col(x, imn);
  const dim vj = auxgeom_sub(auxgeom_col(x, lcseg[j]), xi);
  const dim vk = auxgeom_sub(auxgeom_col(x, lcseg[k]), xi);
  dim vn = auxgeom_cross(vj, vk);
  const double a = auxgeom_norm(vn);
  for (double& c : vn) c /= a;
  const dim yy{y[0], y[1], y[2]};
  const double dk = std::max(0.0, auxgeom_dot(auxgeom_cross(vj, yy), vn) / a);
  const double dj = std::max(0.0, auxgeom_dot(auxgeom_cross(yy, vk), vn) / a);
  const double di = std::max(0.0, 1.0 - dj - dk);
  // Coordinates of vertices 2 and 3 by the position of imn.
  if (i == 0) {
    xita = dj;
    eta = dk;
  } else if (i == 1) {
    xita = di;
    eta = dj;
  } else {
    xita = dk;
    eta = di;
  }
}

void cofftb(double offset, const rmat& /*x*/, int /*ncnod*/, int nsegm, const imat& lcseg, int np, rmat& cooro) {
  const rmat& xa = npo_db::coora;
  rmat tn(3, np);
  for (int s = 1; s <= nsegm; ++s) {
    const int a = lcseg(1, s), b = lcseg(2, s), c = lcseg(3, s);
    const dim pa = auxgeom_col(xa, a), pb = auxgeom_col(xa, b), pc = auxgeom_col(xa, c);
    const dim s1 = auxgeom_sub(pb, pa), s2 = auxgeom_sub(pc, pb), s3 = auxgeom_sub(pa, pc);
    dim t = auxgeom_cross(s1, auxgeom_sub(pc, pa));
    const double l = auxgeom_norm(t);
    for (double& v : t) v /= l;
    const double anga = std::acos(-auxgeom_dot(s3, s1) / (auxgeom_norm(s3) * auxgeom_norm(s1)));
    const double angb = std::acos(-auxgeom_dot(s1, s2) / (auxgeom_norm(s1) * auxgeom_norm(s2)));
    const double angc = 3.14159 - anga - angb;  // the constant as the system has it, not full pi
    const int nodes[3] = {a, b, c};
    const double ang[3] = {anga, angb, angc};
    for (int v = 0; v < 3; ++v)
      for (int k = 1; k <= 3; ++k) tn(k, nodes[v]) += ang[v] * t[std::size_t(k - 1)];
  }
  for (int i = 1; i <= np; ++i) {
    const double l = std::sqrt(tn(1, i) * tn(1, i) + tn(2, i) * tn(2, i) + tn(3, i) * tn(3, i));
    if (l == 0.0) continue;
    for (int k = 1; k <= 3; ++k) cooro(k, i) = xa(k, i) + offset * tn(k, i) / l;
  }
}

void curve4(const rmat& x, surf3_db& surf, int np) {
  // The values are stored whatever the surface's role, so the array is made
  // whenever it is missing.
  if (!surf.curvaturesatsegments.allocated()) surf.curvaturesatsegments.compute(surf.nsegm, [](int) { return dim{}; });
  ivec local;
  ivec& nr = surf.auto_ || surf.iscod ? surf.nr : local;
  if (&nr == &local || !nr.allocated()) nr.allocate(np);
  nr.fill(0);
  for (int i = 1; i <= surf.ncnod; ++i) nr(surf.lcnod(i)) = i;
  if (!surf.normalatsegments.allocated()) surf.computenormalatsegments();
  if (!surf.normalatnodes.allocated()) surf.computenormalatnodes();

  for (int s = 1; s <= surf.nsegm; ++s) {
    dim p[3], nn[3], side[3];
    double d[3];
    for (int k = 0; k < 3; ++k) p[k] = auxgeom_col(x, surf.lcseg(k + 1, s));
    dim t = auxgeom_cross(auxgeom_sub(p[1], p[0]), auxgeom_sub(p[2], p[0]));
    const double l = auxgeom_norm(t);
    for (double& v : t) v /= l;
    for (int k = 0; k < 3; ++k) {
      nn[k] = surf.getnormalatnode(nr(surf.lcseg(k + 1, s)), 1);
      d[k] = auxgeom_dot(nn[k], t);
      const int a = auxgeom_nxn[k] - 1, b = auxgeom_nxn[a] - 1;  // side opposite vertex k
      side[k] = auxgeom_sub(p[b], p[a]);
    }
    dim c{auxgeom_dot(auxgeom_sub(nn[2], nn[1]), side[0]), auxgeom_dot(auxgeom_sub(nn[0], nn[2]), side[1]),
          auxgeom_dot(auxgeom_sub(nn[1], nn[0]), side[2])};
    // A vertex whose normal is the triangle's own next to a neighbour: the
    // triangle lies in a flat patch there.
    for (int k = 0; k < 3; ++k) {
      if (!(std::abs(d[k] - 1.0) < 1.0e-5)) continue;
      const int s1 = auxgeom_nxn[k], s2 = auxgeom_nxn[s1 - 1];
      if (surf.nhseg.allocated() && (surf.nhseg(s1, s) > 0 || surf.nhseg(s2, s) > 0)) c = {0.0, 0.0, 0.0};
      break;
    }
    surf.curvaturesatsegments.value(s) = c;
    surf.curvaturesatsegments.laststepupdated(s) = ctrl_db::istep;
  }
}

void ubcnfr(int isn, int nearn, double dtime, const imat& lcseg) { cont3_db::ubcnfr(isn, nearn, dtime, lcseg); }

}  // namespace cont4_db
}  // namespace vosk
