// The slave-node loops of the contacts on threads, with the nodal sums of a
// serial loop.
//
// Each slave entry j = 1 .. n reads what no entry writes (coordinates,
// masses, velocities) and writes its own records (its columns of the pair's
// arrays); what it adds to arrays that other entries add to as well (the
// contact forces of its node and of its master nodes, wear, heat flows, the
// pair's totals) it hands on as operations. The operations are made after
// the entries of the loop, by the thread that owns their target: each target
// index (a node, an equation) belongs to one thread, in groups of
// owner_group consecutive indices (so that a thread's writes stay in cache
// lines of its own), and an operation without an index (a pair's total, a
// line of a file) belongs to the calling thread. Every thread makes its
// operations run by run in run order, and those of a run in entry order, so
// that every target receives its operations in entry order, as a serial
// loop makes them: the sums are those of one thread on any thread count and
// in every run, and none is atomic.
//
// The entries go in runs of `run` consecutive slave nodes that the threads
// share as owned runs (loop_threads.h): the nodes near a tool's edge cost
// more than those far from it. A run sorts its operations by owner into its
// own stretch of the buffer. A small pair runs on one thread without a
// parallel region, each entry's operations made right after it. The buffers
// grow with the largest pair met and are kept: a step allocates nothing
// once they have their size.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <vector>

#include "auxil/loop_threads.h"

namespace vosk {

// One change that a slave entry makes to an array that other entries
// change too: its kind and values are the caller's; key is the target's
// index, or below 0 for an operation that the calling thread makes in entry
// order (a total, a line of a file).
struct nodal_op {
  int kind = 0;
  int key = -1;
  int aux = 0;
  double v[3] = {0.0, 0.0, 0.0};
};

// The operations of one slave entry, at most the loop's `per`.
class nodal_ops {
 public:
  nodal_ops(nodal_op* p, int cap) : p_(p), cap_(cap) {}
  // A new operation of the given kind on target key, its values zero.
  nodal_op& push(int kind, int key) {
    nodal_op& o = p_[n_ < cap_ ? n_++ : cap_ - 1];
    o = nodal_op{kind, key, 0, {0.0, 0.0, 0.0}};
    return o;
  }
  int size() const { return n_; }
  const nodal_op& operator[](int i) const { return p_[i]; }
  nodal_op& operator[](int i) { return p_[i]; }

 private:
  nodal_op* p_;
  int cap_;
  int n_ = 0;
};

// The first entry (in entry order) of a loop that met a stop, recorded in
// the loop and made by the caller after it.
class first_entry {
 public:
  void record(int j) {
    int f = first_.load(std::memory_order_relaxed);
    while (j < f && !first_.compare_exchange_weak(f, j)) {
    }
  }
  bool any() const { return first_.load() != INT_MAX; }
  int get() const { return first_.load(); }

 private:
  std::atomic<int> first_{INT_MAX};
};

class slave_loop {
 public:
  static constexpr int run = 64;          // slave entries of a run
  static constexpr int owner_group = 16;  // consecutive target indices of one owner

  static int owner(int key, int nt) { return key < 0 ? 0 : (key / owner_group) % nt; }

  // entry(j, ops) for j = 1 .. n, on the threads that grain entries a
  // thread pay for; apply(op) for every operation the entries made, each
  // target's in entry order. An entry makes at most per operations.
  template <class Entry, class Apply>
  void loop(int n, int per, int grain, Entry&& entry, Apply&& apply) {
    if (n <= 0) return;
    const int nth = loop_threads(n, grain);
    per = std::max(per, 1);
    if (nth <= 1) {
      if (int(stage_.size()) < per) stage_.resize(std::size_t(per));
      run_on_threads(1, [&](int, int) {
        for (int j = 1; j <= n; ++j) {
          nodal_ops ops(stage_.data(), per);
          entry(j, ops);
          for (int i = 0; i < ops.size(); ++i) apply(ops[i]);
        }
      });
      return;
    }
    const int team = kept_team(nth);
    const int nruns = (n + run - 1) / run;
    const std::size_t span = std::size_t(run) * std::size_t(per);
    if (buf_.size() < std::size_t(nruns) * span) buf_.resize(std::size_t(nruns) * span);
    if (stage_.size() < std::size_t(team) * span) stage_.resize(std::size_t(team) * span);
    if (off_.size() < std::size_t(nruns) * std::size_t(team + 1)) off_.resize(std::size_t(nruns) * std::size_t(team + 1));
    if (count_.size() < std::size_t(team) * std::size_t(team + 1)) count_.resize(std::size_t(team) * std::size_t(team + 1));
    runs_.open(team, nruns);
    run_on_threads(team, [&](int tid, int nt) {
      nodal_op* stage = stage_.data() + std::size_t(tid) * span;
      int* count = count_.data() + std::size_t(tid) * std::size_t(team + 1);
      runs_.take(tid, [&](int r) {
        const int lo = r * run + 1, hi = std::min(n, lo + run - 1);
        int c = 0;
        for (int j = lo; j <= hi; ++j) {
          nodal_ops ops(stage + c, per);
          entry(j, ops);
          c += ops.size();
        }
        // The run's operations by owner, each owner's in entry order.
        std::fill(count, count + nt + 1, 0);
        for (int i = 0; i < c; ++i) ++count[owner(stage[i].key, nt) + 1];
        int* off = off_.data() + std::size_t(r) * std::size_t(team + 1);
        off[0] = 0;
        for (int t = 0; t < nt; ++t) off[t + 1] = off[t] + count[t + 1];
        for (int t = 0; t < nt; ++t) count[t] = off[t];
        nodal_op* out = buf_.data() + std::size_t(r) * span;
        for (int i = 0; i < c; ++i) out[count[owner(stage[i].key, nt)]++] = stage[i];
      });
#pragma omp barrier
      for (int r = 0; r < nruns; ++r) {
        const int* off = off_.data() + std::size_t(r) * std::size_t(team + 1);
        const nodal_op* ops = buf_.data() + std::size_t(r) * span;
        for (int i = off[tid]; i < off[tid + 1]; ++i) apply(ops[i]);
      }
    });
  }

 private:
  std::vector<nodal_op> buf_;    // the runs' operations, run r's from r * run * per, by owner
  std::vector<nodal_op> stage_;  // a thread's run before its sorting
  std::vector<int> off_;         // (team + 1, runs): where each owner's operations of a run start
  std::vector<int> count_;       // a thread's counts of a run's owners
  owned_runs runs_;
};

}  // namespace vosk
