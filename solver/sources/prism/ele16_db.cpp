// The PRISM module: its set and element lists, the copy of a set's counts,
// the set input, the activation and renumbering of its nodes, and the set
// services of the prism sets.
#include "prism/ele16_db.h"

#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::ele16_db {

void reset() {
  head.reset();
  tail = nullptr;
}

// ---- set list ----

void ini_ele16(std::unique_ptr<ele16_set>& head, ele16_set*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ele16(std::unique_ptr<ele16_set> new_, std::unique_ptr<ele16_set>& head, ele16_set*& tail) {
  solid_shell::add_set(std::move(new_), head, tail);
}

void srch_ele16(const std::unique_ptr<ele16_set>& head, ele16_set*& anter, ele16_set*& posic, std::string_view name,
                bool& found) {
  found = solid_shell::find_set(head, anter, posic, name);
}

void del_ele16(std::unique_ptr<ele16_set>& head, ele16_set*& anter, ele16_set*& posic, ele16_set*& tail_) {
  solid_shell::delete_set(head, tail_, anter, posic);
}

// ---- element lists ----

void ini_ele16e(std::unique_ptr<ele16>& head, ele16*& tail) {
  head.reset();
  tail = nullptr;
}

void new_ele16e(std::unique_ptr<ele16>& elm) { elm = std::make_unique<ele16>(); }

void add_ele16e(std::unique_ptr<ele16> new_, std::unique_ptr<ele16>& head, ele16*& tail) {
  solid_shell::add_element(std::move(new_), head, tail);
}

void srch_ele16e(const std::unique_ptr<ele16>& head, ele16*& anter, ele16*& posic, int kelem, bool& found) {
  found = solid_shell::find_element(head, anter, posic, kelem);
}

void del_ele16e(std::unique_ptr<ele16>& head, ele16*& tail, ele16* anter, ele16*& posic) {
  solid_shell::delete_element(head, tail, anter, posic);
}

std::unique_ptr<ele16> cut_ele16e(std::unique_ptr<ele16>& head, ele16*& tail, ele16* anter, ele16*& posic) {
  return solid_shell::cut_element(head, tail, anter, posic);
}

// ---- set operations ----

void comm16(int indic, int& nelem, int& nreqs, int& narch, std::string& elsnam, ele16_set& elset, int& ngaus) {
  solid_shell::comm(indic, nelem, nreqs, narch, elsnam, elset, ngaus);
}

namespace {

// A material whose stress takes the 3-D elastic matrix (orthotropic, and
// damage that is not elastic only) must hold it.
void prism_elastic_matrix(const mat_dba::mater& m) {
  const bool needs = m.mtype == 5 || (m.mtype == 7 && m.matdef(2) != 1);
  if (needs && !mat_dba::has_c6(m))
    runend("ELMD16: MATERIAL " + std::to_string(m.matno) + " HAS NO THREE-DIMENSIONAL ELASTIC MATRIX");
}

// The base material of a section, when it has one: types 1, 5, 6, 7 and 92.
void prism_check_material(const mat_dba::section& sec) {
  const int t = sec.mtbas ? sec.mtbas->mtype : 0;
  if (t != 1 && t != 5 && t != 6 && t != 7 && t != 92) runend("ELMD16: Invalid Mat. type for SOLAG");
  prism_elastic_matrix(*sec.mtbas);
}

// A laminate (no base material) whose layers keep internal variables is
// integrated layer by layer, which has laws for layers of types 5, 7 and 92
// only.
void prism_check_layers(const mat_dba::section& sec) {
  if (sec.mabas >= 0) return;
  const int nlayr = sec.iprop.allocated() && sec.iprop.size() >= 3 ? sec.iprop(1) : 0;
  if (nlayr <= 0 || sec.iprop(3) == 0) return;  // the homogenised matrix only
  for (int l = 1; l <= nlayr; ++l) {
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    if (m.mtype != 5 && m.mtype != 7 && m.mtype != 92)
      runend("ELMD16: LAYER MATERIAL " + std::to_string(m.matno) + " IS OF A TYPE PRISM LAYERS DO NOT TAKE");
    prism_elastic_matrix(m);
  }
}

// The options card of a new set: NNODE (6 only), NGAUS (2 only), NREQS,
// LOCAL (1, 2 or 3; 0 without it), ALPHA, BETA, GAMMA, BTSCAL, SMALL.
void prism_options(ele16_set& set, int& ngaus, int& nreqs) {
  const std::string who = "INPD16";
  c_input::listen(who);
  c_input::stop_at_element_card(who);
  if (c_input::getint("NNODE", 6, " NUMBER OF ELEMENT NODES (6 ONLY)..") != 6) runend("PRISM: NNODE must be 6");
  ngaus = c_input::getint("NGAUS", 2, " NUMBER OF GAUSS POINTS  ( 2  ONLY)");
  if (ngaus != 2) runend("PRISM: NGAUS must be 2");
  nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  c_input::nreqs_not_negative(who, nreqs);
  set.locax = 0;
  int pos = 0;
  if (c_input::exists("LOCAL", pos)) {
    set.locax = c_input::card_integer(lispa0::param(pos), who);
    if (set.locax < 1 || set.locax > 3) {
      wline(lispa0::lures, "");
      wline(lispa0::lures, "     Error in the definition of local system");
      wline(lispa0::lures, "     Invalid axis: " + fmt::I(set.locax, 3) + " Default value used (3)");
      set.locax = 3;
    }
  }
  set.angdf(1) = c_input::getrea("ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.angdf(2) = c_input::getrea("BETA", 0.0, " Second Euler Angle from X and Orth.");
  set.angdf(3) = c_input::getrea("GAMMA", 0.0, " Third Euler Angle from X and Ortho");
  set.btscal = c_input::getrea("BTSCAL", 1.0, " Critical time increment scaler");
  // A factor of zero or less would give the set a step of zero or less.
  if (!(set.btscal > 0.0)) runend(who + ": BTSCAL must be positive");
  set.small = c_input::exists("SMALL");
  if (set.small) wline(lispa0::lures, " Green strains will be used if possible");
}

// INPUT: a new set from its options card and element cards, or more
// elements for an existing set of that name (no options card, no request
// card). Elements appended to a set whose geometry exists lack theirs: the
// set's gauss flag drops, and the next GAUSSC computes only them.
void prism_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name = solid_shell::set_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  ele16_set* anter = nullptr;
  ele16_set* set = nullptr;
  std::unique_ptr<ele16_set> fresh;
  bool found = false;
  srch_ele16(head, anter, set, name, found);
  if (found) {
    comm16(1, nelem, nreqs, narch, name, *set, ngaus);
  } else {
    fresh = std::make_unique<ele16_set>();
    set = fresh.get();
    set->gauss = false;
    prism_options(*set, ngaus, nreqs);
    ini_ele16e(set->head, set->tail);
  }
  const int before = nelem;
  elmd16(nelem, set->head, set->tail, iwrit, ngaus);
  if (nelem > before) {
    set->gauss = false;
    set->prepared = false;
    set->reqs.clear();
  }
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(ngaus, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPD16", name, set->ngrqs.data(), nreqs, ngaus,
                             [&](int label) { return c_input::holds_label(set->head, label); });
  }
  comm16(0, nelem, nreqs, narch, name, *set, ngaus);
  if (fresh) {
    add_ele16(std::move(fresh), head, tail);
    ++nelms;
  }
}

}  // namespace

