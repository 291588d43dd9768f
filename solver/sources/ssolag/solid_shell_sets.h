// The sets of the solid-shell elements, the eight-node hexahedra SSOLAG and
// TSSOLA and the six-node prism SPRISM, written once: the list operations on
// sets and elements, the copy of a set's counts, the activation of its
// nodes, the set input from the data file (options card and element cards)
// with the set headers of a restart or export file, and the services that
// ask a set about its mesh (boundary faces, node list, connectivity table,
// sections in use, renumbering of its nodes). The list operations, the
// element-card checks and the mesh services serve the PRISM solid sets too.
//
// A family F describes where the families differ:
//   set, elem                  the set and element records
//   sets(), last()             the module's set list (head, tail)
//   type                       its entry of esets_db::nelms
//   type_name                  the family in the messages ("SSOLAG")
//   input_name, cards_name     the card reader's caller names ("INPD23", "ELMD23")
//   activation_name            the activation's name in its stops ("ACVD23")
//   card_family                the family in the section and material stops ("SOLIDS")
//   own_nodes                  the nodes of an element card (8, 6)
//   angle_at                   the card position of the element's angle (11, 9)
//   card_numbers               the most numbers an element card may hold (11; SPRISM
//                              ignores those after its angle)
//   nnode(set)                 the entries of an element's connectivity
//   new_element(nnode)         an element with its arrays sized
//   after_ngaus(set)           options read after NGAUS (SPRISM's QUAD)
//   more_options(set)          options read after SMALL (SSOLAG's BETA), and their checks
//   appended(set)              what elements appended to an existing set undo
//   check_material(sec)        the check of a section that has a base material
//   check_layers(sec)          (optional) the check of a section without one
//   read_restart(set)          the set's records of a restart file
//   read_import(r, set)        the set's header record of an export file
//   no_set_to_overwrite()      the stop of an import over a set that does not exist
// and may add, where it needs them:
//   options_card_read()        the check of the strategy once the options card is read (TSSOLA)
//   no_base_material()         the stop of a section without base material (TSSOLA)
// The records hold the fields the families share: a set has sname, nelem,
// nreqs, narch, ngaus, gauss, small, plstr, angdf, locax, btscal, head,
// tail, ngrqs and next; an element numel, matno, lnods (own_nodes entries
// at least), angle, gauss and next.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "solid/shape_library.h"

