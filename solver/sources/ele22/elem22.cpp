// The HEAT3 task dispatcher: each task for every set in input order.
#include "ele22/elem22.h"

#include "ele22/ele22_db.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "solid/shape_library.h"

namespace vosk {

// Walks the HEAT3 set list once per call and hands each set, with the nodal arrays of npo_db, to
// the routine for the task. Inside the switch a break goes on to the next set, while a return ends
// the walk. Optional pointers may be null where the task tests them.
void elem22(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* /*flag1*/, bool* flag2) {
  using namespace ele22_db;
  for (ele22_set* s = head.get(); s; s = s->next.get()) {
    switch (task) {
      case etask::GAUSSC: {
        int own = 0;
        const stop_element at(s->sname, 0);
        // Without istop the stop flag lands in own and is dropped.
        gaus22(*s, npo_db::coora, istop ? *istop : own);
        break;
      }
      case etask::TLMASS:
        luma22(*s, npo_db::coora, npo_db::iftmp, npo_db::tmass);
        break;
      case etask::TRESID:
        heat22(*s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, ttime ? *ttime : 0.0);
        break;
      case etask::TINCDT:
        // One dtime passes through the sets in turn: 0.5 with set limits 0.2 and 0.3 ends at 0.2.
        if (dtime) code22(*s, npo_db::coora, *dtime);
        break;
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        acvd22(s->nelem, s->nnode, s->lnods);
        break;
      case etask::WRTPOS:
        mase22(s->nnode, s->nelem, s->matno, s->lnods, s->sname);
        break;
      case etask::LUMASS:
        lmas22(*s, npo_db::coora);
        break;
      case etask::DUMPIN:
        dump22(*s);
        break;
      case etask::SURFAC: {
        // A flag2 already true means the named set was found, so no surface is taken twice;
        // without a match it stays false.
        if (flag2 && *flag2) return;
        if (trim(elsnam) != trim(s->sname)) break;
        if (flag2) *flag2 = true;
        surf05(s->lnods, s->nelem, s->nnode);
        return;
      }
      case etask::UPDLON:
        updl22(s->nelem, s->nnode, s->lnods, npo_db::oldlb);
        break;
      default:
        return;  // HEAT3 answers no other task
    }
  }
}

}  // namespace vosk
