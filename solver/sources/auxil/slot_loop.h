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
// first failure in loop order as a serial loop would. block_sum_loop
// (spot welds) keeps the sums of the nodes that one block alone adds to in
// that block's thread, its slots written only for the nodes shared by
// blocks, where the gather of every node reads other cores' slots.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "auxil/timed_blocks.h"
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

// Lowers first_failed to position ie.
inline void slot_loop_failed(std::atomic<int>& first_failed, int ie) {
  int seen = first_failed.load(std::memory_order_relaxed);
  while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
  }
}

namespace slot_loop_detail {
template <int NC>
void gather(const nodal_slots<NC>& s, int last, rmat& to) {
  slots_detail::gather<NC, false>(s, last, to, false, nullptr, false, nullptr, nullptr);
}
// Entries of one value (a heat residual by equation), gathered when no
// item failed.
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
// that nothing is allocated in it): start(tid, nt) once on each thread
// before its items; item(tid, ie) computes item ie on thread tid, writes
// its slots 0 .. per - 1 (slots.at, slots.none) and gives false when it
// failed. The slots are gathered into to(c, n), c = 1 .. NC, up to the item
// before the first failure; for NC = 1 (to(n), an equation vector) only
// when none failed. first_failed is 0 when the call had already failed
// (nothing is added), else slot_loop_none; it holds the first failed
// position after the loop.
template <int NC, class To, class Start, class Item>
void slot_loop(int count, int per, int nth, nodal_slots<NC>& slots, To& to, std::atomic<int>& first_failed,
               Start&& start, Item&& item) {
  slots.size(count, per, false);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
    start(tid, nt);
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      if (!item(tid, ie)) slot_loop_failed(first_failed, ie);
    }
    // The entries gather their slots in item order (the items before a
    // failed one), the table renewed first when a slot's entry changed.
    slots.refresh();
    const int last = std::min(count, first_failed.load(std::memory_order_relaxed) - 1);
    if constexpr (NC == 1) {
      if (last >= count) slot_loop_detail::gather(slots, last, to);
    } else {
      slot_loop_detail::gather(slots, last, to);
    }
  });
}

// The same for items that do not prepare their threads: returns the first
// failed position, slot_loop_none when none failed.
template <int NC, class To, class Item>
int slot_loop(int count, int per, int nth, nodal_slots<NC>& slots, To& to, Item&& item) {
  if (count <= 0) return slot_loop_none;
  std::atomic<int> first_failed{slot_loop_none};
  slot_loop(count, per, nth, slots, to, first_failed, [](int, int) {}, item);
  return first_failed.load();
}

// The blocks of a timed_slot_loop: of its items, and of the table's nodes
// in its gather.
struct timed_slot_blocks {
  timed_blocks items, gather;
};

