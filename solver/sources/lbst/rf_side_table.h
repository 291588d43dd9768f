// The side table of the rotation-free shells (the LBST and NBST triangles,
// the BSQ quadrilateral): one row per distinct side of a set, keyed by its
// node pair, with the elements met on it in the order they were met. Rows
// are made in order of first appearance (element position, then sides 1,
// 2, ...), and that order fixes the order of the side pass's messages and
// records. A side may hold any number of elements and a set any number of
// sides.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace vosk {

// One side: its node pair and the chain of its elements through the codes.
struct rf_side_row {
  int lo = 0, hi = 0;
  int count = 0;
  int first = -1, last = -1;
};
// One element's side on a row: position, local side, whether the element
// runs the side from the lower to the higher node number, next on the row.
struct rf_side_code {
  int pos = 0, side = 0;
  bool up = false;
  int next = -1;
};

struct rf_side_table {
  std::vector<rf_side_row> rows;
  std::vector<rf_side_code> codes;

  // Builds the table of the elements at(1..nelem) of nside sides each
  // (three for a triangle); side j of an element runs from lnods(from(j))
  // to lnods(to(j)).
  template <class E, class From, class To>
  void build(const std::vector<E*>& at, int nelem, From from, To to, int nside = 3) {
    const std::size_t n = std::size_t(std::max(nelem, 0));
    const std::size_t ns = std::size_t(std::max(nside, 0));
    rows.clear();
    codes.clear();
    rows.reserve((ns - ns / 2) * n + 1);
    codes.reserve(ns * n);
    std::unordered_map<long long, int> row_of;
    row_of.reserve(ns * n);
    for (int p = 1; p <= nelem; ++p) {
      const E* e = at[std::size_t(p)];
      for (int j = 1; j <= nside; ++j) {
        const int u = e->lnods(from(j)), v = e->lnods(to(j));
        const int lo = std::min(u, v), hi = std::max(u, v);
        const long long key = (static_cast<long long>(lo) << 32) | static_cast<unsigned int>(hi);
        auto [it, made] = row_of.try_emplace(key, int(rows.size()));
        if (made) rows.push_back({lo, hi, 0, -1, -1});
        rf_side_row& r = rows[std::size_t(it->second)];
        const int c = int(codes.size());
        codes.push_back({p, j, u < v, -1});
        if (r.last >= 0)
          codes[std::size_t(r.last)].next = c;
        else
          r.first = c;
        r.last = c;
        ++r.count;
      }
    }
  }
};

// The first nelem elements of the list from heade, indexed by position
// (entry 0 unused); null when the list ends early.
template <class E>
std::vector<E*> rf_positions(E* heade, int nelem) {
  std::vector<E*> at(std::size_t(std::max(nelem, 0)) + 1, nullptr);
  E* e = heade;
  for (int p = 1; p <= nelem && e; ++p, e = e->next.get()) at[std::size_t(p)] = e;
  return at;
}

// Activates the translations of the nvert vertices (three for a triangle)
// of the first nelem elements from heade whose first code ifpre(1, n) is
// still 1 (they become 0), and calls also(n) for every vertex of every
// element.
template <class E, class I, class F>
void rf_activate(I& ifpre, E* heade, int nelem, F also, int nvert = 3) {
  E* e = heade;
  for (int k = 1; k <= nelem && e; ++k, e = e->next.get()) {
    for (int i = 1; i <= nvert; ++i) {
      const int n = e->lnods(i);
      if (ifpre(1, n) == 1) {
        ifpre(1, n) = 0;
        ifpre(2, n) = 0;
        ifpre(3, n) = 0;
      }
      also(n);
    }
  }
}

}  // namespace vosk
