// Per-thread nodal sums of the internal-force loops of the rotation-free
// shells (LBST, NBST): the nodal additions of an element (residual, surface
// offsets, their counters) are plain additions, the first thread's into the
// nodal arrays themselves, every other thread's into arrays of its own,
// which are zero between calls and which it only touches over the node range
// it reached in this call. After the element loop the threads' arrays are
// joined into the nodal arrays node by node, in thread order, and cleared.
//
// A node is thus summed in a fixed order for a given thread count (element
// order within a block, then block order), so thread counts differ only by
// rounding and one thread gives the sums of the serial loop. No addition is
// lost and none is atomic.
#pragma once

#include <algorithm>
#include <climits>

#include "auxil/farray.h"

namespace vosk {

// The arrays of one thread, kept for the run: (3, npoin) and npoin, the
// surfaces only when asked for, and the node range lo..hi touched in this
// call (empty: lo > hi).
struct rf_thread_sums {
  rmat fres, fbot, ftop;
  ivec fact;
  int lo = INT_MAX, hi = 0;
};

// Where one thread adds its nodal values.
struct rf_sums {
  rmat& res;
  rmat& bot;
  rmat& top;
  ivec& fact;
  int& lo;
  int& hi;
  void touch(int n) {
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
};

namespace rf_sums_detail {

// Sizes a thread's own accumulator to the shape of the nodal array (zero
// when made; the join leaves it zero).
inline void size_like(rmat& own, const rmat& nodal) {
  if (own.size(1) != nodal.size(1) || own.size(2) != nodal.size(2)) own = rmat(int(nodal.size(1)), int(nodal.size(2)));
}
inline void size_like(ivec& own, const ivec& nodal) {
  if (own.size() != nodal.size()) own = ivec(int(nodal.size()));
}

}  // namespace rf_sums_detail

// Thread tid's sums for this call, before its element loop: the nodal
// arrays for the first thread, its own (sized for the nodal arrays) for
// the others; its node range starts empty.
inline rf_sums rf_sums_open(int tid, rf_thread_sums& own, rmat& resid, bool bottom, rmat& coorb, bool top,
                            rmat& coort, ivec& ifact) {
  if (tid > 0) {
    rf_sums_detail::size_like(own.fres, resid);
    if (bottom) rf_sums_detail::size_like(own.fbot, coorb);
    if (top) rf_sums_detail::size_like(own.ftop, coort);
    if (bottom || top) rf_sums_detail::size_like(own.fact, ifact);
  }
  own.lo = INT_MAX;
  own.hi = 0;
  if (tid == 0) return {resid, coorb, coort, ifact, own.lo, own.hi};
  return {own.fres, own.fbot, own.ftop, own.fact, own.lo, own.hi};
}

// The join, run by every thread of the region after the element loop and
// its barrier: the sums of threads 1 .. nt-1 (of(t) gives thread t's) added
// into the nodal arrays and cleared, node by node in thread order, the nodes
// shared out among the threads. No barrier at its end.
template <class Of>
void rf_sums_join(int nt, Of of, rmat& resid, bool bottom, rmat& coorb, bool top, rmat& coort, ivec& ifact) {
  int glo = INT_MAX, ghi = 0;
  for (int t = 1; t < nt; ++t) {
    glo = std::min(glo, of(t).lo);
    ghi = std::max(ghi, of(t).hi);
  }
  const bool surfaces = bottom || top;
#pragma omp for schedule(static) nowait
  for (int n = glo; n <= ghi; ++n) {
    for (int t = 1; t < nt; ++t) {
      rf_thread_sums& o = of(t);
      if (n < o.lo || n > o.hi) continue;
      for (int d = 1; d <= 3; ++d) {
        resid(d, n) += o.fres(d, n);
        o.fres(d, n) = 0.0;
      }
      if (!surfaces) continue;
      for (int d = 1; d <= 3; ++d) {
        if (bottom) {
          coorb(d, n) += o.fbot(d, n);
          o.fbot(d, n) = 0.0;
        }
        if (top) {
          coort(d, n) += o.ftop(d, n);
          o.ftop(d, n) = 0.0;
        }
      }
      ifact(n) += o.fact(n);
      o.fact(n) = 0;
    }
  }
}

}  // namespace vosk
