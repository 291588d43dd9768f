// The dispatcher of the eight-node solid-shell sets, SSOLAG (element type
// 23) and its thermal twin TSSOLA (type 28), written once; the TSOLAG
// hexahedron sets (type 27) use it too.
//
// The task runs for every set in list order, or, for the tasks that address
// one set by name, for the first set whose name equals elsnam: such a task
// does nothing when flag2 is already true (an earlier set or type
// answered), and flag2 tells the caller whether a set matched. A word that
// is none of the tasks below does nothing. A task of the family whose
// operation is not part of the program yet stops the run when it reaches a
// set, so that no run goes on without what the task should have done.
//
// Beside the members of solid_shell_sets.h a family F gives:
//   dispatcher_name            the dispatcher in its stops ("ELEM23")
//   table_name                 the type's name in the element-type table ("SSOLAG", "TSSOLA")
//   thermal                    the family carries temperatures (TLMASS, TRESID, TINCDT)
//   geometry(set, istop)       GAUSSC on a set whose geometry is not computed
//   activate(set)              NEW, NSTRA1, NSTRA2
//   surface(set), nodes(set), connectivity(set, lnods), sections(set, secs), relabel(set)
//                              SURFAC/BOUNDA, NODSET, SLNODS, SECDAT, UPDLON
// and may give:
//   thickness_tasks            false: the family answers none of the tasks of
//                              the initial minimum thickness (TSOLAG)
//   connectivity(set, lnods, reorder)  SLNODS with flag1 as the reordering switch
//   forces(set, istop, ttime)  RESVPL
//   step(set, dtime)           INCDLT
//   masses(set)                LUMASS
//   pseudo_masses(set)         SLUMAS
//   capacities(set)            TLMASS
//   heat_residual(set, istop)  TRESID
//   heat_step(set, dtime)      TINCDT
//   write_mesh(set)            WRTPOS
//   write_output(set, b1, b2, iwrit, ttime)  OUTDYN (b1 history, b2 results due)
//   dump(set)                  DUMPIN
//   export_elements(set, ascii, itask)  EXPORT (flag1 the card form, istop itask)
// (a thermal family without one of TLMASS, TRESID, TINCDT stops at that
// task; any family without one of the last four stops at it).
// A set in the output skip list (SKIP_NAMES) is left out of the output
// tasks WRTPOS and OUTDYN.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "auxil/farray.h"
#include "input/runend.h"
#include "lbst/rf_set_tasks.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::solid_shell {

// Whether the family answers THICKN and the tasks of the initial minimum
// thickness.
template <class F>
constexpr bool thickness_tasks() {
  if constexpr (requires { F::thickness_tasks; })
    return F::thickness_tasks;
  else
    return true;
}

template <class F>
bool named_task(etask t) {
  if (t == etask::GET_INIMINTHICKNESS) return thickness_tasks<F>();
  switch (t) {
    case etask::SEARCH:
    case etask::SURFAC:
    case etask::BOUNDA:
    case etask::NODSET:
    case etask::SLNODS:
    case etask::SECDAT:
    case etask::EXPORT:
      return true;
    default:
      return false;
  }
}

template <class F>
[[noreturn]] void task_not_available(etask task) {
  runen3(std::string(F::dispatcher_name) + ": TASK " + std::string(elemnt_word(task)) + " OF " +
         std::string(F::table_name) + " SETS IS NOT AVAILABLE");
}

// One name-directed task on its set.
template <class F>
void on_named(etask task, typename F::set& set, ivec* ivect, imat** lnod, bool* flag1, double* raux1, int itask) {
  using S = typename F::set;
  switch (task) {
    case etask::SURFAC:
    case etask::BOUNDA:
      F::surface(set);
      break;
    case etask::NODSET:
      F::nodes(set);
      break;
    case etask::SLNODS:
      if (!lnod || !*lnod) break;
      if constexpr (requires(S& s, imat& l) { F::connectivity(s, l, true); })
        F::connectivity(set, **lnod, flag1 && *flag1);
      else
        F::connectivity(set, **lnod);
      break;
    case etask::SECDAT:
      if (ivect) F::sections(set, *ivect);
      break;
    case etask::EXPORT:
      if constexpr (requires(const S& s) { F::export_elements(s, true, 0); })
        F::export_elements(set, flag1 && *flag1, itask);
      else
        task_not_available<F>(task);
      break;
    case etask::GET_INIMINTHICKNESS:
      if constexpr (thickness_tasks<F>())
        if (raux1) *raux1 = set.initialminthickness;
      break;
    default:  // SEARCH: the answer is flag2
      break;
  }
}

