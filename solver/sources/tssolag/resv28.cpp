// The thermo-mechanical internal forces of the TSSOLA sets (task RESVPL),
// on the element loop of the solid-shell sets with the type-4 material at
// the element temperature.
#include "ssolag/solid_shell_force_loop.h"
#include "tssolag/ele28_db.h"
#include "tssolag/thermal_section28.h"

namespace vosk::ele28_db {

void resv28(ele28_set& elset, int& ierr, double ttime) {
  solid_shell::force_loop::run<thermal_section28>(elset, ierr, ttime);
}

void family::forces(ele28_set& set, int& istop, double ttime) { resv28(set, istop, ttime); }

}  // namespace vosk::ele28_db
