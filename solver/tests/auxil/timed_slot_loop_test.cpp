// The blocks that follow the threads' times: a slower thread's block
// shrinks by the share worked out by hand and never below half the even
// block, a call that ended early or a split for another count leaves them
// even; the loop on such blocks gives every node its items' forces in item
// order on any thread count, and only those before the first failed item.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "auxil/slot_loop.h"
#include "auxil/timed_blocks.h"

using namespace vosk;

namespace {

// Thread t's block [first, last) of b for threads and n.
std::vector<int> ts_edges(const timed_blocks& b, int threads, int n) {
  std::vector<int> e;
  for (int t = 0; t < threads; ++t) e.push_back(b.block(t, threads, n).first);
  e.push_back(b.block(threads - 1, threads, n).second);
  return e;
}

// One call of a loop whose thread t spends rate[t] seconds an item.
void ts_call(timed_blocks& b, int threads, int n, const std::vector<double>& rate, bool all = true) {
  for (int t = 0; t < threads; ++t) {
    const auto [first, last] = b.block(t, threads, n);
    b.timed(t, threads, n, rate[std::size_t(t)] * (last - first));
  }
  b.adapt(threads, n, all);
}

}  // namespace

TEST(TimedBlocks, ASlowerThreadsBlockShrinksTowardEqualTimesWithinHalfAndTwiceTheEvenBlock) {
  timed_blocks b;
  // Not laid out: even blocks, and the first call lays them out so.
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 50, 100}));
  ts_call(b, 2, 100, {2.0, 1.0});
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 50, 100}));
  // Thread 0 twice as slow an item: equal times at 100/3 and 200/3 items,
  // 0.3 of the way there from 50 gives 45 and 55.
  ts_call(b, 2, 100, {2.0, 1.0});
  EXPECT_NEAR(b.edge[1], 45.0, 1e-12);
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 45, 100}));
  // A call that ended early tells nothing; calls on, the blocks reach the
  // equal times 33 and 67.
  ts_call(b, 2, 100, {50.0, 1.0}, false);
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 45, 100}));
  for (int k = 0; k < 60; ++k) ts_call(b, 2, 100, {2.0, 1.0});
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 33, 100}));
  // A thread a hundred times slower keeps half the even block.
  for (int k = 0; k < 60; ++k) ts_call(b, 2, 100, {100.0, 1.0});
  EXPECT_EQ(ts_edges(b, 2, 100), (std::vector<int>{0, 25, 100}));
  // Four threads, the third three times as slow: its block of 25 moves to
  // 0.7 * 25 + 0.3 * 100 (1/3) / (3 + 1/3) = 20.5, the others to 26.5.
  timed_blocks f;
  ts_call(f, 4, 100, {1.0, 1.0, 3.0, 1.0});
  ts_call(f, 4, 100, {1.0, 1.0, 3.0, 1.0});
  EXPECT_NEAR(f.edge[1], 26.5, 1e-12);
  EXPECT_NEAR(f.edge[2], 53.0, 1e-12);
  EXPECT_NEAR(f.edge[3], 73.5, 1e-12);
  // Another count or thread count: even blocks, then laid out anew.
  EXPECT_EQ(ts_edges(f, 4, 8), (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(ts_edges(f, 3, 100), (std::vector<int>{0, 33, 66, 100}));
  ts_call(f, 3, 100, {1.0, 1.0, 1.0});
  EXPECT_NEAR(f.edge[1], 100.0 / 3.0, 1e-12);
  EXPECT_EQ(f.edge.size(), 4u);
}

namespace {

// A force of item e, slot k, component c whose magnitude jumps over 60
// binary orders from one item to the next, so that a node's sum depends on
// the order of its terms; item e adds to nodes e, e + 1 and, every third
// item, e + 50 (far off in the list).
double ts_value(int e, int k, int c) {
  const double m = 1.0 + 1.0e-3 * e + 1.0e-4 * k + 1.0e-5 * c;
  return ((e + k + c) % 2 ? -1.0 : 1.0) * std::ldexp(m, (e * 37 + k * 11 + c * 5) % 60 - 30);
}
int ts_node(int e, int k) { return k == 0 ? e : k == 1 ? e + 1 : e % 3 == 0 ? e + 50 : 0; }
constexpr int ts_count = 997, ts_nodes = 1100;

rmat ts_start() {
  rmat to(3, ts_nodes);
  for (int n = 1; n <= ts_nodes; ++n)
    for (int c = 1; c <= 3; ++c) to(c, n) = 0.125 * n + c;
  return to;
}

// The serial sums of items 1 .. last.
rmat ts_serial(int last) {
  rmat to = ts_start();
  for (int e = 1; e <= last; ++e)
    for (int k = 0; k < 3; ++k)
      if (ts_node(e, k) > 0)
        for (int c = 0; c < 3; ++c) to(c + 1, ts_node(e, k)) += ts_value(e, k, c);
  return to;
}

int ts_loop(int threads, nodal_slots<3>& slots, timed_slot_blocks& blocks, rmat& to, int fails = 0) {
  to = ts_start();
  return timed_slot_loop(ts_count, 3, threads, slots, to, blocks, [&](int, int e) {
    if (e == fails) return false;
    for (int k = 0; k < 3; ++k) {
      const int n = ts_node(e, k);
      if (n == 0) {
        slots.none(e, k);
        continue;
      }
      double* f = slots.at(e, k, n);
      for (int c = 0; c < 3; ++c) f[c] = ts_value(e, k, c);
    }
    return true;
  });
}

int ts_differ(const rmat& a, const rmat& b) {
  int d = 0;
  for (int n = 1; n <= ts_nodes; ++n)
    for (int c = 1; c <= 3; ++c) d += a(c, n) != b(c, n);
  return d;
}

}  // namespace

TEST(TimedSlotLoop, EveryNodeSumsItsItemsInItemOrderWhateverTheBlocks) {
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  const rmat want = ts_serial(ts_count), part = ts_serial(400);
  for (int threads : {1, 2, 3, 8}) {
    nodal_slots<3> slots;
    timed_slot_blocks blocks;
    rmat to;
    for (int call = 0; call < 3; ++call) {
      EXPECT_EQ(ts_loop(threads, slots, blocks, to), slot_loop_none);
      EXPECT_EQ(ts_differ(to, want), 0) << threads << " threads, call " << call;
    }
    // Blocks far from even (thread 0 a quarter of its share, the last
    // twice its share, the others alike), of the items and of the gather's
    // nodes alike.
    if (threads > 1) {
      for (timed_blocks* b : {&blocks.items, &blocks.gather}) {
        const double n = b->count, first = 0.25 * n / threads, last = n - 2.0 * n / threads;
        b->edge[1] = first;
        for (int t = 2; t < threads; ++t) b->edge[std::size_t(t)] = first + (last - first) * (t - 1) / (threads - 2);
      }
      EXPECT_EQ(ts_loop(threads, slots, blocks, to), slot_loop_none);
      EXPECT_EQ(ts_differ(to, want), 0) << threads << " threads on uneven blocks";
    }
    // A failed item: those before it alone add theirs, and the next call all.
    EXPECT_EQ(ts_loop(threads, slots, blocks, to, 401), 401);
    EXPECT_EQ(ts_differ(to, part), 0) << threads << " threads, failed call";
    EXPECT_EQ(ts_loop(threads, slots, blocks, to), slot_loop_none);
    EXPECT_EQ(ts_differ(to, want), 0) << threads << " threads, the call after";
  }
  leave_busy_cores = leave;
}

TEST(SlotLoop, SlotsLaidOutAnewWhoseFirstItemFailsGatherNothing) {
  // Slots of a model of 60 nodes, then laid out anew for one of 4 whose
  // first item fails: the gather reads no table of the slots that went
  // (their nodes lie beyond the new residual: a bounds fault in the checked
  // build) and leaves the residual as it was.
  nodal_slots<3> slots;
  rmat big(3, 60);
  slot_loop(30, 2, 1, slots, big, [&](int, int e) {
    for (int k = 0; k < 2; ++k) slots.at(e, k, 2 * e - k)[0] = 1.0;
    return true;
  });
  EXPECT_EQ(big(1, 60), 1.0);
  rmat small(3, 4);
  small.fill(0.5);
  EXPECT_EQ(slot_loop(2, 2, 1, slots, small, [](int, int) { return false; }), 1);
  for (int k = 0; k < small.size(); ++k) EXPECT_EQ(small.flat(k), 0.5);
}
