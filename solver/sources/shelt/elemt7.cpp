// The dispatcher of the SHELT element sets. A task that names one set
// (SEARCH, SURFAC, DELETE, NODSET, SECDAT, EXPORT) returns at once when
// flag2 is already true, sets flag2 to whether a set of that name exists
// and runs on that set only. A word that is none of the tasks does nothing.
#include "shelt/elemt7.h"

#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "shelt/ele07_db.h"

namespace vosk {

namespace {

using ele07_db::ele07_set;

// Must agree with the second switch in elemt7: a task listed here but given no case there falls to
// its default and acts as a plain SEARCH, while a task left out here runs on every set through
// shelt_on_set.
bool shelt_named_task(etask t) {
  switch (t) {
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::DELETE:
    case etask::NODSET:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

// One task of every set.
void shelt_on_set(etask task, ele07_set& set, double* dtime, double* ttime, int& istop, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele07_db::acvdf7(npo_db::ifpre, set.head.get(), set.ngaus, set.nnode, set.lside, set.nelem);
      break;
    case etask::UPDLON:
      // Takes the whole set rather than its head and count, because elements whose nodes are gone
      // are dropped from it.
      ele07_db::updlo7(set, npo_db::oldlb);
      break;
    case etask::LUMASS:
      ele07_db::lumas7(set.head.get(), npo_db::coord, npo_db::emass, outp_db::sumat, outp_db::iwrit, set.ngaus);
      break;
    case etask::WRTPOS:
      ele07_db::masel7(set.nreqs, set.nelem, set.head.get(), set.ngrqs, set.narch, set.angdf, set.sname, set.ngaus,
                       set.reqel);
      break;
    case etask::OUTDYN: {
      // For OUTDYN the two flags are inputs that select history and result output; in the
      // named-set tasks flag2 is the answer instead. A null flag counts as false.
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele07_db::outdy7(b1, b2, set.nreqs, set.head.get(), set.narch, outp_db::iwrit, set.ngrqs, ttime ? *ttime : 0.0,
                         set.ngaus, set.reqel);
      break;
    }
    case etask::INCDLT:
      // The step is only ever lowered, so running the sets in turn leaves the smallest: 1.0e-3 on
      // entry with critical steps of 8e-4 and 9e-4 ends at 8e-4.
      if (dtime) ele07_db::codel7(set.nelem, *dtime, set.head.get(), npo_db::coora, set.ngaus, set.stabq);
      break;
    case etask::GAUSSC:
      ele07_db::gauss7(set.stype, npo_db::coord, npo_db::eule0, istop, set.ngaus, set.head.get(), set.gauss,
                       set.angdf, set.locax, set.posgp, set.shape, set.weigp, set.sname);
      break;
    case etask::RESVPL:
      // One point means the three-shear-point formulation, whose element arrays are shaped
      // differently (cartd is (3, 2, ngaus)), so the two force routines are not interchangeable.
      if (set.ngaus == 1)
        ele07_db::resvp07(set, npo_db::coora, npo_db::euler, npo_db::resid, istop, ctrl_db::bottom, ctrl_db::top,
                          npo_db::coorb, npo_db::coort, npo_db::ifact);
      else
        ele07_db::resvp7(set, npo_db::coora, npo_db::euler, npo_db::resid, istop, ctrl_db::bottom, ctrl_db::top,
                         npo_db::coorb, npo_db::coort, npo_db::ifact);
      break;
    case etask::DUMPIN:
      ele07_db::dump07(set);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    default:
      break;
  }
}

}  // namespace

void elemt7(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, bool* flag1, bool* flag2) {
  // With no sets flag2 keeps its value, so a search that came in false stays false.
  if (!ele07_db::head) return;
  if (!shelt_named_task(task)) {
    int local = 0;
    int& stop = istop ? *istop : local;
    // The next pointer is read after the task has run, so no task in shelt_on_set may unlink or
    // release its set.
    for (ele07_set* set = ele07_db::head.get(); set; set = set->next.get())
      shelt_on_set(task, *set, dtime, ttime, stop, flag1, flag2);
    return;
  }
  bool found_here = false;
  bool& found = flag2 ? *flag2 : found_here;
  if (found) return;
  const std::string_view want = trim(elsnam);
  ele07_set* anter = nullptr;
  // anter trails one set behind and is null at the first; DELETE needs it to relink the list.
  for (ele07_set* set = ele07_db::head.get(); set; anter = set, set = set->next.get()) {
    if (trim(set->sname) != want) continue;
    found = true;
    switch (task) {
      case etask::DELETE:
        // The set is destroyed here, so the return after the switch must come before the loop
        // reads its next pointer.
        ele07_db::del_ele07(ele07_db::head, ele07_db::tail, anter, set);
        esets_db::nelms(7) -= 1;
        break;
      case etask::SECDAT:
        if (ivect) ele07_db::secd07(set->head.get(), set->nelem, *ivect);
        break;
      case etask::SURFAC:
        ele07_db::surf07(set->head.get(), set->nelem, set->ngaus);
        break;
      case etask::NODSET:
        ele07_db::nods07(set->nelem, set->head.get(), npo_db::label);
        break;
      case etask::EXPORT:
        // EXPORT reads istop as its itask, not as a stop flag: flag1 true with 0 writes the
        // definition cards, with 1 the Gauss values; flag1 false or null writes binary records,
        // with history only for 1.
        ele07_db::expo07(*set, flag1 && *flag1, istop ? *istop : 0);
        break;
      default:  // SEARCH: the answer is flag2
        break;
    }
    return;
  }
}

}  // namespace vosk
