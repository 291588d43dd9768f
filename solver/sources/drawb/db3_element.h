// The pieces that the initial location and the per-step relocation of a
// drawbead line on one sheet element share: the element's outline and plan
// box, the crossings of one line segment, whether a line point lies inside,
// and the local coordinates and normal at a point. Nothing here allocates.
#pragma once

#include <cmath>

#include "drawb/db3_db.h"

namespace vosk::db3_db {

struct db3_outline {
  fvec<double, 5> xx1, xx2, xx3;  // x, y, z of the corners 1 to 4 and corner 1 again
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  int nnode = 4;
};

// The crossings found so far on one element.
struct db3_crossings {
  fvec<double, 2> xint, yint, zint;
  int lcros = 0;
  double alpha = 1.0;
};

// The outline of element e of the pair on the coordinates x.
inline void db3_gather(const db3pair_db& p, int e, const rmat& x, db3_outline& o) {
  o.nnode = p.iparm(5);
  for (int k = 1; k <= 4; ++k) {
    const int n = p.irect(k, e);
    o.xx1(k) = x(1, n);
    o.xx2(k) = x(2, n);
    o.xx3(k) = x(3, n);
  }
  o.xx1(5) = o.xx1(1);
  o.xx2(5) = o.xx2(1);
  o.xx3(5) = o.xx3(1);
  o.xmin = o.xmax = o.xx1(1);
  o.ymin = o.ymax = o.xx2(1);
  for (int k = 2; k <= 4; ++k) {
    if (o.xx1(k) < o.xmin) o.xmin = o.xx1(k);
    if (o.xx1(k) > o.xmax) o.xmax = o.xx1(k);
    if (o.xx2(k) < o.ymin) o.ymin = o.xx2(k);
    if (o.xx2(k) > o.ymax) o.ymax = o.xx2(k);
  }
}

// Line segment l against the outline: skipped when the plan boxes do not
// overlap; the segment that brings the crossings is recorded in ldbs(1:2, e).
inline void db3_segment(db3pair_db& p, int e, const db3_outline& o, int l, db3_crossings& c) {
  const double x1 = p.xl(1, l), y1 = p.xl(2, l), x2 = p.xl(1, l + 1), y2 = p.xl(2, l + 1);
  const double sxmin = x1 < x2 ? x1 : x2, sxmax = x1 < x2 ? x2 : x1;
  const double symin = y1 < y2 ? y1 : y2, symax = y1 < y2 ? y2 : y1;
  if (sxmax < o.xmin || sxmin > o.xmax || symax < o.ymin || symin > o.ymax) return;
  const int before = c.lcros;
  quadin(o.xx1, o.xx2, o.xx3, x1, y1, x2, y2, c.xint, c.yint, c.zint, c.lcros, c.alpha);
  if (c.lcros == before + 1) {
    p.ldbs(c.lcros, e) = l;
  } else if (c.lcros == before + 2) {
    p.ldbs(1, e) = l;
    p.ldbs(2, e) = l;
  }
}

// Local coordinates (s, t) and unit normal n at the point (px, py, pz).
inline void db3_local(const db3_outline& o, double px, double py, double pz, double& s, double& t,
                      fvec<double, 3>& n) {
  int ier = 0;
  if (o.nnode == 3)
    proje3(px, py, o.xx1, o.xx2, o.xx3, n, s, t, ier);
  else
    projec(px, py, pz, o.xx1, o.xx2, o.xx3, n, s, t, ier);
}

// The shape functions at (s, t): area coordinates (s, t, 1 - s - t) for
// three nodes, bilinear for four.
inline void db3_shape(int nnode, double s, double t, fvec<double, 4>& h) {
  if (nnode == 3) {
    h(1) = s;
    h(2) = t;
    h(3) = 1.0 - s - t;
    h(4) = 0.0;
  } else {
    qshfun(s, t, h);
  }
}

// Whether line point i lies inside the element (plan view); when it does,
// z is the element's z interpolated there.
inline bool db3_point_inside(const db3pair_db& p, const db3_outline& o, int i, double& z) {
  const double px = p.xl(1, i), py = p.xl(2, i);
  double s = 0.0, t = 0.0;
  fvec<double, 3> n;
  db3_local(o, px, py, 0.0, s, t, n);
  bool inside = false;
  if (o.nnode == 3) {
    const double u = 1.0 - s - t;
    inside = s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
  } else {
    inside = std::fabs(s) <= 1.0 && std::fabs(t) <= 1.0;
  }
  if (!inside) return false;
  fvec<double, 4> h;
  db3_shape(o.nnode, s, t, h);
  z = 0.0;
  for (int k = 1; k <= o.nnode; ++k) z += h(k) * o.xx3(k);
  return true;
}

// Line point i as crossing k.
inline void db3_point_crossing(const db3pair_db& p, int i, double z, int k, db3_crossings& c) {
  c.xint(k) = p.xl(1, i);
  c.yint(k) = p.xl(2, i);
  c.zint(k) = z;
}

}  // namespace vosk::db3_db
