// The dispatcher of the BST element sets (element type 12).
//
// The tasks that address one set by name act on the first set whose name
// equals elsnam and return at once after it; the answer flag flag2 tells the
// element dispatcher that a set of this type answered, so no further type is
// asked. Every other task runs for every set in list order. A word that is
// none of the tasks below does nothing.
#include "bst/elem12.h"

#include <algorithm>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

// Before an evaluation of the forces: while evaluations store nothing
// (gvar_db::updiv false), the first keeps the element values and
// Gauss-point states and every later one starts again from them, so that
// each adds the increment from the committed geometry coorc to the
// committed state only. An evaluation that stores goes on from the state
// of the last one and ends the keeping. The explicit step stores in every
// evaluation and keeps nothing.
void bst_committed_state(ele12_db::ele12_set& set) {
  if (gvar_db::updiv) {
    set.kept = false;
    return;
  }
  // The state of this evaluation is not stored: the driver must commit it
  // with one more evaluation that stores.
  if (!set.elems.empty()) gvar_db::newiv = true;
  std::size_t n = 0;
  for (const ele12_db::ele12& e : set.elems) n += 12 + std::size_t(e.gausv.size());
  if (!set.kept || set.committed.size() != n) {
    set.committed.resize(n);
    double* p = set.committed.data();
    for (const ele12_db::ele12& e : set.elems) {
      p = std::copy(e.elvar.begin(), e.elvar.end(), p);
      p = std::copy(e.gausv.begin(), e.gausv.end(), p);
    }
    set.kept = true;
    return;
  }
  const double* p = set.committed.data();
  for (ele12_db::ele12& e : set.elems) {
    std::copy(p, p + 12, e.elvar.begin());
    p += 12;
    std::copy(p, p + e.gausv.size(), e.gausv.begin());
    p += e.gausv.size();
  }
}

using ele12_db::ele12_set;

