// The dispatcher of the SSOLAG element sets (element type 23).
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name, for the first set whose name equals elsnam: such a task
// does nothing when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. A task of this family whose
// operation is not part of the program yet stops the run when it reaches a
// set, so that no run goes on without what the task should have done.
#include "ssolag/elem23.h"

#include <algorithm>
#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk {

namespace {

using ele23_db::ele23_set;

bool ssolag_named_task(etask t) {
  switch (t) {
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::SLNODS:
    case etask::SECDAT:
    case etask::EXPORT:
    case etask::GET_INIMINTHICKNESS:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void ssolag_not_available(etask task) {
  runen3("ELEM23: TASK " + std::string(elemnt_word(task)) + " OF SSOLAG SETS IS NOT AVAILABLE");
}

// One name-directed task on its set.
void ssolag_on_named(etask task, ele23_set& set, ivec* ivect, imat** lnod, double* raux1) {
  switch (task) {
    case etask::SURFAC:
    case etask::BOUNDA:
      ele23_db::surf23(set.head.get(), set.nelem, set.initialminthickness);
      break;
    case etask::NODSET:
      ele23_db::nods23(set.nelem, 8, set.head.get(), npo_db::label);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele23_db::slno23(set.nelem, set.head.get(), **lnod);
      break;
    case etask::SECDAT:
      if (ivect) ele23_db::secd23(set.head.get(), set.nelem, *ivect);
      break;
    case etask::EXPORT:
      ssolag_not_available(task);
    case etask::GET_INIMINTHICKNESS:
      if (raux1) *raux1 = set.initialminthickness;
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void ssolag_on_set(etask task, ele23_set& set, int& istop, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC:
      // Once per set, from the initial coordinates; elements appended to
      // the set later are the only ones computed again.
      if (!set.gauss) {
        ele23_db::gaus23(set.head.get(), npo_db::coord, istop, set.angdf, set.locax, set.isg, set.psg, set.ngaus);
        set.gauss = true;
      }
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS:
      // The lumped masses of these sets are not built yet; a data check
      // lists the total mass without them, and an analysis stops at its
      // first internal forces.
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele23_db::acvd23(npo_db::ifpre, set.head.get());
      break;
    case etask::UPDLON:
      ele23_db::updl23(set, npo_db::oldlb);
      break;
    case etask::OUTDYN:
      if ((flag1 && *flag1) || (flag2 && *flag2)) ssolag_not_available(task);
      break;
    case etask::THICKN:
    case etask::COMPUTE_INIMINTHICKNESS:
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      ctrl_db::initialminthickness = std::min(ctrl_db::initialminthickness, set.initialminthickness);
      break;
    case etask::SLUMAS:
    case etask::RESVPL:
    case etask::DUMPIN:
    case etask::WRTPOS:
    case etask::INCDLT:
      ssolag_not_available(task);
    default:  // other words
      break;
  }
}

}  // namespace

void elem23(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* /*dtime*/, double* /*ttime*/,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/,
            double* raux1) {
  if (!ele23_db::head) return;
  if (ssolag_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele23_db::head.get(), elsnam, found, true,
                  [&](ele23_set& set) { ssolag_on_named(task, set, ivect, lnod, raux1); });
    return;
  }
  int stop = istop ? *istop : 0;
  for (ele23_set* set = ele23_db::head.get(); set; set = set->next.get())
    ssolag_on_set(task, *set, stop, flag1, flag2);
  if (istop) *istop = stop;
  if (task == etask::UPDLON) solid_shell::drop_empty_sets<ele23_db::family>(esets_db::nelms(23));
}

}  // namespace vosk
