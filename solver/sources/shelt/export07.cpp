// Export block of a SHELT set (task EXPORT) and the import of its binary
// records (task IMPORT of the set input).
//
// Binary form (unit 46):
//   S1 (70 + ngaus, set name(30))
//   S2 (nelem, nnode, ngaus, stype, angdf, stabq)
//   per element, list order:
//     E1 (numel, secno, labels of nodes 1..nnode (0 for an absent QUAD
//         neighbour), angle)
//     itask 1 only:
//     E2 (flag): 1 when the element keeps a Gauss-point history
//     E3 ehist(5, ngaus)                                   flag 1
//     E4 strap(rows, ngaus)                                flag 1
// Card form (unit 10): itask 0 the set-definition cards, any other itask
// the GAUSS_VALUES block of the elements with a history.
//
// The layout of strap (6 values a layer, or 8 resultants) follows the
// element's section, as the element cards allocate it, not the set's stype:
// a set of stype 0 may hold resultant plastic sections.
#include <algorithm>
#include <memory>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "input/value_lines.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int card_unit = 10, binary_unit = 46, run_log = 55;

// Section number of an element's section position, looked up when the
// position changes.
struct section_number {
  int matno = -1;
  int secno = 0;
  int operator()(int m) {
    if (m != matno) {
      if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
        runen3("EXPO07: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
      matno = m;
      secno = mat_dba::psecs(m).p->secno;
    }
    return secno;
  }
};

int node_label(int n) { return n > 0 ? npo_db::label(n) : 0; }

void binary(const ele07_set& set, int itask) {
  wrec(binary_unit, fio::record().i4(70 + set.ngaus).text(set.sname, 30));
  wrec(binary_unit,
       fio::record().i4(set.nelem).i4(set.nnode).i4(set.ngaus).i4(set.stype).r8(set.angdf).r8(set.stabq));
  section_number secno;
  for (const ele07* e = set.head.get(); e; e = e->next.get()) {
    fio::record r;
    r.i4(e->numel).i4(secno(e->matno));
    for (int i = 1; i <= set.nnode; ++i) r.i4(node_label(e->lnods(i)));
    wrec(binary_unit, r.r8(e->angle));
    if (itask != 1) continue;
    const bool history = e->ehist.allocated();
    wrec(binary_unit, fio::record().i4(history ? 1 : 0));
    if (!history) continue;
    wrec(binary_unit, fio::record().reals(e->ehist));
    wrec(binary_unit, fio::record().reals(e->strap));
  }
}

void definition_cards(const ele07_set& set) {
  wline(card_unit,
        "  ELS_NAME:" + std::string(trim(set.sname)) + "  ELM_TYPE: SHELT  NELEM:" + fmt::I(set.nelem, 7));
  wline(card_unit, fmt::X(10) + "NREQS = 0   ANGLE: " + fmt::E(set.angdf, 12, 4) + " NGAUS = " +
                       fmt::I(set.ngaus, 4) + " stype = " + fmt::I(set.stype, 4) + " /");
  wline(card_unit, fmt::X(10) + (set.nnode == 9 ? "QUAD" : "    ") + "0   STABQ= " + fmt::E(set.stabq, 12, 4));
  // The nodes in the order of an element card: a set of one point keeps
  // its mid-side entry 3 + k opposite vertex k, the card names the
  // mid-sides of 1-2, 2-3 and 3-1.
  constexpr int card[2][6] = {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 6, 4, 5}};
  const int* order = card[set.ngaus == 1 ? 1 : 0];
  section_number secno;
  for (const ele07* e = set.head.get(); e; e = e->next.get()) {
    std::string s = fmt::I(e->numel, 7) + fmt::I(secno(e->matno), 3) + fmt::X(3);
    for (int i = 0; i < 6; ++i) s += fmt::I(node_label(e->lnods(order[i])), 7);
    wline(card_unit, s + fmt::E(e->angle, 12, 4));
  }
}

