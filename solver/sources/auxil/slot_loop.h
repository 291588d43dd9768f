// The parallel loop of the families whose items (elements, nodal patches)
// each add to a few nodal entries: line elements, spot welds, the nodes and
// elements of the nodal-averaged tetrahedra, the heat sets of rigid bodies.
//
// Thread t of T takes the positions t chunk + 1 to (t + 1) chunk, chunk =
// ceil(count / T) (schedule(static, chunk)). Each item writes what it adds
// into its own slots (nodal_slots, lbst/rf_force_sums.h), which the entries
// gather after the loop in item order: the sums are the same on any thread
// count and in every run, and no item writes a shared entry. An item that
// fails ends the loop in loop order: the items before the first that failed
// add their slots, it and those after it nothing, and the loop gives its
// position, so that its owner makes its stop once, after the loop, for the
// first failure in loop order as a serial loop would.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "lbst/rf_force_sums.h"

namespace vosk {

// The slots of a loop whose entries have 1 to 6 values (as many as the
// model's degrees of freedom a node, or its dimensions): with(nc, f) calls
// f(slots) on the slots of nc values (nc outside 1 .. 6: none).
struct dof_slots {
  nodal_slots<1> s1;
  nodal_slots<2> s2;
  nodal_slots<3> s3;
  nodal_slots<4> s4;
  nodal_slots<5> s5;
  nodal_slots<6> s6;
  template <class F>
  void with(int nc, F&& f) {
    switch (nc) {
      case 1: f(s1); break;
      case 2: f(s2); break;
      case 3: f(s3); break;
      case 4: f(s4); break;
      case 5: f(s5); break;
      case 6: f(s6); break;
      default: break;
    }
  }
};

// No item failed.
inline constexpr int slot_loop_none = std::numeric_limits<int>::max();

namespace slot_loop_detail {
template <int NC>
void gather(const nodal_slots<NC>& s, int last, rmat& to) {
  slots_detail::gather<NC, false>(s, last, to, false, nullptr, false, nullptr, nullptr);
}
// Entries of one value (a heat residual by equation): the loop's items do
// not fail.
inline void gather(const nodal_slots<1>& s, int, rvec& to) { slots_gather(s, to); }
}  // namespace slot_loop_detail

// The elements of a set held in a list (head, tail, nelem) by list
// position in its pelems (a std::vector of element pointers), built again
// when they are not the ones they were taken from (another count, first or
// last element). Before the loop.
template <class S>
void list_positions(S& set) {
  auto& pe = set.pelems;
  const std::size_t n = std::size_t(std::max(set.nelem, 0));
  if (pe.size() == n && (n == 0 || (pe.front() == set.head.get() && pe.back() == set.tail))) return;
  pe.clear();
  pe.reserve(n);
  for (auto* e = set.head.get(); e && pe.size() < n; e = e->next.get()) pe.push_back(e);
}

// The positions 1 to count on nth threads (loop_threads of the family's
// grain, which its owner sizes its threads' work by before the loop, so
// that nothing is allocated in it): item(tid, ie) computes item ie on
// thread tid, writes its slots 0 .. per - 1 (slots.at, slots.none) and
// gives false when it failed. The slots are gathered into to(c, n), c = 1
// .. NC (to(n) for one value). Returns the first failed position,
// slot_loop_none when none failed.
template <int NC, class To, class Item>
int slot_loop(int count, int per, int nth, nodal_slots<NC>& slots, To& to, Item&& item) {
  if (count <= 0) return slot_loop_none;
  slots.size(count, per, false);
  std::atomic<int> first_failed{slot_loop_none};
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      if (item(tid, ie)) continue;
      int seen = first_failed.load(std::memory_order_relaxed);
      while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
      }
    }
    // The entries gather their slots in item order (the items before a
    // failed one), the table renewed first when a slot's entry changed.
    slots.refresh();
    slot_loop_detail::gather(slots, std::min(count, first_failed.load(std::memory_order_relaxed) - 1), to);
  });
  return first_failed.load();
}

// The gather of further slots that a slot_loop's items wrote (before it,
// the slots sized for its count and per) into to, the items up to last, on
// nth threads.
template <int NC, class To>
void slot_gather(int nth, nodal_slots<NC>& slots, int last, To& to) {
  run_on_threads(nth, [&](int, int) {
    slots.refresh();
    slot_loop_detail::gather(slots, last, to);
  });
}

// The same loop for families whose owner keeps the first failed position
// itself and prepares each thread's work before its elements.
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
