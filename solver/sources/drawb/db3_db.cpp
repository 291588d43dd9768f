// The drawbead pair list, the allocation of a pair's arrays and the
// translation of segment node numbers into labels.
#include "drawb/db3_db.h"

#include <algorithm>
#include <cmath>

#include "auxil/chain.h"
#include "auxil/inc_arrays.h"
#include "auxil/slist.h"
#include "input/runend.h"
#include "mainp/surf_db.h"

namespace vosk {

// This body runs before the members are destroyed. Pairs still held by next at that point would be
// destroyed by nested destructor calls, one level for each pair.
db3pair_db::~db3pair_db() { unlink_chain(next); }

namespace db3_db {

void reset() {
  ini_db3(headp, tailp);
  ndbea = 0;
  numtdf = 0;
  puncht = 1.0e10;
}

void ini_db3(std::unique_ptr<db3pair_db>& head, db3pair_db*& tail) { slist_free(head, tail); }

std::unique_ptr<db3pair_db> new_db3() { return std::make_unique<db3pair_db>(); }

void add_db3pair(std::unique_ptr<db3pair_db> new_, std::unique_ptr<db3pair_db>& head, db3pair_db*& tail) {
  slist_append(std::move(new_), head, tail);
}

void srch_db3pair(const std::unique_ptr<db3pair_db>& head, db3pair_db*& anter, db3pair_db*& posic,
                  std::string_view name, bool& found) {
  const std::string_view want = trim(name);
  posic = find_chain(head, anter, [want](const db3pair_db& p) { return trim(p.pname) == want; });
  found = posic != nullptr;
}

// The node is unlinked into gone before it is freed, so the list never points to a deleted pair.
// ndbea is not touched here; the caller has to keep it equal to the list.
void del_db3pair(std::unique_ptr<db3pair_db>& head, db3pair_db*& tail, db3pair_db*& anter, db3pair_db*& posic) {
  std::unique_ptr<db3pair_db> gone = unlink_chain(head, tail, anter, posic);
  dalloc_db3pair(gone);
  anter = nullptr;
  posic = nullptr;
}

void dalloc_db3pair(std::unique_ptr<db3pair_db>& pair) { pair.reset(); }

void chnums(srf_seg* heade, int& nelem, const ivec& label) {
  nelem = 0;
  for (srf_seg* s = heade; s; s = s->next.get()) {
    // Zero entries are skipped because they name no node. The numbers are overwritten in place, so
    // a second call would take labels for node numbers.
    for (int k = 1; k <= 4; ++k)
      if (s->nodes(k) != 0) s->nodes(k) = label(s->nodes(k));
    ++nelem;
  }
}

// Each task reads only its own counts, and an unknown task changes nothing.
void alloc_db3(db3pair_db& p, int mst, int nmn, int nrtm, int ndbpoin, int ncrosi, int itask) {
  const auto ext = [](int n) { return std::max(n, 0); };
  switch (itask) {
    case 1:
      p.lnd.allocate(2, ext(ndbpoin - 1));
      // A line of 5 points has 4 segments, so lnd becomes 2 by 4 and xl 2 by 5.
      p.xl.allocate(2, ext(ndbpoin));
      break;
    case 2: {
      // The element arrays grow by nrtm columns, keeping what they hold; a
      // first call creates them with their rows. An allocated array with no
      // column keeps its rows.
      const int n = ext(nrtm);
      const auto grow_v = [n](ivec& v) {
        if (v.allocated())
          inc_vint(v, n);
        else
          v.allocate(n);
      };
      // With irect at 4 by 10, a call with nrtm 5 makes it 4 by 15; rows matters only for the
      // first allocation.
      const auto grow_m = [n](auto& m, int rows) {
        if (m.allocated())
          m.resize(int(m.size(1)), int(m.size(2)) + n);
        else
          m.allocate(rows, n);
      };
      grow_v(p.nstnew);
      grow_v(p.nstold);
      grow_m(p.ldbs, 2);
      grow_m(p.irect, 4);
      grow_m(p.fdat, 3);
      p.daz.allocate(n);
      break;
    }
    case 3:
      // One entry longer than msr: 6 nodes give 7 pointers.
      p.nseg.allocate(ext(nmn + 1));
      p.msr.allocate(ext(nmn));
      break;
    case 4:
      p.lmsr.allocate(ext(mst));
      break;
    case 5:
      // With no crossing there is still one entry, so the extent cannot serve as the number of
      // crossed elements; that is iparm(7).
      p.nstini.allocate(std::max(ncrosi, 1));
      p.fdaini.allocate(2, std::max(ncrosi, 1));
      break;
    default:
      break;
  }
}

// Points (4, 5) and (1, 1) give the root of 9 + 16, which is 5.
double length(double xp, double yp, double xl, double yl) {
  return std::sqrt((xp - xl) * (xp - xl) + (yp - yl) * (yp - yl));
}

}  // namespace db3_db
}  // namespace vosk
