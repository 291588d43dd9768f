// Patch topology of a BSQ set: for every side of every element whether it
// is free, shared with one other element (the neighbour's list position and
// its two nodes off the side) or shared by three or more (a branching side
// with its own record), and the activation of the set's translational
// degrees of freedom.
#include <memory>
#include <vector>

#include "bsq/ele25_db.h"
#include "input/runend.h"
#include "lbst/rf_side_table.h"
#include "mainp/npo_db.h"

namespace vosk::ele25_db {

// Side j of an element runs from own node j to own node nextn(j); its code
// is positive (the table's `up`) when own node j has the lower number.
// Distinct sides are taken in order of first appearance and the elements of
// a side in increasing list position, so branching records and their slots
// follow the element order.
void nghb25(bool& lside, int nelem, int& nbs, ele25* heade, std::unique_ptr<sideb>& bhead, sideb*& btail) {
  const std::vector<ele25*> at = rf_positions(heade, nelem);
  for (int p = 1; p <= nelem; ++p)
    if (!at[std::size_t(p)]) runen3("Internal error in subroutine 'nghb25'.");

  // A repeated search (cards added to the set, elements removed) starts
  // from free sides and no branching record.
  drop_chain(bhead);
  btail = nullptr;
  nbs = 0;
  for (int p = 1; p <= nelem; ++p) {
    ele25& e = *at[std::size_t(p)];
    for (int j = 5; j <= 12; ++j) e.lnods(j) = 0;
    e.lside = {};
    e.si = {};
  }

  rf_side_table table;
  table.build(at, nelem, [](int j) { return j; }, [](int j) { return nextn(j); }, 4);
  for (const rf_side_row& r : table.rows) {
    if (r.count == 1) continue;
    if (r.count == 2) {
      const rf_side_code& c1 = table.codes[std::size_t(r.first)];
      const rf_side_code& c2 = table.codes[std::size_t(c1.next)];
      ele25& e1 = *at[std::size_t(c1.pos)];
      ele25& e2 = *at[std::size_t(c2.pos)];
      const int j1 = c1.side, j2 = c2.side;
      e1.lside(j1) = c2.pos;
      e1.lnods(fn(j1)) = e2.lnods(nextn(j2 + 1));
      e1.lnods(fn(j1) + 1) = e2.lnods(nextn(j2 + 2));
      e2.lside(j2) = c1.pos;
      e2.lnods(fn(j2)) = e1.lnods(nextn(j1 + 1));
      e2.lnods(fn(j2) + 1) = e1.lnods(nextn(j1 + 2));
      continue;
    }
    ++nbs;
    std::unique_ptr<sideb> s = new_sideb(r.count, r.lo, r.hi);
    int l = 0;
    for (int c = r.first; c >= 0; c = table.codes[std::size_t(c)].next) {
      const rf_side_code& code = table.codes[std::size_t(c)];
      ele25& e = *at[std::size_t(code.pos)];
      const int j = code.side;
      ++l;
      e.si(j).p = s.get();
      e.lnods(fn(j)) = -l;
      e.lnods(fn(j) + 1) = -l;
      e.lside(j) = -nbs;
      // Negated when the element runs the side from the higher node number.
      const int sg = code.up ? 1 : -1;
      s->lnods(2 * l - 1) = sg * e.lnods(nextn(j + 1));
      s->lnods(2 * l) = sg * e.lnods(nextn(j + 2));
    }
    append_chain(bhead, btail, std::move(s));
  }
  lside = true;
}

void acvd25(ele25* heade, bool& lside, int nelem, imat& ifpre, int& nbs, std::unique_ptr<sideb>& bhead,
            sideb*& btail) {
  npo_db::need_three_translations(ifpre, "ACVD25", "BSQ");
  if (!lside) nghb25(lside, nelem, nbs, heade, bhead, btail);
  rf_activate(ifpre, heade, nelem, [](int) {}, 4);
}

}  // namespace vosk::ele25_db
