// Neighbours of the rotation-free shell triangles through the node-to-element
// incidence lists, with one orientation for every connected piece: the
// search that does not use the side table.
//
// Element type E: numel, matno, lnods (1..6: vertices, then the patch node
// of side k at 3 + k), lside (1..3: the neighbour's list position, 0 on a
// free side) and next. Side k lies opposite vertex k and runs from vertex
// from(k) to vertex to(k); the search walks the elements around vertex
// from(k). With iwrit > 0 the listing gets the extended connectivities: the
// node numbers, or with label the node labels (0 for a free side).
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auxil/label_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_side_table.h"
#include "mainp/outp_db.h"

namespace vosk {

template <class E, class From, class To>
void rf_neighbours(bool& lside, int nelem, E* heade, From from, To to, std::string_view who,
                   const ivec* label = nullptr) {
  if (lside) return;
  const std::vector<E*> at = rf_positions(heade, nelem);
  for (int p = 1; p <= nelem; ++p)
    if (!at[std::size_t(p)]) runen3("Internal error in subroutine '" + std::string(who) + "'.");
  const int n = std::max(nelem, 0);

  // Working copies: w(1:3, e) the vertices, w(3+k, e) the patch nodes,
  // ls(k, e) the neighbours.
  imat w(6, std::max(n, 1)), ls(3, std::max(n, 1));
  imat conn(3, std::max(n, 1));
  for (int e = 1; e <= n; ++e)
    for (int i = 1; i <= 3; ++i) w(i, e) = conn(i, e) = at[std::size_t(e)]->lnods(i);

  // The side of element f that joins nodes a and b, or 0.
  auto side_of = [&](int f, int a, int b) {
    for (int k = 1; k <= 3; ++k) {
      const int p = w(from(k), f), q = w(to(k), f);
      if ((p == a && q == b) || (p == b && q == a)) return k;
    }
    return 0;
  };

  bool conflict = false;
  if (n > 0) {
    imat dense;
    ledge_array ledge;
    labgraf(3, n, conn, dense, ledge);
    for (int e = 1; e <= n; ++e) {
      for (int k = 1; k <= 3; ++k) {
        if (ls(k, e) != 0) continue;
        const int a = w(from(k), e), b = w(to(k), e);
        // The first other element around node a that holds the side a-b.
        for (const tp_nods* o = ledge(dense(from(k), e)).head.get(); o; o = o->next.get()) {
          const int f = o->elm;
          if (f == e) continue;
          const int kf = side_of(f, a, b);
          if (kf == 0) continue;
          if (w(from(kf), f) == a) conflict = true;  // both run the side the same way
          ls(k, e) = f;
          ls(kf, f) = e;
          w(3 + k, e) = w(kf, f);
          w(3 + kf, f) = w(k, e);
          break;
        }
      }
    }
    label_db::dalloc_ledge(ledge);
  }

  if (conflict) {
    // Breadth-first over the neighbours, each piece from its first element:
    // a neighbour that runs the shared side the same way as the element it
    // was reached from turns over (vertices 2 and 3 change places, and with
    // them sides 2 and 3).
    std::vector<int> queue;
    queue.reserve(std::size_t(n));
    std::vector<char> seen(std::size_t(n) + 1, 0);
    std::size_t next = 0;
    for (int start = 1; start <= n; ++start) {
      if (seen[std::size_t(start)]) continue;
      seen[std::size_t(start)] = 1;
      queue.push_back(start);
      while (next < queue.size()) {
        const int e = queue[next++];
        for (int k = 1; k <= 3; ++k) {
          const int f = ls(k, e);
          if (f <= 0 || seen[std::size_t(f)]) continue;
          seen[std::size_t(f)] = 1;
          queue.push_back(f);
          const int a = w(from(k), e), b = w(to(k), e);
          const int kf = side_of(f, a, b);
          if (kf == 0 || w(from(kf), f) != a) continue;
          std::swap(w(2, f), w(3, f));
          std::swap(w(5, f), w(6, f));
          std::swap(ls(2, f), ls(3, f));
        }
      }
    }
  }

  for (int e = 1; e <= n; ++e) {
    E& el = *at[std::size_t(e)];
    for (int i = 1; i <= 6; ++i) el.lnods(i) = w(i, e);
    for (int k = 1; k <= 3; ++k) el.lside(k) = ls(k, e);
  }
  lside = true;

  if (outp_db::iwrit > 0) {
    wline(lispa0::lures, " Extended nodal connectivities for Element type LBST");
    for (int e = 1; e <= n; ++e) {
      const E& el = *at[std::size_t(e)];
      std::string line = fmt::I(el.numel, 7) + fmt::I(el.matno, 4);
      for (int i = 1; i <= 6; ++i) {
        const int n = el.lnods(i);
        line += fmt::I(label ? (n > 0 ? (*label)(n) : 0) : n, 6);
      }
      wline(lispa0::lures, line);
    }
  }
}

}  // namespace vosk
