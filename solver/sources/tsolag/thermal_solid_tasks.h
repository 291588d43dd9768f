// The tasks of the thermo-mechanical solids TSOLAG and TSSOLA that reach
// the files (WRTPOS, OUTDYN, DUMPIN, EXPORT), answered before the rest of
// their dispatch (ssolag/solid_shell_dispatch.h). A family F gives
//   mesh(set)                               WRTPOS
//   results(set, b1, b2, iwrit, ttime)      OUTDYN
//   dump(set)                               DUMPIN
//   exchange(set, ascii, itask)             EXPORT, the set named elsnam
// A set in the output skip list (SKIP_NAMES) is left out of WRTPOS and
// OUTDYN; OUTDYN reaches a set only when one of its two flags is set.
// EXPORT takes the form from flag1 and the selector from istop, and tells
// in flag2 whether a set answered (a set answered earlier leaves it alone).
#pragma once

#include <string_view>

#include "lbst/rf_set_tasks.h"
#include "mainp/elemnt.h"
#include "mainp/outp_db.h"

namespace vosk::thermal_solid {

// Whether the task is one of the four; then it has been done.
template <class F>
bool file_task(etask task, std::string_view elsnam, double* ttime, int* istop, bool* flag1, bool* flag2) {
  using S = typename F::set;
  switch (task) {
    case etask::WRTPOS:
      for (S* s = F::sets().get(); s; s = s->next.get())
        if (rf_skip_code(s->sname) != 1) F::mesh(*s);
      return true;
    case etask::OUTDYN: {
      const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
      if (!b1 && !b2) return true;
      const double time = ttime ? *ttime : 0.0;
      for (S* s = F::sets().get(); s; s = s->next.get())
        if (rf_skip_code(s->sname) != 1) F::results(*s, b1, b2, outp_db::iwrit, time);
      return true;
    }
    case etask::DUMPIN:
      for (S* s = F::sets().get(); s; s = s->next.get()) F::dump(*s);
      return true;
    case etask::EXPORT: {
      bool found_here = false;
      bool& found = flag2 ? *flag2 : found_here;
      const bool ascii = flag1 && *flag1;
      const int itask = istop ? *istop : 0;
      rf_named_walk(F::sets().get(), elsnam, found, true, [&](S& s) { F::exchange(s, ascii, itask); });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vosk::thermal_solid
