// The dispatcher of the SPRISM element sets (element type 26).
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name, for the first set whose name equals elsnam: such a task
// does nothing when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. A set in the output skip list
// (SKIP_NAMES) is left out of the output tasks WRTPOS and OUTDYN. EXPORT
// takes the card form from flag1 and the internal-variable option from
// istop.
#include "sprism/elem26.h"

#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "solag/elem18.h"
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk {

namespace {

using ele26_db::ele26_set;

bool sprism_named_task(etask t) {
  switch (t) {
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::SLNODS:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

// One name-directed task on its set.
void sprism_on_named(etask task, ele26_set& set, ivec* ivect, imat** lnod, bool* flag1, int itask) {
  switch (task) {
    case etask::SURFAC:
    case etask::BOUNDA:
      ele26_db::surf26(set.head.get(), set.nelem);
      break;
    case etask::NODSET:
      ele26_db::nods26(set.nelem, set.head.get(), npo_db::label);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele26_db::slno26(set.nelem, 6, set.head.get(), **lnod);
      break;
    case etask::SECDAT:
      if (ivect) ele26_db::secd26(set.head.get(), set.nelem, *ivect);
      break;
    case etask::EXPORT:
      ele26_db::expo26(set, flag1 && *flag1, itask);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void sprism_on_set(etask task, ele26_set& set, int& istop, double* dtime, double ttime, bool* flag1, bool* flag2) {
  // A set in the output skip list (SKIP_NAMES) is left out of the output
  // tasks.
  const bool skipped = rf_skip_code(set.sname) == 1;
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      // Once per set, from the initial coordinates; elements appended to
      // the set later, and those whose neighbours changed, are the only
      // ones computed again.
      if (!set.gauss) {
        ele26_db::gaus26(set.head.get(), npo_db::coord, istop, set.angdf, set.locax, set.nnode, set.quad, set.isg,
                         set.psg, set.ngaus);
        set.gauss = true;
      }
      break;
    }
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele26_db::luma26(set.head.get(), npo_db::emass, outp_db::sumat);
      break;
    }
    case etask::INCDLT:
      if (dtime) {
        // The set's own copy of its factors: thl is squared there, not in sms_db.
        const solag_sms sms = elem18_sms(set.sname);
        ele26_db::delt26(set.nelem, set.head.get(), *dtime, npo_db::coora, set.btscal, sms.sms, sms.alp, sms.thl);
      }
      break;
    case etask::SLUMAS: {
      const stop_element at(set.sname, 0);
      const solag_sms sms = elem18_sms(set.sname);
      ele26_db::slum26(set.nelem, set.head.get(), static_db::smass, npo_db::coora, ctrl_db::dtscal, set.btscal,
                       sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      // An element whose neighbours changed after its geometry was computed
      // needs its in-plane derivatives again: the set is visited by the
      // next geometry task.
      if (ele26_db::acvd26(npo_db::ifpre, set.head.get(), set.lface, set.nelem, set.nnode)) set.gauss = false;
      break;
    case etask::UPDLON:
      ele26_db::updl26(set, npo_db::oldlb);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (!skipped && (b1 || b2)) ele26_db::outd26(set, b1, b2, outp_db::iwrit, ttime);
      break;
    }
    case etask::RESVPL:
      ele26_db::resv26(set, istop, ttime);
      break;
    case etask::WRTPOS:
      if (!skipped) ele26_db::mase26(set);
      break;
    case etask::DUMPIN:
      ele26_db::dump26(set);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem26(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele26_db::head) return;
  if (sprism_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    const int itask = istop ? *istop : 0;
    rf_named_walk(ele26_db::head.get(), elsnam, found, true,
                  [&](ele26_set& set) { sprism_on_named(task, set, ivect, lnod, flag1, itask); });
    return;
  }
  int stop = istop ? *istop : 0;
  const double time = ttime ? *ttime : 0.0;
  for (ele26_set* set = ele26_db::head.get(); set; set = set->next.get())
    sprism_on_set(task, *set, stop, dtime, time, flag1, flag2);
  if (istop) *istop = stop;
  if (task == etask::UPDLON) solid_shell::drop_empty_sets<ele26_db::family>(esets_db::nelms(26));
}

}  // namespace vosk
