// A per-step geometry cache of a contact surface: a switch, and per entry the
// value and, beside it, the step at which it was last computed. A caller asks
// for one entry with a refresh interval `each`: the entry is recomputed when
// it is `each` or more steps old (0: at every call, 1: once per step).
//
// Entries are refreshed from the threads of the contact search without
// locks. A refresh claims the entry by swapping its stamp for a busy mark,
// stores the complete value and then releases the stamp with the current
// step; a reader that finds the entry stale, busy or changed while it read it
// computes the value itself, so it never sees a partly written entry and
// always gets the value of the serial algorithm.
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <type_traits>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "mainp/ctrl_db.h"

namespace vosk {

// The fewest entries of one thread of compute_in_blocks for the caches per
// node of a surface's set-up (the node normals and the angles at nodes):
// measured in the forming run (a blank of 10 251 nodes, 20 000 BST
// triangles, CPU=8 on 8 cores, the runtime's threads asleep after the serial
// card input, five runs at load 3 on 15 cores), both computations together
// took 4.2-4.3 ms on one thread, 2.5-4.0 ms at 4096 (two threads),
// 1.9-2.3 at 2048 (five), 1.6-2.1 at 1024 and 1.5-2.1 at 512 (eight). A
// block of 2048 nodes is about 0.4 ms of work a computation, above the start
// of a region whose threads sleep (0.1 to 0.3 ms), so that a surface of a few
// thousand nodes stays on one thread.
inline int node_cache_grain = 2048;

template <class V>
struct stamped_cache {
  struct entry {
    V value{};
    int stamp = 0;
  };
  static constexpr int busy = INT_MIN;

  bool isnecessarytoupdate = true;  // false: updates change nothing
  farray<entry, 1> entries;

  int size() const { return int(entries.size()); }
  bool allocated() const { return entries.allocated(); }
  void deallocate() { entries.deallocate(); }
  // Serial access (set-up, restart, tests).
  const V& value(int i) const { return entries(i).value; }
  V& value(int i) { return entries(i).value; }
  int laststepupdated(int i) const { return entries(i).stamp; }
  int& laststepupdated(int i) { return entries(i).stamp; }

  // Re-creates n entries, computes each in ascending order, then stamps all
  // with the current step.
  template <class F>
  void compute(int n, F&& f) {
    entries.allocate(n > 0 ? n : 0);
    for (int i = 1; i <= n; ++i) entries(i).value = f(i);
    for (int i = 1; i <= n; ++i) entries(i).stamp = ctrl_db::istep;
  }

  // compute with the entries in blocks on threads, as many as there are
  // grains of entries in n: for an f whose value of an entry depends on no
  // other entry of this cache and that may run on several threads (it reads
  // the other caches through get), so that every value is that of compute.
  template <class F>
  void compute_in_blocks(int n, int grain, F&& f) {
    entries.allocate(n > 0 ? n : 0);
    in_blocks(n > 0 ? n : 0, grain, omp_get_max_threads(), [&](long long b, long long e) {
      for (long long i = b + 1; i <= e; ++i) entries(int(i)).value = f(int(i));
    });
    for (int i = 1; i <= n; ++i) entries(i).stamp = ctrl_db::istep;
  }

  // Recomputes entry i when the switch is on and the entry is each or more
  // steps old.
  template <class F>
  void update(int i, int each, F&& f) {
    if (!isnecessarytoupdate) return;
    entry& e = entries(i);
    std::atomic_ref<int> st(e.stamp);
    int s = st.load(std::memory_order_acquire);
    if (s != busy && ctrl_db::istep - s < each) return;
    const V v = f(i);
    publish(e, s, v);
  }

  // update, then the entry's value. Every path returns the one variable v,
  // which is built in the caller's result: an entry read from the cache is
  // not assembled on the stack and copied again (a copy that read back
  // three separate stores whole and stalled on them).
  template <class F>
  V get(int i, int each, F&& f) {
    entry& e = entries(i);
    std::atomic_ref<int> st(e.stamp);
    V v;
    if (!isnecessarytoupdate) {
      load(e.value, v);
      return v;
    }
    int s = st.load(std::memory_order_acquire);
    if (s != busy && ctrl_db::istep - s < each) {
      load(e.value, v);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (st.load(std::memory_order_relaxed) == s) return v;
      s = busy;  // refreshed meanwhile: compute without storing
    }
    refresh(e, s, i, f, v);
    return v;
  }

 private:
  // The value computed (kept apart, so that a read from the cache saves no
  // registers for it).
  template <class F>
  [[gnu::noinline]] static void refresh(entry& e, int s, int i, F& f, V& v) {
    v = f(i);
    publish(e, s, v);
  }
  // Stores v when the stamp still holds what the caller saw (s, not busy).
  static void publish(entry& e, int s, const V& v) {
    if (s == busy) return;
    std::atomic_ref<int> st(e.stamp);
    if (!st.compare_exchange_strong(s, busy, std::memory_order_acquire, std::memory_order_relaxed)) return;
    store(e.value, v);
    st.store(ctrl_db::istep, std::memory_order_release);
  }
  // Values are read and written component by component as relaxed atomics
  // (plain moves on the machine), so a concurrent refresh is no data race.
  template <class S>
  struct stamped_cache_is_array : std::false_type {};
  template <class S, std::size_t N>
  struct stamped_cache_is_array<std::array<S, N>> : std::true_type {};
  static void load(V& x, V& r) {
    if constexpr (stamped_cache_is_array<V>::value) {
      for (std::size_t k = 0; k < r.size(); ++k) r[k] = std::atomic_ref(x[k]).load(std::memory_order_relaxed);
    } else {
      r = std::atomic_ref<V>(x).load(std::memory_order_relaxed);
    }
  }
  static void store(V& x, const V& v) {
    if constexpr (stamped_cache_is_array<V>::value) {
      for (std::size_t k = 0; k < v.size(); ++k) std::atomic_ref(x[k]).store(v[k], std::memory_order_relaxed);
    } else {
      std::atomic_ref<V>(x).store(v, std::memory_order_relaxed);
    }
  }
};

}  // namespace vosk
