// Initial Gauss-point values of the rotation-free shell sets (LBST, NBST):
// the block of the data file that follows the card naming the set (INIG14,
// INIG13), and the turning of layer stresses given there into the plastic
// strains of the element's current shape.
//
// The block's first card chooses the form:
//   ZEROAL   every element's internal variables cleared (LBST: set to 0;
//            NBST: released, the elements then hold none); plstr 1 (no end
//            card)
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
//
// Element type E: numel, matno, gausv, next.
#pragma once

#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk {

namespace rf_inig_detail {

// The value of keyword word on the current card, else the number at
// position pos.
inline double value(std::string_view word, int pos) { return c_input::keyword_or_position(word, pos); }

// The same value as an integer (a label, a point or a layer number); one
// that no integer holds stops the run with who's message.
inline int value_int(std::string_view word, int pos, std::string_view who) {
  return c_input::card_integer(value(word, pos), who);
}

// The element labelled label, searched circularly from start (each element
// of the list visited once); null when no element carries it.
template <class E>
E* find(E* heade, int nelem, E* start, int label) {
  E* e = start ? start : heade;
  for (int i = 0; i < nelem && e; ++i) {
    if (e->numel == label) return e;
    e = e->next ? e->next.get() : heade;
  }
  return nullptr;
}

// The element of the label on the current card, its gausv allocated from
// its section when it has none; after points at the element that follows
// it in the circular order.
template <class E>
E& element(E* heade, int nelem, E*& after, int iwrit, const std::string& who) {
  const int label = value_int("NUMEL", 1, who);
  if (iwrit > 0) wline(lispa0::lures, fmt::I(label, 8));
  E* e = find(heade, nelem, after, label);
  if (!e) {
    wline(lispa0::lures, " element label not found " + fmt::I(label, 6));
    runend(who + ": Element label not found !!.");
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
    runend(who + ": SECTION " + std::to_string(sec.secno) + " OF ELEMENT " + std::to_string(label) +
           " HAS FEWER THAN FOUR INTERNAL VARIABLES PER LAYER");
  return *e;
}

// The values of layer l from the current card, keywords names[0..4] (layer
// number first) or positions first .. first+4.
inline void layer(rmat& gausv, int l, int first, const char* const* names, int iwrit, const std::string& who) {
  if (value_int(names[0], first, who) != l) runend(who + ": Invalid layer number.");
  double v[4];
  for (int k = 0; k < 4; ++k) v[k] = value(names[k + 1], first + 1 + k);
  for (int k = 0; k < 4; ++k) gausv(k + 1, l) = v[k];
  if (iwrit > 0) {
    std::string line = fmt::X(8) + fmt::I(l, 2);
    for (double x : v) line += fmt::E(x, 15, 5);
    wline(lispa0::lures, line);
  }
}

}  // namespace rf_inig_detail

// One initial-value block for the nelem elements from heade; who (INIG14,
// INIG13) names the block in its card reads and messages; release: ZEROAL
// releases the internal variables instead of clearing them.
template <class E>
void rf_initial_values(E* heade, int nelem, int iwrit, int& plstr, std::string_view block, bool release) {
  namespace d = rf_inig_detail;
  const std::string who(block);
  c_input::listen(who);
  if (c_input::exists("ZEROAL")) {
    for (E* e = heade; e; e = e->next.get()) {
      if (!e->gausv.allocated()) continue;
      if (release)
        e->gausv.deallocate();
      else
        e->gausv.fill(0.0);
    }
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
  E* after = nullptr;  // where the search for the next label starts
  for (;;) {
    c_input::listen(who);
    if (c_input::exists(intern ? "ENDINT" : "ENDSTR")) break;
    E& e = d::element(heade, nelem, after, iwrit, who);
    const int nlayr = mat_dba::psecs(e.matno).p->iprop(1);
    for (int l = 1; l <= nlayr; ++l) {
      // Layer 1 of the INTERN form stands on the element card itself.
      if (!intern || l > 1) c_input::listen(who);
      if (intern && l == 1)
        d::layer(e.gausv, l, 2, strain_words, iwrit, who);
      else
        d::layer(e.gausv, l, 1, intern ? strain_words : stress_words, iwrit, who);
    }
  }
  plstr = intern ? 0 : 1;
}

// The layer stresses that an initial-value block left in rows 1 to 3 of
// gausv turned into plastic strains of the element's current shape: the
// layer strain (the membrane metric stran(1:3) plus z times the curvatures
// kap(1:3), logarithmic, at the heights of nlayr equal layers of the
// current thickness thick lb) less the elastic strain of the stress, for a
// one-material section of type 1 or 5. Another material with stresses
// given stops the run (sname names the set); without stresses the layer
// strains are stored. An element without three rows and a column per layer
// is left alone. who names the caller in the messages.
void rf_stresses_to_strains(rmat& gausv, const mat_dba::section& sec, const double* stran, const double* kap,
                            double lb, std::string_view sname, std::string_view who);

}  // namespace vosk
