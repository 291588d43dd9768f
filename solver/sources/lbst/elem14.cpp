// The dispatcher of the LBST element sets (element type 14).
//
// The task runs for every set in list order, or, for the tasks that
// address one set by name, for the first set whose name equals elsnam: such
// a task returns at once when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched (SNELEM
// leaves it as it was). A word that is none of the tasks below does nothing.
#include "lbst/elem14.h"

#include <string>
#include <vector>

#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"

namespace vosk {

namespace {

using ele14_db::ele14;
using ele14_db::ele14_set;

bool lbst_named_task(etask t) {
  switch (t) {
    case etask::REFINE:
    case etask::SURFAC:
    case etask::SEARCH:
    case etask::SNELEM:
    case etask::SLNODS:
    case etask::SDV2SD:
    case etask::SLSIDE:
    case etask::NODSET:
    case etask::INIGAU:
    case etask::SECDAT:
    case etask::EXPORT:
    case etask::MOVE_SET:
      return true;
    default:
      return false;
  }
}

// Thickness (first real property) of the section at position matno.
double lbst_thickness(int matno) { return mat_dba::psecs(matno).p->rprop(1); }

// THICKN: every node of the set takes the thickness of the first element's
// section; a set later in the walk overwrites shared nodes.
void lbst_nodal_thickness(const ele14_set& set) {
  if (!outp_db::nthick || set.nelem <= 0 || !set.head) return;
  rvec& nthick = *outp_db::nthick;
  const double th = lbst_thickness(set.head->matno);
  const int npoin = ctrl_db::npoin;
  std::vector<char> fresh(std::size_t(npoin) + 1, 1);
  for (int k = 1; k <= set.nelem; ++k) {
    const ele14& e = *set.pelems(k).p;
    for (int i = 1; i <= 3; ++i) {
      const int n = e.lnods(i);
      if (n < 1 || n > npoin || n > nthick.size() || !fresh[std::size_t(n)]) continue;
      fresh[std::size_t(n)] = 0;
      nthick(n) = th;
    }
  }
}

// COMPUTE_INIMINTHICKNESS: once per set, the smallest section thickness of
// its elements.
void lbst_min_thickness(ele14_set& set) {
  if (set.iscomputedinitialminthickness) return;
  set.iscomputedinitialminthickness = true;
  for (int k = 1; k <= set.nelem; ++k) {
    const double th = lbst_thickness(set.pelems(k).p->matno);
    if (th < set.initialminthickness) set.initialminthickness = th;
  }
}

// MOVE_SET: the set's nodes move rigidly by disp along vector (current
// coordinates only).
void lbst_move_set(const ele14_set& set, double disp, const double* vector) {
  ele14_db::nods14(set.nelem, set.head.get(), npo_db::label);
  for (int k = 1; k <= meshmo_db::numpo; ++k) {
    const int n = chnode(meshmo_db::nodset(k));
    if (n == 0) continue;
    for (int j = 1; j <= 3; ++j) npo_db::coora(j, n) += disp * vector[j - 1];
  }
}

// One name-directed task on its set.
void lbst_on_named(etask task, ele14_set& set, int* istop, int* igrav, ivec* ivect, imat** lnod, bool* flag1,
                   double* disp, double* vector) {
  imat* table = lnod ? *lnod : nullptr;
  switch (task) {
    case etask::REFINE: {
      static const imat no_table;
      static const ivec no_positions;
      int newel = igrav ? *igrav : 0;
      ele14_db::mrel14(set.nelem, newel, set.head, set.tail, table ? *table : no_table, ivect ? *ivect : no_positions,
                       outp_db::iwrit, npo_db::coord, npo_db::coora, npo_db::label);
      if (igrav) *igrav = newel;
      set.nelem = newel;
      set.lside = false;
      set.gauss = false;
      set.origl = true;
      ele14_db::updatepelems14(set);
      break;
    }
    case etask::EXPORT:
      ele14_db::expo14(set, flag1 && *flag1, istop ? *istop : 0);
      break;
    case etask::INIGAU:
      ele14_db::inig14(set.head.get(), set.nelem, outp_db::iwrit, set.plstr, set.nonrg);
      break;
    case etask::SURFAC:
      ele14_db::surf14(set);
      break;
    case etask::SNELEM:
      if (igrav) *igrav = set.nelem;
      break;
    case etask::SLNODS:
      if (table) ele14_db::slnods14(set.head.get(), *table, set.nelem);
      break;
    case etask::SDV2SD:
      if (table) ele14_db::sdv2sd14(set.head.get(), *table);
      break;
    case etask::SLSIDE:
      if (table) ele14_db::slside14(set.head.get(), *table);
      break;
    case etask::NODSET:
      ele14_db::nods14(set.nelem, set.head.get(), npo_db::label);
      break;
    case etask::SECDAT:
      if (ivect) ele14_db::secd14(set.head.get(), set.nelem, *ivect);
      break;
    case etask::MOVE_SET:
      if (disp && vector) lbst_move_set(set, *disp, vector);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
void lbst_on_set(etask task, ele14_set& set, int* istop, double* dtime, double* ttime, bool* flag1, bool* flag2) {
  switch (task) {
    case etask::WRTPOS:
      ele14_db::mase14(set.nreqs, set.nelem, set.head.get(), set.ngrqs, set.narch, set.angdf, set.sname, set.locax);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (b1 || b2)
        ele14_db::outd14(b1, b2, set.logst, outp_db::iwrit, set.head.get(), set.nreqs, set.narch, set.ngrqs,
                         ttime ? *ttime : 0.0);
      break;
    }
    case etask::DUMPIN:
      ele14_db::dump14(set);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::RESVPL: {
      int ierr = 0;
      ele14_db::resv14(set, npo_db::iffix, npo_db::coora, npo_db::resid, set.logst, istop ? *istop : ierr,
                       ttime ? *ttime : 0.0, ctrl_db::bottom, ctrl_db::top, npo_db::coorb, npo_db::coort,
                       npo_db::ifact, set.nonrg);
      break;
    }
    case etask::INCDLT:
      if (dtime) {
        double factor = 1.0;
        ele14_db::delt14(set.nelem, set.head.get(), *dtime, npo_db::coora);
        ele14_db::factor14(set.nelem, set.head.get(), factor, npo_db::coora);
        *dtime *= factor;
      }
      break;
    case etask::LUMASS:
      ele14_db::luma14(set.head.get(), npo_db::emass, outp_db::sumat);
      break;
    case etask::SLUMAS:
      ele14_db::slum14(set.nelem, set.head.get(), static_db::smass, npo_db::coora, ctrl_db::dtscal);
      break;
    case etask::GAUSSC: {
      int unused = 0;
      set.slots.layout = 0;  // the hanging sides of this strategy's numbering
      const stop_element at(set.sname, 0);
      ele14_db::gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop ? *istop : unused);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele14_db::acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
      break;
    case etask::UPDLON:
      ele14_db::updl14(set, npo_db::oldlb);
      break;
    case etask::THICKN:
      lbst_nodal_thickness(set);
      break;
    case etask::COMPUTE_INIMINTHICKNESS:
      lbst_min_thickness(set);
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      if (ctrl_db::initialminthickness > set.initialminthickness)
        ctrl_db::initialminthickness = set.initialminthickness;
      break;
    default:  // other words
      break;
  }
}

}  // namespace

void elem14(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, int* igrav, ivec* ivect, imat** lnod, bool* flag1, bool* flag2,
            std::vector<std::string>* /*strvec*/, double* disp, double* vector) {
  if (!ele14_db::head) return;
  if (lbst_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele14_db::head.get(), elsnam, found, task != etask::SNELEM,
                  [&](ele14_set& set) { lbst_on_named(task, set, istop, igrav, ivect, lnod, flag1, disp, vector); });
    return;
  }
  for (ele14_set* set = ele14_db::head.get(); set; set = set->next.get())
    lbst_on_set(task, *set, istop, dtime, ttime, flag1, flag2);
}

}  // namespace vosk