namespace vosk::solid_shell {

// The thickness points an element's stresses hold room for (the largest
// Gauss-Legendre rule of the families).
inline constexpr int max_points = 7;

// Nodes of each face of the hexahedron: the bottom (nodes 1 to 4), the four
// sides, the top (nodes 5 to 8), each ordered for an outward normal.
inline constexpr int hexahedron_faces[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};

// Nodes of each face of the six-node prism (nodes 1 to 3 the bottom
// triangle, node i + 3 above node i): the bottom, the sides of edges 1-2,
// 2-3 and 3-1, the top, each ordered for an outward normal, a triangle
// repeating its last node.
inline constexpr int prism_faces[5][4] = {{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6, 6}};

// The set name of a set header: cut to 30 characters, without trailing blanks.
inline std::string set_name(std::string_view elsnam) {
  return std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// ---- list operations ----

template <class S>
void add_set(std::unique_ptr<S> s, std::unique_ptr<S>& head, S*& tail) {
  append_chain(head, tail, std::move(s));
}

// The first set named name (both without trailing blanks): posic the set
// and anter its predecessor (null for the first set); both null when there
// is none.
template <class S>
bool find_set(const std::unique_ptr<S>& head, S*& anter, S*& posic, std::string_view name) {
  const std::string_view want = trim(name);
  posic = find_chain(head, anter, [&](const S& s) { return trim(s.sname) == want; });
  return posic != nullptr;
}

// Unlinks the set posic (predecessor anter) and releases it with its
// elements; tail stays on the last remaining set, anter and posic are null.
template <class S>
void delete_set(std::unique_ptr<S>& head, S*& tail, S*& anter, S*& posic) {
  std::unique_ptr<S> gone = unlink_chain(head, tail, anter, posic);
  if (gone) drop_chain(gone->head);
  anter = posic = nullptr;
}

template <class E>
void add_element(std::unique_ptr<E> e, std::unique_ptr<E>& head, E*& tail) {
  append_chain(head, tail, std::move(e));
}

// The first element labelled kelem, as find_set finds a set.
template <class E>
bool find_element(const std::unique_ptr<E>& head, E*& anter, E*& posic, int kelem) {
  posic = find_chain(head, anter, [&](const E& e) { return e.numel == kelem; });
  return posic != nullptr;
}

// Unlinks and releases posic (predecessor anter); posic then names the
// element that followed it.
template <class E>
void delete_element(std::unique_ptr<E>& head, E*& tail, E* anter, E*& posic) {
  unlink_chain(head, tail, anter, posic).reset();
  posic = anter ? anter->next.get() : head.get();
}

// Unlinks posic without releasing it: the element is handed back, posic is null.
template <class E>
std::unique_ptr<E> cut_element(std::unique_ptr<E>& head, E*& tail, E* anter, E*& posic) {
  std::unique_ptr<E> e = unlink_chain(head, tail, anter, posic);
  posic = nullptr;
  return e;
}

// indic non-zero: name and counts out of the set; indic zero: into it.
template <class S>
void comm(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, S& s, int& ngaus) {
  if (indic != 0) {
    elsnam = s.sname;
    nelem = s.nelem;
    nreqs = s.nreqs;
    narch = s.narch;
    ngaus = s.ngaus;
  } else {
    s.sname = set_name(elsnam);
    s.nelem = nelem;
    s.nreqs = nreqs;
    s.narch = narch;
    s.ngaus = ngaus;
  }
}

// The translation codes of every node whose first code is 1 (no element has
// taken it yet) become 0; fixed, prescribed, dependent and already active
// nodes keep theirs.
// Only the first nodes entries of an element are its own.
template <class E>
void activate(imat& ifpre, const E* heade, int nodes, std::string_view routine, std::string_view family) {
  npo_db::need_three_translations(ifpre, routine, family);
  for (const E* e = heade; e; e = e->next.get())
    for (int i = 1; i <= nodes; ++i) {
      const int n = e->lnods(i);
      if (ifpre(1, n) == 1)
        for (int j = 1; j <= 3; ++j) ifpre(j, n) = 0;
    }
}

// A set whose force loop keeps its elements by list position (pelems)
// takes them again after its list changed.
template <class S>
void forget_positions(S& set) {
  if constexpr (requires { set.pelems.clear(); }) set.pelems.clear();
}

// ---- set input ----

// Card numbers are reals; labels and section numbers are their integer parts.
inline int card_int(int k, std::string_view who) { return c_input::card_integer(lispa0::param(k), who); }

// The number at position k of the current card, 0 beyond the card's positions.
inline double card_number(int k) { return k >= 1 && k <= lispa0::maxpos ? lispa0::param(k) : 0.0; }

// The position in the section list of the section numbered isec of an
// element card: it must exist and be a SOLID section (type 0); a section
// with a base material has it checked by check(sec).
template <class Check>
int card_section(int isec, std::string_view who, std::string_view family, Check check) {
  bool found = false;
  mat_dba::section* sec = nullptr;
  int matno = 0;
  mat_dba::sect_search(isec, found, sec, &matno);
  if (!found) runend(std::string(who) + ": Invalid Section Number used");
  if (sec->secty != 0) runend(std::string(who) + ": Invalid sect. type for " + std::string(family));
  if (sec->mabas >= 0) check(*sec);
  return matno;
}

// The base material of a section of the stress update of the solid-shells:
// type 1, 5 or 6; an orthotropic one with its three-dimensional matrix (the
// elements would have no stiffness across their thickness without it), a
// plastic one with kinematic hardening none, linear or saturated (the
// return mapping keeps a back stress of six values, rows 8 to 13 of the
// internal variables, which the other laws do not have).
template <class F>
void check_solid_material(const mat_dba::section& sec) {
  const std::string who(F::cards_name);
  const mat_dba::mater* m = sec.mtbas;
  const int mtype = m ? m->mtype : 0;
  if (mtype != 1 && mtype != 5 && mtype != 6) runend(who + ": Invalid Mat. type for " + std::string(F::card_family));
  if (mtype == 5 && !mat_dba::has_c6(*m))
    runend(who + ": MATERIAL " + std::to_string(m->matno) + " HAS NO THREE-DIMENSIONAL ELASTIC MATRIX");
  if (mtype == 1 && m->matdef(3) != 1 && m->matdef(5) != 1 && m->matdef(5) != 2 && m->matdef(5) != 3)
    runend(who + ": KINEMATIC HARDENING OF MATERIAL " + std::to_string(m->matno) + " IS NOT AVAILABLE FOR " +
           std::string(F::type_name));
}

// A section without base material: a laminate. An elastic one is
// integrated by its mean matrix; one with internal variables beyond its
// threshold layer by layer, of type 5 only.
template <class F>
void check_solid_layers(const mat_dba::section& sec) {
  const std::string who(F::cards_name);
  const int nlayr = sec.iprop.allocated() && sec.iprop.size() >= 3 ? sec.iprop(1) : 0;
  if (nlayr <= 0) runend(who + ": Invalid Mat. type for " + std::string(F::card_family));
  if (sec.iprop(3) == 0) return;
  for (int l = 1; l <= nlayr; ++l) {
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    if (m.mtype != 5)
      runend(who + ": LAYER MATERIAL " + std::to_string(m.matno) + " IS OF A TYPE " + std::string(F::type_name) +
             " LAYERS DO NOT TAKE");
  }
}

// The internal number of the node labelled label on an element card. A
// node the model does not hold would give the element no geometry, and
// node 0 would index the nodal arrays: both stop the input.
inline int card_node(int label, std::string_view who) {
  const int n = label > 0 ? chnode_quiet(label) : 0;
  if (n == 0) runend(std::string(who) + ": NODE LABEL OF AN ELEMENT NOT FOUND: " + std::to_string(label));
  return n;
}

// Element cards up to ENDELE appended to the list; nelem counts them. Each
// card: label, section number, the own_nodes node labels and the angle (0
// when absent), numbers only: a word, a keyword item or a quoted label
// would be read as 0 or shift the numbers after it, so it stops the run at
// the card, as too few or too many numbers do. The section is checked on the first card and whenever the
// number changes. Elements get nnode connectivity entries, those after the
// own nodes 0.
template <class F>
void element_cards(int& nelem, std::unique_ptr<typename F::elem>& heade, typename F::elem*& taile, int iwrit,
                   int nnode) {
  using E = typename F::elem;
  constexpr int own = F::own_nodes;
  const std::string who(F::cards_name);
  npo_db::need_space_coordinates(F::cards_name, F::type_name);
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  ELEMENT MAT           NODE NUMBERS     angle");
  }
  bool first = true;
  int secno = -1, matno = 0;
  for (;;) {
    c_input::listen(F::cards_name);
    if (c_input::closes_block("ENDELE", who, c_input::card_named("ELEMENT"))) return;
    c_input::numbers_only(F::cards_name, c_input::card_named("ELEMENT"), own + 2, F::card_numbers);
    ++nelem;
    std::unique_ptr<E> e = F::new_element(nnode);
    e->numel = card_int(1, who);
    const int isec = card_int(2, who);
    if (first || isec != secno) {
      matno = card_section(isec, who, F::card_family, [](const mat_dba::section& sec) { F::check_material(sec); });
      if constexpr (requires { F::no_base_material(); }) {
        if (mat_dba::psecs(matno).p->mabas < 0) F::no_base_material();
      }
      if constexpr (requires(const mat_dba::section& sc) { F::check_layers(sc); }) {
        const mat_dba::section& sc = *mat_dba::psecs(matno).p;
        if (sc.mabas < 0) F::check_layers(sc);
      }
      secno = isec;
      first = false;
    }
    e->matno = matno;
    for (int i = 1; i <= own; ++i) e->lnods(i) = card_int(2 + i, who);
    e->angle = lispa0::param(F::angle_at);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 6) + fmt::I(isec, 3);
      for (int i = 1; i <= own; ++i) line += fmt::I(e->lnods(i), 6);
      wline(lispa0::lures, line + fmt::F(e->angle, 7, 4));
    }
    for (int i = 1; i <= own; ++i) e->lnods(i) = card_node(e->lnods(i), who);
    add_element(std::move(e), heade, taile);
  }
}

