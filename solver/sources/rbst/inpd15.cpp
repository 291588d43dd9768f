// Input of RBST sets: the set header card with its options, the element
// cards, the requested Gauss points and the reinforcement bars.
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
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

namespace {

int rbst_int(int k, const char* who) { return c_input::card_integer(lispa0::param(k), who); }

// The internal number of a node label of a card; a label that names no node
// stops the input.
int rbst_node(int label, const char* what) {
  const int n = chnode(label);
  if (n < 1) runend(std::string("ELMD15: NODE LABEL OF ") + what + " NOT FOUND: " + std::to_string(label));
  return n;
}

// A material whose yield function (matdef(3) above ELASTI) makes it
// plastic: the elastic-plastic types and the mixtures of them.
bool rbst_plastic(const mat_dba::mater& m) {
  switch (m.mtype) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 9:
    case 12:
      return m.matdef(3) >= 2;
    default:
      return false;
  }
}

}  // namespace

void elmd15(int& nelem, ele15_set& set, int iwrit) {
  npo_db::need_space_coordinates("ELMD15", "RBST");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT     MAT       NODE NUMBERS           angle");
  }
  bool have_section = false;
  int secno = 0, matno = 0, nvare = 0, nlayr = 0;
  for (;;) {
    c_input::listen("ELMD15");
    if (c_input::closes_block("ENDELE", "ELMD15", c_input::card_named("ELEMENT"))) break;
    // Label, section, 3 vertex labels and the angle.
    c_input::numbers_only("ELMD15", c_input::card_named("ELEMENT"), 5, 6);
    ++nelem;
    ele15 e = new_ele15e();
    e.numel = rbst_int(1, "ELMD15");
    const int isec = rbst_int(2, "ELMD15");
    if (!have_section || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELRBST: Invalid Section Number used");
      if (sec->secty != 12 && sec->secty != 15) runend("ELRBST: Invalid sect. type for RBST ");
      const mat_dba::mater* m = sec->mtbas;
      if (m && m->mtype == 4) runend("ELRBST: Invalid mater type for RBST ");
      // The resultants of the family are elastic: a plastic material (a
      // yield function on a type that integrates one) would run elastically.
      if (m && rbst_plastic(*m))
        runend("ELRBST: SET " + std::string(trim(set.sname)) + ": MATERIAL " + std::to_string(m->matno) +
               " IS PLASTIC, RBST SETS ARE ELASTIC");
      // The resultants and side weights come from the section's stiffness
      // slots, which some materials leave empty.
      if (sec->secty == 12 && (sec->rprop.size() < 12 || (sec->rprop(5) == 0.0 && sec->rprop(7) == 0.0 && sec->rprop(9) == 0.0)))
        runend("ELRBST: SHELL2 section " + std::to_string(isec) + " has no stiffness for RBST");
      nvare = m && m->mtype == 30 ? m->matdef(7) + 3 : 0;
      nlayr = sec->iprop(1);
      secno = isec;
      have_section = true;
    }
    e.matno = matno;
    for (int v = 1; v <= 3; ++v) e.lnods(v) = rbst_int(2 + v, "ELMD15");
    e.angle = lispa0::param(6);
    if (iwrit == 1)
      wline(lispa0::lures, fmt::I(e.numel, 15) + fmt::I(secno, 8) + fmt::I(e.lnods(1), 7) + fmt::I(e.lnods(2), 7) +
               fmt::I(e.lnods(3), 7) + fmt::F(e.angle, 14, 4));
    for (int v = 1; v <= 3; ++v) e.lnods(v) = rbst_node(e.lnods(v), "AN ELEMENT");
    if (nvare > 0) e.gausv.allocate(nvare, nlayr);
    e.mems = fvec<bool, 3>{};
    add_ele15e(std::move(e), set);
  }
}

