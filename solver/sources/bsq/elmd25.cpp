// Element cards of a BSQ set, and the small set tasks that need nothing
// beyond the records: the connectivity list, the contact surface and the
// translation of the node numbers after a renumbering.
#include <algorithm>
#include <memory>
#include <string>

#include "bsq/ele25_db.h"
#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_cards.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele25_db {

namespace {

constexpr rf_card_words bsq_words = {"EL_BSQ : Invalid Section Number used", "EL_BSQ : Invalid sect. type for  BSQ ",
                                     "EL_BSQ: Invalid mater type for BSQ ", "EL_BSQ"};

int bsq_whole(int k) { return c_input::card_integer(lispa0::param(k), "ELMD25"); }

}  // namespace

// Card: label, section number, four node labels in order around the
// element, angle. The section is looked up only when it differs from the
// previous card's.
void elmd25(int& nelem, std::unique_ptr<ele25>& heade, ele25*& taile, int iwrit) {
  npo_db::need_space_coordinates("ELMD25", "BSQ");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT     MAT       NODE NUMBERS                  angle");
  }
  int osec = -1;
  rf_card_section sec;
  for (;;) {
    c_input::listen("BSQ   ");
    if (c_input::closes_block("ENDELE", "ELMD25", c_input::card_named("ELEMENT"))) return;
    // Label, section, 4 node labels and the angle.
    c_input::numbers_only("ELMD25", c_input::card_named("ELEMENT"), 6, 7);
    ++nelem;
    std::unique_ptr<ele25> e = new_ele25e();
    e->numel = bsq_whole(1);
    const int isec = bsq_whole(2);
    if (isec != osec) {
      sec = rf_section_of(isec, bsq_words);
      resv_check(*sec.sec, "EL_BSQ");
      osec = isec;
    }
    for (int i = 1; i <= 4; ++i) e->lnods(i) = bsq_whole(2 + i);
    e->matno = sec.matno;
    e->angle = lispa0::param(7);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 13) + fmt::I(isec, 8);
      for (int i = 1; i <= 4; ++i) line += fmt::I(e->lnods(i), 7);
      wline(lispa0::lures, line + fmt::F(e->angle, 14, 4));
    }
    // A node label of 0 or less names no node, as an unknown label does.
    for (int i = 1; i <= 4; ++i) e->lnods(i) = rf_vertex_node(e->lnods(i), e->numel, "ELMD25");
    if (sec.nvar > 0) e->gausv.allocate(sec.nvar, sec.nlayr);  // zero
    add_ele25e(std::move(e), heade, taile);
  }
}

void slnods25(const ele25* heade, imat& lnods, int nelem) {
  const int n = std::max(nelem, 0);
  if (!lnods.allocated() || lnods.size(1) != 4 || lnods.size(2) != n) lnods.allocate(4, n);
  int col = 0;
  for (const ele25* e = heade; e && col < n; e = e->next.get()) {
    ++col;
    for (int i = 1; i <= 4; ++i) lnods(i, col) = e->lnods(i);
  }
}

double min_thickness25(const ele25* heade, int nelem, double t) {
  int k = 0;
  for (const ele25* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    double tk = t;
    if (ele12_db::sect12_thickness(e->matno, tk)) t = std::min(t, tk);
  }
  return t;
}

void surf25(const ele25* heade, int nelem) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  if (heade) ele12_db::sect12_thickness(heade->matno, s.initialminthickness);
  surf_db::delete_seg(s.head, s.tail);
  int k = 0;
  for (const ele25* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    auto seg = surf_db::new_seg();
    for (int i = 1; i <= 4; ++i) seg->nodes(i) = e->lnods(i);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = nelem;
}

// Every own node is translated before an element with a lost node (0 after
// the translation) is deleted, so that no kept element names node 0. After
// a deletion the list positions and patch nodes of the other elements name
// the old list: they are cleared for the next neighbour search (lside
// false), the pointer array follows the shorter list, and the branching
// sides go, so that no element keeps a pointer to a side record of the old
// topology.
void updl25(ele25_set& elset, const ivec& oldlb) {
  const auto translate = [&oldlb](int n) { return chnode(rf_old_label(oldlb, n)); };
  int kept = 0;
  bool removed = false;
  ele25* anter = nullptr;
  ele25* e = elset.head.get();
  while (e) {
    bool whole = true;
    for (int i = 1; i <= 4; ++i) {
      e->lnods(i) = translate(e->lnods(i));
      if (e->lnods(i) == 0) whole = false;
    }
    if (!whole) {
      del_ele25e(elset.head, elset.tail, anter, e);
      removed = true;
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }

  if (removed) {
    elset.nelem = kept;
    elset.lside = false;
    drop_chain(elset.bhead);
    elset.btail = nullptr;
    elset.nbs = 0;
    for (ele25* p = elset.head.get(); p; p = p->next.get()) {
      for (int j = 5; j <= 12; ++j) p->lnods(j) = 0;
      p->lside = {};
      p->si = {};
    }
    updatepelems25(elset);
    return;
  }

  for (ele25* p = elset.head.get(); p; p = p->next.get())
    for (int j = 5; j <= 12; ++j)
      if (p->lnods(j) > 0) p->lnods(j) = translate(p->lnods(j));
  // A slot's nodes keep their sign, which tells the direction in which the
  // slot's element runs the side.
  int k = 0;
  for (sideb* s = elset.bhead.get(); s && k < elset.nbs; s = s->next.get(), ++k)
    for (int i = -1; i <= 2 * s->nn; ++i) {
      const int v = s->lnods(i);
      if (v > 0)
        s->lnods(i) = translate(v);
      else if (v < 0)
        s->lnods(i) = -translate(-v);
    }
}

}  // namespace vosk::ele25_db
