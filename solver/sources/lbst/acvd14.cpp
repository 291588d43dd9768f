// Patch topology of an LBST set: the element and its opposite node across
// every side, a check that no side is shared by more than two elements, one
// orientation for the surface, and the activation of the set's translational
// degrees of freedom.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_side_table.h"
#include "lbst/twin_geometry.h"
#include "mainp/npo_db.h"

namespace vosk::ele14_db {

// Side pass: rows are made in order of first appearance (element position,
// then sides 1, 2, 3), and that order fixes the order of the messages and of
// the pairing.
void toar14(bool& lside, int nelem, ele14* heade) {
  const std::vector<ele14*> at = rf_positions(heade, nelem);
  for (int p = 1; p <= nelem; ++p)
    if (!at[std::size_t(p)]) runen3("Internal error in subroutine 'toar14'.");

  // Side j runs from vertex kk(3, j) to vertex kk(2, j).
  rf_side_table table;
  table.build(at, nelem, [](int j) { return kk(3, j); }, [](int j) { return kk(2, j); });
  const std::vector<rf_side_row>& rows = table.rows;
  const std::vector<rf_side_code>& codes = table.codes;

  int branched = 0;
  bool unoriented = false;
  for (const rf_side_row& r : rows) {
    if (r.count == 1) continue;
    if (r.count >= 3) {
      lbst_twin::report_branched(table, r, branched++ == 0);
      continue;
    }
    const rf_side_code& c1 = codes[std::size_t(r.first)];
    const rf_side_code& c2 = codes[std::size_t(c1.next)];
    ele14& e1 = *at[std::size_t(c1.pos)];
    ele14& e2 = *at[std::size_t(c2.pos)];
    const int j1 = c1.side, j2 = c2.side;
    if (c1.up != c2.up) {
      e1.lside(j1) = c2.pos;
      e2.lside(j2) = c1.pos;
    } else {  // both run the side the same way: the pair is not orientated alike
      if (!unoriented) lbst_twin::topology_announce("  WARNING, non-orientated surface found ");
      wline(lispa0::lures, "  Elements  " + fmt::I(e1.numel, 6) + " and " + fmt::I(e2.numel, 6));
      e1.lside(j1) = -c2.pos;
      e2.lside(j2) = -c1.pos;
      unoriented = true;
    }
    e1.lnods(3 + j1) = e2.lnods(j2);
    e2.lnods(3 + j2) = e1.lnods(j1);
    if (e1.ldv2sd(j1) == 2)
      e2.ldv2sd(j2) = 2;
    else if (e2.ldv2sd(j2) == 2)
      e1.ldv2sd(j1) = 2;
  }
  if (branched > 0) runen3("branched surface not allowed");
  table = {};

  if (unoriented) {
    // Orientation repair: every element reached from element 1 through the
    // sides takes its orientation; a negative entry turns the sign over.
    imat copy(3, std::max(nelem, 1));
    ivec marks(std::max(nelem, 1));
    for (int p = 1; p <= nelem; ++p)
      for (int j = 1; j <= 3; ++j) copy(j, p) = at[std::size_t(p)]->lside(j);
    lock14(copy, 1, marks, 1);
    for (int q = 1; q <= nelem; ++q)
      if (marks(q) == 0) runen3("element not accessed");
    for (int q = 1; q <= nelem; ++q) {
      ele14& e = *at[std::size_t(q)];
      if (marks(q) == -1) {  // turned over: vertices 2 and 3 change places, so do sides 2 and 3
        e.lside(1) = std::abs(copy(1, q));
        e.lside(2) = std::abs(copy(3, q));
        e.lside(3) = std::abs(copy(2, q));
        std::swap(e.lnods(2), e.lnods(3));
        std::swap(e.lnods(5), e.lnods(6));
        std::swap(e.ldv2sd(2), e.ldv2sd(3));
      } else {
        for (int j = 1; j <= 3; ++j) e.lside(j) = std::abs(copy(j, q));
      }
    }
  }
  lside = true;
}

// Depth-first marking from the element at position p, which carries the
// sign s: across a positive entry a neighbour takes the sign of the element
// it is reached from, across a negative one the opposite sign. A neighbour
// is marked before it is visited and visited only when it was unmarked, its
// sides in the order 1, 2, 3, exactly as a recursive walk would; the stack
// is explicit so that a long strip cannot exhaust the call stack.
void lock14(const imat& copy, int p, ivec& marks, int s) {
  struct frame {
    int q, s, j;
  };
  std::vector<frame> stack;
  stack.push_back({p, s, 1});
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.j > 3) {
      stack.pop_back();
      continue;
    }
    const int n = copy(f.j, f.q);
    ++f.j;
    if (n == 0) continue;
    const int q = std::abs(n);
    if (marks(q) != 0) continue;
    const int sq = n > 0 ? f.s : -f.s;
    marks(q) = sq;
    stack.push_back({q, sq, 1});  // f is not used after this
  }
}

void nghb14(bool& lside, int nelem, ele14* heade) { lbst_twin::incidence_neighbours(lside, nelem, heade, "nghb14"); }

void acvd14(imat& ifpre, ele14* heade, int nelem, bool& lside) {
  npo_db::need_three_translations(ifpre, "ACVD14", "LBST");
  if (!lside) toar14(lside, nelem, heade);
  rf_activate(ifpre, heade, nelem, [](int) {});
}

}  // namespace vosk::ele14_db
