// Activation of an RBST set at the start of a strategy: the bars are
// attached to the sides they lie on, the side neighbours are found, and the
// translations of the set's nodes are made active.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

void toar15(ele15_set& set) {
  std::vector<ele15>& el = set.elems;
  const int n = int(el.size());

  // Bars to the first element that holds both end nodes, on the side they
  // run along.
  for (const auto& bar : set.bars) {
    const int na = bar->lnods(1), nb = bar->lnods(2);
    if (na == nb) continue;
    for (int j = 1; j <= n; ++j) {
      ele15& e = el[std::size_t(j - 1)];
      bool hit = false;
      for (int k = 1; k <= 3 && !hit; ++k) {
        const int p = e.lnods(hh(3, k)), q = e.lnods(hh(2, k));
        if (na == p && nb == q) {
          bar->lnods(3) = 10 * j + k;
          hit = true;
        } else if (na == q && nb == p) {
          bar->lnods(4) = 10 * j + k;
          hit = true;
        }
        if (hit) e.si(k) = bar.get();
      }
      if (hit) break;
    }
  }

  wline(lispa0::lures, " Extended nodal connectivities for Element type RBST");
  // Neighbours: side i of e (from p to q) is side j of a later element
  // walked from q to p.
  for (int ie = 1; ie < n; ++ie) {
    ele15& e = el[std::size_t(ie - 1)];
    for (int i = 1; i <= 3; ++i) {
      if (e.lnods(3 + i) != 0) continue;
      const int p = e.lnods(nextn(i)), q = e.lnods(nextn(nextn(i)));
      bool found = false;
      for (int m = ie + 1; m <= n && !found; ++m) {
        ele15& o = el[std::size_t(m - 1)];
        for (int j = 1; j <= 3 && !found; ++j) {
          if (o.lnods(3 + j) != 0) continue;
          if (o.lnods(nextn(j)) != q || o.lnods(nextn(nextn(j))) != p) continue;
          found = true;
          e.lnods(3 + i) = o.lnods(j);
          e.lside(i) = m;
          o.lnods(3 + j) = e.lnods(i);
          o.lside(j) = ie;
          if (reinf* bar = e.si(i)) {
            o.si(j) = bar;
            if (bar->lnods(4) != 0)
              bar->lnods(3) = 10 * m + j;
            else
              bar->lnods(4) = 10 * m + j;
          }
        }
      }
    }
    std::string line = fmt::I(e.numel, 7) + fmt::I(e.matno, 4);
    for (int v = 1; v <= 3; ++v) line += fmt::I(npo_db::label(e.lnods(v)), 6);
    for (int k = 1; k <= 3; ++k) line += fmt::I(e.si(k) ? e.si(k)->numel : 0, 6);
    wline(lispa0::lures, line);
  }
}

void acvd15(imat& ifpre, ele15_set& set) {
  npo_db::need_three_translations(ifpre, "ACVD15", "RBST");
  if (!set.lside) {
    toar15(set);
    set.lside = true;
    set.bend_stale = true;  // new patches
  }
  for (const ele15& e : set.elems)
    for (int v = 1; v <= 3; ++v) {
      const int node = e.lnods(v);
      if (ifpre(1, node) == 1)
        for (int j = 1; j <= 3; ++j) ifpre(j, node) = 0;
    }
}

}  // namespace vosk::ele15_db
