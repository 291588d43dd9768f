// The element positions of a SOLAG set (pelems), its node-to-element table
// and the lists of neighbouring nodes. Positions, counted from 1 in list
// order, are what the refinement data store; the table is rebuilt whenever
// the connectivity or the list changes and describes the active elements
// only.
#include <algorithm>
#include <vector>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

namespace {

// Places 1 .. places of pelems from the list, the rest empty.
void tp_fill_pelems(ele18_set& s, int places) {
  const int n = std::max(places, 0);
  s.pelems.allocate(n);  // every place empty
  int i = 0;
  for (ele18* e = s.head.get(); e && i < n; e = e->next.get()) s.pelems(++i).p = e;
}

// The number of positions the table and the neighbour search look at: the
// set's count, never more than pelems holds.
int tp_positions(const ele18_set& s) { return std::min(std::max(s.nelem, 0), int(s.pelems.size())); }

}  // namespace

void updatepelems18(ele18_set& eset) { tp_fill_pelems(eset, eset.nelem); }

void resizepelems18(ele18_set& eset, int length) { tp_fill_pelems(eset, length); }

// Entry k describes node k + ic_minlabel: (1, k) 1 when an active element
// holds it, (2, k) the count n of such elements, (3 .. n + 2, k) their
// positions ascending; ic_positionnodeinelement(i, k) the node's local
// number in the i-th of them. The span runs from the smallest node number
// of the active elements (at least 1) to the largest; without an active
// element ic_minlabel is 999999999 and the tables are empty. A node that
// an element names twice is listed twice, so the counts and the items
// always agree.
void computeinverseconnectivity18(ele18_set& eset) {
  const int np = tp_positions(eset);
  int lo = 1000000000, hi = -1000000000;
  for (int p = 1; p <= np; ++p) {
    const ele18* e = eset.pelems(p).p;
    if (!e || !e->active) continue;
    for (int i = 1; i <= 8; ++i) {
      lo = std::min(lo, e->lnods(i));
      hi = std::max(hi, e->lnods(i));
    }
  }
  lo = std::max(lo, 1);
  eset.ic_minlabel = lo - 1;
  const long long span = (long long)hi - lo + 1;
  const int nrow = span > 0 ? int(span) : 0;
  eset.ic_nrow = nrow;

  std::vector<int> count(std::size_t(nrow) + 1, 0);
  for (int p = 1; p <= np; ++p) {
    const ele18* e = eset.pelems(p).p;
    if (!e || !e->active) continue;
    for (int i = 1; i <= 8; ++i)
      if (e->lnods(i) >= lo) ++count[std::size_t(e->lnods(i) - eset.ic_minlabel)];
  }
  const int m = nrow > 0 ? *std::max_element(count.begin() + 1, count.end()) : 0;

  imat& ic = eset.ic_inverseconnectivity;
  imat& local = eset.ic_positionnodeinelement;
  ic.allocate(m + 2, nrow);
  local.allocate(m, nrow);
  for (int p = 1; p <= np; ++p) {
    const ele18* e = eset.pelems(p).p;
    if (!e || !e->active) continue;
    for (int j = 1; j <= 8; ++j) {
      const int q = e->lnods(j);
      if (q < lo) continue;
      const int k = q - eset.ic_minlabel;
      const int n = ic(2, k) + 1;
      ic(1, k) = 1;
      ic(2, k) = n;
      ic(n + 2, k) = p;
      local(n, k) = j;
    }
  }
}

// The capacity is 3 ne + 2 (ne the largest element count of a node), or the
// largest number of neighbours of a node when that is more: a node on the
// face of a sheet one element thick has 17 neighbours in 4 elements. The
// seen marks carry the entry they were set for, so they never need
// clearing.
void neignod18(const ele18_set& eset, imat& list, int& capacity) {
  list.deallocate();
  const imat& ic = eset.ic_inverseconnectivity;
  const int nrow = eset.ic_nrow;
  const int minl = eset.ic_minlabel;
  int ne = 0;
  for (int k = 1; k <= nrow; ++k)
    if (ic(1, k) != 0) ne = std::max(ne, ic(2, k));

  std::vector<int> seen(std::size_t(std::max(nrow, 0)) + 1, 0);
  // Calls visit(k, entry) for each distinct neighbour entry of entry k.
  auto walk = [&](int k, auto visit) {
    seen[std::size_t(k)] = k;
    for (int i = 1; i <= ic(2, k); ++i) {
      const ele18& e = *eset.pelems(ic(i + 2, k)).p;
      for (int j = 1; j <= 8; ++j) {
        const int r = e.lnods(j) - minl;
        if (r < 1 || r > nrow || seen[std::size_t(r)] == k) continue;
        seen[std::size_t(r)] = k;
        visit(r);
      }
    }
  };

  int most = 0;
  for (int k = 1; k <= nrow; ++k) {
    if (ic(1, k) == 0) continue;
    int t = 0;
    walk(k, [&](int) { ++t; });
    most = std::max(most, t);
  }
  capacity = std::max(3 * ne + 2, most);
  list.allocate(capacity + 1, std::max(nrow, 0));
  std::fill(seen.begin(), seen.end(), 0);
  for (int k = 1; k <= nrow; ++k) {
    if (ic(1, k) == 0) continue;
    int t = 0;
    walk(k, [&](int r) { list(++t, k) = r; });
    list(capacity + 1, k) = t;
  }
}

}  // namespace vosk::ele18_db
