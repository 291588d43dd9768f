// The dispatcher of the NBST element sets (element type 13).
//
// The task runs for every set in list order, or, for the tasks that
// address one set by name (SEARCH, SLNODS, SURFAC, BOUNDA, NODSET, INIGAU,
// SECDAT, EXPORT), for the first set whose name equals elsnam: such a task returns
// at once when flag2 is already true (an earlier type answered), and flag2
// tells the caller whether a set matched. A word that is none of the tasks
// below does nothing.
#include "input/runend.h"
#include "nbst/elem13.h"

#include <string>
#include <vector>

#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/static_db.h"
#include "mainp/outp_db.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"

namespace vosk {

namespace {

using ele13_db::ele13_set;

bool nbst_named_task(etask t) {
  switch (t) {
    case etask::SEARCH:
    case etask::SLNODS:  // answered with no connectivity: SELECT refuses the type
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::INIGAU:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

// One name-directed task on its set.
void nbst_on_named(etask task, ele13_set& set, ivec* ivect, int* istop, bool* flag1) {
  switch (task) {
    case etask::SURFAC:
      ele13_db::surf13(set.head.get(), set.nelem);
      break;
    case etask::BOUNDA:
      ele13_db::boun13(set.head.get(), set.nelem);
      break;
    case etask::SECDAT:
      if (ivect) ele13_db::secd13(set.head.get(), set.nelem, *ivect);
      break;
    case etask::NODSET:
      ele13_db::nods13(set.nelem, set.head.get(), npo_db::label);
      break;
    case etask::INIGAU:
      ele13_db::inig13(set.head.get(), set.nelem, outp_db::iwrit, set.plstr);
      break;
    case etask::EXPORT:
      ele13_db::expo13(set, flag1 && *flag1, istop ? *istop : 0);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void nbst_on_set(etask task, ele13_set& set, double* dtime, double* ttime, int* istop, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC: {
      int unused = 0;
      set.slots.layout = 0;  // the hanging sides of this strategy's numbering
      const stop_element at(set.sname, 0);
      ele13_db::gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop ? *istop : unused);
      break;
    }
    case etask::LUMASS:
      ele13_db::luma13(set.head.get(), npo_db::emass, outp_db::sumat);
      break;
    case etask::INCDLT:
      if (dtime) ele13_db::delt13(set.nelem, set.head.get(), *dtime, npo_db::coora);
      break;
    case etask::RESVPL: {
      int ierr = 0;
      ele13_db::resv13(set, npo_db::iffix, npo_db::coora, npo_db::resid, set.logst, istop ? *istop : ierr,
                       ttime ? *ttime : 0.0, ctrl_db::bottom, ctrl_db::top, npo_db::coorb, npo_db::coort,
                       npo_db::ifact, set.nbs, set.bhead.get(), set.shear, set.moments, set.factors, set.ninv,
                       npo_db::velnp);
      break;
    }
    case etask::WRTPOS:
      ele13_db::mase13(set.nreqs, set.nelem, set.head.get(), set.ngrqs, set.narch, set.angdf, set.sname, set.locax);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::SLUMAS:
      ele13_db::slum13(set.nelem, set.head.get(), static_db::smass, npo_db::coora, ctrl_db::dtscal);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      // New neighbours make the bending stencils again.
      if (!set.lside) set.mend_stale = true;
      ele13_db::acvd13(npo_db::ifpre, set.head.get(), set.lside, set.nelem, set.nbs, set.bhead, set.btail,
                       rf_skip_code(set.sname), npo_db::skipnodes);
      break;
    case etask::UPDLON:
      ele13_db::updl13(set, npo_db::oldlb);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele13_db::outd13(b1, b2, set.logst, outp_db::iwrit, set.head.get(), set.nreqs, set.narch, set.ngrqs,
                         ttime ? *ttime : 0.0);
      break;
    }
    case etask::DUMPIN:
      ele13_db::dump13(set);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem13(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele13_db::head) return;
  if (nbst_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele13_db::head.get(), elsnam, found, true,
                  [&](ele13_set& set) { nbst_on_named(task, set, ivect, istop, flag1); });
    return;
  }
  for (ele13_set* set = ele13_db::head.get(); set; set = set->next.get())
    nbst_on_set(task, *set, dtime, ttime, istop, flag1, flag2);
}

}  // namespace vosk
