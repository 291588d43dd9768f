// The HEAT2 task dispatcher: each task for every set in input order. HEAT2
// has no mechanical stiffness or mass: it answers no RESVPL, INCDLT or
// LUMASS; its mesh records are those of the HEAT3 sets.
#include "ele21/elem21.h"

#include "ele21/ele21_db.h"
#include "ele22/ele22_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

void elem21(etask task, const ivec& /*nelms*/, std::string_view /*elsnam*/, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* /*flag1*/, bool* /*flag2*/) {
  using namespace ele21_db;
  for (ele21_set* s = head.get(); s; s = s->next.get()) {
    switch (task) {
      case etask::GAUSSC: {
        int own = 0;
        const stop_element at(s->sname, 0);
        gaus21(*s, npo_db::coora, ctrl_db::ntype, istop ? *istop : own);
        break;
      }
      case etask::TLMASS:
        luma21(*s, ctrl_db::ntype, npo_db::coora, npo_db::iftmp, npo_db::tmass);
        break;
      case etask::TRESID:
        heat21(*s, ctrl_db::ntype, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, ttime ? *ttime : 0.0);
        break;
      case etask::TINCDT:
        if (dtime) code21(*s, ctrl_db::ntype, npo_db::coora, ctrl_db::ndime, *dtime);
        break;
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        acvd21(s->nelem, s->nnode, s->lnods);
        break;
      case etask::WRTPOS:
        ele22_db::mase22(s->nnode, s->nelem, s->matno, s->lnods, s->sname);
        break;
      case etask::UPDLON:
        updl21(s->nelem, s->nnode, s->lnods, npo_db::oldlb);
        break;
      case etask::DUMPIN:
        dump21(*s);
        break;
      default:
        return;  // HEAT2 answers no other task
    }
  }
}

}  // namespace vosk
