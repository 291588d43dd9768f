// The dispatcher of the BEAM element sets (element type 8).
//
// Every task runs for every set in list order, except DELETE and SURFAC,
// which act on the first set named elsnam: nothing when flag2 is already
// true (an earlier type answered), and flag2 tells the caller whether a set
// matched; DELETE removes the set, SURFAC hands its segments over. A word
// that is none of the tasks below does nothing.
#include "beame/elemt8.h"

#include <string>

#include "beame/ele08_db.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

using ele08_db::ele08_set;

// DELETE: the first set named elsnam leaves the list.
void beam_delete(std::string_view elsnam, bool& found) {
  rf_named_walk(ele08_db::head.get(), elsnam, found, true, [](ele08_set& set) {
    ele08_set *anter = nullptr, *posic = nullptr;
    ele08_db::srch_ele08(ele08_db::head, anter, posic, set.sname);
    ele08_db::del_ele08(ele08_db::head, ele08_db::tail, anter, posic);
    esets_db::nelms(8) -= 1;
  });
}

// One task on one set.
void beam_on_set(etask task, ele08_set& set, double* dtime, double* ttime, int& istop, bool* flag1, bool* flag2) {
  const int ndime = ctrl_db::ndime;
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele08_db::gauss8(ndime, set.nelem, set.nnode, set.ngaus, set.axesc, set.head, npo_db::coord, npo_db::eule0,
                       set.posgp, set.shape, set.deriv, set.weigh, flag1 && *flag1, istop);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele08_db::acvdf8(set.nelem, set.nnode, npo_db::ifpre, set.head);
      break;
    case etask::INCDLT:
      if (dtime) ele08_db::deltc8(set.nelem, ndime, set.nnode, set.ngaus, *dtime, set.head, npo_db::coora, set.weigh,
                                  set.shape, set.deriv);
      break;
    case etask::RESVPL:
      ele08_db::resvp8(ndime, set, npo_db::coora, npo_db::euler, npo_db::velnp, npo_db::resid, istop);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele08_db::lumas8(ndime, set.nelem, outp_db::iwrit, set.nnode, set.ngaus, set.axesc, set.head, set.weigh,
                       npo_db::emass, set.shape, outp_db::sumat);
      break;
    }
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele08_db::outdy8(b1, b2, set.nelem, set.nreqs, set.narch, outp_db::iwrit, set.ngaus, set.ngrqs,
                         ttime ? *ttime : 0.0, set.head, set.sname);
      break;
    }
    case etask::WRTPOS:
      ele08_db::masel8(set.nnode, set.ngaus, set.nreqs, set.nelem, set.narch, set.head, set.ngrqs, set.sname);
      break;
    case etask::DUMPIN:
      ele08_db::dumpi8(set);
      break;
    case etask::UPDLON:
      ele08_db::updlo8(set.nelem, set.nnode, set.head, set.tail, npo_db::oldlb);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elemt8(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (!ele08_db::head) return;
  bool found_here = false;
  bool& found = flag2 ? *flag2 : found_here;
  if (task == etask::DELETE) {
    beam_delete(elsnam, found);
    return;
  }
  if (task == etask::SURFAC) {
    rf_named_walk(ele08_db::head.get(), elsnam, found, true,
                  [](ele08_set& set) { ele08_db::surf08(set.head, set.nelem); });
    return;
  }
  int stop = istop ? *istop : 0;
  for (ele08_set* set = ele08_db::head.get(); set; set = set->next.get())
    beam_on_set(task, *set, dtime, ttime, stop, flag1, flag2);
  if (istop) *istop = stop;
}

}  // namespace vosk
