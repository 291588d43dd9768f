// The contact slave loops on threads: every target receives its operations
// in entry order, the loop's own operations come on the calling thread in
// entry order, and the runs' totals are added run by run, so that one
// thread and several give the same bits; a stop met in the loop names its
// first entry.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "auxil/slave_loop.h"

using namespace vosk;

namespace {

// A value of entry j and stream s whose magnitude jumps over 60 binary
// orders from one entry to the next, so that a sum of them depends on the
// order of its terms.
double sl_value(int j, int s) {
  const double m = 1.0 + 1.0e-3 * j + 1.0e-4 * s;
  return ((j + s) % 2 ? -1.0 : 1.0) * std::ldexp(m, (j * 37 + s * 11) % 60 - 30);
}

struct sl_sums {
  std::vector<double> node, other;
  double total[3] = {0.0, 0.0, 0.0};
  std::vector<int> ordered;
  bool ordered_off_main = false;
  sl_sums() : node(40, 0.0), other(5, 0.0) { ordered.reserve(2000); }
};

}  // namespace

TEST(SlaveLoop, EveryTargetGetsItsOperationsInEntryOrderOnAnyThreadCount) {
  const int n = 1000;
  // The sums as a serial loop forms them, and the totals of runs of 64
  // entries added in run order.
  sl_sums want;
  double run_total = 0.0;
  for (int j = 1; j <= n; ++j) {
    want.node[std::size_t(j % 7)] += sl_value(j, 0);
    want.node[std::size_t(10 + j % 30)] += sl_value(j, 1);
    if (j % 4 == 0) want.node[std::size_t(j % 7)] += sl_value(j, 2);
    want.other[std::size_t(j % 5)] += sl_value(j, 3);
    run_total += sl_value(j, 4);
    if (j % 64 == 0 || j == n) {
      want.total[0] += run_total;
      run_total = 0.0;
    }
  }
  const int saved = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  slave_loop loop;
  for (int threads : {1, 2, 3, 4, 8, 8}) {
    omp_set_num_threads(threads);
    sl_sums got;
    loop.loop(
        n, 5, 1, 40, got.total, 1,
        [](int j, nodal_ops& ops) {
          ops.push(1, j % 7).v[0] = sl_value(j, 0);
          ops.push(1, 10 + j % 30).v[0] = sl_value(j, 1);
          if (j % 4 == 0) ops.push(1, j % 7).v[0] = sl_value(j, 2);
          ops.push(2, slave_loop::other(j % 5)).v[0] = sl_value(j, 3);
          ops.push(3, slave_loop::ordered).v[0] = j;
          ops.totals()[0] += sl_value(j, 4);
        },
        [&](const nodal_op& op) {
          if (op.kind == 1) got.node[std::size_t(op.key)] += op.v[0];
          if (op.kind == 2) got.other[std::size_t(slave_loop::other_index(op.key))] += op.v[0];
          if (op.kind == 3) {
            if (omp_get_thread_num() != 0) got.ordered_off_main = true;
            got.ordered.push_back(int(op.v[0]));
          }
        });
    for (std::size_t k = 0; k < want.node.size(); ++k) EXPECT_EQ(got.node[k], want.node[k]) << threads << " node " << k;
    for (std::size_t k = 0; k < want.other.size(); ++k) EXPECT_EQ(got.other[k], want.other[k]) << threads;
    EXPECT_EQ(got.total[0], want.total[0]) << threads;
    ASSERT_EQ(got.ordered.size(), std::size_t(n)) << threads;
    for (int j = 1; j <= n; ++j) EXPECT_EQ(got.ordered[std::size_t(j - 1)], j) << threads;
    EXPECT_FALSE(got.ordered_off_main) << threads;
  }
  omp_set_num_threads(saved);
  leave_busy_cores = leave;
}

TEST(SlaveLoop, TheFirstEntryOfAStopWinsWhateverTheThreadsMeetFirst) {
  first_entry first;
  EXPECT_FALSE(first.any());
#pragma omp parallel for schedule(dynamic, 1) num_threads(4)
  for (int j = 1000; j >= 1; --j)
    if (j % 97 == 13) first.record(j);
  ASSERT_TRUE(first.any());
  EXPECT_EQ(first.get(), 13);
}

// A node keeps the thread that claimed it over some loops: the entries'
// targets move from loop to loop (as slave nodes slide over a tool), the
// team changes between loops and the claims start anew after a number of
// loops on one team; every node's sum stays that of a serial loop, loop by
// loop.
TEST(SlaveLoop, TargetsThatMoveFromLoopToLoopOnChangingTeamsGetTheSerialSums) {
  const int n = 2000, nodes = 300;
  const int saved = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  slave_loop loop;
  // Each entry presses on a node of its own stretch (most runs' nodes one
  // thread's) and on one that moves through all of them.
  const auto own = [&](int j, int k) { return (j * nodes / n + k / 3) % nodes; };
  const auto far = [&](int j, int k) { return (j * 7 + 13 * k) % nodes; };
  for (int k = 0; k < 80; ++k) {
    const int threads = k < 40 ? 8 : k < 50 ? 2 : k < 60 ? 8 : 3;
    std::vector<double> want(nodes, 0.0), got(nodes, 0.0);
    for (int j = 1; j <= n; ++j) {
      want[std::size_t(own(j, k))] += sl_value(j, k);
      if (j % 3 == 0) want[std::size_t(far(j, k))] += sl_value(j, k + 1);
    }
    omp_set_num_threads(threads);
    loop.loop(
        n, 2, 1, nodes, nullptr, 0,
        [&](int j, nodal_ops& ops) {
          ops.push(1, own(j, k)).v[0] = sl_value(j, k);
          if (j % 3 == 0) ops.push(1, far(j, k)).v[0] = sl_value(j, k + 1);
        },
        [&](const nodal_op& op) { got[std::size_t(op.key)] += op.v[0]; });
    for (int m = 0; m < nodes; ++m)
      ASSERT_EQ(got[std::size_t(m)], want[std::size_t(m)]) << "loop " << k << " on " << threads << ", node " << m;
  }
  omp_set_num_threads(saved);
  leave_busy_cores = leave;
}