// The tasks that act on the set named elsnam only.
bool name_directed(etask t) {
  switch (t) {
    case etask::REFINE:
    case etask::DELETE:
    case etask::CUTTIN:
    case etask::EORDER:
    case etask::SURFAC:
    case etask::NODSET:
    case etask::SEARCH:
    case etask::SNELEM:
    case etask::SLNODS:
    case etask::SDV2SD:
    case etask::SLSIDE:
    case etask::INIGAU:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

// The arguments of one call, the absent ones standing for their neutral value.
struct call {
  double* dtime;
  double* ttime;
  int* istop;
  int* igrav;
  ivec* ivect;
  imat** lnod;
  bool* flag1;
  bool* flag2;

  bool f1() const { return flag1 && *flag1; }
  bool f2() const { return flag2 && *flag2; }
  double time() const { return ttime ? *ttime : 0.0; }
  // The caller's connectivity table, absent when the caller passed none.
  imat* table() const { return lnod ? *lnod : nullptr; }
};

// "DELETE": a card with DELELE lists elements of the set to delete; any
// other card belongs to the next reader and the whole set goes.
void delete_set(ele12_set*& set) {
  c_input::listen("ELEM12");
  if (!c_input::exists("DELELE")) {
    c_input::backs = true;
    ele12_db::del_ele12(set);
    esets_db::nelms(12) -= 1;
    return;
  }
  ele12_db::dele12(*set, outp_db::iwrit);
  set->lside = false;
}

// One name-directed task on its set.
void named_task(etask task, ele12_set* set, const call& c) {
  const int iwrit = outp_db::iwrit;
  switch (task) {
    case etask::REFINE: {
      static const imat none;
      static const ivec nonev;
      const int newel = c.igrav ? *c.igrav : 0;
      ele12_db::mrel12(*set, newel, c.table() ? *c.table() : none, c.ivect ? *c.ivect : nonev, iwrit);
      set->nelem = newel;
      set->lside = false;
      set->origl = true;
      break;
    }
    case etask::DELETE:
      delete_set(set);
      break;
    case etask::CUTTIN: {
      static const ivec none;
      ele12_db::cutt12(*set, c.ivect ? *c.ivect : none, npo_db::coora, iwrit);
      set->lside = false;
      break;
    }
    case etask::EORDER:
      ele12_db::order12(*set);
      break;
    case etask::SURFAC:
      ele12_db::surf12(*set);
      break;
    case etask::NODSET:
      ele12_db::nods12(*set, npo_db::label);
      break;
    case etask::SEARCH:
      break;
    case etask::SLNODS:
      if (c.table()) ele12_db::slnods12(*set, *c.table());
      break;
    case etask::SDV2SD:
      if (c.table()) ele12_db::sdv2sd12(*set, *c.table());
      break;
    case etask::SLSIDE:
      if (c.table()) ele12_db::slside12(*set, *c.table());
      break;
    case etask::INIGAU:
      ele12_db::inig12(*set, iwrit);
      break;
    case etask::SECDAT:
      if (c.ivect) ele12_db::secd12(*set, *c.ivect);
      break;
    case etask::EXPORT:
      ele12_db::expo12(*set, c.f1(), c.istop ? *c.istop : 0);
      break;
    default:
      break;
  }
}

// The smallest section thickness of the set's elements, from the sections
// at each call (a BST set keeps no thickness of its own).
double bst_min_thickness(const ele12_set& set) {
  double t = ctrl_db::initialminthickness;
  const int n = std::min(set.nelem, int(set.elems.size()));
  // A position that names no section with values (a damaged dump being
  // read) gives no thickness; the readers report the damage.
  for (int k = 1; k <= n; ++k) {
    double tk = t;
    if (ele12_db::sect12_thickness(set.elem(k).matno, tk)) t = std::min(t, tk);
  }
  return t;
}

// One task of every set, on the set.
void set_task(etask task, ele12_set& set, const call& c) {
  switch (task) {
    case etask::LUMASS:
      ele12_db::luma12(set, npo_db::emass, outp_db::sumat);
      break;
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      set.actsdv = 0;
      ele12_db::acvd12(set, npo_db::ifpre);
      break;
    case etask::UPDLON:
      ele12_db::updl12(set, npo_db::oldlb);
      break;
    case etask::OUTDYN:
      if (c.f1() || c.f2()) ele12_db::outd12(set, c.f1(), c.f2(), c.time(), outp_db::iwrit);
      break;
    case etask::RESVPL: {
      int ierr = 0;
      bst_committed_state(set);
      ele12_db::resv12(set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, c.istop ? *c.istop : ierr,
                       c.time(), npo_db::coorb, npo_db::coort, npo_db::ifact, npo_db::coord);
      break;
    }
    case etask::DUMPIN:
      ele12_db::dump12(set);
      break;
    case etask::WRTPOS:
      set.actsdv = 0;
      ele12_db::mase12(set, 0.0);
      break;
    case etask::INCDLT:
      if (c.dtime) ele12_db::stif12(set, *c.dtime, npo_db::coora, npo_db::iffix, outp_db::iwrit);
      break;
    case etask::COMPUTE_INIMINTHICKNESS:  // nothing to keep: the sections hold it
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      ctrl_db::initialminthickness = bst_min_thickness(set);
      break;
    default:  // GAUSSC and every word this type does not answer
      break;
  }
}

}  // namespace

void elem12(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            int* igrav, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (nelms(12) == 0 || ele12_db::sets.empty()) return;
  const call c{dtime, ttime, istop, igrav, ivect, lnod, flag1, flag2};

  if (name_directed(task)) {
    if (c.f2()) return;  // an earlier type has answered
    ele12_set* set = ele12_db::srch_ele12(elsnam);
    if (!set) return;
    if (task == etask::SNELEM) {
      if (igrav) *igrav = set->nelem;
      return;
    }
    if (flag2) *flag2 = true;
    named_task(task, set, c);
    return;
  }

  // Index walk: no task of this kind adds or removes sets.
  for (std::size_t k = 0; k < ele12_db::sets.size(); ++k) set_task(task, *ele12_db::sets[k], c);
}

}  // namespace vosk
