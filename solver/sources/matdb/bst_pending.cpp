// The entry of the user-defined shell hook of the BST shell, which this
// build does not hold yet. The SHELL1 section reader refuses the materials
// that would reach it (stre11_check); should one be reached all the same,
// the layer keeps its old values and the run stops (after the element loop
// when the loop runs in parallel).
#include "matdb/bst_return.h"

namespace vosk {

namespace {

void unavailable(int missing, int ielem, int& ierr, stre11_cache& cache) {
  cache.stop.raise(stress_stop::kind::not_available, ielem, missing);
  ierr = 1;
}

}  // namespace

void ud_shell_1(const double*, double*, double*, int, double, int ielem, int& ierr, double, bool&,
                bool, int, const double*, const mat_dba::curve*, stre11_cache& cache) {
  unavailable(stress_stop::user_shell, ielem, ierr, cache);
}

}  // namespace vosk