void elmd16(int& nelem, std::unique_ptr<ele16>& heade, ele16*& taile, int iwrit, int /*ngaus*/) {
  const std::string who = "ELMD16";
  npo_db::need_space_coordinates(who, "PRISM");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  ELEMENT MAT           NODE NUMBERS           angles");
  }
  bool first = true;
  int secno = -1, matno = 0;
  for (;;) {
    c_input::listen(who);
    if (c_input::closes_block("ENDELE", who, c_input::card_named("ELEMENT"))) return;
    // Label, section, 6 node labels and up to three angles.
    c_input::numbers_only(who, c_input::card_named("ELEMENT"), 8, 11);
    ++nelem;
    std::unique_ptr<ele16> e;
    new_ele16e(e);
    e->numel = solid_shell::card_int(1, who);
    const int isec = solid_shell::card_int(2, who);
    if (first || isec != secno) {
      matno = solid_shell::card_section(isec, who, "SOLID", prism_check_material);
      prism_check_layers(*mat_dba::psecs(matno).p);
      secno = isec;
      first = false;
    }
    e->matno = matno;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = solid_shell::card_int(2 + i, who);
    for (int i = 1; i <= 3; ++i) e->angle(i) = solid_shell::card_number(8 + i);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 10) + fmt::I(isec, 3);
      for (int i = 1; i <= 6; ++i) line += fmt::I(e->lnods(i), 7);
      for (int i = 1; i <= 3; ++i) line += fmt::F(e->angle(i), 10, 4);
      wline(lispa0::lures, line);
    }
    for (int i = 1; i <= 6; ++i) e->lnods(i) = solid_shell::card_node(e->lnods(i), who);
    add_ele16e(std::move(e), heade, taile);
  }
}

void acvd16(imat& ifpre, const ele16* heade) { solid_shell::activate(ifpre, heade, 6, "ACVD16", "PRISM"); }

void updl16(ele16* heade, const ivec& oldlb) {
  for (ele16* e = heade; e; e = e->next.get())
    for (int i = 1; i <= 6; ++i) {
      e->lnods(i) = solid_shell::renumbered(e->lnods(i), oldlb);
      // The element cannot be removed, and node 0 would index the nodal
      // arrays.
      if (e->lnods(i) == 0) runen3("UPDL16: a node of PRISM element " + std::to_string(e->numel) + " no longer exists");
    }
}

void slno16(int nelem, int nnode, const ele16* heade, imat& lnods) {
  solid_shell::connectivity(nelem, heade, lnods, nnode);
}

void surf16(const ele16* heade, int nelem) { solid_shell::boundary_faces(heade, nelem, solid_shell::prism_faces, 5); }

void nods16(int nelem, const ele16* heade, const ivec& label) { solid_shell::node_labels(nelem, 6, heade, label); }

void secd16(const ele16* heade, int nelem, ivec& secs) { solid_shell::sections(heade, nelem, secs); }

}  // namespace vosk::ele16_db

namespace vosk {

void inpd16(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    ele16_db::prism_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    ele16_db::rest16_set(elsnam);
  else
    runend("INPD16: NON-EXISTENT TASK .");
}

}  // namespace vosk