// The same (count > 0 positions, entries of NC > 1 values) in the blocks of
// consecutive positions that the threads' times in the calls before give
// (timed_blocks: each thread's block of items, and of the table's nodes in
// the gather, sized so that the threads end together): the same sums as
// slot_loop, on any thread count and whatever the blocks. Returns the first
// failed position, slot_loop_none when none failed. On one thread it is
// slot_loop.
template <int NC, class Item>
int timed_slot_loop(int count, int per, int nth, nodal_slots<NC>& slots, rmat& to, timed_slot_blocks& blocks,
                    Item&& item) {
  static_assert(NC > 1, "entries of one value are gathered by equation");
  if (nth <= 1) return slot_loop(count, per, nth, slots, to, item);  // one block: nothing to time
  slots.size(count, per, false);
  std::atomic<int> first_failed{slot_loop_none};
  int team = 1, nodes = 0;
  run_on_threads(nth, [&](int tid, int nt) {
    if (tid == 0) team = nt;
    const auto [b, e] = blocks.items.block(tid, nt, count);
    const double t0 = omp_get_wtime();
    for (int ie = b + 1; ie <= e; ++ie) {
      // the block's positions in order: none after a failed one computed
      if (ie > first_failed.load(std::memory_order_relaxed)) break;
      if (!item(tid, ie)) {
        slot_loop_failed(first_failed, ie);
        break;
      }
    }
    blocks.items.timed(tid, nt, count, omp_get_wtime() - t0);
#pragma omp barrier
    slots.refresh();
    const int last = std::min(count, first_failed.load(std::memory_order_relaxed) - 1);
    const int nn = slots.nodes();
    if (tid == 0) nodes = nn;
    const auto [mb, me] = blocks.gather.block(tid, nt, nn);
    const double t1 = omp_get_wtime();
    slots_detail::gather_nodes<NC, false>(slots, last, to, false, nullptr, false, nullptr, nullptr, mb + 1, me + 1);
    blocks.gather.timed(tid, nt, nn, omp_get_wtime() - t1);
  });
  const int fail = first_failed.load();
  blocks.items.adapt(team, count, fail == slot_loop_none);
  blocks.gather.adapt(team, nodes, fail == slot_loop_none);
  return fail;
}

namespace slot_loop_detail {
// The n values from f written to d past the caches (the slots that the
// nodes' gather reads only where the blocks' sums cannot serve: a write
// that does not fetch the line first), and the wait for those writes to
// be seen by the other threads, before the loop's barrier.
inline void stream(double* d, const double* f, int n) {
#if defined(__x86_64__)
  for (int c = 0; c < n; ++c) {
    long long b;
    std::memcpy(&b, f + c, sizeof b);
    _mm_stream_si64(reinterpret_cast<long long*>(d + c), b);
  }
#else
  for (int c = 0; c < n; ++c) d[c] = f[c];
#endif
}
inline void streamed() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
}

// The owned sums of a block_sum_loop for nt threads in blocks of chunk
// elements, from the table of the slots' nodes (serial, between the loop's
// phases; it allocates): a node is owned by a block when its first and its
// last slot (in element order) lie in it, its sum then made by that
// block's thread alone; the other nodes' slots are shared, kept and
// gathered after the elements. The owned nodes are numbered in the order
// of their first slots, so that each block's come together.
template <int NC>
void lay_out_owned(nodal_slots<NC>& s, int nt, int chunk) {
  const int per = s.per, count = s.nelem, nn = s.nodes();
  int top = 0;
  for (int m = 1; m <= nn; ++m) top = std::max(top, s.gnode(m));
  std::vector<int> place(std::size_t(top) + 1, 0), number(std::size_t(nn) + 1, -1);
  std::vector<char> owned(std::size_t(nn) + 1, 0);
  for (int m = 1; m <= nn; ++m) {
    place[std::size_t(s.gnode(m))] = m;
    const int e0 = s.gelem(s.gptr(m)), e1 = s.gelem(s.gptr(m + 1) - 1);
    owned[std::size_t(m)] = (e0 - 1) / chunk == (e1 - 1) / chunk;
  }
  s.route.assign(std::size_t(per) * std::size_t(count), -1);
  s.onode.clear();
  s.ofirst.clear();
  s.shared.clear();
  s.obegin.assign(std::size_t(nt) + 1, 0);
  for (int m = 1; m <= nn; ++m)
    if (!owned[std::size_t(m)]) s.shared.push_back(m);
  const int* nd = s.node.data();
  int block = 0;
  for (int ie = 1; ie <= count; ++ie) {
    for (; block < (ie - 1) / chunk; ++block) s.obegin[std::size_t(block) + 1] = int(s.onode.size());
    for (int k = 0; k < per; ++k) {
      const int q = (ie - 1) * per + k, n = nd[q];
      if (n <= 0) continue;
      const int m = place[std::size_t(n)];
      if (!owned[std::size_t(m)]) {
        s.route[std::size_t(q)] = -2;
        continue;
      }
      int& j = number[std::size_t(m)];
      const bool first = j < 0;
      if (first) {
        j = int(s.onode.size());
        s.onode.push_back(n);
        s.ofirst.push_back(ie);
      }
      s.route[std::size_t(q)] = 2 * j + (first ? 1 : 0);
    }
  }
  for (; block < nt; ++block) s.obegin[std::size_t(block) + 1] = int(s.onode.size());
  s.osum.assign(std::size_t(NC) * s.onode.size(), 0.0);
  s.owned_nt = nt;
  s.owned_chunk = chunk;
}
}  // namespace slot_loop_detail

