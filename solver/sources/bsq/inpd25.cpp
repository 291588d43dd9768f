// Input of BSQ sets: the set's control card and its element cards (INPUT).
// This is the only place where a set joins the module's list.
#include <algorithm>
#include <memory>
#include <string>

#include "bsq/ele25_db.h"
#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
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
  if (fresh) c_input::rdreqs(1, nreqs, set->ngrqs, iwrit);
  comm25(0, nelem, nreqs, narch, name, *set, logst);
  if (fresh) {
    add_ele25(std::move(fresh), head, tail);
    ++nelms;
  }
  updatepelems25(*set);
}

}  // namespace

void inpd25(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT")
    bsq_input(iwrit, elsnam, nelms);
  else if (t == "RESTAR")
    runend("INPD25: TASK RESTAR OF BSQ SETS IS NOT AVAILABLE");
  else
    runend("INPD25: NON-EXISTENT TASK .        ");
}

}  // namespace vosk
