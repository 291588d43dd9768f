// Contact-1 lines and pairs after a renumbering of the nodes ("UPDLON"): a
// surface named like an element set takes that set's segments, any other is
// translated to the new numbers. Nothing is deleted: a surface may be left
// empty, and a pair whose slave lost every node is switched off by its end
// time. The pairs over a rebuilt surface search afresh.
#include <string>

#include "cont1/cont1_db.h"
#include "cont2/csdata.h"
#include "cont4/surface_renumber.h"
#include "input/runend.h"
#include "mainp/contact_update.h"
#include "mainp/npo_db.h"

namespace vosk::cont1_db {

void upndc1(surf1_db& surf, const ivec& oldlb, bool& flag) {
  bool keep = false;
  renumber_surface<surf1_db, 2>(surf, oldlb, flag, keep);
}

void chsur1(surf1_db& surf, bool found, bool flag, const imat* lcseg) {
  const int n = surf.nsegm;

  // 1. The node list from the new segments, ascending.
  if (surf.lcnod.allocated() && lcseg) {
    surf.lcnod.deallocate();
    int count = 0;
    ivec work;
    if (n >= 1) getnod(count, 2 * n + 2, n, 2, work, *lcseg);
    surf.ncnod = count;
    surf.lcnod.allocate(count);
    for (int i = 1; i <= count; ++i) surf.lcnod(i) = work(i);
  }

  // 2. The new segments; the table is remade when the count changed.
  if (found && lcseg) {
    if (flag || !surf.lcseg.allocated()) {
      surf.lcseg.deallocate();
      if (n >= 1) surf.lcseg.allocate(2, n);
    }
    for (int s = 1; s <= n; ++s)
      for (int k = 1; k <= 2; ++k) surf.lcseg(k, s) = (*lcseg)(k, s);
  }

  // 3. Segments are kept by masters and by surfaces saved for output.
  if (!surf.imcod && !surf.iwrit) surf.nsegm = 0;

  // 4. The pairs of which it is the slave start their node state afresh;
  // a slave left without nodes switches its pairs off. The pairs of which
  // it is the master search afresh too: the segments their nodes remember
  // may be other segments or none.
  const int nn = surf.ncnod;
  int j = 0;
  for (pair1_db* p = headp.get(); p && j < npair; p = p->next.get(), ++j) {
    if (surf.iscod && trim(p->slave) == trim(surf.sname)) {
      p->issdb.deallocate();
      p->rssdb.deallocate();
      p->ncnod = nn;
      if (nn == 0) {
        p->end = 0.0;
        continue;
      }
      p->issdb.allocate(3, nn);
      p->issdb.fill(0);
      p->rssdb.allocate(2, nn);
      p->rssdb.fill(0.0);
      p->prev = false;
      if (p->press) {
        p->presn.deallocate();
        p->presn.allocate(nn);
        p->presn.fill(0.0);
      }
    } else if (trim(p->master) == trim(surf.sname)) {
      if (p->issdb.allocated()) p->issdb.fill(0);
      if (p->rssdb.allocated()) p->rssdb.fill(0.0);
      p->prev = false;
    }
  }

  // 5.
  if (surf.nsegm == 0) surf.lcseg.deallocate();
}

void cupdl1() {
  const int n = nsurf;
  int k = 0;
  for (surf1_db* s = shead.get(); s && k < n; s = s->next.get(), ++k) {
    contact_set_segments<2> f(s->sname, s->nsegm);
    bool flag = f.flag;
    if (!f.found) upndc1(*s, npo_db::oldlb, flag);
    chsur1(*s, f.found, flag, f.found ? &f.conn : nullptr);
  }
}

}  // namespace vosk::cont1_db
