// The set input that the LBST triangle and its thermo-mechanical twin TLBST
// share: the control card of a new set, the element cards, the requested
// history elements, and the set records of a restart file (RESTAR) and of
// an export file (IMPORT).
//
// A family F describes where the twins differ:
//   set, elem                 the set and element records
//   sets(), last()            the module's set list (head, tail)
//   input_name, cards_name    the card reader's caller names ("INPD14", "ELMD14")
//   regula_keyword            the control card takes REGULA (else the mesh is regular)
//   set_thickness             the set keeps its smallest thickness, in restart record S5
//   section_of(isec)          the section of an element card, checked for the family
//   after_cards(set)          what follows the element cards of an input block
//   no_set_to_overwrite()     the stop of an IMPORT over a set that does not exist
// and the record operations rest, impo (twin_records.h).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "lbst/rotation_free_sets.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"

namespace vosk::lbst_twin {

// Card numbers are reals; labels, codes and counts are their integer parts.
inline int card_int(int k, std::string_view who) { return c_input::card_integer(lispa0::param(k), who); }

// The set name of a set header: cut to 30 characters, without trailing blanks.
inline std::string set_name(std::string_view elsnam) {
  return std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// Element cards up to ENDELE appended to the list; nelem counts them. Each
// card: label, section number, nnode node labels (the vertices, then with
// six the patch nodes across sides 1, 2, 3) and the angle.
template <class F>
void element_cards(int& nelem, std::unique_ptr<typename F::elem>& heade, typename F::elem*& taile, int iwrit,
                   int nnode) {
  using E = typename F::elem;
  npo_db::need_space_coordinates(F::cards_name, F::type_name);
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT     MAT       NODE NUMBERS           angle");
  }
  int osec = -1;  // section number of the previous card
  rf_card_section c;
  for (;;) {
    c_input::listen(F::cards_name);
    if (c_input::closes_block("ENDELE", F::cards_name, c_input::card_named("ELEMENT"))) return;
    // Label, section, the 3 vertex labels (the 3 patch nodes of a six-node
    // set may be left out: no neighbour) and the angle.
    c_input::numbers_only(F::cards_name, c_input::card_named("ELEMENT"), 5, 3 + nnode);
    ++nelem;
    std::unique_ptr<E> e = std::make_unique<E>();
    e->numel = card_int(1, F::cards_name);
    const int isec = card_int(2, F::cards_name);
    if (isec != osec) {
      c = F::section_of(isec);
      osec = isec;
    }
    e->matno = c.matno;
    for (int i = 1; i <= nnode; ++i) e->lnods(i) = card_int(2 + i, F::cards_name);
    e->angle = lispa0::param(3 + nnode);

    if (iwrit == 1) {
      std::string line;
      if (nnode == 3) {
        line = fmt::I(e->numel, 13) + fmt::I(isec, 8);
        for (int i = 1; i <= 3; ++i) line += fmt::I(e->lnods(i), 7);
      } else {
        line = fmt::I(e->numel, 8) + fmt::I(isec, 4);
        for (int i = 1; i <= 6; ++i) line += fmt::I(e->lnods(i), 6);
      }
      wline(lispa0::lures, line + fmt::F(e->angle, 14, 4));
    }

    // A vertex must name a node, or the element would carry 0 as a node of
    // its geometry. A neighbour entry (4 to 6) of 0 or less means no
    // neighbour and is kept as given.
    for (int i = 1; i <= nnode; ++i) {
      const int label = e->lnods(i);
      if (label <= 0 && i > 3) continue;
      e->lnods(i) = rf_vertex_node(label, e->numel, F::cards_name);
    }
    // A vertex named twice leaves a triangle of no area.
    for (int i = 1; i <= 3; ++i)
      for (int j = i + 1; j <= 3; ++j)
        if (e->lnods(i) == e->lnods(j))
          runend(std::string(F::cards_name) + ": ELEMENT " + std::to_string(e->numel) + " NAMES NODE " +
                 std::to_string(card_int(2 + i, F::cards_name)) + " TWICE");

    e->stres.allocate(3, c.nlayr);
    e->stres.fill(0.0);
    if (c.nvar > 0) {
      e->gausv.allocate(c.nvar, c.nlayr);
      e->gausv.fill(0.0);
    }
    append_chain(heade, taile, std::move(e));
  }
}

// The control card of a new set: its values into the set, NREQS and NNODE
// returned, and the echo on the listing.
template <class F>
void control_card(typename F::set& set, int& nreqs, int& nnode) {
  c_input::listen(F::input_name);
  c_input::stop_at_element_card(F::input_name);
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  nnode = c_input::getint("NNODE", 3, " Nodes included in connectivities..");
  if (nnode != 3 && nnode != 6) runend(std::string(F::input_name) + ": NNODE MUST BE 3 OR 6");
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(set.locax);
  const bool small = c_input::exists("SMALL");
  // Where the mesh is always regular, REGULA says so and is taken as read.
  const bool regular = c_input::exists("REGULA") || !F::regula_keyword;
  set.logst = !small;
  set.nonrg = !regular;
  for (const std::string& line :
       {std::string(), std::string("     CONTROL PARAMETERS FOR SHELL ELEMENT"), std::string(),
        "     REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10), std::string(),
        "     NODES in CONNS  (NNODE) =" + fmt::I(nnode, 10), std::string(),
        "     USE G-L strains (SMALL) =" + fmt::L(small, 10), std::string(),
        "     Mesh is regular (REGUL) =" + fmt::L(regular, 10), std::string()})
    wline(lispa0::lures, line);
}

// Every requested history label must be carried by an element of the set.
template <class F>
void check_requests(const typename F::set& set, int nreqs, const std::string& name) {
  for (int i = 1; i <= nreqs; ++i) {
    const int label = set.ngrqs(i);
    const typename F::elem* e = set.head.get();
    while (e && e->numel != label) e = e->next.get();
    if (!e)
      runend(std::string(F::input_name) + ": REQUESTED ELEMENT " + std::to_string(label) + " IS NOT IN SET " +
             name);
  }
}

// INPUT: a new set from its control card and element cards, or more
// elements for an existing set of that name (no control card; the
// neighbour data must then be rebuilt).
template <class F>
void input(int iwrit, std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  using L = rf_set_list<S, typename F::elem>;
  std::string name = set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, nnode = 3;
  bool logst = true;

  std::unique_ptr<S> fresh;
  S* set = nullptr;
  S* anter = nullptr;
  if (L::srch(F::sets(), anter, set, name)) {
    L::comm(1, nelem, nreqs, narch, name, *set, logst);
    set->lside = false;
    nnode = set->nnode;
  } else {
    fresh = std::make_unique<S>();
    set = fresh.get();
    control_card<F>(*set, nreqs, nnode);
    set->nnode = nnode;
    logst = set->logst;
  }

  element_cards<F>(nelem, set->head, set->tail, iwrit, nnode);
  set->origl = false;
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    check_requests<F>(*set, nreqs, name);
  }
  L::comm(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    L::add(std::move(fresh), F::sets(), F::last());
    ++nelms;
  }
  F::after_cards(*set);
  L::update_pelems(*set);
}

