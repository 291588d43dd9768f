// The dispatcher of the TRUSS element sets (element type 2).
//
// Every task runs for every set in list order, except DELETE, which removes
// the first set named elsnam: it does nothing when flag2 is already true (an
// earlier type answered), and flag2 tells the caller whether a set matched.
// A word that is none of the tasks below does nothing.
#include "truss/elemt2.h"

#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "truss/ele02_db.h"

namespace vosk {

namespace {

using ele02_db::ele02_set;

// DELETE: the first set named elsnam leaves the list (the walk of the
// tasks that name one set: nothing when another type already answered).
void truss_delete(std::string_view elsnam, bool& found) {
  rf_named_walk(ele02_db::head.get(), elsnam, found, true, [](ele02_set& set) {
    ele02_set *anter = nullptr, *posic = nullptr;
    ele02_db::srch_ele02(ele02_db::head, anter, posic, set.sname);
    ele02_db::del_ele02(ele02_db::head, anter, posic);
    esets_db::nelms(2) -= 1;
  });
}

// One task on one set.
void truss_on_set(etask task, ele02_set& set, double* dtime, double* ttime, int& istop, bool* flag1,
                  bool* flag2) {
  const int ndime = ctrl_db::ndime;
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele02_db::acvdf2(ndime, set.nelem, npo_db::ifpre, set.head.get());
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele02_db::gauss2(ndime, set.nelem, set.head.get(), npo_db::coord, flag1 && *flag1, istop);
      break;
    }
    case etask::RESVPL:
      ele02_db::resvp2(ndime, set, npo_db::coora, npo_db::resid, ttime ? *ttime : 0.0);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele02_db::outdy2(b1, b2, set.nelem, set.nreqs, set.narch, outp_db::iwrit, set.head.get(), ndime, set.ngrqs,
                         ttime ? *ttime : 0.0);
      break;
    }
    case etask::UPDLON:
      ele02_db::updlo2(set.nelem, set.head.get(), npo_db::oldlb);
      break;
    case etask::DUMPIN:
      ele02_db::dumpi2(set);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele02_db::lumas2(ndime, set.nelem, set.head.get(), npo_db::emass, outp_db::iwrit, outp_db::sumat);
      break;
    }
    case etask::WRTPOS:
      ele02_db::masel2(set.nreqs, set.nelem, set.narch, set.head.get(), set.ngrqs, set.sname);
      break;
    case etask::INCDLT:
      if (dtime) ele02_db::deltc2(set.nelem, ndime, *dtime, set.head.get(), npo_db::coora);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elemt2(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (!ele02_db::head) return;
  if (task == etask::DELETE) {
    bool found_here = false;
    truss_delete(elsnam, flag2 ? *flag2 : found_here);
    return;
  }
  int stop = istop ? *istop : 0;
  for (ele02_set* set = ele02_db::head.get(); set; set = set->next.get())
    truss_on_set(task, *set, dtime, ttime, stop, flag1, flag2);
  if (istop) *istop = stop;
}

}  // namespace vosk
