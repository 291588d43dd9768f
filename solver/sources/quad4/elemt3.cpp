// The dispatcher of the QUAD4 element sets (element type 3).
//
// The tasks that name one set (INIGAU, DELETE, SEARCH, CUTTIN, SURFAC,
// BOUNDA, SLNODS, SMOOTH, NODSET, INTVAR, REALLO, EXPORT, SECDAT) do nothing
// when flag2 is already true (an earlier set or type answered); otherwise
// flag2 tells whether the set visited has the name elsnam (trailing blanks
// ignored), and the first that has it is served and ends the walk. Every
// other task runs for every set in list order; a word that is none of the
// tasks does nothing.
#include "quad4/elemt3.h"

#include <string>

#include "auxil/surf03.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "quad4/ele03_db.h"
#include "remesh/meshmo_db.h"
#include "solag/elem18.h"

namespace vosk {

namespace {

using ele03_db::ele03_set;

bool quad4_named_task(etask t) {
  switch (t) {
    case etask::INIGAU:
    case etask::DELETE:
    case etask::SEARCH:
    case etask::CUTTIN:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::SLNODS:
    case etask::SMOOTH:
    case etask::NODSET:
    case etask::INTVAR:
    case etask::REALLO:
    case etask::EXPORT:
    case etask::SECDAT:
      return true;
    default:
      return false;
  }
}

// One name-directed task on its set. EXPORT takes the form from flag1 and
// the pass from the caller's istop; SMOOTH reports through istop.
void quad4_on_named(etask task, ele03_set& set, ivec* ivect, imat** lnod, bool* flag1, int& istop) {
  switch (task) {
    case etask::EXPORT:
      ele03_db::expo03(set, flag1 && *flag1, istop, ctrl_db::ntype);
      break;
    case etask::INIGAU:
      ele03_db::iniga3(set.nelem, set.ngaus, outp_db::iwrit, ctrl_db::ntype, set.lnods, set.matno, npo_db::coora,
                       set.weigp, set.shape, set.deriv, set.strsg);
      break;
    case etask::DELETE: {
      ele03_set* anter = nullptr;
      ele03_set* posic = nullptr;
      bool found = false;
      ele03_db::srch_ele03(ele03_db::head, anter, posic, set.sname, found);
      ele03_db::del_ele03(ele03_db::head, ele03_db::tail, anter, posic);
      esets_db::nelms(3) -= 1;
      break;
    }
    case etask::SURFAC:
    case etask::BOUNDA:
      surf03(set.lnods, 4, set.nelem);
      break;
    case etask::INTVAR:
      ele03_db::intvar3(set.nelem, set.ngaus, set.strsg);
      break;
    case etask::NODSET:
      ele03_db::nods03(ctrl_db::npoin, set.nelem, set.lnods, npo_db::label);
      break;
    case etask::SLNODS:
      if (lnod && *lnod) ele03_db::slnods03(set, **lnod, flag1 && *flag1);
      break;
    case etask::SECDAT:
      if (ivect) ele03_db::secd03(set.matno, set.nelem, *ivect);
      break;
    case etask::SMOOTH:
      ele03_db::smth03(npo_db::coora, meshmo_db::strnd, set.strsg, set.weigp, set.shape, set.deriv, set.lnods,
                       set.nelem, set.ngaus, ctrl_db::npoin, istop);
      break;
    case etask::REALLO:
      // the new elements hold labels until the next UPDLON; hourglass
      // displacements kept apart belonged to the old elements
      set.nelem = meshmo_db::ne_new;
      ele03_db::real03(set.nelem, set.ngaus, meshmo_db::maxnn, meshmo_db::l_new, set.lnods, set.matno, set.strsg,
                       outp_db::iwrit, meshmo_db::sg_new);
      set.hgacc.deallocate();
      // Rows 12 and 13 of a one-point set hold the hourglass displacements
      // of its old elements, signed by their node order: smoothed onto the
      // new elements they would push the new nodes apart. The new elements
      // start without them, as the ones kept apart do.
      if (set.ngaus == 1 && set.nelem > 0 && set.matno(1) % 1000 > 0) {
        const mat_dba::section& sec = ele03_db::section_at3(set.matno(1) % 1000, "REALLO03");
        if (!(sec.mtbas && ele03_db::hg_apart3(*sec.mtbas)))
          for (int e = 1; e <= set.nelem; ++e) set.strsg(12, e) = set.strsg(13, e) = 0.0;
      }
      set.origl = true;
      // a requested point beyond the new mesh's points is requested as 0
      for (int k = 1; k <= set.nreqs && k <= set.ngrqs.size(); ++k)
        if (set.ngrqs(k) > set.nelem * set.ngaus * set.ngaus) set.ngrqs(k) = 0;
      break;
    case etask::CUTTIN:
      ele03_db::cutt03(npo_db::coord, npo_db::coora, set, ctrl_db::npoin);
      break;
    case etask::SEARCH:  // the answer is flag2
    default:
      break;
  }
}

// One task of every set, on the set.
void quad4_on_set(etask task, ele03_set& set, int& istop, double* dtime, double ttime, bool recompute, bool out1,
                  bool out2) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele03_db::gauss3(set.nelem, set.ngaus, set.lnods, npo_db::coord, set.posgp, set.weigp, set.shape, set.deriv,
                       recompute, ctrl_db::ntype, set.strsg, istop);
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele03_db::lumas3(ctrl_db::npoin, ctrl_db::ndofn, set.nelem, ctrl_db::ntype, set.ngaus, set.lnods, set.matno,
                       npo_db::coord, npo_db::emass, set.posgp, set.weigp, set.shape, set.deriv, outp_db::iwrit,
                       outp_db::sumat);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele03_db::acvdf3(set.nelem, npo_db::ifpre, set.lnods);
      break;
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      ele03_db::codelt3(set.nelem, *dtime, set.lnods, set.matno, npo_db::coora, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::OUTDYN:
      if (out1 || out2)
        ele03_db::outdy3(out1, out2, set.nelem, set.ngaus, set.ngrqs, set.nreqs, ctrl_db::ntype, ttime, set.strsg,
                         set.narch, outp_db::iwrit);
      break;
    case etask::RESVPL: {
      const double dt = dtime ? *dtime : 0.0;
      if (set.ngaus == 1) ele03_db::hgacc3(set);
      set.kept.before_evaluation(set.strsg, &set.hgacc);
      if (set.ngaus == 1) {
        ele03_db::resvp3r(npo_db::coora, npo_db::resid, set.strsg, npo_db::coorc, set.stabs, set.lnods, set.matno,
                          set.nelem, ctrl_db::ntype, istop, dt, set.hgacc, set.slots);
      } else {
        ele03_db::resvp3(npo_db::coora, npo_db::resid, set.strsg, npo_db::coorc, set.weigp, set.shape, set.deriv,
                         set.lnods, set.matno, set.nelem, set.ngaus, ctrl_db::ntype, istop, dt, set.slots);
      }
      break;
    }
    case etask::DUMPIN:
      ele03_db::dumpi3(set.sname, set.nelem, set.nreqs, set.ngaus, set.narch, set.posgp, set.weigp, set.lnods,
                       set.matno, set.ngrqs, set.shape, set.deriv, set.strsg, set.stabs, set.hgacc);
      break;
    case etask::WRTPOS: {
      int narch = set.narch;
      ele03_db::masel3(ctrl_db::ntype, set.ngaus, set.nreqs, set.nelem, set.matno, set.lnods, set.ngrqs, narch,
                       set.sname);
      set.narch = narch;
      break;
    }
    case etask::UPDLON:
      ele03_db::updlo3(set, npo_db::oldlb);
      break;
    default:
      break;
  }
}

}  // namespace

void elemt3(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2) {
  if (!ele03_db::head) return;
  if (quad4_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    int own = 0;
    int& stop = istop ? *istop : own;
    rf_named_walk(ele03_db::head.get(), elsnam, found, true,
                  [&](ele03_set& set) { quad4_on_named(task, set, ivect, lnod, flag1, stop); });
    return;
  }
  int own = 0;
  int& stop = istop ? *istop : own;
  const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
  const bool recompute = !flag1 || *flag1;
  for (ele03_set* set = ele03_db::head.get(); set; set = set->next.get())
    quad4_on_set(task, *set, stop, dtime, ttime ? *ttime : 0.0, recompute, b1, b2);
}

}  // namespace vosk
