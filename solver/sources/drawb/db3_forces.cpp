// The drawbead forces of one explicit step (task FORCES): each pair's line
// restrains the sheet at the drawbead point of every element it crosses with
// an elastic-perfectly-plastic force per unit length, normal to the line in
// the sheet plane, spread over the element's nodes by its shape functions.
// A force f on the sheet at a node is stored by subtracting f from the
// node's column of fcont. The pairs are swept in list order; within a pair
// the relocations run in blocks on threads, and the forces are added in the
// order of its elements' sweep.
#include <algorithm>
#include <cmath>

#include "auxil/loop_threads.h"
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
  int* nstnew = p.nstnew.data();
  const int* nstold = p.nstold.data();
  std::fill(nstnew, nstnew + nrtm, -1);
  // The examined elements in the sweep's order: each holder of the last
  // step in element order, then its neighbours without a point that no
  // earlier holder reached, through its corners in order (msr ascending).
  // Which elements a holder reaches and the force they take from it depend
  // only on the state of the last step, so that the list is that of the
  // serial sweep and its relocations are independent of one another.
  std::vector<int>& sweep = p.sweep;
  std::vector<double>& fold = p.sweep_fold;
  sweep.clear();
  fold.clear();
  const int* msr = p.msr.data();
  for (int i = 1; i <= nrtm; ++i) {
    if (nstold[i - 1] != 1) continue;
    const double fi = p.fdat(3, i);  // the holder's force before this step
    sweep.push_back(i);
    fold.push_back(0.0);
    for (int k = 1; k <= 4; ++k) {
      const int node = p.irect(k, i);
      const int* at = std::lower_bound(msr, msr + nmn, node);
      if (at == msr + nmn || *at != node) continue;
      const int m = int(at - msr) + 1;
      for (int j = p.nseg(m); j < p.nseg(m + 1); ++j) {
        const int ne = p.lmsr(j);
        if (p.nstold(ne) != 0 || p.nstnew(ne) != -1) continue;
        p.nstnew(ne) = 0;  // examined once in this step
        sweep.push_back(ne);
        fold.push_back(fi);
      }
    }
  }
  const long long n = static_cast<long long>(sweep.size());
  if (p.sweep_push.size() < sweep.size()) p.sweep_push.resize(sweep.size());
  db3_push* push = p.sweep_push.data();
  // An element costs about a unit of work and a further unit for every 128
  // segments of the line (an element without a point searches the whole
  // line); the threads are those the units pay for, each a block of the list.
  const long long units = n * (1 + p.iparm(1) / 128);
  run_working(loop_threads(units, loop_grains::drawbead), [&](int tid, int nt) {
    const long long b = n * tid / nt, e = n * (tid + 1) / nt;
    for (long long k = b; k < e; ++k) chquad(p, sweep[std::size_t(k)], x, fold[std::size_t(k)], push[k]);
  });
  // The forces in the sweep's order, as one thread adds them.
  const int nnode = p.iparm(5);
  const bool totals = p.iparm(6) != 0;
  for (long long k = 0; k < n; ++k) {
    const db3_push& f = push[k];
    if (!f.crossed) continue;
    const int e = sweep[std::size_t(k)];
    for (int j = 1; j <= nnode; ++j) {
      const int node = p.irect(j, e);
      for (int i = 1; i <= 3; ++i) fcont(i, node) -= f.h[j - 1] * f.wd[i - 1];
    }
    if (totals) {
      for (int i = 1; i <= 3; ++i) p.tdbf(i) += f.wd[i - 1];
      p.tdbf(4) += f.w;
    }
  }
  int* old = p.nstold.data();
  for (int e = 0; e < nrtm; ++e) old[e] = nstnew[e] == 1 ? 1 : 0;
}

void chquad(db3pair_db& p, int e, const rmat& x, double foldh, db3_push& out) {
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
  out.crossed = c.lcros == 2;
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
  out.w = w;
  for (int i = 0; i < 3; ++i) out.wd[i] = w * d[i];
  for (int k = 0; k < 4; ++k) out.h[k] = k < nnode ? h(k + 1) : 0.0;
  p.daz(e) = true;
  p.fdat(1, e) = s;
  p.fdat(2, e) = t;
  p.fdat(3, e) = f;
}

}  // namespace vosk::db3_db
