// Input of NBST sets: the set's control card and its element cards (INPUT),
// the set record of a restart file (RESTAR) and the set record of an export
// file (IMPORT). This is the only place where a set joins the module's list.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "nbst/ele13_db.h"

namespace vosk {

namespace {

using namespace ele13_db;

constexpr int nbst_restart_unit = 51;
constexpr std::size_t nbst_set_record_bytes = 48;

// The set name as the set keeps it: at most 30 significant characters.
std::string nbst_name(std::string_view elsnam) {
  return std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// The control card of a new set: its options into the set, NREQS returned,
// and the echo, which is written whatever iwrit says.
int nbst_control_card(ele13_set& set) {
  c_input::listen("INPD13");
  c_input::stop_at_element_card("INPD13");
  const int nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  if (nreqs > 0) set.ngrqs.deallocate();
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(set.locax);
  const bool small = c_input::exists("SMALL");
  set.logst = !small;
  if (c_input::exists("GSHEAR")) set.shear = 1;
  if (c_input::exists("NSHEAR")) set.shear = -1;  // NSHEAR wins when both are given
  for (const std::string& line :
       {std::string(), std::string("     CONTROL PARAMETERS FOR SHELL ELEMENT"), std::string(),
        "     REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10), std::string(),
        "     USE G-L strains (SMALL) =" + fmt::L(small, 10), std::string(),
        "     Include Shear st(SHEAR) =" + fmt::I(set.shear, 10)})
    wline(lispa0::lures, line);
  return nreqs;
}

void nbst_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name = nbst_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;

  std::unique_ptr<ele13_set> fresh;
  ele13_set* set = nullptr;
  ele13_set *anter = nullptr, *posic = nullptr;
  if (srch_ele13(head, anter, posic, name)) {
    // A continued set: no control card; the new elements are appended and
    // the side connectivity must be rebuilt.
    set = posic;
    comm13(1, nelem, nreqs, narch, name, *set, logst);
    set->lside = false;
  } else {
    fresh = new_ele13();
    set = fresh.get();
    nreqs = nbst_control_card(*set);
    logst = set->logst;
    ini_ele13e(set->head, set->tail);
  }

  elmd13(nelem, set->head, set->tail, iwrit, set->shear);
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPD13", name, set->ngrqs.data(), nreqs, 1,
                             [&](int label) { return c_input::holds_label(set->head, label); });
  }
  comm13(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    add_ele13(std::move(fresh), head, tail);
    ++nelms;
  }
  updatepelems13(*set);
}

// The set record (48 bytes): nelem, nreqs, narch, nbs (I4), logst, lside,
// gauss (L4), plstr (I4), angdf (R8), shear, locax (I4). The element-set
// table restores the set counts, so nelms stays.
void nbst_restart(std::string_view elsnam) {
  std::unique_ptr<ele13_set> fresh = new_ele13();
  ele13_set& set = *fresh;
  set.sname = nbst_name(elsnam);
  constexpr std::string_view who = "INPD13", rec = "THE SET RECORD OF THE NBST SET";
  fio::record_in r = rrec(nbst_restart_unit, who);
  rest_require(r.length() == nbst_set_record_bytes, who, rec, "A RECORD OF ANOTHER LENGTH");
  set.nelem = rest_range(who, rec, "ELEMENT COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  set.nreqs = rest_range(who, rec, "HISTORY REQUEST COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  set.narch = r.i4();
  set.nbs = rest_range(who, rec, "BRANCHING SIDE COUNT", r.i4(), 0, std::numeric_limits<int>::max());
  set.logst = r.l4();
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.shear = rest_range(who, rec, "TRANSVERSE SHEAR FORM", r.i4(), -1, 1);
  set.locax = rest_range(who, rec, "LOCAL AXIS", r.i4(), 1, 3);

  // The branching sides, the elements, the requests and the nodal shear
  // data follow, in the order the dump writes them.
  rest13(set.nelem, set.nreqs, set.head, set.tail, set.shear, set.ngrqs, set.nbs, set.bhead, set.btail, set.factors,
         set.ninv, set.moments);

  add_ele13(std::move(fresh), head, tail);
  updatepelems13(set);
}

// The set record of an export file: nelem (I4), angdf (R8), logst (L4),
// locax (I4); over an existing set (OVERWR) it is skipped.
void nbst_import(std::string_view elsnam, int& nelms) {
  std::string name = nbst_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;
  const int unit = gvar_db::fimpo;
  std::unique_ptr<ele13_set> fresh;
  ele13_set* set = nullptr;
  if (gvar_db::overw) {
    ele13_set *anter = nullptr, *posic = nullptr;
    if (!srch_ele13(head, anter, posic, name)) runen2(" Old set to overwrite does not exist");
    set = posic;
    comm13(1, nelem, nreqs, narch, name, *set, logst);
    import_record(unit, "INPD13");
  } else {
    fresh = new_ele13();
    set = fresh.get();
    set->sname = name;
    fio::record_in r = import_record(unit, "INPD13");
    nelem = r.i4();
    set->angdf = r.r8();
    logst = r.l4();
    set->locax = r.i4();
    if (nelem < 0) runen3("INPD13: NEGATIVE ELEMENT COUNT IN THE EXPORT FILE");
    // An element takes one record of its label at least.
    import_count(unit, nelem, 8 + 4, "INPD13", "ELEMENTS");
    nreqs = 0;
    narch = 0;
  }

  impo13(nelem, set->head, set->tail);

  set->origl = false;
  comm13(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    add_ele13(std::move(fresh), head, tail);
    ++nelms;
  }
  updatepelems13(*set);
}

}  // namespace

void inpd13(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    nbst_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    nbst_restart(elsnam);
  else if (t == "IMPORT")
    nbst_import(elsnam, nelms);
  else
    runend("INPD13: NON-EXISTENT TASK .");
}

}  // namespace vosk
