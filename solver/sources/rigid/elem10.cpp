// The dispatcher of the RIGID element sets (element type 10).
//
// Every task runs for every set in list order, except DELETE and SURFAC,
// which act on the first set whose name equals elsnam: they do nothing when
// flag2 is already true (an earlier type answered), and flag2 tells the
// caller whether a set matched. RIGID sets have no internal forces and no
// critical time step of the mechanics (a heat set bounds the heat step,
// TINCDT); a word that is none of the tasks below does nothing.
#include "rigid/elem10.h"

#include <string>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "rigid/ele10_db.h"

namespace vosk {

namespace {

// One task of every set, on the set.
void rigid_on_set(etask task, ele10_set& s, double* dtime, int* istop) {
  using namespace ele10_db;
  switch (task) {
    case etask::GAUSSC:
      if (s.heat) {
        int own = 0;
        gaus10(s.nelem, s.ntype, s.ngaus, s.nnode, s.lnods, npo_db::coord, s.cartd, s.dvolu, s.shape,
               istop ? *istop : own);
      }
      break;
    case etask::LUMASS:
      if (s.nmast == 0) break;
      if (s.ntype != 0)
        luma10(s.nelem, s.ntype, ctrl_db::ndime, s.nnode, s.lnods, s.matno, npo_db::coord, npo_db::emass,
               outp_db::iwrit, outp_db::sumat, s.tmass);
      else if (s.tmass != 0.0)
        luma10p(ctrl_db::ndime, s.nnode, s.lnods, npo_db::emass, outp_db::sumat, s.tmass);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      acvd10(s.nnode, ctrl_db::ndime, s.nelem, kinc_db::ndumn, s.lnods, s.nmast, ctrl_db::ndofn, npo_db::ifpre,
             s.heat);
      break;
    case etask::RIGBDY:
      if (s.nmast == 0) break;
      if (s.ntype == 0) {
        const master_arm arm{s.marm_known, s.marm};
        rigbdy(s.nmast, s.nnode > 0 ? s.lnods.ptr(1, 1) : nullptr, s.nnode, &arm);
      } else {
        rigb10(s.nelem, s.lnods, s.nmast, s.nnode);
      }
      break;
    case etask::UPDLON:
      updl10(s, npo_db::oldlb);
      break;
    case etask::DUMPIN:
      dump10(s.sname, s.nelem, s.nnode, s.rbnod, s.nmast, s.ntype, s.lnods, s.matno, s.tmass, s.heat, s.ngaus,
             s.shape, s.cartd, s.dvolu, &s);
      break;
    case etask::WRTPOS:
      mase10(s.nnode, s.nelem, s.matno, s.lnods, s.sname, s.ntype, s.nmast);
      break;
    case etask::TLMASS:
      if (s.heat)
        tlma10(s.nelem, s.ntype, ctrl_db::ndime, s.nnode, s.ngaus, s.lnods, s.dvolu, s.shape, s.matno,
               npo_db::tmass, npo_db::iftmp);
      break;
    case etask::TRESID:
      if (s.heat)
        tres10(s.ngaus, s.nnode, s.nelem, ctrl_db::ndime, s.ntype, s.matno, s.lnods, s.shape, s.cartd, s.dvolu,
               npo_db::tresi, s.hslots);
      break;
    case etask::TINCDT:
      if (s.heat && dtime)
        code10(s.nelem, s.nnode, ctrl_db::ndime, s.ntype, s.ngaus, s.lnods, s.matno, s.shape, s.cartd, s.dvolu,
               *dtime, npo_db::coord);
      break;
    default:  // every word this type does not answer
      break;
  }
}

}  // namespace

void elem10(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* /*ttime*/,
            int* istop, ivec* /*ivect*/, bool* /*flag1*/, bool* flag2) {
  using namespace ele10_db;
  if (!head) return;
  if (task == etask::DELETE || task == etask::SURFAC) {
    bool own = false;
    bool& found = flag2 ? *flag2 : own;
    rf_named_walk(head.get(), elsnam, found, true, [&](ele10_set& s) {
      if (task == etask::SURFAC) {
        surf10(s.lnods, s.nelem, s.nnode, ctrl_db::ndime, s.ntype);
        return;
      }
      ele10_set* anter = nullptr;
      ele10_set* posic = nullptr;
      bool hit = false;
      srch_ele10(head, anter, posic, s.sname, hit);
      del_ele10(head, tail, anter, posic);
      esets_db::nelms(10) -= 1;
    });
    return;
  }
  for (ele10_set* s = head.get(); s; s = s->next.get()) rigid_on_set(task, *s, dtime, istop);
}

}  // namespace vosk