void elmd15r(int& nrf, ele15_set& set, int iwrit) {
  c_input::listen("ELMD15");
  if (!c_input::exists("REINFO")) {
    wline(lispa0::lures, "  No reinforcement for the set of elements ");
    c_input::backs = true;
    return;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT   MAT    NODE NUMBERS ");
  }
  bool have_section = false;
  int secno = 0, matno = 0;
  for (;;) {
    c_input::listen("ELMD15");
    if (c_input::closes_block("ENDREI", "ELMD15", c_input::card_named("REINFORCEMENT BAR"))) break;
    // Label, section and the 2 node labels of the bar.
    c_input::numbers_only("ELMD15", c_input::card_named("REINFORCEMENT BAR"), 4, 4);
    ++nrf;
    std::unique_ptr<reinf> r = new_reinf();
    r->numel = rbst_int(1, "ELMD15");
    const int isec = rbst_int(2, "ELMD15");
    if (!have_section || isec != secno) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELRBST: Invalid Section Number used for reinforcement");
      if (sec->secty != 42) runend("ELBSTL: Invalid sect. type for reinforcement");
      secno = isec;
      have_section = true;
    }
    r->secno = matno;
    r->lnods(1) = rbst_int(3, "ELMD15");
    r->lnods(2) = rbst_int(4, "ELMD15");
    if (iwrit == 1)
      wline(lispa0::lures, fmt::I(r->numel, 15) + fmt::I(secno, 5) + fmt::I(r->lnods(1), 7) + fmt::I(r->lnods(2), 7));
    for (int k = 1; k <= 2; ++k) r->lnods(k) = rbst_node(r->lnods(k), "A REINFORCEMENT BAR");
    // A bar carries load only through the elements whose side it is.
    bool on_side = false;
    const int na = r->lnods(1), nb = r->lnods(2);
    for (const ele15& e : set.elems) {
      bool a = false, b = false;
      for (int v = 1; v <= 3; ++v) a = a || e.lnods(v) == na, b = b || e.lnods(v) == nb;
      if ((on_side = a && b && na != nb)) break;
    }
    if (!on_side) runend("ELMD15: REINFORCEMENT BAR " + std::to_string(r->numel) + " LIES ON NO ELEMENT SIDE OF THE SET");
    r->dc = fvec<double, 2>{};
    set.bars.push_back(std::move(r));
  }
}

}  // namespace vosk::ele15_db

namespace vosk {

namespace {

using namespace ele15_db;

void rbst_input(int iwrit, std::string_view elsnam, int& nelms) {
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;
  std::string name(trim(elsnam).substr(0, 30));
  ele15_set* set = srch_ele15(name);
  std::unique_ptr<ele15_set> fresh;
  if (set) {
    // A set of an earlier strategy: no header card; the new elements and
    // bars are appended, and the neighbours are searched again.
    comm15(1, nelem, nreqs, narch, name, *set, logst);
    set->lside = false;
  } else {
    fresh = new_ele15();
    set = fresh.get();
    set->sname = name;  // for the messages of the element cards
    c_input::listen("INPD15");
    c_input::stop_at_element_card("INPD15");
    nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
    if (nreqs >= 1) set->ngrqs.deallocate();
    set->angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
    logst = !c_input::exists("SMALL");
    if (c_input::exists("GSHEAR")) set->shear = 1;
    if (c_input::exists("NSHEAR")) set->shear = -1;
    for (const std::string& l : {std::string(), std::string("     CONTROL PARAMETERS FOR SHELL ELEMENT"), std::string(),
                                 "     REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10), std::string(),
                                 "     USE G-L strains (SMALL) =" + fmt::L(!logst, 10), std::string()})
      if (fio::write_line(lispa0::lures, l) != 0) runen2("");
    ini_ele15e(*set);
  }
  elmd15(nelem, *set, iwrit);
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    // A history is written for elements of the set only.
    for (int k = 1; k <= nreqs && k <= set->ngrqs.size(); ++k) {
      bool known = false;
      for (const ele15& e : set->elems) known = known || e.numel == set->ngrqs(k);
      if (!known) runend("INPD15: GAUSS POINT REQUESTED FOR ELEMENT " + std::to_string(set->ngrqs(k)) + " NOT IN THE SET");
    }
  }
  comm15(0, nelem, nreqs, narch, name, *set, logst);
  elmd15r(set->nrf, *set, iwrit);
  if (fresh) {
    add_ele15(std::move(fresh));
    ++nelms;
  }
}

// The set header S4 (nelem, nreqs, narch, nrf, logst, lside, gauss, plstr,
// angdf, shear), then the bars, the elements and the requests.
void rbst_restart(std::string_view elsnam) {
  std::unique_ptr<ele15_set> fresh = new_ele15();
  ele15_set& set = *fresh;
  set.sname = std::string(trim(elsnam).substr(0, 30));
  fio::record_in r = rrec(51, "INPD15");
  set.nelem = r.i4();
  set.nreqs = r.i4();
  set.narch = r.i4();
  set.nrf = r.i4();
  set.logst = r.l4();
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.shear = r.i4();
  if (set.nelem < 0 || set.nreqs < 0 || set.nrf < 0 || set.shear < -1 || set.shear > 1)
    runen3("INPD15: THE RESTART FILE IS DAMAGED: A NEGATIVE COUNT OR AN UNKNOWN SHEAR OPTION IN THE RBST SET");
  rest15(set);
  add_ele15(std::move(fresh));
}

}  // namespace

void inpd15(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") {
    rbst_input(iwrit, elsnam, nelms);
  } else if (t == "RESTAR") {
    rbst_restart(elsnam);
  } else {
    runend("INPD15: NON-EXISTENT TASK .        ");
  }
}

}  // namespace vosk
