// The dispatcher of the SPOT element sets (element type 1).
//
// With no SPOT set every task returns at once. Every task runs for every
// set in list order, except DELETE, which removes the first set named
// elsnam: it does nothing when flag2 is already true (an earlier type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. Six-node welds lump no mass:
// their nodes belong to the NBST sheets they join.
#include "spot/elemt1.h"

#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "spot/ele01_db.h"

namespace vosk {

namespace {

using ele01_db::ele01_set;

// DELETE: the first set named elsnam leaves the list.
void spot_delete(std::string_view elsnam, bool& found) {
  rf_named_walk(ele01_db::head.get(), elsnam, found, true, [](ele01_set& set) {
    ele01_set *anter = nullptr, *posic = nullptr;
    bool hit = false;
    ele01_db::srch_ele01(ele01_db::head, anter, posic, set.sname, hit);
    ele01_db::del_ele01(ele01_db::head, anter, posic);
    esets_db::nelms(1) -= 1;
  });
}

// One task on one set.
void spot_on_set(etask task, ele01_set& set, double* dtime, double* ttime, bool* flag1, bool* flag2) {
  const bool two = set.nnode == 2;
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      if (two) ele01_db::acvdf1(ndime, set.nnode, ndofn, set.nelem, npo_db::ifpre, set.head.get());
      break;
    case etask::GAUSSC:
      if (set.gauss)
        ele01_db::gauss1(ndime, set.nnode, ctrl_db::neulr, set.nelem, set.head.get(), npo_db::coora, npo_db::eule0,
                         set.slname, set.suname, set.gauss);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS:
      if (two)
        ele01_db::lumas1(ndime, ndofn, set.nelem, set.head.get(), npo_db::emass, outp_db::iwrit, outp_db::sumat,
                         set.fmass);
      break;
    case etask::SLUMAS:
      // The fictitious masses of a pseudo-static stage, from the springs'
      // stiffness.
      ele01_db::slumas1(set, ndime, ndofn, static_db::smass, ctrl_db::dtscal);
      break;
    case etask::INCDLT:
      if (dtime)
        ele01_db::deltc1(set, ndime, *dtime, npo_db::emass);
      break;
    case etask::RESVPL:
      ele01_db::resvp1(ndime, ndofn, set, npo_db::ifpre, npo_db::coora, npo_db::euler, npo_db::veloc,
                       npo_db::resid, npo_db::emass, ttime ? *ttime : 0.0, dtime ? *dtime : 0.0);
      break;
    case etask::WRTPOS:
      ele01_db::masel1(ndime, set.nreqs, set.nnode, set.nelem, set.narch, set.head.get(), set.ngrqs, set.sname);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele01_db::outdy1(b1, b2, set.nnode, set.nelem, set.nreqs, set.narch, outp_db::iwrit, set.head.get(), ndime,
                         set.ngrqs, ttime ? *ttime : 0.0);
      break;
    }
    case etask::UPDLON:
      ele01_db::updlo1(set.nnode, set.nelem, set.head.get(), npo_db::oldlb);
      break;
    case etask::DUMPIN:
      ele01_db::dumpi1(set);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elemt1(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* /*istop*/, ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (!ele01_db::head) return;
  if (task == etask::DELETE) {
    bool found_here = false;
    spot_delete(elsnam, flag2 ? *flag2 : found_here);
    return;
  }
  for (ele01_set* set = ele01_db::head.get(); set; set = set->next.get()) spot_on_set(task, *set, dtime, ttime, flag1, flag2);
}

}  // namespace vosk