// RESTAR: the set records S4 (nelem, nreqs, narch, logst, lside, gauss,
// plstr, angdf, nonrg, locax) and, for a family that keeps the set's
// thickness, S5 (initialminthickness, iscomputedinitialminthickness); the
// node count of the element cards follows as the last value of the last of
// them. Then the elements (F::rest).
template <class F>
void restart(std::string_view elsnam) {
  using S = typename F::set;
  using L = rf_set_list<S, typename F::elem>;
  constexpr int unit = 51;
  std::unique_ptr<S> fresh = std::make_unique<S>();
  S& set = *fresh;
  std::string name(elsnam);
  fio::record_in r = rrec(unit, F::input_name);
  int nelem = r.i4(), nreqs = r.i4(), narch = r.i4();
  bool logst = r.l4();
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.nonrg = r.l4();
  set.locax = r.i4();
  if (nelem < 0 || nreqs < 0) runen3(std::string(F::input_name) + ": NEGATIVE COUNT READ AT RESTART");
  if constexpr (F::set_thickness) {
    r = rrec(unit, F::input_name);
    set.initialminthickness = r.r8();
    set.iscomputedinitialminthickness = r.l4();
  }
  if (r.remaining() >= 4) set.nnode = r.i4();
  // The node count places the labels of the cards of a continued set.
  if (set.nnode != 3 && set.nnode != 6)
    runen3(std::string(F::input_name) + ": NODE COUNT " + std::to_string(set.nnode) +
           " OF THE ELEMENT CARDS READ AT RESTART IS NOT 3 OR 6");
  L::comm(0, nelem, nreqs, narch, name, set, logst);
  F::rest(nelem, nreqs, set);
  L::add(std::move(fresh), F::sets(), F::last());
  L::update_pelems(set);
}

// IMPORT: a set from the export file on unit gvar_db::fimpo, whose X1
// record the import driver has read: X2 (nelem, angdf, logst, nonrg,
// locax), then the elements (F::impo). Over an existing set X2 only
// confirms the element count, so that the records are read by as many
// elements as they describe.
template <class F>
void import(std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  using L = rf_set_list<S, typename F::elem>;
  const std::string who(F::input_name);
  std::string name = set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;
  fio::record_in r;
  if (gvar_db::overw) {
    S* anter = nullptr;
    S* found = nullptr;
    if (!L::srch(F::sets(), anter, found, name)) F::no_set_to_overwrite();
    S& set = *found;
    L::comm(1, nelem, nreqs, narch, name, set, logst);
    r = import_record(gvar_db::fimpo, who);
    const int n = r.i4();
    if (n != nelem)
      runen3(who + ": THE EXPORT FILE HOLDS " + std::to_string(n) + " ELEMENTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(nelem));
    F::impo(nelem, set.head, set.tail);
    set.origl = false;
    L::comm(0, nelem, nreqs, narch, name, set, logst);
    L::update_pelems(set);
    return;
  }
  std::unique_ptr<S> fresh = std::make_unique<S>();
  S& set = *fresh;
  r = import_record(gvar_db::fimpo, who);
  nelem = r.i4();
  set.angdf = r.r8();
  logst = r.l4();
  set.nonrg = r.l4();
  set.locax = r.i4();
  if (nelem < 0) runen3(who + ": NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
  // An element takes one record of its label at least.
  import_count(gvar_db::fimpo, nelem, 8 + 4, who, "ELEMENTS");
  if (set.locax < 1 || set.locax > 3)
    runen3(who + ": LOCAL AXIS " + std::to_string(set.locax) + " OF THE EXPORT FILE IS NOT 1, 2 OR 3");
  F::impo(nelem, set.head, set.tail);
  set.origl = false;
  L::comm(0, nelem, nreqs, narch, name, set, logst);
  L::add(std::move(fresh), F::sets(), F::last());
  ++nelms;
  L::update_pelems(set);
}

// The set input of the family: "INPUT", "RESTAR" or "IMPORT".
template <class F>
void inpd(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    input<F>(iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    restart<F>(elsnam);
  } else if (t == "IMPORT") {
    import<F>(elsnam, nelms);
  } else {
    runend(std::string(F::input_name) + ": NON-EXISTENT TASK .");
  }
}

}  // namespace vosk::lbst_twin