// The options card of a new set, its keywords in this order: NGAUS (at
// least 2), the family's options after it, LOCAL (1, 2 or 3), NREQS,
// ALPHA, BTSCAL, SMALL and the family's options after them.
template <class F>
void options_card(typename F::set& set, int& ngaus, int& nreqs) {
  const std::string who(F::input_name);
  c_input::listen(F::input_name);
  c_input::stop_at_element_card(F::input_name);
  if constexpr (requires { F::options_card_read(); }) F::options_card_read();
  ngaus = c_input::getint("NGAUS", 2, " NUMBER OF GAUSS POINTS  (>= 2) ....");
  if (ngaus < 2) {
    wline(lispa0::lures, " Minimumn number of gauss points is 2 ........");
    ngaus = 2;
  }
  F::after_ngaus(set);
  set.locax = 3;
  int pos = 0;
  if (c_input::exists("LOCAL", pos)) {
    const int axis = c_input::card_integer(lispa0::param(pos), who);
    if (axis >= 1 && axis <= 3) {
      set.locax = axis;
    } else {
      wline(lispa0::lures, "");
      wline(lispa0::lures, "     Error in the definition of local system");
      wline(lispa0::lures, "     Invalid axis: " + fmt::I(axis, 3) + " Default value used (3)");
    }
  }
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  c_input::nreqs_not_negative(who, nreqs);
  set.angdf = c_input::getrea("ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler    ");
  // A factor of zero or less would give the set a step of zero or less.
  if (!(set.btscal > 0.0)) runend(who + ": BTSCAL must be positive");
  set.small = c_input::exists("SMALL");
  if (set.small) wline(lispa0::lures, " Green strains will be used if possible");
  F::more_options(set);
}

