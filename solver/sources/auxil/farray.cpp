#include "auxil/farray.h"

namespace vosk {

// Reached only in builds with bounds checks: an index outside its dimension is a
// programming error, reported with the offending index and the trap of the debugger.
void farray_bounds_fault(int dim, long long index, int lo, int hi) {
  std::fprintf(stderr, "array index out of bounds: dimension %d, index %lld, bounds %d:%d\n", dim, index,
               lo, hi);
  std::fflush(stderr);
  __builtin_trap();
}

}  // namespace vosk