// Per point: the point number and ehist, then one line a layer (layer
// number and its six values) or the point number and the eight resultants
// (a card continued onto a second line).
void gauss_cards(const ele07_set& set) {
  wline(card_unit, "GAUSS_VALUES");
  for (const ele07* e = set.head.get(); e; e = e->next.get()) {
    if (!e->ehist.allocated()) continue;
    wline(card_unit, fmt::I(e->numel, 10));
    int kind = 0, nlayr = 0;
    bool plast = false;
    section_kind07(*mat_dba::psecs(e->matno).p, kind, nlayr, plast);
    for (int g = 1; g <= set.ngaus; ++g) {
      std::string s = fmt::I(g, 5);
      for (int i = 1; i <= 5; ++i) s += fmt::E(e->ehist(i, g), 12, 4);
      wline(card_unit, s);
      const int lines = layered_section(kind) ? int(e->strap.size(1)) / 6 : 1;
      const int values = layered_section(kind) ? 6 : 8;
      // six values a line, continued with " /" (the eight resultants), so
      // that every line stays inside the columns the card reader reads
      for (int l = 1; l <= lines; ++l)
        continued_value_lines(card_unit, fmt::I(layered_section(kind) ? l : g, 5),
                              &e->strap(values * (l - 1) + 1, g), values);
    }
  }
  wline(card_unit, "END_GAUSS_VALUES");
}

template <class A>
void zero(A& a) {
  std::fill(a.data(), a.data() + a.size(), 0.0);
}

fio::record_in next_record() { return import_record(gvar_db::fimpo, "IMPO07"); }

// The element's history from E2 to E4: the records must have the sizes of
// the element's arrays.
void read_history(const ele07_set& set, ele07& e) {
  fio::record_in r = next_record();
  const int flag = r.i4();
  if (flag != 1) return;
  auto into = [&](rmat& a, const char* what) {
    fio::record_in v = next_record();
    if (!a.allocated() || v.length() != 8 * std::size_t(a.size()))
      runen3("IMPO07: SET " + std::string(trim(set.sname)) + ", ELEMENT " + std::to_string(e.numel) + ": THE " +
             what + " RECORD HOLDS " + std::to_string(v.length() / 8) + " VALUES, THE ELEMENT " +
             std::to_string(a.allocated() ? a.size() : 0));
    v.reals(a);
  };
  into(e.ehist, "EHIST");
  into(e.strap, "STRAP");
  zero(e.stres);
}

}  // namespace

void expo07(const ele07_set& set, bool ascii, int itask) {
  if (!ascii)
    binary(set, itask);
  else if (itask == 0)
    definition_cards(set);
  else
    gauss_cards(set);
}

void impo07(ele07_set& set, int nelem) {
  if (gvar_db::overw) {
    ele07* e = set.head.get();
    for (int k = 1; k <= nelem && e; ++k, e = e->next.get()) {
      fio::record_in r = next_record();
      const int numel = r.i4();
      if (numel != e->numel)
        wline(run_log, " import set element label changed from " + fmt::I(e->numel, 6) + " to " + fmt::I(numel, 6));
      if (gvar_db::inter) read_history(set, *e);
      zero(e->qbar);
      zero(e->strsg);
    }
    return;
  }
  int secno = 0, matno = 0, kind = 0, nlayr = 0;
  bool plast = false, have_section = false;
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = next_record();
    auto e = std::make_unique<ele07>();
    e->numel = r.i4();
    const int file_secno = r.i4();
    if (!have_section || file_secno != secno) {
      const mat_dba::section& s = import_section(file_secno, matno, "IMPO07");
      if (s.secty != 14) runend("IMPO07: Invalid sect. type for SHELT");
      section_kind07(s, kind, nlayr, plast);
      if (layered_section(kind) && (nlayr < 1 || nlayr > 5))
        runen3("IMPO07: SECTION " + std::to_string(s.secno) + " HAS " + std::to_string(nlayr) +
               " LAYERS: A LAYERED SHELT SECTION HAS 1 TO 5");
      if (layered_section(kind) && set.stype != 0) runend("IMPO07: Invalid mat.-Shell type com");
      secno = file_secno;
      have_section = true;
    }
    e->matno = matno;
    // every array the element cards give, the plastic ones zero
    e->lnods.allocate(set.nnode);
    alloc07(*e, set.ngaus, set.nnode, set.ngamm, set.stype, kind, nlayr, plast);
    for (int i = 1; i <= set.nnode; ++i) {
      const int label = r.i4();
      if (i > 6 && label <= 0) continue;  // no neighbour across this side
      const int l = import_label(label);
      e->lnods(i) = chnode(l);
      if (e->lnods(i) == 0)
        runen3("IMPO07: NODE " + std::to_string(l) + " OF IMPORTED ELEMENT " + std::to_string(e->numel) +
               " DOES NOT EXIST");
    }
    e->angle = r.r8();
    if (gvar_db::inter) read_history(set, *e);
    add_ele07e(std::move(e), set.head, set.tail);
  }
}

}  // namespace vosk::ele07_db
