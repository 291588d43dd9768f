// The slave-node loops of the contacts on threads, with the nodal sums of a
// serial loop.
//
// Each slave entry j = 1 .. n reads what no entry writes (coordinates,
// masses, velocities) and writes its own records (its columns of the pair's
// arrays); what it adds to arrays that other entries add to as well (the
// contact forces of its node and of its master nodes, wear, heat flows) it
// hands on as operations on a target index, and its share of the pair's
// totals it adds to the totals of its run. The operations are made after
// the entries of the loop, each by the thread that owns its target: a node
// belongs, for some loops on the same team, to the thread whose block of
// runs (below) first hands on an operation on it (mostly the thread whose
// slave nodes and master triangles it has, so that the operations seldom
// travel between the cores' caches, and a claim costs a read once made), another
// index (an equation) to a thread by groups of consecutive indices, and an
// operation of the loop itself (a line of a file) to the calling thread.
// Every thread makes its operations run by run in run order, and those of a
// run in entry order, so that every target receives its operations in entry
// order, as a serial loop makes them: the sums are those of one thread on
// any thread count and in every run, and none is atomic. The totals of the
// runs are added in run order, on one thread as on several.
//
// The entries go in runs of `run` consecutive slave entries that the
// threads share as owned runs (loop_threads.h): the nodes near a tool's
// edge cost more than those far from it. The operations of a run go to the
// run's own stretch of the buffer, with the owner of each, and the run
// notes which threads own them: a thread goes through the runs that have
// operations of its own. A small pair runs on one thread
// without a parallel region, each entry's operations made right after it.
// The buffers grow with the largest pair met and are kept: a step allocates
// nothing once they have their size.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "auxil/loop_threads.h"

namespace vosk {

// One change that a slave entry makes to an array that other entries
// change too: its kind and values are the caller's; key is the target (see
// slave_loop's keys).
struct nodal_op {
  int kind = 0;
  int key = 0;
  double v[3] = {0.0, 0.0, 0.0};
};

// The operations of one slave entry, at most the loop's `per`, and the
// totals of its run.
class nodal_ops {
 public:
  nodal_ops(nodal_op* p, int cap, double* totals) : p_(p), cap_(cap), totals_(totals) {}
  // A new operation of the given kind on target key, its values zero.
  nodal_op& push(int kind, int key) {
    nodal_op& o = p_[n_ < cap_ ? n_++ : cap_ - 1];
    o = nodal_op{kind, key, {0.0, 0.0, 0.0}};
    return o;
  }
  int size() const { return n_; }
  const nodal_op& operator[](int i) const { return p_[i]; }
  nodal_op& operator[](int i) { return p_[i]; }
  // The totals of the entry's run (three), which it adds to.
  double* totals() const { return totals_; }

 private:
  nodal_op* p_;
  int cap_;
  double* totals_;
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
  static constexpr int other_group = 16;  // consecutive indices of another array of one owner

  // The keys: a node n >= 0 (below the loop's nkeys), `ordered` for an
  // operation of the loop itself, other(e) for index e >= 0 of another array.
  static constexpr int ordered = -1;
  static int other(int e) { return -2 - e; }
  static int other_index(int key) { return -2 - key; }

  // entry(j, ops) for j = 1 .. n, on the threads that grain entries a
  // thread pay for; apply(op) for every operation the entries made, each
  // target's in entry order; the runs' totals (nd of them) added to totals.
  // An entry makes at most per operations, on nodes below nkeys.
  template <class Entry, class Apply>
  void loop(int n, int per, int grain, int nkeys, double* totals, int nd, Entry&& entry, Apply&& apply) {
    loop(n, per, grain, nkeys, totals, nd, no_prologue{}, no_search{}, [](int) {}, entry, apply);
  }

