// The element tasks of the two plane triangle families (elem20, elem19):
// each set in list order, or for a task that names a set the first set of
// that name only (flag2 the found flag: nothing when it is already true).
// The tasks whose operations are not part of the program yet stop the run
// when they reach a set.
#pragma once

#include <string>
#include <string_view>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "solag/elem18.h"
#include "tr2d/tri2d_families.h"
#include "tr2d/resv20.h"
#include "tr2d/tri2d_mass.h"
#include "tr2d/tri2d_remesh_tasks.h"
#include "tr2d/tri2d_output.h"
#include "ttr2d/therm19.h"

namespace vosk::tri2d {

template <class F>
[[noreturn]] void not_available(etask task) {
  runen3("ELEM" + std::to_string(F::type) + ": TASK " + std::string(elemnt_word(task)) + " OF " + F::type_name +
         " SETS IS NOT AVAILABLE");
}

template <class F>
bool named_task(etask t) {
  switch (t) {
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::SLNODS:
    case etask::SMOOTH:
    case etask::NODSET:
    case etask::INTVAR:
    case etask::REALLO:
    case etask::ELMDIS:
      return true;
    case etask::SECDAT:
    case etask::EXPORT:
      return F::secdat_export;
    case etask::INIGAU:
      return F::type == 20;
    default:
      return false;
  }
}

// EXPORT takes the form from flag1 (ascii) and the pass from the caller's
// istop (option); SLNODS the caller's table lnod and its reorder request
// flag1.
template <class F>
void on_named(etask task, typename F::set& set, ivec* ivect, int option, bool ascii, imat** lnod, bool* flag1) {
  switch (task) {
    case etask::SEARCH:  // the answer is flag2
      break;
    case etask::SECDAT:
      if (ivect) sections(set, *ivect);
      break;
    case etask::EXPORT:
      if constexpr (F::type == 20)
        ele20_db::expo20(set, ascii, option);
      else
        not_available<F>(task);
      break;
    case etask::INIGAU:
      if constexpr (F::type == 20) ele20_db::inig20(set, outp_db::iwrit);
      break;
    default:
      if (!remesh_named<F>(task, set, lnod, flag1)) not_available<F>(task);
  }
}

template <class F>
void on_set(etask task, typename F::set& set, int& istop, double* dtime, double ttime, bool b1, bool b2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      gaus(F::kernels, set.elems, npo_db::coord, istop, set.gauss, set.angdf, ctrl_db::ntype);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      activate<F>(set, npo_db::ifpre);
      distortion(F::kernels, set.elems, set.eside, npo_db::coord, false);
      break;
    case etask::UPDLON:
      renumber(set, npo_db::oldlb);
      break;
    case etask::OUTDYN:
      if (b1 || b2) outd(F::kernels, b1, b2, outp_db::iwrit, set, ttime);
      break;
    case etask::WRTPOS: {
      int narch = set.narch;
      mase(F::kernels, ctrl_db::ntype, set, narch);
      set.narch = narch;
      break;
    }
    case etask::DUMPIN:
      dump(F::kernels, set);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      luma(set.elems, npo_db::emass, outp_db::sumat, ctrl_db::ntype, npo_db::coord);
      break;
    }
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      delt(F::kernels, set.nelem, set.elems, *dtime, npo_db::coora, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::RESVPL:
      if constexpr (F::type == 20)
        ele20_db::resv20(set, istop, ttime);
      else
        ele19_db::resv19(set, istop);
      break;
    case etask::TLMASS:
      if constexpr (F::type == 19) ele19_db::tlma19(set, npo_db::tmass, npo_db::iftmp, ctrl_db::ntype, npo_db::coord);
      break;
    case etask::TRESID:
      if constexpr (F::type == 19) ele19_db::tres19(set, npo_db::coora, npo_db::tresi);
      break;
    case etask::TINCDT:
      if constexpr (F::type == 19)
        if (dtime) ele19_db::tdel19(set, *dtime, npo_db::coora);
      break;
    default:
      break;
  }
}

template <class F>
void dispatch(etask task, std::string_view elsnam, double* dtime, double* ttime, int* istop, ivec* ivect,
              bool* flag1, bool* flag2, imat** lnod = nullptr) {
  if (!F::head()) return;
  if (named_task<F>(task)) {
    bool here = false;
    bool& found = flag2 ? *flag2 : here;
    const int option = istop ? *istop : 0;
    const bool ascii = flag1 && *flag1;
    rf_named_walk(F::head().get(), elsnam, found, true,
                  [&](typename F::set& s) { on_named<F>(task, s, ivect, option, ascii, lnod, flag1); });
    return;
  }
  int own = 0;
  int& stop = istop ? *istop : own;
  const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
  for (typename F::set* s = F::head().get(); s; s = s->next.get())
    on_set<F>(task, *s, stop, dtime, ttime ? *ttime : 0.0, b1, b2);
}

}  // namespace vosk::tri2d
