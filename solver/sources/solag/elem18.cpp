// The dispatcher of the SOLAG element sets (element type 18).
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name, for the first set whose name equals elsnam: such a task
// returns at once when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. The set's name, counts and
// Gauss-point count are taken into locals (comm18) at each set visited; a
// local stop code serves the whole call and goes back to istop at its end.
#include "solag/elem18.h"

#include <algorithm>
#include <string>
#include <vector>

#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "remesh/meshmo_db.h"
#include "solag/ele18_db.h"
#include "solag/exchange18.h"
#include "solag/forces18.h"
#include "solag/geometry18.h"
#include "solag/initial18.h"
#include "solag/mass_step18.h"
#include "solag/refinement18.h"
#include "solag/refinementcycle18.h"
#include "solag/results18.h"

namespace vosk {

namespace {

using ele18_db::ele18_set;

// The per-set values every task starts from.
struct solag_locals {
  std::string elsnam;
  int nelem = 0, nreqs = 0, narch = 0, ngaus = 0;
  explicit solag_locals(ele18_set& set) { ele18_db::comm18(1, nelem, nreqs, narch, elsnam, set, ngaus); }
};

bool solag_named_task(etask t) {
  switch (t) {
    case etask::INIGAU:
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::SLNODS:
    case etask::SECDAT:
    case etask::EXPORT:
    case etask::GET_INIMINTHICKNESS:
    case etask::MOVE_SET:
      return true;
    default:
      return false;
  }
}

// A set in the output skip list: left out of the results (OUTDYN, WRTPOS).
bool solag_skipped(const ele18_set& set) { return rf_skip_code(set.sname) == 1; }

// MOVE_SET: the nodes of the set's active elements move by disp along
// vector, in their current coordinates only.
void solag_move_set(const ele18_set& set, double disp, const double* vector) {
  ele18_db::nods18(set);
  for (int k = 1; k <= meshmo_db::numpo; ++k) {
    const int n = chnode(meshmo_db::nodset(k));
    if (n == 0) continue;
    for (int j = 1; j <= 3; ++j) npo_db::coora(j, n) += disp * vector[j - 1];
  }
}

// SLNODS: the connectivity into the caller's table; with reorder the
// elements renumbered for their shortest edge get their node-to-element
// table rebuilt (its local numbers would be stale, and the surfaces would
// match the wrong faces), and their face neighbours found again when the
// set had them.
void solag_connectivity(ele18_set& set, const solag_locals& v, imat* table, bool reorder) {
  if (!table) return;
  ele18_db::slno18(v.nelem, 8, set.head.get(), *table, reorder);
  if (!reorder) return;
  ele18_db::computeinverseconnectivity18(set);
  if (set.iscomputedneighbor) {
    set.iscomputedneighbor = false;
    ele18_db::neigele18(set);
  }
}

// One name-directed task on its set.
// EXPORT takes the form from flag1 and the internal-variable option from
// the caller's istop (option).
void solag_on_named(etask task, ele18_set& set, int option, ivec* ivect, imat** lnod, bool* flag1, double* raux1,
                    double* disp, double* vector) {
  const solag_locals v(set);
  switch (task) {
    case etask::INIGAU:
      ele18_db::inig18(set.head.get(), v.nelem, v.ngaus, outp_db::iwrit, set.plstr, set.gauss);
      if (flag1) *flag1 = set.gauss;
      break;
    case etask::EXPORT:
      ele18_db::expo18(set, flag1 && *flag1, option);
      break;
    case etask::SURFAC:
    case etask::BOUNDA:
      ele18_db::surf18(set);
      break;
    case etask::NODSET:
      ele18_db::nods18(set);
      break;
    case etask::SLNODS:
      solag_connectivity(set, v, lnod ? *lnod : nullptr, flag1 && *flag1);
      break;
    case etask::SECDAT:
      if (ivect) ele18_db::secd18(set.head.get(), set.nelem, *ivect);
      break;
    case etask::GET_INIMINTHICKNESS:
      if (raux1) *raux1 = set.initialminthickness;
      break;
    case etask::MOVE_SET:
      if (disp && vector) solag_move_set(set, *disp, vector);
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// UPDLON: every set is relabelled; a set left with elements gets its
// node-to-element table rebuilt, an emptied one is deleted, lowering the
// count of SOLAG sets, and the walk goes on with the set that followed it
// until as many sets were kept as the count holds.
void solag_relabel() {
  int kept = 0;
  ele18_set* anter = nullptr;
  ele18_set* set = ele18_db::head.get();
  while (set) {
    ele18_db::updl18(*set);
    if (set->nelem != 0) {
      ele18_db::computeinverseconnectivity18(*set);
      ++kept;
      anter = set;
      set = set->next.get();
      continue;
    }
    ele18_set *before = anter, *gone = set;
    ele18_db::del_ele18(ele18_db::head, before, gone);
    esets_db::nelms(18) -= 1;
    if (kept >= esets_db::nelms(18)) return;
    set = anter ? anter->next.get() : ele18_db::head.get();
  }
}

// One task of every set, on the set. The tasks of the step loop take no
// locals (no copy of the name per step).
void solag_on_set(etask task, ele18_set& set, int& istop, double* dtime, double ttime, bool* flag1, bool* flag2,
                  double* raux1) {
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      ele18_db::gaus18(set, istop);
      break;
    }
    case etask::CLOSEF: {
      const solag_locals v(set);
      close1(v.nreqs, v.narch);
      break;
    }
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      ele18_db::luma18(set.head.get(), npo_db::emass, outp_db::sumat, npo_db::coord);
      break;
    }
    case etask::SLUMAS: {
      const stop_element at(set.sname, 0);
      const solag_sms sms = elem18_sms(set.sname);
      ele18_db::slum18(set.nelem, set.head.get(), static_db::smass, npo_db::coora, ctrl_db::dtscal, set.btscal,
                       sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ele18_db::acvd18(npo_db::ifpre, set.head.get(), rf_skip_code(set.sname), npo_db::skipnodes);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (!solag_skipped(set) && (b1 || b2)) ele18_db::outd18(set, b1, b2, outp_db::iwrit, ttime);
      break;
    }
    case etask::OUTPUTVARIABLES:
      ele18_db::outputvariables18(set);
      break;
    case etask::TESTER:
      ele18_db::test18(set);
      break;
    case etask::DUMPIN:
      ele18_db::dump18(set);
      break;
    case etask::THICKN:
      break;
    case etask::COMPUTE_INIMINTHICKNESS:
      // once per set: the stacks are those of the input mesh
      if (!set.iscomputedinitialminthickness) {
        set.initialminthickness = ele18_db::computeiniminthickness18(set);
        set.iscomputedinitialminthickness = true;
      }
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      ctrl_db::initialminthickness = std::min(ctrl_db::initialminthickness, set.initialminthickness);
      break;
    case etask::GET_MAX_LENGTH_THICKNESS_RATIO:
      if (raux1) *raux1 = std::max(*raux1, set.initialmaxlengththicknessratio);
      break;
    case etask::RESVPL:
      ele18_db::resv18(set, istop, ttime);
      break;
    case etask::WRTPOS:
      if (!solag_skipped(set)) ele18_db::mase18(set);
      break;
    case etask::INCDLT: {
      if (!dtime) break;
      const solag_sms sms = elem18_sms(set.sname);
      ele18_db::delt18(set.nelem, set.head.get(), *dtime, npo_db::coora, set.btscal, sms.sms, sms.alp, sms.thl);
      break;
    }
    case etask::NEIGELE:
      ele18_db::neigele18(set);
      break;
    case etask::AUTOREFINEMENT_CHECK:
      // The set remembers its answer for the refinement; any set that asks
      // for one makes the task's answer true.
      set.refine = ele18_db::checkrefinement18(set, false);
      if (set.refine && flag1) *flag1 = true;
      break;
    case etask::AUTOREFINEMENT_ELEMENTS_REFLENGTH:
      ele18_db::reflength18(set);
      break;
    case etask::AUTOREFINEMENT_ELEMENTS_REFLEVEL:
      ele18_db::reflevel18(set);
      break;
    case etask::AUTOREFINEMENT_NODES_REFLEVEL:
      ele18_db::reflevelonnodes18(set);
      break;
    case etask::AUTOREFINEMENT_REFINE:
      // Only the sets that the last check marked; their initial Gauss-point
      // geometry is computed again for the children.
      if (!set.refine) break;
      ele18_db::autorefinement18(set);
      set.gauss = false;
      if (flag1) *flag1 = true;
      break;
    case etask::AUTOREFINEMENT_INITIAL_COMPUTATION:
      ele18_db::initialcomputation18(set);
      break;
    default:  // other words
      break;
  }
}

}  // namespace

solag_sms elem18_sms(std::string_view sname) {
  solag_sms out;
  if (!sms_db::selective_mass_scaling) return out;
  const std::string_view want = trim(sname);
  const int n = std::min({sms_db::sms_ns, int(sms_db::sms_name.size()), int(sms_db::sms_alp.size()),
                          int(sms_db::sms_thl.size())});
  for (int i = 1; i <= n; ++i)
    if (trim(sms_db::sms_name[std::size_t(i - 1)]) == want) {
      out.sms = true;
      out.alp = sms_db::sms_alp(i);
      out.thl = sms_db::sms_thl(i);
      break;
    }
  return out;
}

void elem18(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/,
            double* raux1, double* disp, double* vector) {
  if (!ele18_db::head) return;
  int stop = istop ? *istop : 0;
  if (solag_named_task(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    rf_named_walk(ele18_db::head.get(), elsnam, found, true, [&](ele18_set& set) {
      solag_on_named(task, set, stop, ivect, lnod, flag1, raux1, disp, vector);
    });
  } else if (task == etask::UPDLON) {
    solag_relabel();
  } else {
    for (ele18_set* set = ele18_db::head.get(); set; set = set->next.get())
      solag_on_set(task, *set, stop, dtime, ttime ? *ttime : 0.0, flag1, flag2, raux1);
  }
  if (istop) *istop = stop;
}

}  // namespace vosk
