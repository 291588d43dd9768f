// Patch topology of an NBST set: for every side of every element whether it
// is free, shared with one other element (the neighbour and its vertex
// across the side) or shared by three or more (a branching side with its own
// record), and the activation of the set's translational degrees of freedom.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/rf_neighbours.h"
#include "lbst/rf_side_table.h"
#include "mainp/npo_db.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

std::unique_ptr<sideb> new_sideb(int nn, int lo, int hi) {
  auto s = std::make_unique<sideb>();
  s->nn = nn;
  s->lnods.allocate(span_t(-1, nn));
  s->lnods(-1) = lo;
  s->lnods(0) = hi;
  s->alph0.allocate(nn);
  s->gamma.allocate(nn);
  s->fc.allocate(nn, nn);
  s->c.allocate(3, nn);
  s->bb.allocate(3, span_t(-1, nn));
  return s;
}

// Side k of an element joins vertices hh(2, k) and hh(3, k); its code is
// positive when vertex hh(3, k) has the lower node number (the table is
// built from hh(3, k) to hh(2, k), so that is its `up`).
// Rows are taken in order of creation, so the messages and the branching
// sides follow the element order.
void toar13(ele13* heade, bool& lside, int nelem, std::unique_ptr<sideb>& bhead, sideb*& btail, int& nbs) {
  const std::vector<ele13*> at = rf_positions(heade, nelem);
  for (int p = 1; p <= nelem; ++p)
    if (!at[std::size_t(p)]) runen3("Internal error in subroutine 'toar13'.");

  // A second pass (cards added to the set) starts from free sides.
  drop_chain(bhead);
  btail = nullptr;
  nbs = 0;
  for (int p = 1; p <= nelem; ++p) {
    ele13& e = *at[std::size_t(p)];
    for (int k = 1; k <= 3; ++k) {
      e.lnods(3 + k) = 0;
      e.lside(k) = 0;
      e.si(k).p = nullptr;
    }
  }

  rf_side_table table;
  table.build(at, nelem, [](int k) { return hh(3, k); }, [](int k) { return hh(2, k); });
  for (const rf_side_row& r : table.rows) {
    if (r.count == 1) continue;
    if (r.count == 2) {
      const rf_side_code& c1 = table.codes[std::size_t(r.first)];
      const rf_side_code& c2 = table.codes[std::size_t(c1.next)];
      ele13& e1 = *at[std::size_t(c1.pos)];
      ele13& e2 = *at[std::size_t(c2.pos)];
      if (c1.up == c2.up) {
        wline(55, "  WARNING, non-orientated surface between ");
        wline(55, "  elements " + fmt::I(e1.numel, 6) + " and " + fmt::I(e2.numel, 6));
      }
      e1.lside(c1.side) = c2.pos;
      e1.lnods(3 + c1.side) = e2.lnods(c2.side);
      e2.lside(c2.side) = c1.pos;
      e2.lnods(3 + c2.side) = e1.lnods(c1.side);
      continue;
    }
    ++nbs;
    std::unique_ptr<sideb> s = new_sideb(r.count, r.lo, r.hi);
    int m = 0;
    for (int c = r.first; c >= 0; c = table.codes[std::size_t(c)].next) {
      const rf_side_code& code = table.codes[std::size_t(c)];
      ele13& e = *at[std::size_t(code.pos)];
      ++m;
      e.si(code.side).p = s.get();
      e.lnods(3 + code.side) = -m;
      e.lside(code.side) = -nbs;
      // Negated when the element's code is negative: its vertex hh(3, k) has
      // the higher node number (the table's `up` is the positive code).
      s->lnods(m) = code.up ? e.lnods(code.side) : -e.lnods(code.side);
      s->fc(m, r.count) = double(code.pos);
    }
    append_chain(bhead, btail, std::move(s));
  }
  lside = true;
}

void acvd13(imat& ifpre, ele13* heade, bool& lside, int nelem, int& nbs, std::unique_ptr<sideb>& bhead,
            sideb*& btail, int skipkey, ivec& skipnodes) {
  npo_db::need_three_translations(ifpre, "ACVD13", "NBST");
  if (!lside) toar13(heade, lside, nelem, bhead, btail, nbs);
  rf_activate(ifpre, heade, nelem, [&](int n) {
    if (skipkey != 0) skipnodes(n) += skipkey;
  });
}

void nghb13(bool& lside, int nelem, ele13* heade) {
  rf_neighbours(lside, nelem, heade, [](int k) { return hh(2, k); }, [](int k) { return hh(3, k); }, "nghb14");
}

}  // namespace vosk::ele13_db
