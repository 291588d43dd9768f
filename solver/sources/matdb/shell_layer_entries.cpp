// The entries of the shell layer routines not built yet (see the header).
#include "matdb/shell_layer_entries.h"

namespace vosk {

namespace {

// Sets the caller's error flag before raising the stop, so the flag is already 1 if raise returns,
// and gives the record the element label and the routine code.
void shell_layer_unbuilt(int routine, int label, int& ierr, stress_stop& stop) {
  ierr = 1;
  stop.raise(stress_stop::kind::layer_unbuilt, label, routine);
}

}  // namespace

void rubberps(const double*, const double*, int, double*, double, double, stress_stop& stop, int label) {
  // This entry has no error argument, so the flag ends here and the caller learns of the stop from
  // the record alone.
  int ierr = 0;
  shell_layer_unbuilt(stress_stop::rubber_ps, label, ierr, stop);
}

void core06ps(const double*, const double*, int, bool&, const double*, double*, double&, int& istop, double,
              double, double*, stress_stop& stop, int label) {
  shell_layer_unbuilt(stress_stop::rubpl_ps, label, istop, stop);
}

void ud_shell_2(const double*, double*, double*, double, int ielem, int& ierr, bool, int, const rvec&,
                const mat_dba::curve*, stress_stop& stop) {
  shell_layer_unbuilt(stress_stop::user_ps, ielem, ierr, stop);
}

}  // namespace vosk
