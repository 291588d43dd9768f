// The element loop of the eight-node force routines (SOLAG, SSOLAG and
// their thermo-mechanical twins), in parallel over list positions.
//
// Thread t of T takes the positions t chunk + 1 to (t + 1) chunk with chunk
// = ceil(count / T) (schedule(static, chunk)); each element writes its 24
// nodal forces into its own slots, which the nodes gather after the loop in
// element order, so that the residual is the same on any number of threads
// and in every run. The first element that fails in loop order is kept in
// an atomic position: the elements after it are skipped, those before it
// add their forces, and the distortion report written is the one of that
// element (one report on any thread count, as a serial loop that stops at
// the first failure writes it).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"
#include "lbst/rf_force_sums.h"
#include "solag/ele18_kernels.h"

namespace vosk::ele18_db {

// No element failed yet.
inline constexpr int force_loop18_none = std::numeric_limits<int>::max();

// The work of nth threads in pool, made when missing: internal variables
// varin of at least nvarin values, no distortion report kept. Before the
// region, so that nothing is allocated in it.
template <class Thread>
void force_pool18(std::vector<std::unique_ptr<Thread>>& pool, int nth, int nvarin) {
  if (int(pool.size()) < nth) pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t) {
    std::unique_ptr<Thread>& own = pool[std::size_t(t)];
    if (!own) own = std::make_unique<Thread>();
    if (own->varin.size() < nvarin) own->varin.allocate(nvarin);
    own->distortion.pos = 0;
  }
}

// The elements of a set by list position (list_positions). Before the
// region.
template <class S>
void force_positions18(S& set) {
  list_positions(set);
}

// The internal variables varin(nvar, ngaus) (point by point) of an element
// from its gausv, zero where it has none; false when it has none at all.
inline bool load_gausv18(const rmat& gausv, double* varin, int nvar, int ngaus) {
  std::fill(varin, varin + nvar * ngaus, 0.0);
  if (!gausv.allocated()) return false;
  const int rows = std::min(int(gausv.size(1)), nvar), cols = std::min(int(gausv.size(2)), ngaus);
  for (int g = 1; g <= cols; ++g)
    for (int k = 1; k <= rows; ++k) varin[(g - 1) * nvar + k - 1] = gausv(k, g);
  return true;
}

// The commit of an element's internal variables varin(nvar, ngaus) (point
// by point) into its gausv(nvar, ngaus): the first commit only publishes
// the storage reserved before the region, so that nothing is allocated in
// it and nothing sees the element's variables before then.
inline void commit_gausv18(rmat& gausv, const double* varin, int nvar, int ngaus) {
  if (!gausv.allocated()) {
    if (!gausv.reserved()) gausv.reserve(nvar, ngaus);  // not met: reserved before the region
    gausv.publish();
  }
  const int rows = std::min(int(gausv.size(1)), nvar), cols = std::min(int(gausv.size(2)), ngaus);
  for (int g = 1; g <= cols; ++g)
    for (int k = 1; k <= rows; ++k) gausv(k, g) = varin[(g - 1) * nvar + k - 1];
}

// The loop over the positions 1 to count on the first nth threads of pool
// (force_pool18; each Thread has a section cache `sec`, emptied for the
// call by matno -1, and the slot `distortion`): element(ie) gives the
// element at position ie, nullptr for one that adds nothing (it has
// lnods(1 to nodes), a node 0 taking no force); forces(w, e) computes it on
// the thread's work w and gives its nodal forces (3 nodes values, node by
// node), nullptr when it failed. first_failed
// holds the first failed position (force_loop18_none: none; 0 when the call
// had already failed: no element adds anything); the kernels may read it to
// stop early. The forces go into slots and are added to resid.
template <class Thread, class Element, class Forces>
void force_loop18(int count, int nth, std::vector<std::unique_ptr<Thread>>& pool, std::atomic<int>& first_failed,
                  nodal_slots<3>& slots, rmat& resid, Element element, Forces forces, int nodes = 8) {
  slots.size(count, nodes, false);  // the element's nodes
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
    Thread& w = *pool[std::size_t(tid)];
    w.sec.matno = -1;  // an empty section cache for every call
    distortion18_keep(&w.distortion);
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      auto* e = element(ie);
      if (!e) {
        slots.none_from(ie, 0);
        continue;
      }
      w.distortion.at = ie;
      const double* rl = forces(w, *e);
      if (!rl) {
        int seen = first_failed.load(std::memory_order_relaxed);
        while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
        }
        continue;
      }
      for (int n = 0; n < nodes; ++n) {
        const int node = e->lnods(n + 1);
        if (node == 0) {
          slots.none(ie, n);
          continue;
        }
        double* f = slots.at(ie, n, node);
        for (int i = 0; i < 3; ++i) f[i] = rl[3 * n + i];
      }
    }
    distortion18_keep(nullptr);

    // The nodes gather their slots in element order (the elements before a
    // failed one), the table renewed first when a slot's node changed.
    slots.refresh();
    slots_gather(slots, std::min(count, first_failed.load(std::memory_order_relaxed) - 1), resid);
  });
  // The distortion report, once, when the first element in loop order that
  // failed was distorted.
  for (int t = 0; t < nth; ++t) {
    const distortion18_slot& d = pool[std::size_t(t)]->distortion;
    if (d.pos > 0 && d.pos == first_failed.load()) distortion_report18(d.u2, d.lb, d.sname);
  }
}

}  // namespace vosk::ele18_db
