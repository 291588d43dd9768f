// The dispatcher of the SOLID element sets (element type 5).
//
// The tasks that name one set (INIGAU, DELETE, SEARCH, SURFAC, BOUNDA,
// NODSET, SLNODS, EXPORT, SECDAT) return at once when flag2 is already true
// (an earlier set or type answered); otherwise flag2 tells whether the set
// visited has the name elsnam (trailing blanks ignored), and the first that
// has it is served and ends the walk. Every other task runs for every set in
// list order; a word that is none of the tasks does nothing.
#include "solid/elemt5.h"

#include <string>

#include "input/runend.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"
#include "solag/elem18.h"
#include "solid/ele05_db.h"
#include "solid/shape_library.h"

namespace vosk {

namespace {

using ele05_db::ele05_set;

bool solid_named_task(etask t) {
  switch (t) {
    case etask::INIGAU:
    case etask::DELETE:
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::SLNODS:
    case etask::EXPORT:
    case etask::SECDAT:
      return true;
    default:
      return false;
  }
}

// The per-set values every named task starts from.
struct solid_locals {
  std::string elsnam;
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  explicit solid_locals(ele05_set& set) { ele05_db::commv5(1, nelem, nreqs, narch, ngaus, elsnam, set); }
};

// One name-directed task on its set (found with its predecessor anter).
// EXPORT takes the form from flag1 and the task code from the caller's
// istop.
void solid_on_named(etask task, ele05_set* anter, ele05_set* set, int option, ivec* ivect, imat** lnod, bool* flag1) {
  const solid_locals v(*set);
  switch (task) {
    case etask::DELETE:
      ele05_db::del_ele05(ele05_db::head, ele05_db::tail, anter, set);
      esets_db::nelms(5) -= 1;
      break;
    case etask::SURFAC:
    case etask::BOUNDA:
      surf05(set->lnods, v.nelem, 8);
      break;
    case etask::NODSET:
      ele05_db::nods05(ctrl_db::npoin, v.nelem, meshmo_db::numpo, meshmo_db::nodset, set->lnods, npo_db::label);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele05_db::slno05(v.nelem, set->lnods, **lnod, flag1 && *flag1, v.ngaus, set->strsg);
      break;
    case etask::SECDAT:
      if (ivect) ele05_db::secd05(set->matno, v.nelem, *ivect);
      break;
    case etask::INIGAU:
      ele05_db::iniga5(v.nelem, v.ngaus, outp_db::iwrit, set->lnods, set->matno, npo_db::coora, set->weigp, set->shape,
                       set->deriv, set->strsg);
      break;
    case etask::EXPORT:
      ele05_db::expo05(*set, flag1 && *flag1, option);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// UPDLON: every set is relabelled; a set left without elements is deleted,
// lowering the count of SOLID sets, and the walk goes on with the set that
// followed it.
void solid_relabel() {
  ele05_set* anter = nullptr;
  ele05_set* set = ele05_db::head.get();
  while (set) {
    solid_locals v(*set);
    ele05_db::updlo5(v.nelem, set->lnods, npo_db::oldlb, set->matno, set->strsg, set->ngrqs, v.ngaus, v.nreqs);
    if (v.nelem > 0) {
      ele05_db::commv5(0, v.nelem, v.nreqs, v.narch, v.ngaus, v.elsnam, *set);
      anter = set;
      set = set->next.get();
      continue;
    }
    ele05_set *before = anter, *gone = set;
    ele05_db::del_ele05(ele05_db::head, ele05_db::tail, before, gone);
    esets_db::nelms(5) -= 1;
    set = anter ? anter->next.get() : ele05_db::head.get();
  }
}

// The lumped masses: the lumping takes section positions, the codes carry
// the point-wise switch.
void solid_masses(const ele05_set& set) {
  ivec pos(set.nelem);
  for (int e = 1; e <= set.nelem; ++e) pos(e) = set.matno(e) % 1000;
  lumas5(ctrl_db::ndofn, ctrl_db::npoin, set.nelem, set.ngaus, 8, set.lnods, pos, npo_db::coora, npo_db::emass,
         set.weigp, set.shape, set.deriv, outp_db::iwrit, outp_db::sumat);
}

// One task of every set, on the set. The tasks of the step loop take the
// set's own members (no copy of the name per step).
void solid_on_set(etask task, ele05_set& set, int& istop, double* dtime, double ttime, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele05_db::gauss5(set.nelem, set.ngaus, set.lnods, npo_db::coora, set.posgp, set.weigp, set.shape, set.deriv,
                       istop);
      break;
    }
    case etask::RESVPL:
      set.kept.before_evaluation(set.strsg);
      ele05_db::resvp5(npo_db::coorc, npo_db::coora, npo_db::resid, set.strsg, set.weigp, set.deriv, set.lnods,
                       set.matno, set.nelem, set.ngaus, ctrl_db::ndofn, istop, dtime ? *dtime : 0.0, set.slots);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      solid_masses(set);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele05_db::acvdf5(ctrl_db::ndime, set.nelem, npo_db::ifpre, set.lnods);
      break;
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      ele05_db::codelt5(set.nelem, *dtime, set.lnods, set.matno, npo_db::coora, set.btscal, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele05_db::outdy5(b1, b2, set.nelem, set.ngaus, set.ngrqs, set.nreqs, ttime, set.strsg, set.narch,
                         outp_db::iwrit);
      break;
    }
    case etask::DUMPIN:
      ele05_db::dumpi5(set.sname, set.nelem, set.nreqs, set.ngaus, set.narch, set.posgp, set.weigp, set.lnods,
                       set.matno, set.ngrqs, set.shape, set.deriv, set.strsg, set.btscal);
      break;
    case etask::WRTPOS:
      ele05_db::masel5(8, set.ngaus, set.nreqs, set.nelem, set.matno, set.lnods, set.ngrqs, set.sname, set.narch);
      break;
    default:
      break;
  }
}

}  // namespace

void elemt5(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2) {
  if (!ele05_db::head) return;
  if (solid_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    const std::string_view want = trim(elsnam);
    ele05_set* anter = nullptr;
    for (ele05_set* set = ele05_db::head.get(); set; anter = set, set = set->next.get()) {
      if (found) return;
      found = trim(set->sname) == want;
      if (found) {
        solid_on_named(task, anter, set, istop ? *istop : 0, ivect, lnod, flag1);
        return;
      }
    }
    return;
  }
  if (task == etask::UPDLON) {
    solid_relabel();
    return;
  }
  int own = 0;
  int& stop = istop ? *istop : own;
  for (ele05_set* set = ele05_db::head.get(); set; set = set->next.get())
    solid_on_set(task, *set, stop, dtime, ttime ? *ttime : 0.0, flag1, flag2);
}

}  // namespace vosk
