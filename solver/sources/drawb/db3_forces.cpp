// The drawbead forces of one explicit step (task FORCES): each pair's line
// restrains the sheet at the drawbead point of every element it crosses with
// an elastic-perfectly-plastic force per unit length, normal to the line in
// the sheet plane, spread over the element's nodes by its shape functions.
// A force f on the sheet at a node is stored by subtracting f from the
// node's column of fcont. The sweep is serial, in the order of the pairs and
// of their elements.
#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"
#include "drawb/db3_element.h"
#include "mainp/npo_db.h"

namespace vosk::db3_db {

void db3for() {
  for (db3pair_db* p = headp.get(); p; p = p->next.get()) {
    for (int i = 1; i <= 4; ++i) p->tdbf(i) = 0.0;
    dbsol3(*p, npo_db::coora, npo_db::fcont);
  }
}

void dbsol3(db3pair_db& p, const rmat& x, rmat& fcont) {
  const int nrtm = p.iparm(2), nmn = p.iparm(3);
  for (int e = 1; e <= nrtm; ++e) p.nstnew(e) = -1;
  const int* msr = p.msr.data();
  for (int i = 1; i <= nrtm; ++i) {
    if (p.nstold(i) != 1) continue;
    const double fold = p.fdat(3, i);  // the holder's force before this step
    chquad(p, i, x, fcont, 0.0);
    // Its neighbours without a point, each examined once in this step, from
    // the first holder and corner that reach it. msr is ascending.
    for (int k = 1; k <= 4; ++k) {
      const int node = p.irect(k, i);
      const int* at = std::lower_bound(msr, msr + nmn, node);
      if (at == msr + nmn || *at != node) continue;
      const int m = int(at - msr) + 1;
      for (int j = p.nseg(m); j < p.nseg(m + 1); ++j) {
        const int ne = p.lmsr(j);
        if (p.nstold(ne) == 0 && p.nstnew(ne) == -1) chquad(p, ne, x, fcont, fold);
      }
    }
  }
  for (int e = 1; e <= nrtm; ++e) p.nstold(e) = p.nstnew(e) == 1 ? 1 : 0;
}

void chquad(db3pair_db& p, int e, const rmat& x, rmat& fcont, double foldh) {
  db3_outline o;
  db3_gather(p, e, x, o);
  const int ndbpoin = p.iparm(1), nnode = o.nnode;
  const bool held = p.nstold(e) == 1;
  // The search window: around the last entry and exit segments for a
  // holder, the whole line otherwise.
  const int llow = held ? std::max(1, p.ldbs(1, e) - 2) : 1;
  const int lupp = held ? std::min(ndbpoin - 1, p.ldbs(2, e) + 2) : ndbpoin - 1;
  db3_crossings c;
  double z = 0.0;
  if (llow <= lupp) {
    if (llow == 1 && db3_point_inside(p, o, 1, z)) {
      db3_point_crossing(p, 1, z, 1, c);
      c.lcros = 1;
      p.ldbs(1, e) = 1;
    }
    for (int l = llow; l <= lupp && c.lcros < 2; ++l) db3_segment(p, e, o, l, c);
    if (c.lcros == 1 && lupp == ndbpoin - 1 && db3_point_inside(p, o, ndbpoin, z)) {
      const double dx = p.xl(1, ndbpoin) - c.xint(1), dy = p.xl(2, ndbpoin) - c.yint(1);
      if (dx * dx + dy * dy > 0.0) {
        db3_point_crossing(p, ndbpoin, z, 2, c);
        c.lcros = 2;
        p.ldbs(2, e) = ndbpoin - 1;
        c.alpha = 1.0;
      }
    }
  }
  if (c.lcros < 2) {
    p.nstnew(e) = 0;
    for (int i = 1; i <= 3; ++i) p.fdat(i, e) = 0.0;
    return;
  }
  p.nstnew(e) = 1;

  // The drawbead point M, its local coordinates and the element normal.
  const double m[3] = {0.5 * (c.xint(1) + c.xint(2)), 0.5 * (c.yint(1) + c.yint(2)), 0.5 * (c.zint(1) + c.zint(2))};
  double s = 0.0, t = 0.0;
  fvec<double, 3> n;
  db3_local(o, m[0], m[1], m[2], s, t, n);
  // The chord, pointing along the line away from its start.
  const int ld = std::min(p.ldbs(1, e), p.ldbs(2, e));
  const double qx = p.xl(1, ld), qy = p.xl(2, ld);
  const bool second_nearer = length(c.xint(2), c.yint(2), qx, qy) <= length(c.xint(1), c.yint(1), qx, qy);
  const double sg = second_nearer ? 1.0 : -1.0;
  double tau[3] = {sg * (c.xint(1) - c.xint(2)), sg * (c.yint(1) - c.yint(2)), sg * (c.zint(1) - c.zint(2))};
  double ds = 0.0;
  vecuni(3, tau, ds);
  double d[3];
  vecpro(n.data(), tau, d);
  fvec<double, 4> h;
  db3_shape(nnode, s, t, h);

  double f = foldh;
  if (held) {
    // The material point that carried the drawbead point at the last step,
    // where it is now: the elastic predictor of its sliding across the line.
    fvec<double, 4> ho;
    db3_shape(nnode, p.fdat(1, e), p.fdat(2, e), ho);
    double slide = 0.0;
    for (int i = 1; i <= 3; ++i) {
      double xold = 0.0;
      for (int k = 1; k <= nnode; ++k) xold += ho(k) * (i == 1 ? o.xx1(k) : (i == 2 ? o.xx2(k) : o.xx3(k)));
      slide += (m[i - 1] - xold) * d[i - 1];
    }
    f = p.fdat(3, e) + p.rparm(2) * slide;
    const double fmax = std::fabs(p.rparm(1));
    if (std::fabs(f) > fmax) f = std::copysign(fmax, f);
  }
  const double w = f * c.alpha * ds;
  for (int k = 1; k <= nnode; ++k) {
    const int node = p.irect(k, e);
    for (int i = 1; i <= 3; ++i) fcont(i, node) -= h(k) * (w * d[i - 1]);
  }
  p.daz(e) = true;
  p.fdat(1, e) = s;
  p.fdat(2, e) = t;
  p.fdat(3, e) = f;
  if (p.iparm(6) != 0) {
    for (int i = 1; i <= 3; ++i) p.tdbf(i) += w * d[i - 1];
    p.tdbf(4) += w;
  }
}

}  // namespace vosk::db3_db