// The loop over positions 1 .. count on nth threads for elements that add
// to a few nodal entries each, thread t of T taking the block of positions
// t chunk + 1 to (t + 1) chunk, chunk = ceil(count / T). element(tid, ie,
// val, at) computes element ie's forces into val(NC, per) and the node of
// each slot into at(per) (0 for none) and gives false when it failed
// (nothing of it is added). Its forces go,
// while they are in the cache of the core that computed them, into the
// running sums of the nodes that its block alone adds to (laid out from
// the last call's table), a sum starting from the node's entry of to, in
// element order, and into the slots of the nodes that several blocks add
// to. After the elements each thread writes its block's sums into to and
// the shared nodes gather their slots in element order. Where a node
// differs from the last call's (the first call, a new mesh or numbering)
// the sums cannot serve: the table is built again and every node gathers
// its slots, which the elements then write all, computed again where
// again says that an element gives the same forces a second time (else
// the slots of the owned nodes are kept on every call, past the caches).
// On one thread every node gathers its slots, the elements writing them
// all (a block's sums would then hold every node: their pass costs more
// than the gather, whose slots one core wrote).
// Every entry is so the sum, in element order, that a serial loop gives,
// on any thread count. The elements before the first that failed add their
// forces, it and those after it nothing. Returns the first failed position,
// slot_loop_none when none failed.
template <int NC, class Element>
int block_sum_loop(int count, int per, int nth, nodal_slots<NC>& slots, rmat& to, bool again, Element&& element) {
  if (count <= 0 || per <= 0) return slot_loop_none;
  slots.size(count, per, false);
  const int most = std::max(nth, 1);
  if (most > 1 && slots.tabled && (slots.owned_nt != most || slots.owned_chunk != (count + most - 1) / most))
    slot_loop_detail::lay_out_owned(slots, most, (count + most - 1) / most);
  // each thread's node and value buffers on cache lines of their own
  const int istride = (per + 15) / 16 * 16 + 16, vstride = (NC * per + 7) / 8 * 8 + 8;
  if (int(slots.onodes_of.size()) < most * istride) slots.onodes_of.resize(std::size_t(most * istride));
  if (int(slots.ovalues_of.size()) < most * vstride) slots.ovalues_of.resize(std::size_t(most * vstride));
  std::atomic<int> first_failed{slot_loop_none};
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
    const int b0 = tid * chunk + 1, b1 = std::min(count, (tid + 1) * chunk);
    const bool owned = nt > 1 && slots.tabled && slots.owned_nt == nt && slots.owned_chunk == chunk;
    int* at = slots.onodes_of.data() + std::ptrdiff_t(tid) * istride;
    double* val = slots.ovalues_of.data() + std::ptrdiff_t(tid) * vstride;
    const int* route = slots.route.data();
    const int* onode = slots.onode.data();
    double* osum = slots.osum.data();
    double* kept = slots.val.data();
    int* node = slots.node.data();
    // The block's elements: sums into the owned nodes' sums, the slots of
    // the others written (all when every slot is to be gathered), those of
    // the owned nodes past the caches when kept.
    const auto run = [&]<bool sums, bool keep>(int to_last) {
      bool changed = false;
      for (int ie = b0; ie <= std::min(b1, to_last); ++ie) {
        if (ie > first_failed.load(std::memory_order_relaxed)) break;
        const int q0 = (ie - 1) * per;
        // without the sums the element writes its slots itself
        double* v = sums ? val : kept + std::ptrdiff_t(NC) * q0;
        if (!element(tid, ie, v, at)) {
          slot_loop_failed(first_failed, ie);
          break;
        }
        for (int k = 0; k < per; ++k) {
          const int n = std::max(at[k], 0);
          if (node[q0 + k] != n) {
            node[q0 + k] = n;
            changed = true;
          }
          if (!sums || n == 0) continue;
          const double* f = val + NC * k;
          double* d = kept + std::ptrdiff_t(NC) * (q0 + k);
          const int r = sums ? route[q0 + k] : -2;
          if (r < 0) {
            for (int c = 0; c < NC; ++c) d[c] = f[c];
            continue;
          }
          if constexpr (keep) slot_loop_detail::stream(d, f, NC);
          double* a = osum + std::ptrdiff_t(NC) * (r >> 1);
          if (r & 1) {
            const double* t = to.ptr(1, onode[r >> 1]);
            for (int c = 0; c < NC; ++c) a[c] = t[c] + f[c];
          } else {
            for (int c = 0; c < NC; ++c) a[c] += f[c];
          }
        }
      }
      if (changed) std::atomic_ref<int>(slots.changed).store(1, std::memory_order_relaxed);
      if constexpr (keep) slot_loop_detail::streamed();
    };
    if (!owned)
      run.template operator()<false, false>(count);
    else if (again)
      run.template operator()<true, false>(count);
    else
      run.template operator()<true, true>(count);
#pragma omp barrier
    const int failed = first_failed.load(std::memory_order_relaxed);
    const int last = std::min(count, failed - 1);
    if (!owned || std::atomic_ref<int>(slots.changed).load(std::memory_order_relaxed) != 0) {
      if (owned && again) {
        // the slots of the elements that were summed, written again
        run.template operator()<false, false>(last);
#pragma omp barrier
      }
      slots.refresh();
      slot_loop_detail::gather(slots, last, to);
      return;
    }
    const int* ofirst = slots.ofirst.data();
    for (int j = slots.obegin[std::size_t(tid)]; j < slots.obegin[std::size_t(tid) + 1]; ++j) {
      if (ofirst[j] >= failed) continue;
      double* t = to.ptr(1, onode[j]);
      const double* a = osum + std::ptrdiff_t(NC) * j;
      for (int c = 0; c < NC; ++c) t[c] = a[c];
    }
    const long long ns = (long long)slots.shared.size();
    for (long long i = ns * tid / nt; i < ns * (tid + 1) / nt; ++i) {
      const int m = slots.shared[std::size_t(i)];
      slots_detail::gather_nodes<NC, false>(slots, last, to, false, nullptr, false, nullptr, nullptr, m, m + 1);
    }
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

// The same for elements that give their forces: element(tid, ie, val, at)
// computes element ie into val(NC, per) and at(per) (the entry of each
// slot, 0 none; per at most 16) and gives false when it failed (nothing of
// it is added); the loop writes them into the slots.
template <int NC, class To, class Start, class Element>
void slot_values_loop(int count, int nth, int per, nodal_slots<NC>& slots, To& to, std::atomic<int>& first_failed,
                      Start start, Element element) {
  slot_loop(count, per, nth, slots, to, first_failed, start, [&](int tid, int ie) {
    double val[NC * 16];
    int at[16];
    if (!element(tid, ie, val, at)) return false;
    for (int k = 0; k < per; ++k) {
      if (at[k] <= 0) {
        slots.none(ie, k);
        continue;
      }
      double* f = slots.at(ie, k, at[k]);
      for (int c = 0; c < NC; ++c) f[c] = val[NC * k + c];
    }
    return true;
  });
}

}  // namespace vosk