// BETA of the options card of the hexahedra: three stabilisation factors
// (the number given with the keyword and the two after it), listed; 0.15,
// 0.15, 0.5 without it; a third factor of 0 becomes 0.05. A word after
// "BETA =" stops the run instead of reading as a factor 0.
template <class S>
void stabilisation_factors(S& set) {
  int pos = 0;
  double first = 0.0;
  if (c_input::exists("BETA", pos, first)) {
    for (int i = 1; i <= 3; ++i) set.beta(i) = card_number(pos + i - 1);
    std::string line = " Stabilization factors :";
    for (int i = 1; i <= 3; ++i) line += fmt::F(set.beta(i), 8, 5);
    wline(lispa0::lures, line);
  } else {
    set.beta = {{0.15, 0.15, 0.5}};
  }
  if (set.beta(3) == 0.0) set.beta(3) = 0.05;
}

// The counts of a set's restart records, once read: a damaged value stops
// the run naming the record. The stresses hold room for max_points
// thickness points.
template <class S>
void check_restart_set(const S& set, std::string_view who, std::string_view record) {
  rest_range(who, record, "ELEMENT COUNT", set.nelem, 0, 2147483647);
  rest_range(who, record, "REQUEST COUNT", set.nreqs, 0, 2147483647);
  rest_range0(who, record, "HISTORY UNIT", set.narch, 21, 40);
  rest_range(who, record, "GAUSS POINTS", set.ngaus, 2, max_points);
  rest_range(who, record, "LOCAL AXIS", set.locax, 1, 3);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 2; ++i) rest_range(who, record, "EXTRAPOLATION POINT", set.isg(i, j), 1, set.ngaus);
}

