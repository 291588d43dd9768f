// The blocks of consecutive positions that the threads of a loop take,
// sized from the time each thread took for its block in the calls before.
//
// A loop whose items each write their own slots (gathered afterwards in a
// fixed order) computes the same bits whatever block a thread takes, so
// that its blocks may follow the time they cost: a thread that took
// longer than the others for its block (a core that reaches the block's
// memory more slowly, shares its lines with two neighbouring blocks
// instead of one, or is shared with another program) is given fewer
// positions in the next call, and the threads reach the loop's barrier
// together. The blocks start even, move a share of the way to blocks of
// equal time after each call, and keep between half and twice the even
// block, so that a single disturbed call moves them little.
//
// Inside the region every thread reads the split (block) and writes only
// its own time (took); the caller adapts the split after the region
// (adapt), serially. A split laid out for another thread count or count of
// positions gives even blocks until the call after which it is laid out
// anew.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace vosk {

struct timed_blocks {
  // The share of the way to blocks of equal time taken after each call.
  static constexpr double pull = 0.3;

  int nt = 0;     // threads of the split, 0 none yet
  int count = 0;  // positions
  std::vector<double> edge;  // (nt + 1) boundaries, real positions from 0 to count
  struct alignas(64) thread_time {
    double seconds = -1.0;  // the thread's block in the last call, below 0 when not timed
  };
  std::vector<thread_time> took;  // (nt)
  std::vector<double> sizes;      // (nt) the new blocks' sizes (work of adapt)
  std::vector<char> held;         // (nt) sizes held at a bound (work of adapt)

  // Thread t's block of threads: positions first + 1 .. last (1-based),
  // even blocks when the split is not laid out for threads and n.
  std::pair<int, int> block(int t, int threads, int n) const {
    if (threads != nt || n != count) {
      const long long c = n;
      return {int(c * t / threads), int(c * (t + 1) / threads)};
    }
    return {int(std::lround(edge[std::size_t(t)])), int(std::lround(edge[std::size_t(t) + 1]))};
  }
  // Thread t's block took seconds (in the region; nothing when the split is
  // not the one it read).
  void timed(int t, int threads, int n, double seconds) {
    if (threads == nt && n == count) took[std::size_t(t)].seconds = seconds;
  }
  // After the region: even blocks when the split is for other threads or
  // another count; else, with every block timed (all false when the loop
  // ended early: its times tell nothing), the boundaries moved toward
  // blocks that take the same time at each thread's speed over its block.
  void adapt(int threads, int n, bool all = true) {
    if (threads != nt || n != count) {
      nt = threads;
      count = n;
      edge.resize(std::size_t(std::max(nt, 0)) + 1);
      for (int t = 0; t <= nt; ++t) edge[std::size_t(t)] = double(n) * t / std::max(nt, 1);
      took.assign(std::size_t(std::max(nt, 0)), thread_time{});
      sizes.assign(std::size_t(std::max(nt, 0)), 0.0);
      held.assign(std::size_t(std::max(nt, 0)), 0);
      return;
    }
    bool timed_all = all && nt > 1;
    double speed_sum = 0.0;
    for (int t = 0; t < nt && timed_all; ++t) {
      const double items = edge[std::size_t(t) + 1] - edge[std::size_t(t)], s = took[std::size_t(t)].seconds;
      timed_all = items >= 1.0 && s > 0.0;
      if (timed_all) speed_sum += items / s;
    }
    const auto forget = [&] {
      for (thread_time& w : took) w.seconds = -1.0;
    };
    if (!timed_all || !(speed_sum > 0.0) || !std::isfinite(speed_sum)) return forget();
    // The new sizes (of sum count), then those beyond the bounds held at
    // them and the others scaled to the rest of the count.
    const double even = double(count) / nt, low = 0.5 * even, high = 2.0 * even;
    for (int t = 0; t < nt; ++t) {
      const double items = edge[std::size_t(t) + 1] - edge[std::size_t(t)];
      const double equal = count * (items / took[std::size_t(t)].seconds) / speed_sum;
      sizes[std::size_t(t)] = (1.0 - pull) * items + pull * equal;
      held[std::size_t(t)] = 0;
    }
    forget();
    for (int pass = 0; pass < nt; ++pass) {
      double fixed = 0.0, rest = 0.0;
      bool more = false;
      for (int t = 0; t < nt; ++t) {
        double& z = sizes[std::size_t(t)];
        if (!held[std::size_t(t)] && (z < low || z > high)) {
          z = std::clamp(z, low, high);
          held[std::size_t(t)] = 1;
          more = true;
        }
        (held[std::size_t(t)] ? fixed : rest) += z;
      }
      if (!more || !(rest > 0.0)) break;
      for (int t = 0; t < nt; ++t)
        if (!held[std::size_t(t)]) sizes[std::size_t(t)] *= (count - fixed) / rest;
    }
    double total = 0.0;
    for (double z : sizes) total += z;
    for (int t = 0; t < nt; ++t) edge[std::size_t(t) + 1] = edge[std::size_t(t)] + sizes[std::size_t(t)] * count / total;
    edge[std::size_t(nt)] = count;
  }
};

}  // namespace vosk
