// The dispatcher of the SPOT element sets (element type 1).
//
// With no SPOT set every task returns at once. Every task runs for every
// set in list order, except DELETE, which removes the first set named
// elsnam: it does nothing when flag2 is already true (an earlier type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. The forces, masses, time step,
// results, renumbering and restart records of SPOT sets are not part of the
// program yet: those tasks stop the run when they reach a set, so that no
// run goes on without what they should have done.
#include "spot/elemt1.h"

#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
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
void spot_on_set(etask task, ele01_set& set, bool* flag1, bool* flag2) {
  const bool two = set.nnode == 2;
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      // The nodes of six-node welds belong to their shell sets.
      if (two) ele01_db::acvdf1(ctrl_db::ndime, set.nnode, ctrl_db::ndofn, set.nelem, npo_db::ifpre, set.head.get());
      break;
    case etask::GAUSSC:
      if (set.gauss)
        ele01_db::gauss1(ctrl_db::ndime, set.nnode, ctrl_db::neulr, set.nelem, set.head.get(), npo_db::coora,
                         npo_db::eule0, set.slname, set.suname, set.gauss);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::SLUMAS:
    case etask::LUMASS:
      // Six-node welds add no mass: their nodes belong to shell sets.
      if (two) ele01_db::not_available(elemnt_word(task));
      break;
    case etask::OUTDYN:
      if ((flag1 && *flag1) || (flag2 && *flag2)) ele01_db::not_available(elemnt_word(task));
      break;
    case etask::UPDLON:
    case etask::DUMPIN:
    case etask::RESVPL:
    case etask::WRTPOS:
    case etask::INCDLT:
      ele01_db::not_available(elemnt_word(task));
    default:  // other words
      break;
  }
}

}  // namespace

void elemt1(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* /*dtime*/, double* /*ttime*/,
            int* /*istop*/, ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (!ele01_db::head) return;
  if (task == etask::DELETE) {
    bool found_here = false;
    spot_delete(elsnam, flag2 ? *flag2 : found_here);
    return;
  }
  for (ele01_set* set = ele01_db::head.get(); set; set = set->next.get()) spot_on_set(task, *set, flag1, flag2);
}

}  // namespace vosk
