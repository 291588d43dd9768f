// Initial Gauss-point values of an LBST set (task INIGAU): the INIG14 block
// that follows the card naming the set. Its first card chooses the form:
//   ZEROAL   every allocated gausv cleared; plstr 1 (no end card)
//   INTERN   per element the plastic strains of each layer, up to ENDINT;
//            plstr 0 (the values are internal variables)
//   STRESS   per element the stresses of each layer, up to ENDSTR; plstr 1
//            (the initial geometry turns them into plastic strains)
// Any other card is given back to the card reader and nothing changes.
//
// INTERN: the element card carries its label and layer 1 (LAYER, EPXX,
// EPYY, EPXY, EFPST at positions 2 to 6), every further layer comes on a
// card of its own (positions 1 to 5). STRESS: the element card carries the
// label only, every layer a card of its own (LAYER, SXX, SYY, SXY, EFPST at
// positions 1 to 5). A keyword on the card gives its value in place of the
// position. The four values go to rows 1 to 4 of the layer's column.
#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// The value of keyword word on the current card, else the number at
// position pos.
double lbst_inig_value(std::string_view word, int pos) {
  int posit = 0;
  double v = 0.0;
  if (c_input::exists(word, posit, v)) return v;
  return lispa0::param(pos);
}

// The element labelled label, searched circularly from start (each element
// of the list visited once); null when no element carries it.
ele14* lbst_inig_find(ele14* heade, int nelem, ele14* start, int label) {
  ele14* e = start ? start : heade;
  for (int i = 0; i < nelem && e; ++i) {
    if (e->numel == label) return e;
    e = e->next ? e->next.get() : heade;
  }
  return nullptr;
}

// The element of the label on the current card, its gausv allocated from
// its section when it has none; after points at the element that follows
// it in the circular order.
ele14& lbst_inig_element(ele14* heade, int nelem, ele14*& after, int iwrit) {
  const int label = int(lbst_inig_value("NUMEL", 1));
  if (iwrit > 0) wline(lispa0::lures, fmt::I(label, 8));
  ele14* e = lbst_inig_find(heade, nelem, after, label);
  if (!e) {
    wline(lispa0::lures, " element label not found " + fmt::I(label, 6));
    runend("INIG14: Element label not found !!.");
  }
  after = e->next ? e->next.get() : heade;
  const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
  const int nlayr = sec.iprop(1);
  if (!e->gausv.allocated()) {
    const int nvare = sec.iprop.size() >= 2 ? sec.iprop(2) : 0;
    if (nvare >= 4 && nlayr >= 1) {
      e->gausv.allocate(nvare, nlayr);
      e->gausv.fill(0.0);
    }
  }
  // The four values of every layer need a column per layer of at least four
  // internal variables.
  if (!e->gausv.allocated() || e->gausv.size(1) < 4 || e->gausv.size(2) < nlayr)
    runend("INIG14: SECTION " + std::to_string(sec.secno) + " OF ELEMENT " + std::to_string(label) +
           " HAS FEWER THAN FOUR INTERNAL VARIABLES PER LAYER");
  return *e;
}

// The values of layer l from the current card, keywords names[0..4] (layer
// number first) or positions first .. first+4.
void lbst_inig_layer(ele14& e, int l, int first, const char* const* names, int iwrit) {
  if (int(lbst_inig_value(names[0], first)) != l) runend("INIG14: Invalid layer number.");
  double v[4];
  for (int k = 0; k < 4; ++k) v[k] = lbst_inig_value(names[k + 1], first + 1 + k);
  for (int k = 0; k < 4; ++k) e.gausv(k + 1, l) = v[k];
  if (iwrit > 0) {
    std::string line = fmt::X(8) + fmt::I(l, 2);
    for (double x : v) line += fmt::E(x, 15, 5);
    wline(lispa0::lures, line);
  }
}

}  // namespace

void inig14(ele14* heade, int nelem, int iwrit, int& plstr, bool /*nonrg*/) {
  c_input::listen("INIG14");
  if (c_input::exists("ZEROAL")) {
    for (ele14* e = heade; e; e = e->next.get())
      if (e->gausv.allocated()) e->gausv.fill(0.0);
    plstr = 1;
    return;
  }
  const bool intern = c_input::exists("INTERN");
  if (!intern && !c_input::exists("STRESS")) {
    c_input::backs = true;
    return;
  }

  static constexpr const char* strain_words[] = {"LAYER", "EPXX", "EPYY", "EPXY", "EFPST"};
  static constexpr const char* stress_words[] = {"LAYER", "SXX", "SYY", "SXY", "EFPST"};
  if (iwrit > 0) {
    if (intern)
      wline(lispa0::lures, " ELEMENT LAY     EPXX" + fmt::X(11) + "EPYY" + fmt::X(11) + "EPXY" + fmt::X(11) + "EFPST");
    else
      wline(lispa0::lures, " ELEMENT LAY     SXX" + fmt::X(12) + "SYY" + fmt::X(12) + "SXY" + fmt::X(12) + "EFPST");
  }
  ele14* after = nullptr;  // where the search for the next label starts
  for (;;) {
    c_input::listen("INIG14");
    if (c_input::exists(intern ? "ENDINT" : "ENDSTR")) break;
    ele14& e = lbst_inig_element(heade, nelem, after, iwrit);
    const int nlayr = mat_dba::psecs(e.matno).p->iprop(1);
    for (int l = 1; l <= nlayr; ++l) {
      // Layer 1 of the INTERN form stands on the element card itself.
      if (!intern || l > 1) c_input::listen("INIG14");
      if (intern && l == 1)
        lbst_inig_layer(e, l, 2, strain_words, iwrit);
      else
        lbst_inig_layer(e, l, 1, intern ? strain_words : stress_words, iwrit);
    }
  }
  plstr = intern ? 0 : 1;
}

}  // namespace vosk::ele14_db
