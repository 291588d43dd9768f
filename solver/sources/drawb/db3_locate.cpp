// The location of the drawbead lines on the sheet at the stage start (task
// INITIA): each pair's node-to-element tables and the elements its line
// crosses then.
#include "auxil/label_db.h"
#include "drawb/db3_element.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::db3_db {

void db3ini(int ndold) {
  ivec iwork(ctrl_db::npoin);
  int k = 0;
  for (db3pair_db* p = headp.get(); p; p = p->next.get()) {
    if (++k <= ndold) continue;
    const int nrtm = p->iparm(2);
    inidb2(*p, iwork);
    alloc_db3(*p, p->iparm(4), p->iparm(3), nrtm, p->iparm(1), 0, 4);
    linksd(*p, iwork);
    int ncrosi = 0;
    for (int e = 1; e <= nrtm; ++e) {
      chqua0(*p, e, npo_db::coora);
      if (p->nstold(e) == 1) ++ncrosi;
    }
    p->iparm(7) = ncrosi;
    // A line that crosses no element of its sheet at the stage start is
    // never examined again by the step sweep: it restrains nothing.
    if (ncrosi == 0) {
      const std::string w = " WARNING: drawbead " + std::string(trim(p->pname)) +
                            " crosses no element of its sheet: it restrains nothing";
      wline(55, w);
      fio::screen(w);
    }
    alloc_db3(*p, p->iparm(4), p->iparm(3), nrtm, p->iparm(1), ncrosi, 5);
    // The elements crossed at the stage start and their drawbead points.
    int c = 0;
    for (int e = 1; e <= nrtm; ++e) {
      if (p->nstold(e) != 1) continue;
      ++c;
      p->nstini(c) = e;
      p->fdaini(1, c) = p->fdat(1, e);
      p->fdaini(2, c) = p->fdat(2, e);
    }
  }
}

void inidb2(db3pair_db& p, ivec& iwork) {
  const int nrt = p.iparm(2);
  // Distinct nodes in the order met, then ascending.
  int nmn = 0;
  for (int e = 1; e <= nrt; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int n = p.irect(k, e);
      if (n != 0 && iwork(n) == 0) iwork(n) = ++nmn;
    }
  alloc_db3(p, 0, nmn, nrt, 0, 0, 3);
  for (int e = 1; e <= nrt; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int n = p.irect(k, e);
      if (n != 0) p.msr(iwork(n)) = n;
    }
  for (int m = 1; m <= nmn; ++m) iwork(p.msr(m)) = 0;
  sortnd(p.msr, nmn);
  for (int m = 1; m <= nmn; ++m) iwork(p.msr(m)) = m;
  // Corner counts per node (a three-node element counts its third node
  // twice), then the starts of the lists.
  for (int e = 1; e <= nrt; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int n = p.irect(k, e);
      if (n != 0) ++p.nseg(iwork(n) + 1);
    }
  p.nseg(1) = 1;
  for (int m = 1; m <= nmn; ++m) p.nseg(m + 1) += p.nseg(m);
  for (int m = 1; m <= nmn; ++m) iwork(p.msr(m)) = 0;
  p.iparm(3) = nmn;
  p.iparm(4) = p.nseg(nmn + 1) - 1;
}

void linksd(db3pair_db& p, ivec& iwork) {
  const int nmn = p.iparm(3), nrt = p.iparm(2);
  for (int m = 1; m <= nmn; ++m) iwork(p.msr(m)) = m;
  p.lmsr.fill(0);
  for (int e = 1; e <= nrt; ++e)
    for (int k = 1; k <= 4; ++k) {
      const int n = p.irect(k, e);
      if (n == 0) continue;
      const int m = iwork(n);
      for (int j = p.nseg(m); j < p.nseg(m + 1); ++j)
        if (p.lmsr(j) == 0) {
          p.lmsr(j) = e;
          break;
        }
    }
  for (int m = 1; m <= nmn; ++m) iwork(p.msr(m)) = 0;
}

void chqua0(db3pair_db& p, int e, const rmat& x) {
  db3_outline o;
  db3_gather(p, e, x, o);
  const int ndbpoin = p.iparm(1);
  db3_crossings c;
  for (int l = 1; l <= ndbpoin - 1 && c.lcros < 2; ++l) db3_segment(p, e, o, l, c);
  if (c.lcros == 0 && ndbpoin >= 2) {
    // A line lying wholly inside the element: the chord joins its first and
    // last points, as the start and end tests of the relocation give it.
    double z1 = 0.0, z2 = 0.0;
    const double dx = p.xl(1, ndbpoin) - p.xl(1, 1), dy = p.xl(2, ndbpoin) - p.xl(2, 1);
    if (db3_point_inside(p, o, 1, z1) && db3_point_inside(p, o, ndbpoin, z2) && dx * dx + dy * dy > 0.0) {
      db3_point_crossing(p, 1, z1, 1, c);
      db3_point_crossing(p, ndbpoin, z2, 2, c);
      c.lcros = 2;
      p.ldbs(1, e) = 1;
      p.ldbs(2, e) = ndbpoin - 1;
    }
  }
  if (c.lcros < 2) {
    p.nstold(e) = 0;
    for (int i = 1; i <= 3; ++i) p.fdat(i, e) = 0.0;
    return;
  }
  p.nstold(e) = 1;
  double s = 0.0, t = 0.0;
  fvec<double, 3> n;
  db3_local(o, 0.5 * (c.xint(1) + c.xint(2)), 0.5 * (c.yint(1) + c.yint(2)), 0.5 * (c.zint(1) + c.zint(2)), s, t,
            n);
  p.fdat(1, e) = s;
  p.fdat(2, e) = t;
  p.fdat(3, e) = 0.0;
}

}  // namespace vosk::db3_db