// One task of every set, on the set.
template <class F>
void on_set(etask task, typename F::set& set, int& istop, double* dtime, double ttime, bool* flag1, bool* flag2) {
  using S = typename F::set;
  const bool skipped = rf_skip_code(set.sname) == 1;
  switch (task) {
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      // Once per set, from the initial coordinates; elements appended to
      // the set later are the only ones computed again.
      if (!set.gauss) {
        F::geometry(set, istop);
        set.gauss = true;
      }
      break;
    }
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      // A family without its lumped masses adds none: a data check lists
      // the total mass without them, and an analysis stops at its first
      // internal forces.
      if constexpr (requires(S& s) { F::masses(s); }) F::masses(set);
      break;
    }
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      F::activate(set);
      break;
    case etask::UPDLON:
      F::relabel(set);
      break;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (skipped || !(b1 || b2)) break;
      if constexpr (requires(const S& s) { F::write_output(s, true, true, 0, 0.0); })
        F::write_output(set, b1, b2, outp_db::iwrit, ttime);
      else
        task_not_available<F>(task);
      break;
    }
    case etask::THICKN:
    case etask::COMPUTE_INIMINTHICKNESS:
      break;
    case etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS:
      if constexpr (thickness_tasks<F>())
        ctrl_db::initialminthickness = std::min(ctrl_db::initialminthickness, set.initialminthickness);
      break;
    case etask::RESVPL:
      if constexpr (requires(S& s, int& i) { F::forces(s, i, 0.0); })
        F::forces(set, istop, ttime);
      else
        task_not_available<F>(task);
      break;
    case etask::INCDLT:
      if constexpr (requires(S& s, double& d) { F::step(s, d); }) {
        if (dtime) F::step(set, *dtime);
      } else {
        task_not_available<F>(task);
      }
      break;
    case etask::WRTPOS:
      if (skipped) break;
      if constexpr (requires(S& s) { F::write_mesh(s); })
        F::write_mesh(set);
      else
        task_not_available<F>(task);
      break;
    case etask::DUMPIN:
      if constexpr (requires(const S& s) { F::dump(s); })
        F::dump(set);
      else
        task_not_available<F>(task);
      break;
    case etask::SLUMAS: {
      const stop_element at(set.sname, 0);
      if constexpr (requires(S& s) { F::pseudo_masses(s); })
        F::pseudo_masses(set);
      else if (!F::thermal)
        task_not_available<F>(task);
      break;
    }
    case etask::TLMASS:
      if constexpr (requires(S& s) { F::capacities(s); })
        F::capacities(set);
      else if (F::thermal)
        task_not_available<F>(task);
      break;
    case etask::TRESID:
      if constexpr (requires(S& s, int& i) { F::heat_residual(s, i); })
        F::heat_residual(set, istop);
      else if (F::thermal)
        task_not_available<F>(task);
      break;
    case etask::TINCDT:
      if constexpr (requires(S& s, double& d) { F::heat_step(s, d); }) {
        if (dtime) F::heat_step(set, *dtime);
      } else if (F::thermal) {
        task_not_available<F>(task);
      }
      break;
    default:  // other words
      break;
  }
}

// The dispatcher of the family. No status is kept between calls: istop is
// the caller's, passed to the operations that report errors.
template <class F>
void dispatch(etask task, std::string_view elsnam, double* dtime, double* ttime, int* istop, ivec* ivect, imat** lnod,
              bool* flag1, bool* flag2, double* raux1) {
  using S = typename F::set;
  if (!F::sets()) return;
  if (named_task<F>(task)) {
    bool found_here = false;
    bool& found = flag2 ? *flag2 : found_here;
    const int itask = istop ? *istop : 0;
    rf_named_walk(F::sets().get(), elsnam, found, true,
                  [&](S& set) { on_named<F>(task, set, ivect, lnod, flag1, raux1, itask); });
    return;
  }
  int stop = istop ? *istop : 0;
  const double time = ttime ? *ttime : 0.0;
  for (S* set = F::sets().get(); set; set = set->next.get()) on_set<F>(task, *set, stop, dtime, time, flag1, flag2);
  if (istop) *istop = stop;
  if (task == etask::UPDLON) drop_empty_sets<F>(esets_db::nelms(F::type));
}

}  // namespace vosk::solid_shell