// The set records of a restart file of the eight-node solid-shell sets
// (unit 51): nelem, nreqs, narch, ngaus, gauss, small, plstr, angdf, locax,
// btscal, beta, psg, isg (120 bytes, its counts checked); then
// initialminthickness and its flag.
template <class S>
void hexahedron_restart_header(S& set, std::string_view who) {
  constexpr int unit = 51;
  const std::string of_set = " OF THE SET " + set.sname;
  fio::record_in r = rrec(unit, who);
  rest_require(r.length() == 120, who, "RECORD S4" + of_set, "A RECORD OF ANOTHER LENGTH");
  set.nelem = r.i4();
  set.nreqs = r.i4();
  set.narch = r.i4();
  set.ngaus = r.i4();
  set.gauss = r.l4();
  set.small = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.locax = r.i4();
  set.btscal = r.r8();
  r.reals(set.beta.data(), 3);
  r.reals(set.psg.data(), 4);
  r.ints(set.isg.data(), 4);
  check_restart_set(set, who, "RECORD S4" + of_set);
  r = rrec(unit, who);
  set.initialminthickness = r.r8();
  set.iscomputedinitialminthickness = r.l4();
}

// The header record of an exported eight-node solid-shell set: nelem,
// ngaus, angdf, small, locax, beta.
template <class S>
void hexahedron_import_header(fio::record_in& r, S& set) {
  set.nelem = r.i4();
  set.ngaus = r.i4();
  set.angdf = r.r8();
  set.small = r.l4();
  set.locax = r.i4();
  r.reals(set.beta.data(), 3);
}

// INPUT: a new set from its options card and element cards, or more
// elements for an existing set of that name (no options card, no request
// card). Elements appended to a set whose geometry exists lack theirs: the
// set's gauss flag drops, and the next geometry task computes only them;
// the family undoes what else the new elements lack (appended).
template <class F>
void input(int iwrit, std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  std::string name = set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  S* anter = nullptr;
  S* set = nullptr;
  std::unique_ptr<S> fresh;
  if (find_set(F::sets(), anter, set, name)) {
    comm(1, nelem, nreqs, narch, name, *set, ngaus);
  } else {
    fresh = std::make_unique<S>();
    set = fresh.get();
    set->gauss = false;
    options_card<F>(*set, ngaus, nreqs);
  }
  const int before = nelem;
  element_cards<F>(nelem, set->head, set->tail, iwrit, F::nnode(*set));
  if (nelem > before) {
    set->gauss = false;
    forget_positions(*set);
    F::appended(*set);
  }
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set(F::input_name, name, set->ngrqs.data(), nreqs, ngaus,
                             [&](int label) { return c_input::holds_label(set->head, label); });
    add_set(std::move(fresh), F::sets(), F::last());
    ++nelms;
  }
  comm(0, nelem, nreqs, narch, name, *set, ngaus);
}

// RESTAR: a set from the restart file (unit 51): its set records
// (read_restart) and its elements and requests (read_elements), appended
// to the module's list; the count of sets of the type comes back with the
// model's own section. A family without an element reader stops after its
// set records.
template <class F>
void restart(std::string_view elsnam) {
  using S = typename F::set;
  const std::string who(F::input_name);
  auto fresh = std::make_unique<S>();
  fresh->sname = set_name(elsnam);
  F::read_restart(*fresh);
  if constexpr (requires(S& s) { F::read_elements(s); }) {
    F::read_elements(*fresh);
    add_set(std::move(fresh), F::sets(), F::last());
  } else {
    runen3(who + ": THE ELEMENTS OF " + std::string(F::type_name) + " SETS CANNOT BE READ FROM A RESTART FILE YET");
  }
}

