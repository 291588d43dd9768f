// The entries of the shell layer routines not built yet (see the header).
#include "matdb/shell_layer_entries.h"

namespace vosk {

namespace {

void shell_layer_unbuilt(int routine, int label, int& ierr, stress_stop& stop) {
  ierr = 1;
  stop.raise(stress_stop::kind::layer_unbuilt, label, routine);
}

}  // namespace

void stre07_sh(const double*, double*, double*, const mat_dba::mater&, int& ierr, double, bool&,
               stress_stop& stop, int label) {
  shell_layer_unbuilt(stress_stop::damage_ps, label, ierr, stop);
}

void stre09(int, const double*, double*, const double*, const double*, const double*, double*, int& ierr, int,
            double, bool&, stress_stop& stop, int label) {
  shell_layer_unbuilt(stress_stop::mixture_ps, label, ierr, stop);
}

void stre91(const double*, double*, double*, const mat_dba::mater&, const mat_dba::mater*,
            const mat_dba::mater*, int& ierr, double, double&, bool&, stress_stop& stop, int label) {
  shell_layer_unbuilt(stress_stop::fibre_ps, label, ierr, stop);
}

void stre92(const double*, double*, double*, const mat_dba::mater&, const mat_dba::mater*,
            const mat_dba::mater*, int& ierr, double, double&, bool&, int, stress_stop& stop, int label) {
  shell_layer_unbuilt(stress_stop::fibdam_ps, label, ierr, stop);
}

}  // namespace vosk