  // The same after a prologue for work that goes through the slave entries
  // in order (a search that starts where the one before ended): mark(r) for
  // every run r, true where the run has such work; then, where any has,
  // search(t, nt) on each of the loop's nt threads (a share of the marked
  // runs each, searched on its own), and join(nt) on the calling thread,
  // which joins the shares in order.
  template <class Mark, class Search, class Join, class Entry, class Apply>
  void loop(int n, int per, int grain, int nkeys, double* totals, int nd, Mark&& mark, Search&& search, Join&& join,
            Entry&& entry, Apply&& apply) {
    constexpr bool marks = !std::is_same_v<std::decay_t<Mark>, no_prologue>;
    if (n <= 0) return;
    per = std::max(per, 1);
    const int nth = std::min(loop_threads(n, grain), max_team);
    const int nruns = (n + run - 1) / run;
    if (partial_.size() < tstride * std::size_t(nruns)) partial_.resize(tstride * std::size_t(nruns));
    std::fill(partial_.begin(), partial_.begin() + std::ptrdiff_t(tstride) * nruns, 0.0);
    if (nth <= 1) {
      if (int(stage_.size()) < per) stage_.resize(std::size_t(per));
      run_on_threads(1, [&](int, int) {
        if constexpr (marks) {
          bool any = false;
          for (int r = 0; r < nruns; ++r) any = mark(r) || any;
          if (any) {
            search(0, 1);
            join(1);
          }
        }
        for (int j = 1; j <= n; ++j) {
          nodal_ops ops(stage_.data(), per, &partial_[tstride * std::size_t((j - 1) / run)]);
          entry(j, ops);
          for (int i = 0; i < ops.size(); ++i) apply(ops[i]);
        }
      });
      add_totals(nruns, totals, nd);
      return;
    }
    const int team = std::min(kept_team(nth), max_team);
    const std::size_t span = std::size_t(run) * std::size_t(per);
    if (buf_.size() < std::size_t(nruns) * span) buf_.resize(std::size_t(nruns) * span);
    if (owners_.size() < std::size_t(nruns) * span) owners_.resize(std::size_t(nruns) * span);
    if (heads_.size() < std::size_t(nruns)) heads_.resize(std::size_t(nruns));
    if (stage_.size() < std::size_t(team) * span) stage_.resize(std::size_t(team) * span);
    const std::uint32_t epoch = claim_epoch(team, nkeys);
    runs_.open(team, nruns);
    if constexpr (marks) {
      marks_.open(team, nruns);
      marked_.store(false, std::memory_order_relaxed);
    }
    run_on_threads(team, [&](int tid, int nt) {
      if constexpr (marks) {
        marks_.take(tid, [&](int r) {
          if (mark(r)) marked_.store(true, std::memory_order_relaxed);
        });
#pragma omp barrier
        if (marked_.load(std::memory_order_relaxed)) {
          search(tid, nt);
#pragma omp barrier
          if (tid == 0) join(nt);
#pragma omp barrier
        }
      }
      runs_.take(tid, [&](int r) {
        const int lo = r * run + 1, hi = std::min(n, lo + run - 1);
        // The thread of the run's block claims the run's nodes, also when
        // another takes the run, so that a run's nodes keep their owner.
        const int home = owned_runs::home(r, nruns, nt);
        // The entries write their operations into the thread's stage (in its
        // cache), copied into the run's own stretch of the buffer.
        nodal_op* out = buf_.data() + std::size_t(r) * span;
        nodal_op* stage = stage_.data() + std::size_t(tid) * span;
        int c = 0;
        for (int j = lo; j <= hi; ++j) {
          nodal_ops ops(stage + c, per, &partial_[tstride * std::size_t(r)]);
          entry(j, ops);
          c += ops.size();
        }
        std::copy(stage, stage + c, out);
        // The owner of each operation, and the owners of the run.
        std::uint8_t* owner = owners_.data() + std::size_t(r) * span;
        std::uint64_t mask = 0;
        int single = c > 0 ? owner_of(out[0].key, nt, home, epoch) : 0;
        for (int i = 0; i < c; ++i) {
          const int o = owner_of(out[i].key, nt, home, epoch);
          owner[i] = std::uint8_t(o);
          mask |= owner_bit(o);
          if (o != single) single = -1;
        }
        heads_[std::size_t(r)] = run_head{mask, single, c};
      });
#pragma omp barrier
      // Each thread its operations, run by run, each run's in entry order:
      // all of a run that one thread owns, or those it owns among them.
      const std::uint64_t bit = owner_bit(tid);
      for (int r = 0; r < nruns; ++r) {
        const run_head& h = heads_[std::size_t(r)];
        if (!(h.owners & bit)) continue;
        const nodal_op* ops = buf_.data() + std::size_t(r) * span;
        if (h.single == tid) {
          for (int i = 0; i < h.count; ++i) apply(ops[i]);
        } else if (h.single < 0) {
          const std::uint8_t* owner = owners_.data() + std::size_t(r) * span;
          for (int i = 0; i < h.count; ++i)
            if (owner[i] == tid) apply(ops[i]);
        }
      }
    });
    add_totals(nruns, totals, nd);
  }

