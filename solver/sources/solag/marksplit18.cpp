// The elements of a SOLAG blank that are split: which may still be split,
// the split marks under the marked nodes of the blank surface, and their
// spreading under the one-level rule.
//
// Stacks are split whole: a mark always runs through the thickness (faces 1
// and 6), and an element at level L that is split leaves children at L + 1,
// so every lateral neighbour still below L is marked too.
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/nuq_text.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "solag/meshfiles18.h"
#include "solag/records18.h"
#include "solag/refinement18.h"

namespace vosk::ele18_db {

namespace {

int marksplit_unable(const ele18& e) { return e.isabletobesplit ? 0 : 1; }

}  // namespace

void markelementsabletosplit18(ele18_set& elset) {
  constexpr std::string_view who = "MARKELEMENTSABLETOSPLIT18";
  checkpositions18(elset, who);
  for (int p = 1; p <= elset.nelem; ++p) {
    ele18& e = *elset.pelems(p).p;
    if (!e.active || !e.isabletobesplit) continue;
    if (!(elset.minelementlengthallowed < e.reflength) || !(e.reflevel < elset.maxrefinementlevel))
      e.isabletobesplit = false;
  }
  if (!mautorefinement::autorefinement.isdebugging()) return;
  const std::string set = setname18(elset);
  const std::string name =
      nuq::file_name("elementsAbleToBeSplit_" + set + "_istep_" + std::to_string(ctrl_db::istep), ".msh", who);
  const int unit = nuq::open_new(name);
  writehexablock18(elset, unit, "elements_" + set, nuq::hexahedra, false, marksplit_unable);
  nuq::close(unit, name);
}

// From every marked node of the blank: its first element e in the set's
// node-to-element table, and the node k' across the thickness from it in e.
// Down the stack of e (entered through the sheet face J that holds the
// node, left through the opposite one), every element around node k' of each
// stack element that is larger than the node's target is marked: when the
// node is at level 0, the elements at level 0 (whether they may be split or
// not); otherwise those that may still be split.
bool markelementstosplit18(ele18_set& elset) {
  constexpr std::string_view who = "MARKELEMENTSTOSPLIT18";
  surf3_db *anter = nullptr, *blankp = nullptr;
  bool found = false;
  cont4_db::srch3_srf(cont4_db::shead, anter, blankp, elset.sname, found);
  if (!found || !blankp) return false;
  surf3_db& blank = *blankp;
  checkpositions18(elset, who);
  checknodetable18(elset, who);
  blank.update = false;

  const imat& ic = elset.ic_inverseconnectivity;
  const auto entry = [&](int node) {
    const int k = node - elset.ic_minlabel;
    return k >= 1 && k <= elset.ic_nrow && ic(1, k) != 0 ? k : 0;
  };
  const bool marks = blank.ismarkedtoberefined.size() >= blank.ncnod && blank.reflengthtarget.size() >= blank.ncnod &&
                     blank.reflevel.size() >= blank.ncnod && blank.lcnod.size() >= blank.ncnod;
  std::vector<char> handled(std::size_t(blank.ncnod) + 1, 0);
  for (int i = 1; marks && i <= blank.ncnodabletoberefined; ++i) {
    const int p = blank.nodesabletoberefined(i);
    if (p < 1 || p > blank.ncnod || !blank.ismarkedtoberefined(p) || handled[std::size_t(p)]) continue;
    handled[std::size_t(p)] = 1;
    const double target = blank.reflengthtarget(p);
    const bool coarsest = blank.reflevel(p) == 0;
    const int k = entry(blank.lcnod(p));
    if (k == 0) continue;  // not a node of the set's active elements
    const int local = elset.ic_positionnodeinelement(1, k);
    const int across = opositenodeonfaces16(local);
    int face = nodeontoporbottom(local);
    int current = ic(3, k);
    // A stack holds each element once: the walk ends after nelem steps at
    // the latest.
    for (int steps = 0; current > 0 && steps < elset.nelem; ++steps) {
      const ele18& c = *elset.pelems(current).p;
      const int kn = entry(c.lnods(across));
      for (int j = 1; kn != 0 && j <= ic(2, kn); ++j) {
        ele18& e = *elset.pelems(ic(j + 2, kn)).p;
        if (e.split || !(e.reflength > target)) continue;
        if (coarsest ? e.reflevel == 0 : e.isabletobesplit) e.split = true;
      }
      const int exit = opositefaces(face);
      // Through the thickness the entries are never negative: stacks are
      // split whole.
      const int next = c.neighbors(1, exit);
      if (next <= 0) break;
      face = c.neighbors(2, exit);
      current = next;
    }
  }
  for (int p = 1; p <= elset.nelem; ++p) {
    const ele18& e = *elset.pelems(p).p;
    if (e.active && e.split) {
      blank.update = true;
      return true;
    }
  }
  return false;
}

void verifymeshregularity18(ele18_set& elset, int istep, int irefine) {
  constexpr std::string_view who = "VERIFYMESHREGULARITY18";
  checkpositions18(elset, who);
  const int nelem = elset.nelem;
  const auto at = [&](int p) -> ele18& { return *elset.pelems(p).p; };
  std::vector<char> tocheck(std::size_t(nelem) + 1, 1);
  std::vector<int> work;
  for (int p = 1; p <= nelem; ++p) {
    if (!at(p).active || !at(p).split || !tocheck[std::size_t(p)]) continue;
    tocheck[std::size_t(p)] = 0;
    work.assign(1, p);
    for (std::size_t w = 0; w < work.size(); ++w) {
      const ele18& t = at(work[w]);
      const auto mark = [&](int q) {
        at(q).split = true;
        tocheck[std::size_t(q)] = 0;
        work.push_back(q);
      };
      // Coarser lateral neighbours, then the stack whatever its levels.
      for (int f = 2; f <= 5; ++f) {
        const int q = t.neighbors(1, f);
        if (q > 0 && at(q).active && !at(q).split && at(q).reflevel < t.reflevel) mark(q);
      }
      for (int f : {1, 6}) {
        const int q = t.neighbors(1, f);
        if (q > 0 && at(q).active && !at(q).split) mark(q);
      }
    }
  }
  if (!mautorefinement::autorefinement.isdebugging()) return;
  writeelemstosplit18(elset, "allElemsToSplit_step" + std::to_string(istep) + "_iref" + std::to_string(irefine) + "_" +
                                 setname18(elset));
}

}  // namespace vosk::ele18_db
