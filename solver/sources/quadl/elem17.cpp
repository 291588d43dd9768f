// The dispatcher of the QUADL element sets (element type 17).
//
// The tasks that name one set (SEARCH, SURFAC, BOUNDA, SLNODS) do nothing
// when flag2 is already true (an earlier set or type answered); otherwise
// flag2 tells whether the set visited has the name elsnam (trailing blanks
// ignored), and the first that has it is served and ends the walk. Every
// other task runs for every set in list order; a word that is none of the
// tasks does nothing.
#include "quadl/elem17.h"

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "quadl/ele17_db.h"
#include "solag/elem18.h"

namespace vosk {

namespace {

using ele17_db::ele17_set;

bool quadl_named_task(etask t) {
  return t == etask::SEARCH || t == etask::SURFAC || t == etask::BOUNDA || t == etask::SLNODS;
}

void quadl_on_set(etask task, ele17_set& set, int& istop, double* dtime, double ttime, bool out1, bool out2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele17_db::gaus17(set, npo_db::coord, istop, set.gauss, set.angdf, ctrl_db::ntype, set.ngaus, set.stabs);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele17_db::luma17(set, npo_db::emass, outp_db::sumat, set.ngaus, outp_db::iwrit);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele17_db::acvd17(npo_db::ifpre, set);
      break;
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      ele17_db::delt17(set, *dtime, npo_db::coora, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::OUTDYN:
      if (out1 || out2) ele17_db::outd17(out1, out2, outp_db::iwrit, set, ttime);
      break;
    case etask::RESVPL:
      if (set.ngaus == 4)
        ele17_db::resv17(set, ctrl_db::ntype, npo_db::coora, npo_db::resid, istop, ttime, npo_db::coord);
      else
        ele17_db::resv17r(set, ctrl_db::ntype, npo_db::coora, npo_db::resid, istop, ttime, npo_db::coord, set.angdf);
      break;
    case etask::DUMPIN:
      ele17_db::dump17(set);
      break;
    case etask::WRTPOS: {
      int narch = set.narch;
      ele17_db::mase17(set, ctrl_db::ntype, narch);
      set.narch = narch;
      break;
    }
    case etask::UPDLON:
      ele17_db::updl17(set, npo_db::oldlb);
      break;
    default:
      break;
  }
}

}  // namespace

void elem17(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* /*ivect*/, imat** lnod, bool* flag1, bool* flag2,
            std::vector<std::string>* /*strvec*/) {
  if (!ele17_db::head) return;
  if (quadl_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele17_db::head.get(), elsnam, found, true, [&](ele17_set& set) {
      if (task == etask::SURFAC || task == etask::BOUNDA) ele17_db::surf17(set, set.nelem);
      if (task == etask::SLNODS && lnod && *lnod) ele17_db::slnods17(set, **lnod, set.nelem, flag1 && *flag1);
      // SEARCH: the answer is flag2
    });
    return;
  }
  int own = 0;
  int& stop = istop ? *istop : own;
  const bool out1 = flag1 && *flag1, out2 = flag2 && *flag2;
  const double tt = ttime ? *ttime : 0.0;
  for (ele17_set* set = ele17_db::head.get(); set; set = set->next.get()) quadl_on_set(task, *set, stop, dtime, tt, out1, out2);
}

}  // namespace vosk
