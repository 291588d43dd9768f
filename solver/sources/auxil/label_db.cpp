#include "auxil/label_db.h"

#include <unordered_map>
#include <utility>

#include "auxil/slist.h"
#include "input/runend.h"

namespace vosk {

tp_nods::~tp_nods() { unlink_chain(next); }

namespace label_db {

std::unique_ptr<tp_nods> new_nods() { return std::make_unique<tp_nods>(); }

void add_nods(std::unique_ptr<tp_nods> new_, std::unique_ptr<tp_nods>& head, tp_nods*& last) {
  slist_append(std::move(new_), head, last);
}

void delete_nods(std::unique_ptr<tp_nods>& head, tp_nods*& last) { slist_free(head, last); }

void alloc_ledge(int npt, ledge_array& ledge) { ledge.allocate(npt < 0 ? 0 : npt); }

void addnd_ledge(int ipt, std::unique_ptr<tp_nods> new_, ledge_array& ledge) {
  tp_ledge& l = ledge(ipt);
  if (slist_append(std::move(new_), l.head, l.last)) ++l.degree;
}

void dalloc_ledge(ledge_array& ledge) { ledge.deallocate(); }

}  // namespace label_db

void labgraf(int nnode, int nelem, const imat& lnods, imat& llnds, ledge_array& ledge) {
  llnds.allocate(nnode, nelem);
  // Numbers in order of first appearance; a hash map keeps the cost linear
  // whatever order the labels come in.
  std::unordered_map<int, int> number;
  number.reserve(std::size_t(nnode) * std::size_t(nelem > 0 ? nelem : 0));
  int npt = 0;
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= nnode; ++k) {
      auto [it, fresh] = number.try_emplace(lnods(k, e), npt + 1);
      if (fresh) ++npt;
      llnds(k, e) = it->second;
    }
  label_db::alloc_ledge(npt, ledge);
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= nnode; ++k) {
      auto occ = label_db::new_nods();
      occ->elm = e;
      occ->nod = k;
      label_db::addnd_ledge(llnds(k, e), std::move(occ), ledge);
    }
}

void sortnd(int* a0, int n) {
  if (n <= 1) return;
  auto a = [a0](int i) -> int& { return a0[i - 1]; };  // 1-based view
  constexpr int small = 10;                              // segments of at most 11 entries
  int stack[64];                                         // 32 pairs of bounds
  int sp = 0;
  int l = 1, r = n;
  for (;;) {
    if (r - l <= small && l > 1) {
      // Straight insertion; a(l - 1) is not larger than any entry of the
      // segment, so it stops every backward scan.
      for (int j = l + 1; j <= r; ++j) {
        const int v = a(j);
        int i = j - 1;
        while (a(i) > v) {
          a(i + 1) = a(i);
          --i;
        }
        a(i + 1) = v;
      }
    } else if (r - l == 1) {
      if (a(l) > a(r)) std::swap(a(l), a(r));
    } else if (r - l >= 2) {
      // Median of three: a(l) <= a(l+1) <= a(r), a(l+1) (the middle entry) the pivot.
      const int m = (l + r) / 2;
      std::swap(a(m), a(l + 1));
      if (a(l) > a(r)) std::swap(a(l), a(r));
      if (a(l + 1) > a(r)) std::swap(a(l + 1), a(r));
      if (a(l) > a(l + 1)) std::swap(a(l), a(l + 1));
      int i = l + 1, j = r;
      const int pivot = a(l + 1);
      for (;;) {
        do ++i;
        while (a(i) < pivot);
        do --j;
        while (a(j) > pivot);
        if (j < i) break;
        std::swap(a(i), a(j));
      }
      a(l + 1) = a(j);
      a(j) = pivot;
      // Push the larger part, go on with the smaller.
      if (r - i + 1 >= j - l) {
        stack[sp++] = i;
        stack[sp++] = r;
        r = j - 1;
      } else {
        stack[sp++] = l;
        stack[sp++] = j - 1;
        l = i;
      }
      continue;
    }
    if (sp == 0) break;
    r = stack[--sp];
    l = stack[--sp];
  }
}

}  // namespace vosk