// IMPORT with an element reader (import_elements): over an existing set
// (gvar_db::overw) the file's set record must give the set's element count
// and points, so that its blocks are read by as many elements as they
// describe; a new set takes the record (read_import) with no requests, no
// geometry yet and a step factor of 1, and is appended to the list.
template <class F>
void import_set(std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  const std::string who(F::input_name);
  std::string name = set_name(elsnam);
  S* set = nullptr;
  if (gvar_db::overw) {
    S* anter = nullptr;
    if (!find_set(F::sets(), anter, set, name)) F::no_set_to_overwrite();
  }
  fio::record_in r = import_record(gvar_db::fimpo, who);
  if (r.length() != F::import_header_bytes)
    runend(who + ": THE SET RECORD OF THE EXPORT FILE IS NOT ONE OF A " + std::string(F::type_name) + " SET");
  auto fresh = std::make_unique<S>();
  F::read_import(r, *fresh);
  if (set) {
    if (fresh->nelem != set->nelem || fresh->ngaus != set->ngaus || F::nnode(*fresh) != F::nnode(*set))
      runend(who + ": THE EXPORT FILE HOLDS " + std::to_string(fresh->nelem) + " ELEMENTS OF " +
             std::to_string(fresh->ngaus) + " POINTS, THE SET " + name + " TO OVERWRITE " +
             std::to_string(set->nelem) + " OF " + std::to_string(set->ngaus));
    F::import_elements(*set, set->nelem);
    return;
  }
  S& s = *fresh;
  s.sname = name;
  if (s.nelem < 0) runend(who + ": NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
  // An element takes its record of label, section, nodes and angle at least.
  import_count(gvar_db::fimpo, s.nelem, 8 + 4 * (2 + F::own_nodes) + 8, who, "ELEMENTS");
  if (s.ngaus < 2 || s.ngaus > max_points)
    runend(who + ": THE EXPORT FILE GIVES " + std::to_string(s.ngaus) + " POINTS THROUGH THE THICKNESS (2 TO " +
           std::to_string(max_points) + ")");
  if (s.locax < 1 || s.locax > 3) runend(who + ": THE EXPORT FILE GIVES THE LOCAL AXIS " + std::to_string(s.locax));
  s.gauss = false;
  s.nreqs = 0;
  s.narch = 0;
  s.plstr = 0;
  s.btscal = 1.0;
  F::import_elements(s, s.nelem);
  add_set(std::move(fresh), F::sets(), F::last());
  ++nelms;
}

// IMPORT: with an element reader import_set; without one, over an existing
// set (gvar_db::overw) the set must exist and its header record is skipped,
// a new set reads its header (read_import), and the import stops there.
template <class F>
void import(std::string_view elsnam, int& nelms) {
  using S = typename F::set;
  if constexpr (requires(S& s) { F::import_elements(s, 0); }) {
    import_set<F>(elsnam, nelms);
  } else {
    const std::string who(F::input_name);
    std::string name = set_name(elsnam);
    if (gvar_db::overw) {
      S* anter = nullptr;
      S* set = nullptr;
      if (!find_set(F::sets(), anter, set, name)) F::no_set_to_overwrite();
      int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
      comm(1, nelem, nreqs, narch, name, *set, ngaus);
      import_record(gvar_db::fimpo, who);
    } else {
      S set;
      fio::record_in r = import_record(gvar_db::fimpo, who);
      F::read_import(r, set);
    }
    (void)nelms;
    runen3(who + ": THE ELEMENTS OF " + std::string(F::type_name) + " SETS CANNOT BE IMPORTED YET");
  }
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
    runend(std::string(F::input_name) + ": NON-EXISTENT TASK .        ");
  }
}

// ---- set services ----

