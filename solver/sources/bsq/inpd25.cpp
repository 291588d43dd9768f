// Input of BSQ sets: the set's control card and its element cards (INPUT)
// and the set record of a restart file (RESTAR). This is the only place
// where a set joins the module's list.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "bsq/ele25_db.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"

namespace vosk {

namespace {

using namespace ele25_db;

// The set name as the set keeps it: at most 30 significant characters.
std::string bsq_name(std::string_view elsnam) {
  return std::string(trim(elsnam.substr(0, std::min<std::size_t>(30, elsnam.size()))));
}

// The control card of a new set: its options into the set, NREQS returned.
int bsq_control_card(ele25_set& set, int iwrit) {
  c_input::listen("INPD25");
  c_input::stop_at_element_card("INPD25");
  const int nreqs = c_input::getint("NREQS", 0, " GAUSS PT FOR STRESS TIME HISTORY..");
  // A negative count would be kept and written to the restart file, whose
  // reader refuses it.
  if (nreqs < 0) runend("INPD25: NREQS MUST NOT BE NEGATIVE");
  set.angdf = c_input::getrea("ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.locax = rf_local_axis(set.locax);
  set.stabs = c_input::getrea("STABS", 0.15, " Membrane Stabilization coeff. ... ");
  set.stabb = c_input::getrea("STABB", 0.05, " Bending Stabilization coeff. .... ");
  set.logst = !c_input::exists("SMALL");
  if (set.logst) wline(lispa0::lures, "     Large Strain formulation (Hencky) Will be used");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "     CONTROL PARAMETERS FOR SHELL ELEMENT");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "     REQUIRED STRESS (NREQS) =" + fmt::I(nreqs, 10));
  }
  return nreqs;
}

void bsq_input(int iwrit, std::string_view elsnam, int& nelms) {
  std::string name = bsq_name(elsnam);
  int nelem = 0, nreqs = 0, narch = 0;
  bool logst = true;

  std::unique_ptr<ele25_set> fresh;
  ele25_set* set = nullptr;
  ele25_set *anter = nullptr, *posic = nullptr;
  if (srch_ele25(head, anter, posic, name)) {
    // A continued set: no control card and no requests; the new elements
    // are appended and the patch must be searched again.
    set = posic;
    comm25(1, nelem, nreqs, narch, name, *set, logst);
    set->lside = false;
  } else {
    fresh = new_ele25();
    set = fresh.get();
    nreqs = bsq_control_card(*set, iwrit);
    logst = set->logst;
    narch = 0;
  }

  elmd25(nelem, set->head, set->tail, iwrit);
  set->plstr = 0;
  if (fresh) {
    c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
    c_input::requests_in_set("INPD25", name, set->ngrqs.data(), nreqs, 1,
                             [&](int label) { return c_input::holds_label(set->head, label); });
  }
  comm25(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    add_ele25(std::move(fresh), head, tail);
    ++nelms;
  }
  updatepelems25(*set);
}

// The set record of a restart file (record 4 of the set's section):
// nelem, nreqs, narch, nbs, logst, lside, gauss, plstr, angdf, stabs, stabb,
// locax; then the rest of the set through rest25.
void bsq_restart(std::string_view elsnam) {
  std::unique_ptr<ele25_set> fresh = new_ele25();
  ele25_set& set = *fresh;
  set.sname = bsq_name(elsnam);
  constexpr std::string_view who = "INPD25", rec = "THE SET RECORD OF THE BSQ SET";
  constexpr int imax = std::numeric_limits<int>::max();
  fio::record_in r = rrec(51, who);
  rest_require(r.length() == 9 * 4 + 3 * 8, who, rec, "A RECORD OF ANOTHER LENGTH");
  set.nelem = rest_range(who, rec, "ELEMENT COUNT", r.i4(), 0, imax);
  set.nreqs = rest_range(who, rec, "HISTORY REQUEST COUNT", r.i4(), 0, imax);
  set.narch = r.i4();
  set.nbs = rest_range(who, rec, "BRANCHING SIDE COUNT", r.i4(), 0, imax);
  set.logst = r.l4();
  set.lside = r.l4();
  set.gauss = r.l4();
  set.plstr = r.i4();
  set.angdf = r.r8();
  set.stabs = r.r8();
  set.stabb = r.r8();
  set.locax = rest_range(who, rec, "LOCAL AXIS", r.i4(), 1, 3);
  rest25(set.nelem, set.nreqs, set.head, set.tail, set.ngrqs, set.nbs, set.bhead, set.btail);
  add_ele25(std::move(fresh), head, tail);
  updatepelems25(set);
}

}  // namespace

void inpd25(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    bsq_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    bsq_restart(elsnam);
  else
    runend("INPD25: NON-EXISTENT TASK .        ");
}

}  // namespace vosk
