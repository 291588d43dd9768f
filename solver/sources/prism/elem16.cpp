// The dispatcher of the PRISM element sets (element type 16).
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name, for the first set whose name equals elsnam: such a task
// does nothing when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. The export of a PRISM set is
// not part of the program: it stops the run, so that no export file goes
// out without the set.
#include "prism/elem16.h"

#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "prism/ele16_db.h"
#include "solag/elem18.h"

namespace vosk {

namespace {

using ele16_db::ele16_set;

bool prism_named_task(etask t) {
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
void prism_on_named(etask task, ele16_set& set, ivec* ivect, imat** lnod) {
  switch (task) {
    case etask::SURFAC:
    case etask::BOUNDA:
      ele16_db::surf16(set.head.get(), set.nelem);
      break;
    case etask::NODSET:
      ele16_db::nods16(set.nelem, set.head.get(), npo_db::label);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele16_db::slno16(set.nelem, 6, set.head.get(), **lnod);
      break;
    case etask::SECDAT:
      if (ivect) ele16_db::secd16(set.head.get(), set.nelem, *ivect);
      break;
    case etask::EXPORT:
      // Answering without writing would leave the set silently out of the
      // export file.
      runen3("EXPO16: export of PRISM sets is not available");
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void prism_on_set(etask task, ele16_set& set, int& istop, double* dtime, double ttime, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele16_db::gaus16(set.head.get(), npo_db::coord, istop, set.gauss, set.angdf, set.ngaus, set.locax);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele16_db::luma16(set.head.get(), npo_db::emass, outp_db::sumat, npo_db::coord);
      break;
    }
    case etask::SLUMAS: {
      const stop_element at(set.sname, 0);
      const solag_sms sms = elem18_sms(set.sname);
      ele16_db::slum16(set.nelem, set.head.get(), static_db::smass, npo_db::coora, set.btscal, ctrl_db::dtscal,
                       sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele16_db::acvd16(npo_db::ifpre, set.head.get());
      set.prepared = false;  // the sections of the strategy
      break;
    case etask::UPDLON:
      ele16_db::updl16(set.head.get(), npo_db::oldlb);
      set.reqs.clear();  // the requested points are found again
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2) ele16_db::outd16(b1, b2, outp_db::iwrit, set, ttime);
      break;
    }
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      ele16_db::delt16(set.nelem, set.head.get(), *dtime, npo_db::coora, set.btscal, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::RESVPL:
      if (!set.prepared) ele16_db::prepare16(set);
      ele16_db::resv16(set, npo_db::coora, npo_db::resid, istop, ttime, set.small, set.ngaus);
      break;
    case etask::DUMPIN:
      ele16_db::dump16(set);
      break;
    case etask::WRTPOS:
      ele16_db::mase16(set);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem16(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele16_db::head) return;
  if (prism_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele16_db::head.get(), elsnam, found, true,
                  [&](ele16_set& set) { prism_on_named(task, set, ivect, lnod); });
    return;
  }
  int stop = istop ? *istop : 0;
  const double time = ttime ? *ttime : 0.0;
  for (ele16_set* set = ele16_db::head.get(); set; set = set->next.get()) {
    const int before = stop;
    prism_on_set(task, *set, stop, dtime, time, flag1, flag2);
    // a failed force pass ends the task: the caller stops the run
    if (task == etask::RESVPL && stop != before) break;
  }
  if (istop) *istop = stop;
}

}  // namespace vosk