 private:
  struct no_prologue {
    bool operator()(int) const { return false; }
  };
  struct no_search {
    void operator()(int, int) const {}
  };
  static constexpr int max_team = 255;  // the owners' thread numbers in a byte
  // The owners of a run's operations: a bit for each of the first 63
  // threads, the last bit for all further ones (which then look at the
  // run's owners one by one); the single owner, or -1 for several; the
  // operations.
  struct run_head {
    std::uint64_t owners = 0;
    int single = -1;
    int count = 0;
  };
  static std::uint64_t owner_bit(int t) { return std::uint64_t(1) << std::min(t, 63); }
  static constexpr std::size_t tstride = 8;  // a run's totals, a cache line apart from the next run's

  // The owner of a key among nt threads: a node's claim of this epoch, or,
  // for a node not yet claimed in it (or by a thread the region lacks),
  // thread home's from now on.
  int owner_of(int key, int nt, int home, std::uint32_t epoch) {
    if (key == ordered) return 0;
    if (key < 0) return (other_index(key) / other_group) % nt;
    std::atomic<std::uint32_t>& c = claim_[std::size_t(key)];
    std::uint32_t v = c.load(std::memory_order_relaxed);
    if ((v >> 8) != epoch || int(v & 0xff) >= nt) {
      const std::uint32_t claim = (epoch << 8) | std::uint32_t(home);
      // Lost to another thread: v is its claim.
      if (c.compare_exchange_strong(v, claim, std::memory_order_relaxed)) v = claim;
    }
    return int(v & 0xff);
  }
  // The epoch of the claims of a loop on team threads over nkeys nodes. A
  // node keeps its owner from loop to loop, which spares the loop a write
  // (and the cores a shared cache line) for every node, and the claims
  // start anew with another team, with more nodes, and every reclaim loops,
  // so that the nodes follow the slave entries that touch them as these
  // move over the master surface.
  std::uint32_t claim_epoch(int team, int nkeys) {
    if (nclaim_ < nkeys) {
      claim_ = std::make_unique<std::atomic<std::uint32_t>[]>(std::size_t(nkeys));
      for (int k = 0; k < nkeys; ++k) claim_[std::size_t(k)].store(0, std::memory_order_relaxed);
      nclaim_ = nkeys;
      epoch_ = 0;
    }
    if (team != claim_team_ || epoch_ == 0 || ++claim_loops_ >= reclaim) {
      if (epoch_ + 1 >= (1u << 24)) {  // the epochs wrap: no claim is of the next
        for (int k = 0; k < nclaim_; ++k) claim_[std::size_t(k)].store(0, std::memory_order_relaxed);
        epoch_ = 0;
      }
      ++epoch_;
      claim_team_ = team;
      claim_loops_ = 0;
    }
    return epoch_;
  }
  void add_totals(int nruns, double* totals, int nd) {
    if (!totals) return;
    for (int r = 0; r < nruns; ++r)
      for (int k = 0; k < nd; ++k) totals[k] += partial_[tstride * std::size_t(r) + std::size_t(k)];
  }

  static constexpr int reclaim = 32;  // loops of one epoch of the claims

  std::vector<nodal_op> buf_;          // the runs' operations, run r's from r * run * per, in entry order
  std::vector<std::uint8_t> owners_;   // the owners of the runs' operations, in the same places
  std::vector<run_head> heads_;        // (runs) the owners of each run's operations
  std::vector<nodal_op> stage_;        // the operations of a thread's run (of an entry on one thread)
  std::vector<double> partial_;  // (tstride, runs) the runs' totals
  std::unique_ptr<std::atomic<std::uint32_t>[]> claim_;  // (nkeys) epoch and owner of each node
  int nclaim_ = 0;
  std::uint32_t epoch_ = 0;  // of the claims; 0 none yet
  int claim_team_ = 0;       // the team of the epoch
  int claim_loops_ = 0;      // loops of the epoch
  owned_runs runs_;
  owned_runs marks_;                  // the runs of the marks
  std::atomic<bool> marked_{false};   // whether a run has work for the prologue
};

}  // namespace vosk
