// Entries of the BST return mappings that this build does not hold yet: the
// Hill 1979, Hill 1990 and BBC 2003 mappings, the mappings with hardening by
// points and the user-defined shell hook. The SHELL1 section reader refuses
// the materials that would reach them (stre11_check); should one be reached
// all the same, the layer keeps its old values and the run stops (after the
// element loop when the loop runs in parallel).
#include "matdb/bst_return.h"

namespace vosk {

namespace {

void unavailable(int missing, int ielem, int& ierr, stre11_cache& cache) {
  cache.stop.raise(stress_stop::kind::not_available, ielem, missing);
  ierr = 1;
}

}  // namespace

void corh79(double*, const double*, double&, const double*, const double*, int ielem, int& ierr,
            bool&, int, double&, stre11_cache& cache) {
  unavailable(stress_stop::hill79, ielem, ierr, cache);
}

void corh90(double*, const double*, double&, const double*, const double*, int ielem, int& ierr,
            bool&, int, double&, stre11_cache& cache) {
  unavailable(stress_stop::hill90, ielem, ierr, cache);
}

void corb03(double*, const double*, double&, const double*, const double*, int ielem, int& ierr,
            bool&, int, double&, stre11_cache& cache) {
  unavailable(stress_stop::bbc03, ielem, ierr, cache);
}

void corh79k(double*, double*, double&, const double*, const double*, int ielem, int& ierr, bool&,
             int, double&, stre11_cache& cache) {
  unavailable(stress_stop::hill79, ielem, ierr, cache);
}

void corh90k(double*, double*, double&, const double*, const double*, int ielem, int& ierr, bool&,
             int, double&, stre11_cache& cache) {
  unavailable(stress_stop::hill90, ielem, ierr, cache);
}

void corr08_h48(double*, const double*, double&, const double*, double, double, double&, double,
                double, double, double, double, double, int ielem, int& ierr, std::string_view,
                stre11_cache& cache) {
  unavailable(stress_stop::points_hill48, ielem, ierr, cache);
}

void corr08_h79(double*, const double*, double&, double, double, double, double, double, double,
                double, int ielem, int& ierr, stre11_cache& cache) {
  unavailable(stress_stop::points_hill79, ielem, ierr, cache);
}

void corr08_h90(double*, const double*, double&, double, double, double, double, double, double,
                const double*, double, double, double, double, int ielem, int& ierr,
                stre11_cache& cache) {
  unavailable(stress_stop::points_hill90, ielem, ierr, cache);
}

void ud_shell_1(const double*, double*, double*, int, double, int ielem, int& ierr, double, bool&,
                bool, int, const double*, const mat_dba::curve*, stre11_cache& cache) {
  unavailable(stress_stop::user_shell, ielem, ierr, cache);
}

}  // namespace vosk
