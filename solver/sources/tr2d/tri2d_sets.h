// The set input and the set tasks that TR2D and its thermo-mechanical twin
// TTR2D share: the options card of a new set, the element cards, the
// activation with the neighbour search, the renumbering, the sections of a
// set and the dispatch of the element tasks.
//
// A family F describes where the twins differ:
//   elem, set                 the element and set records
//   head(), tail()            the module's set list
//   kernels                   the twin of the shared kernels (tri2d_db.h)
//   type, type_name           the element type and its name ("TR2D", "TTR2D")
//   input_name, cards_name    the card reader's caller names ("INPD20", "ELMD20")
//   euler_in_plane_stress     the stop of EULFRM in plane stress
//   quad2t                    the options card takes QUAD2T
//   secdat_export             the set answers SECDAT and EXPORT
//   section_of(isec, eulrf)   the section of an element card, checked for the family
//   variables(e, s, eulrf)    the internal variables of a new element
//   activate_more(set)        what the activation adds (TTR2D: the temperature codes)
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/chain.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tr2d/tri2d_db.h"
#include "tr2d/tri2d_output.h"

namespace vosk::tri2d {

// What an element card's section gives its element.
struct card_section {
  int matno = 0;      // position in mat_dba::psecs
  int nvare = 0;      // internal variables, 0 for an elastic material
  bool mises = false; // type 1 or 4 with the von Mises yield function
};

// indic != 0: the set's name and counts out; 0: into the set (the name cut
// to 30 characters).
template <class S>
void comm(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, S& set) {
  if (indic == 0) {
    set.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
    set.nelem = nelem;
    set.nreqs = nreqs;
    set.narch = narch;
  } else {
    elsnam = set.sname;
    nelem = set.nelem;
    nreqs = set.nreqs;
    narch = set.narch;
  }
}

// The first set named name (trailing blanks ignored) and its predecessor;
// null for both when there is none.
template <class S>
S* find_set(S* first, std::string_view name, S** anter = nullptr) {
  const std::string_view want = trim(name);
  S* before = nullptr;
  for (S* s = first; s; before = s, s = s->next.get())
    if (trim(s->sname) == want) {
      if (anter) *anter = before;
      return s;
    }
  if (anter) *anter = nullptr;
  return nullptr;
}

// Element cards up to ENDELE appended to elems; nelem counts the elements.
// A card: label, section number, three node labels (counter-clockwise) and
// the angle; with quad2tria four node labels, giving the triangles (1 2 3)
// and (1 3 4) labelled by the running count.
template <class F>
void element_cards(int& nelem, std::vector<typename F::elem>& elems, int iwrit, bool eulrf, bool quad2tria) {
  using E = typename F::elem;
  npo_db::need_plane_coordinates(F::cards_name, F::type_name);
  const int lures = lispa0::lures;
  if (iwrit == 1) {
    wline(lures, "");
    wline(lures, "");
    wline(lures, "      ELEMENT     MAT       NODE NUMBERS           angle");
  }
  auto num = [](int k) { return c_input::card_integer(lispa0::param(k), F::cards_name); };
  int osec = 0;
  bool first = true;
  card_section c;
  for (;;) {
    c_input::listen(F::cards_name);
    if (c_input::closes_block("ENDELE", F::cards_name, c_input::card_named("ELEMENT"))) return;
    const int nn = quad2tria ? 4 : 3;
    c_input::numbers_only(F::cards_name, c_input::card_named("ELEMENT"), 2 + nn, 3 + nn);
    const int label = num(1), isec = num(2);
    int nodes[4] = {};
    for (int k = 0; k < nn; ++k) nodes[k] = num(3 + k);
    const double angle = lispa0::param(3 + nn);
    if (first || isec != osec) {
      c = F::section_of(isec, eulrf);
      osec = isec;
      first = false;
    }
    const int tris[2][3] = {{nodes[0], nodes[1], nodes[2]}, {nodes[0], nodes[2], nodes[3]}};
    for (int t = 0; t < (quad2tria ? 2 : 1); ++t) {
      ++nelem;
      E e;
      e.numel = quad2tria ? nelem : label;
      e.matno = c.matno;
      e.angle = angle;
      if (iwrit == 1) {
        std::string line = fmt::I(e.numel, 13) + fmt::I(isec, 8);
        for (int k = 0; k < 3; ++k) line += fmt::I(tris[t][k], 7);
        wline(lures, line + fmt::F(angle, 10, 4));
      }
      for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = rf_vertex_node(tris[t][k], e.numel, F::cards_name);
      F::variables(e, c, eulrf);
      elems.push_back(std::move(e));
    }
  }
}

// The first six internal variables of a von Mises point: b^-1 = I in the
// Eulerian form, else the total form's start.
inline void mises_start(rvec& gausv, bool eulrf) {
  static constexpr double euler[6] = {1, 1, 0, 1, 0, 0}, total[6] = {1, 0, 0, 1, 1, 0};
  for (int k = 1; k <= std::min(6, int(gausv.size())); ++k) gausv(k) = eulrf ? euler[k - 1] : total[k - 1];
}

// INPUT: a new set (its options card, the element cards, the requested
// points) or more element cards for an existing one, whose neighbours are
// then built again.
template <class F>
void set_input(int iwrit, std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  S* old = find_set(F::head().get(), elsnam);
  std::unique_ptr<S> fresh;
  S* s = old;
  int nelem = 0, nreqs = 0, narch = 0;
  std::string name(elsnam);
  bool quad2tria = false;
  if (old) {
    comm(1, nelem, nreqs, narch, name, *old);
    // a set whose neighbours were built (and its corners swapped) swaps no
    // diagonal again
    old->appended = old->appended || old->lside;
    old->lside = false;
    // the neighbours of the old elements are found again with the new ones
    for (auto& e : old->elems) std::fill(e.lnods.begin() + 3, e.lnods.end(), 0);
  } else {
    fresh = std::make_unique<S>();
    s = fresh.get();
    c_input::listen(F::input_name);
    if (c_input::exists("EULFRM")) {
      s->eulrf = true;
      if (ctrl_db::ntype == 1) runen3(F::euler_in_plane_stress);
    }
    if (c_input::exists("NOSWAP")) s->swapc = false;
    if (F::quad2t) quad2tria = c_input::exists("QUAD2T");
    s->angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
    nreqs = c_input::getint("NREQS", 0, " Gauss pt for stress time history..");
    if (nreqs < 0) runend(std::string(F::input_name) + ": NREQS MUST NOT BE NEGATIVE");
    // A set written without its options card begins with an element card
    // (numbers only) or with END_ELEMENTS: the set takes the defaults read
    // above and the card is delivered again to the element reader, so that
    // no element is lost.
    if (lispa0::nnwor == 0 || c_input::exists("ENDELE")) c_input::backs = true;
    const int lures = lispa0::lures;
    wline(lures, "");
    wline(lures, fmt::X(5) + "CONTROL PARAMETERS FOR 2-D TRIANGLE ");
    wline(lures, "");
    wline(lures, fmt::X(5) + "REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10));
    wline(lures, "");
  }
  element_cards<F>(nelem, s->elems, iwrit, s->eulrf, quad2tria);
  s->plstr = 0;
  s->eside.allocate(3, nelem);
  s->eside.fill(0);
  if (!old && nreqs > 0) c_input::rdreqs(1, nreqs, s->ngrqs, iwrit);
  comm(0, nelem, nreqs, narch, name, *s);
  if (fresh) {
    append_chain(F::head(), F::tail(), std::move(fresh));
    ++nelms;
  }
}

// RESTAR: a new set named elsnam from the rest of its block of the restart
// file, at the tail of the family's list.
template <class F>
void restart_input(std::string_view elsnam) {
  using S = typename F::set;
  auto fresh = std::make_unique<S>();
  rest(F::kernels, elsnam, *fresh);
  append_chain(F::head(), F::tail(), std::move(fresh));
}

// NEW, NSTRA1, NSTRA2: the neighbours once (with the corner swap when the
// set allows it, but not again after more element cards), then both
// displacement codes of every vertex whose first code is 1 become 0.
template <class F>
void activate(typename F::set& set, imat& ifpre) {
  npo_db::need_two_translations(ifpre, F::cards_name, F::type_name);
  if (!set.lside) {
    toar(set.elems, set.lside, set.swapc && !set.appended, set.eside);
    set.appended = false;
  }
  for (const auto& e : set.elems)
    for (int k = 0; k < 3; ++k) {
      const int n = e.lnods[std::size_t(k)];
      if (ifpre(1, n) == 1) {
        ifpre(1, n) = 0;
        ifpre(2, n) = 0;
      }
    }
  F::activate_more(set);
}

// UPDLON: every node of the elements (the vertices and the outer nodes)
// through its label, lnods itself while origl is set, else oldlb(lnods),
// to its new internal number; the neighbours are looked for again.
template <class S>
void renumber(S& set, const ivec& oldlb) {
  for (auto& e : set.elems)
    for (int k = 0; k < 6; ++k) {
      int& n = e.lnods[std::size_t(k)];
      if (n == 0) continue;
      const int label = set.origl ? n : oldlb(n);
      n = chnode(label);
    }
  set.lside = false;
  set.origl = false;
}

// SECDAT: the section positions of the set, each once, in the order of
// first use, from secs(1) on.
template <class S>
void sections(const S& set, ivec& secs) {
  int k = 0, last = -1;
  for (const auto& e : set.elems) {
    if (e.matno == last) continue;
    last = e.matno;
    bool seen = false;
    for (int i = 1; i <= k; ++i) seen = seen || secs(i) == e.matno;
    if (seen) continue;
    if (k >= secs.size()) runen3("SECD20: MORE SECTIONS IN THE SET THAN THE LIST HOLDS");
    secs(++k) = e.matno;
  }
}

}  // namespace vosk::tri2d
