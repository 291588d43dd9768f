// The dispatcher of the BSQ element sets (element type 25).
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name (SEARCH, SURFAC, SLNODS, SNELEM), for the first set whose
// name equals elsnam: SEARCH, SURFAC and SLNODS do nothing when flag2 is
// already true (an earlier set or type answered) and tell the caller in
// flag2 whether a set matched; SNELEM ends the visit at the named set and
// gives nothing. A word that is none of the tasks below does nothing.
#include "bsq/elem25.h"

#include <string>

#include "bsq/ele25_db.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

using ele25_db::ele25_set;

bool bsq_named_task(etask t) {
  return t == etask::SEARCH || t == etask::SURFAC || t == etask::SLNODS || t == etask::SNELEM;
}

// One name-directed task on its set.
void bsq_on_named(etask task, ele25_set& set, imat** lnod) {
  switch (task) {
    case etask::SURFAC:
      ele25_db::surf25(set.head.get(), set.nelem);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele25_db::slnods25(set.head.get(), **lnod, set.nelem);
      break;
    default:  // SEARCH: the answer is flag2; SNELEM: nothing
      break;
  }
}

// One task of every set, on the set.
void bsq_on_set(etask task, ele25_set& set, double* dtime, double* ttime, int* istop, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele25_db::gaus25(set, npo_db::coord, npo_db::iffix);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      // A new neighbour search (cards added, elements removed) makes new
      // pairings and branching sides: the geometry is computed again.
      if (!set.lside) set.gauss = false;
      ele25_db::acvd25(set.head.get(), set.lside, set.nelem, npo_db::ifpre, set.nbs, set.bhead, set.btail);
      break;
    case etask::UPDLON:
      ele25_db::updl25(set, npo_db::oldlb);
      break;
    case etask::LUMASS:
      ele25_db::luma25(set.head.get(), npo_db::emass, outp_db::sumat);
      break;
    case etask::INCDLT:
      if (dtime) ele25_db::delt25(set.nelem, set.head.get(), *dtime, npo_db::coora);
      break;
    case etask::RESVPL: {
      int ierr = 0;
      ele25_db::resv25(set, npo_db::iffix, npo_db::coora, npo_db::resid, set.logst, istop ? *istop : ierr,
                       ttime ? *ttime : 0.0, ctrl_db::bottom, ctrl_db::top, npo_db::coorb, npo_db::coort,
                       npo_db::ifact, set.nbs, set.bhead.get(), set.stabs, set.stabb);
      break;
    }
    case etask::WRTPOS:
      ele25_db::mase25(set.nreqs, set.nelem, set.head.get(), set.ngrqs, set.narch, set.angdf, set.sname);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele25_db::outd25(b1, b2, set.logst, outp_db::iwrit, set.head.get(), set.nreqs, set.narch, set.ngrqs,
                         ttime ? *ttime : 0.0);
      break;
    }
    case etask::DUMPIN:
      ele25_db::dump25(set);
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      ctrl_db::initialminthickness =
          ele25_db::min_thickness25(set.head.get(), set.nelem, ctrl_db::initialminthickness);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem25(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, imat** lnod, bool* flag1, bool* flag2,
            std::vector<std::string>* /*strvec*/) {
  if (!ele25_db::head) return;
  if (bsq_named_task(task)) {
    bool found_here = false;
    // SNELEM answers nothing: the walk only ends at the named set.
    const bool answers = task != etask::SNELEM;
    bool& found = answers && flag2 ? *flag2 : found_here;
    rf_named_walk(ele25_db::head.get(), elsnam, found, answers, [&](ele25_set& set) { bsq_on_named(task, set, lnod); });
    return;
  }
  for (ele25_set* set = ele25_db::head.get(); set; set = set->next.get()) bsq_on_set(task, *set, dtime, ttime, istop, flag1, flag2);
}

}  // namespace vosk
