// The element loop of the families whose elements add into nodal (or
// equation) entries through slots of their own (rf_force_sums.h), in
// parallel over list positions.
//
// Thread t of T takes the positions t chunk + 1 to (t + 1) chunk, chunk =
// ceil(count / T) (schedule(static, chunk)). Each element computes its per
// entries (NC values each, and the node or equation each belongs to, 0 for
// none) on the thread's work; the entries go into its slots, which the
// nodes gather after the loop in element order, so that the sums are the
// same on any number of threads and in every run. The first element in
// loop order that fails is kept in an atomic position: the elements after
// it are skipped (or, run already by other threads, put back by the
// caller), those before it add their entries.
#pragma once

#include <algorithm>
#include <atomic>
#include <limits>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "lbst/rf_force_sums.h"

namespace vosk {

// No element failed yet.
inline constexpr int slot_loop_none = std::numeric_limits<int>::max();

// Lowers first_failed to position ie.
inline void slot_loop_failed(std::atomic<int>& first_failed, int ie) {
  int seen = first_failed.load(std::memory_order_relaxed);
  while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
  }
}

// The loop over positions 1 .. count on nth threads: start(tid, nt) once
// on each thread before its elements; element(tid, ie, val, at) computes
// element ie into val(NC, per) and at(per) (the entry of each slot, 0
// none; per at most 16) and gives false when it failed (nothing of it is
// added). The slots are gathered into to (a nodal array of NC rows) up to
// the element before the first failure; for NC = 1 (an equation vector)
// only when no element failed. first_failed
// is 0 when the call had already failed (nothing is added), else
// slot_loop_none; it holds the first failed position after the loop.
template <int NC, class To, class Start, class Element>
void slot_loop(int count, int nth, int per, nodal_slots<NC>& slots, To& to, std::atomic<int>& first_failed,
               Start start, Element element) {
  slots.size(count, per, false);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
    start(tid, nt);
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      double val[NC * 16];
      int at[16];
      if (!element(tid, ie, val, at)) {
        slot_loop_failed(first_failed, ie);
        continue;
      }
      for (int k = 0; k < per; ++k) {
        if (at[k] <= 0) {
          slots.none(ie, k);
          continue;
        }
        double* f = slots.at(ie, k, at[k]);
        for (int c = 0; c < NC; ++c) f[c] = val[NC * k + c];
      }
    }
    slots.refresh();
    const int last = std::min(count, first_failed.load(std::memory_order_relaxed) - 1);
    if constexpr (NC == 1) {
      // an equation vector (heat flows): a failure stops the run, which
      // then adds nothing
      if (last >= count) slots_gather(slots, to);
    } else {
      slots_gather(slots, last, to);
    }
  });
}

}  // namespace vosk