// The boundary faces of the first nelem elements into the scratch surface
// (made when there is none), which is returned. faces(nfaces) is the
// element's face table, four local nodes a face (a triangle repeats a
// node). A face is inner when a face of a later element holds all its
// nodes (the first such face still unmatched, later elements in list order
// and their faces in table order; both become inner); every other face is a
// segment, in element order and face order. The later faces that can hold
// a face are found through sorted node keys: a face of four distinct nodes
// only in a face of the same four, a face of three in a face of the same
// three or in a face of four that holds them. A face of two or fewer
// distinct nodes is compared face by face with the later elements, as the
// rule says.
template <class E>
cont_srf& boundary_faces(const E* heade, int nelem, const int (*faces)[4], int nfaces) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& surf = *surf_db::surfa;
  surf_db::delete_seg(surf.head, surf.tail);

  std::vector<const E*> elems;
  elems.reserve(std::size_t(std::max(nelem, 0)));
  for (const E* e = heade; e && int(elems.size()) < nelem; e = e->next.get()) elems.push_back(e);
  const int n = int(elems.size());
  const std::size_t nf = std::size_t(nfaces);
  auto face = [&](int i, int f, int* nodes) {
    for (int k = 0; k < 4; ++k) nodes[k] = elems[std::size_t(i)]->lnods(faces[f][k]);
  };
  auto at = [nf](int i, int f) { return std::size_t(i) * nf + std::size_t(f); };

  // The distinct nodes of every face, ascending, and their count.
  using key = std::array<int, 4>;
  std::vector<key> nodes_of(std::size_t(n) * nf);
  std::vector<int> distinct(std::size_t(n) * nf, 0);
  for (int i = 0; i < n; ++i)
    for (int f = 0; f < nfaces; ++f) {
      key& u = nodes_of[at(i, f)];
      face(i, f, u.data());
      std::sort(u.begin(), u.end());
      distinct[at(i, f)] = int(std::unique(u.begin(), u.end()) - u.begin());
    }
  // Keys: a face of four distinct nodes under them, a face of three under
  // (0, a, b, c) (node numbers are positive), and, where a face of three
  // exists, each face of four also under those of its threes that are one.
  auto triple = [](const key& u, int skip) {
    key t{0, 0, 0, 0};
    for (int k = 0, m = 1; k < 4; ++k)
      if (k != skip) t[std::size_t(m++)] = u[std::size_t(k)];
    return t;
  };
  std::vector<key> threes;
  for (std::size_t k = 0; k < nodes_of.size(); ++k)
    if (distinct[k] == 3) threes.push_back(triple(nodes_of[k], 3));
  std::sort(threes.begin(), threes.end());
  struct face_key {
    key k;
    int i, f;
    bool own;
  };
  std::vector<face_key> keys;
  keys.reserve(nodes_of.size());
  for (int i = 0; i < n; ++i)
    for (int f = 0; f < nfaces; ++f) {
      const key& u = nodes_of[at(i, f)];
      const int d = distinct[at(i, f)];
      if (d == 4) {
        keys.push_back({u, i, f, true});
        if (threes.empty()) continue;
        for (int skip = 0; skip < 4; ++skip) {
          const key t = triple(u, skip);
          if (std::binary_search(threes.begin(), threes.end(), t)) keys.push_back({t, i, f, false});
        }
      } else if (d == 3) {
        keys.push_back({triple(u, 3), i, f, true});
      }
    }
  // Within a key the records stay in element and face order.
  std::stable_sort(keys.begin(), keys.end(), [](const face_key& a, const face_key& b) { return a.k < b.k; });
  std::vector<std::size_t> slot(std::size_t(n) * nf, 0);  // place of a face's own record
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keys[k].own) slot[at(keys[k].i, keys[k].f)] = k;

  // mark: 0 undecided, -1 inner, > 0 the face's boundary number.
  std::vector<int> mark(std::size_t(n) * nf, 0);
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int f = 0; f < nfaces; ++f) {
      if (mark[at(i, f)] != 0) continue;
      int nf1[4];
      face(i, f, nf1);
      bool inner = false;
      if (distinct[at(i, f)] >= 3) {
        // The records after this one with the same key come from this or
        // later elements, in element and face order.
        const std::size_t k0 = slot[at(i, f)];
        for (std::size_t k = k0 + 1; k < keys.size() && keys[k].k == keys[k0].k && !inner; ++k) {
          const face_key& c = keys[k];
          if (c.i <= i || mark[at(c.i, c.f)] != 0) continue;
          mark[at(i, f)] = mark[at(c.i, c.f)] = -1;
          inner = true;
        }
      } else {
        for (int j = i + 1; j < n && !inner; ++j)
          for (int g = 0; g < nfaces && !inner; ++g) {
            if (mark[at(j, g)] != 0) continue;
            int nf2[4];
            face(j, g, nf2);
            bool same = false;
            compare_faces(4, nf1, nf2, same);
            if (!same) continue;
            mark[at(i, f)] = mark[at(j, g)] = -1;
            inner = true;
          }
      }
      if (inner) continue;
      mark[at(i, f)] = ++count;
      auto seg = surf_db::new_seg();
      for (int k = 0; k < 4; ++k) seg->nodes(k + 1) = nf1[k];
      surf_db::add_seg(std::move(seg), surf.head, surf.tail);
    }
  surf.nelem = count;
  return surf;
}

