// Reference lengths and refinement levels of a SOLAG set, of its elements
// and of its nodes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/meshfiles18.h"
#include "solag/records18.h"
#include "solag/refinement18.h"

namespace vosk::ele18_db {

namespace {

double reflen_distance(int a, int b) {
  const rmat& x = npo_db::coora;
  const double dx = x(1, a) - x(1, b), dy = x(2, a) - x(2, b), dz = x(3, a) - x(3, b);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The nodal arrays exist while the refinement is active: without them there
// is nothing to fill (false); when they exist they must hold every node of
// the set's table.
template <class A>
bool reflen_nodal(const ele18_set& s, const A& a, std::string_view who) {
  if (!a.allocated()) return false;
  if (s.ic_nrow > 0 && a.size() < s.ic_minlabel + s.ic_nrow)
    runen3(std::string(who) + ": THE NODAL REFINEMENT ARRAYS DO NOT HOLD THE NODES OF SET " + setname18(s));
  return true;
}

int reflen_level(const ele18& e) { return e.reflevel; }

}  // namespace

void reflength18(ele18_set& elset) {
  constexpr std::string_view who = "REFLENGTH18";
  checkpositions18(elset, who);
  checknodetable18(elset, who);
  if (!elset.iscomputedreflength) {
    elset.iscomputedreflength = true;
    elset.maxelementlength = 0.0;
    for (int p = 1; p <= elset.nelem; ++p) {
      ele18& e = *elset.pelems(p).p;
      if (!e.active) continue;
      // Edges 1-4, 1-2 and 2-3 of the bottom face; the edge 3-4 is not
      // measured.
      const fvec<int, 8>& l = e.lnods;
      e.reflength = std::max({reflen_distance(l(4), l(1)), reflen_distance(l(2), l(1)), reflen_distance(l(3), l(2))});
      elset.maxelementlength = std::max(elset.maxelementlength, e.reflength);
    }
  }
  if (!reflen_nodal(elset, npo_db::reflengthcurrent, who)) return;
  const imat& ic = elset.ic_inverseconnectivity;
  for (int k = 1; k <= elset.ic_nrow; ++k) {
    if (ic(1, k) == 0) continue;
    double l = 0.0;
    for (int i = 1; i <= ic(2, k); ++i) l = std::max(l, elset.pelems(ic(i + 2, k)).p->reflength);
    npo_db::reflengthcurrent(k + elset.ic_minlabel) = l;
  }
}

void reflevelonnodes18(ele18_set& elset) {
  constexpr std::string_view who = "REFLEVELONNODES18";
  checkpositions18(elset, who);
  checknodetable18(elset, who);
  if (!reflen_nodal(elset, npo_db::reflevel, who)) return;
  const imat& ic = elset.ic_inverseconnectivity;
  for (int k = 1; k <= elset.ic_nrow; ++k) {
    if (ic(1, k) == 0) continue;
    int level = INT_MAX;
    for (int i = 1; i <= ic(2, k); ++i) level = std::min(level, int(elset.pelems(ic(i + 2, k)).p->reflevel));
    npo_db::reflevel(k + elset.ic_minlabel) = level;
  }
}

// Breadth-first over the lateral faces from every element not yet reached,
// the whole stack of an element (faces 1 and 6) at its level. Across a
// lateral face the neighbour is one level finer when the entry is negative
// (this face is the coarse side of hanging nodes); for a positive entry the
// neighbour's face back to this element tells: negative, it is one level
// coarser; positive, the same level; none back, one coarser. The levels are
// counted in integers from a start level (100 for a fresh mesh, so that
// nothing goes below 0 on the way) and shifted at the end so that the
// coarsest is 0.
void reflevel18(ele18_set& elset) {
  constexpr std::string_view who = "REFLEVEL18";
  checkpositions18(elset, who);
  if (elset.iscomputedreflevel) return;
  elset.iscomputedreflevel = true;
  const int nelem = elset.nelem;
  const auto at = [&](int p) -> ele18& { return *elset.pelems(p).p; };

  int start = 0;
  for (int p = 1; p <= nelem; ++p)
    if (at(p).active) start = std::max(start, int(at(p).reflevel));
  if (start == 0) start = 100;

  std::vector<int> level(std::size_t(nelem) + 1, 0);
  std::vector<char> visited(std::size_t(nelem) + 1, 0);
  std::vector<int> work, stack;
  work.reserve(std::size_t(nelem));
  int lowest = INT_MAX;
  for (int p = 1; p <= nelem; ++p) {
    if (!at(p).active || visited[std::size_t(p)]) continue;
    visited[std::size_t(p)] = 1;
    level[std::size_t(p)] = start;
    work.assign(1, p);
    for (std::size_t w = 0; w < work.size(); ++w) {
      const int t = work[w];
      const int lt = level[std::size_t(t)];
      lowest = std::min(lowest, lt);
      // The stack through faces 1 and 6.
      stack.assign(1, t);
      for (std::size_t i = 0; i < stack.size(); ++i)
        for (int f : {1, 6}) {
          const int q = at(stack[i]).neighbors(1, f);
          if (q <= 0 || visited[std::size_t(q)]) continue;
          visited[std::size_t(q)] = 1;
          level[std::size_t(q)] = lt;
          stack.push_back(q);
        }
      for (int f = 2; f <= 5; ++f) {
        const int entry = at(t).neighbors(1, f);
        const int q = std::abs(entry);
        if (q == 0 || !at(q).active || visited[std::size_t(q)]) continue;
        visited[std::size_t(q)] = 1;
        work.push_back(q);
        if (entry < 0) {
          level[std::size_t(q)] = lt + 1;
          continue;
        }
        int back = lt - 1;
        for (int g = 2; g <= 5; ++g) {
          const int r = at(q).neighbors(1, g);
          if (std::abs(r) != t) continue;
          back = r < 0 ? lt - 1 : lt;
          break;
        }
        level[std::size_t(q)] = back;
      }
    }
  }
  for (int p = 1; p <= nelem; ++p)
    if (at(p).active) at(p).reflevel = std::int8_t(std::clamp(level[std::size_t(p)] - lowest, 0, 127));

  if (!mautorefinement::autorefinement.isdebugging()) return;
  const std::string name = nuq::file_name("refLevel18_" + std::to_string(ctrl_db::istep), ".msh", who);
  const int unit = nuq::open_new(name);
  writehexablock18(elset, unit, "refLevel", "dimension 3 ElemType hexahedra Nnode 8", false, reflen_level);
  nuq::close(unit, name);
}

}  // namespace vosk::ele18_db
