// The relabelling of a QUADL set after a renumbering of the nodes (task
// UPDLON) and the queries about a named set: its boundary (SURFAC, BOUNDA)
// and its connectivity (SLNODS).
#include "auxil/surf03.h"
#include "mainp/npo_db.h"
#include "quadl/ele17_db.h"

namespace vosk::ele17_db {

void updl17(ele17_set& set, const ivec& oldlb) {
  for (ele17& e : set.elems)
    for (int& n : e.lnods) n = chnode(set.origl ? n : oldlb(n));
  set.origl = false;
}

void surf17(const ele17_set& set, int nelem) {
  imat lnods(4, nelem);
  for (int p = 0; p < nelem; ++p)
    for (int k = 0; k < 4; ++k) lnods(k + 1, p + 1) = set.elems[std::size_t(p)].lnods[k];
  surf03(lnods, 4, nelem);
}

void slnods17(ele17_set& set, imat& lnods, int nelem, bool reorder) {
  if (!lnods.allocated() || lnods.size(1) != 4 || lnods.size(2) != nelem) lnods = imat(4, nelem);
  const rmat& x = npo_db::coord;
  for (int p = 0; p < nelem; ++p) {
    ele17& e = set.elems[std::size_t(p)];
    if (reorder) {
      auto d2 = [&](int a, int b) {
        const double dx = x(1, e.lnods[b]) - x(1, e.lnods[a]), dy = x(2, e.lnods[b]) - x(2, e.lnods[a]);
        return dx * dx + dy * dy;
      };
      // side 1-2 against the diagonal 1-3
      if (d2(0, 1) <= d2(0, 2)) {
        const int first = e.lnods[0];
        for (int k = 0; k < 3; ++k) e.lnods[k] = e.lnods[k + 1];
        e.lnods[3] = first;
      }
    }
    for (int k = 0; k < 4; ++k) lnods(k + 1, p + 1) = e.lnods[k];
  }
}

}  // namespace vosk::ele17_db