// meshmo_db::nodset the labels of the first nnode nodes of each of the
// first nelem elements, ascending by internal number.
template <class E>
void node_labels(int nelem, int nnode, const E* heade, const ivec& label) {
  const int npoin = ctrl_db::npoin;
  std::vector<char> used(std::size_t(std::max(npoin, 0)) + 1, 0);
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int i = 1; i <= nnode; ++i) {
      const int node = e->lnods(i);
      if (node >= 1 && node <= npoin) used[std::size_t(node)] = 1;
    }
  meshmo_db::set_nodset(used, label);
}

// lnods (rows, nelem): column i the first rows nodes of the i-th element;
// a table of that shape is reused.
template <class E>
void connectivity(int nelem, const E* heade, imat& lnods, int rows) {
  const int n = std::max(nelem, 0);
  if (!lnods.allocated() || lnods.size(1) != rows || lnods.size(2) != n) lnods.allocate(rows, n);
  int k = 0;
  for (const E* e = heade; e && k < n; e = e->next.get()) {
    ++k;
    for (int i = 1; i <= rows; ++i) lnods(i, k) = e->lnods(i);
  }
}

// The distinct section positions of the first nelem elements in order of
// first use, from secs(1) on; the entries after the last one keep what the
// caller put there, and secs grows (keeping them) when it is too short.
template <class E>
void sections(const E* heade, int nelem, ivec& secs) {
  int stored = 0, k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    bool known = false;
    for (int j = stored; j >= 1 && !known; --j) known = secs(j) == e->matno;
    if (known) continue;
    if (stored >= secs.size()) secs.resize(stored + 1);
    secs(++stored) = e->matno;
  }
}

// The new number of the node numbered old before a renumbering:
// chnode(oldlb(old)), 0 for a number that was no node or whose label is gone.
inline int renumbered(int old, const ivec& oldlb) {
  const int label = old >= 1 && old <= oldlb.size() ? oldlb(old) : 0;
  return label > 0 ? chnode_quiet(label) : 0;
}

// After a renumbering of the nodes: each of the first nodes node numbers of
// each element becomes the new number of its old label; an element with a
// node translated to 0 has lost it and is removed. nelem counts the
// elements kept; the count of those removed is returned.
template <class S>
int relabel(S& elset, const ivec& oldlb, int nodes) {
  using E = std::remove_reference_t<decltype(*elset.head)>;
  int kept = 0, removed = 0;
  E* anter = nullptr;
  E* e = elset.head.get();
  while (e) {
    bool whole = true;
    for (int i = 1; i <= nodes; ++i) {
      e->lnods(i) = renumbered(e->lnods(i), oldlb);
      whole = whole && e->lnods(i) != 0;
    }
    if (!whole) {
      delete_element(elset.head, elset.tail, anter, e);
      ++removed;
      continue;
    }
    ++kept;
    anter = e;
    e = e->next.get();
  }
  elset.nelem = kept;
  if (removed > 0) forget_positions(elset);
  return removed;
}

// After UPDLON: every set left without elements is deleted and the type's
// count of sets follows; the search starts again from the head after each
// deletion.
template <class F>
void drop_empty_sets(int& nelms) {
  using S = typename F::set;
  for (;;) {
    S* anter = nullptr;
    S* empty = find_chain(F::sets(), anter, [](const S& s) { return s.nelem == 0; });
    if (!empty) return;
    delete_set(F::sets(), F::last(), anter, empty);
    --nelms;
  }
}

}  // namespace vosk::solid_shell
