// The dispatcher of the TLBST element sets (element type 24).
//
// The task runs for every set in list order, or, for the tasks that
// address one set by name (SURFAC, SEARCH, SLNODS, NODSET, SECDAT,
// EXPORT), for the first set whose name equals elsnam: such a task returns
// at once when flag2 is already true (an earlier set or type answered),
// and flag2 tells the caller whether a set matched. TLBST has no refinement, no thickness
// tasks, no rigid movement, no initial-stress input and no pseudo-static
// scaled mass: those words, like any other word not below, do nothing.
#include "tlbst/elem24.h"

#include <string>
#include <vector>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "tlbst/ele24_db.h"

namespace vosk {

namespace {

using ele24_db::ele24_set;

bool tlbst_named_task(etask t) {
  switch (t) {
    case etask::SURFAC:
    case etask::SEARCH:
    case etask::SLNODS:  // answered with no connectivity: SELECT refuses the type
    case etask::NODSET:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

// One name-directed task on its set.
void tlbst_on_named(etask task, ele24_set& set, int* istop, ivec* ivect, bool* flag1) {
  switch (task) {
    case etask::SURFAC:
      ele24_db::surf24(set.head.get(), set.nelem);
      break;
    case etask::NODSET:
      ele24_db::nods24(set.nelem, set.head.get(), npo_db::label);
      break;
    case etask::SECDAT:
      if (ivect) ele24_db::secd24(set.head.get(), set.nelem, *ivect);
      break;
    case etask::EXPORT:
      ele24_db::expo24(set, flag1 && *flag1, istop ? *istop : 0);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void tlbst_on_set(etask task, ele24_set& set, int* istop, double* dtime, double* ttime, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC: {
      int unused = 0;
      const stop_element at(set.sname, 0);
      ele24_db::gaus24(set, npo_db::coord, npo_db::iffix, istop ? *istop : unused);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS:
      ele24_db::luma24(set.head.get(), npo_db::emass, outp_db::sumat);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele24_db::acvd24(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
      break;
    case etask::UPDLON:
      ele24_db::updl24(set, npo_db::oldlb);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele24_db::outd24(b1, b2, set.logst, outp_db::iwrit, set.head.get(), set.nreqs, set.narch, set.ngrqs,
                         ttime ? *ttime : 0.0);
      break;
    }
    case etask::RESVPL: {
      int ierr = 0;
      ele24_db::resv24(set, npo_db::iffix, npo_db::coora, npo_db::resid, set.logst, istop ? *istop : ierr,
                       ttime ? *ttime : 0.0, ctrl_db::bottom, ctrl_db::top, npo_db::coorb, npo_db::coort,
                       npo_db::ifact, set.nonrg);
      break;
    }
    case etask::DUMPIN:
      ele24_db::dump24(set);
      break;
    case etask::WRTPOS:
      ele24_db::mase24(set.nreqs, set.nelem, set.head.get(), set.ngrqs, set.narch, set.angdf, set.sname, set.locax);
      break;
    case etask::INCDLT:
      if (dtime) ele24_db::delt24(set.nelem, set.head.get(), *dtime, npo_db::coora);
      break;
    case etask::TINCDT:
      if (dtime) ele24_db::code24(set.nelem, set.head.get(), *dtime, npo_db::coora);
      break;
    case etask::TLMASS:
      ele24_db::tlma24(set.head.get(), npo_db::tmass, npo_db::iftmp);
      break;
    case etask::TRESID:
      ele24_db::tres24(set, npo_db::coora, npo_db::tresi);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem24(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele24_db::head) return;
  if (tlbst_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele24_db::head.get(), elsnam, found, true,
                  [&](ele24_set& set) { tlbst_on_named(task, set, istop, ivect, flag1); });
    return;
  }
  for (ele24_set* set = ele24_db::head.get(); set; set = set->next.get())
    tlbst_on_set(task, *set, istop, dtime, ttime, flag1, flag2);
}

}  // namespace vosk
