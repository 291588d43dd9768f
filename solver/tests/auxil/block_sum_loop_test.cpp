// The loop whose threads sum the nodes of their own block of elements: on
// any thread count every node gets its element forces in element order,
// also the call after the elements' nodes changed and after the threads
// changed, and the elements before the first failed one alone add theirs.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "auxil/slot_loop.h"

using namespace vosk;

namespace {

// A force of element e, slot k, component c whose magnitude jumps over 60
// binary orders from one element to the next, so that a node's sum depends
// on the order of its terms.
double bs_value(int e, int k, int c) {
  const double m = 1.0 + 1.0e-3 * e + 1.0e-4 * k + 1.0e-5 * c;
  return ((e + k + c) % 2 ? -1.0 : 1.0) * std::ldexp(m, (e * 37 + k * 11 + c * 5) % 60 - 30);
}

// Element e of a chain: nodes e, e + 1 and (every fifth element) the node
// of element e + 40, so that a node also takes forces from elements far
// off in the list; slot 3 has a node every other element, the same node as
// slot 0 (twice in one element). shift renumbers the nodes.
void bs_nodes(int e, int shift, int* at) {
  at[0] = e + shift;
  at[1] = e + 1 + shift;
  at[2] = e % 5 == 0 ? e + 40 + shift : 0;
  at[3] = e % 2 == 0 ? e + shift : 0;
}

constexpr int bs_count = 301, bs_nodes_total = 400;

// The entries as a serial loop over the elements 1 .. last forms them from
// the same starting values.
rmat bs_serial(int last, int shift) {
  rmat to(2, bs_nodes_total);
  for (int n = 1; n <= bs_nodes_total; ++n) to(1, n) = to(2, n) = 0.25 * n;
  for (int e = 1; e <= last; ++e) {
    int at[4];
    bs_nodes(e, shift, at);
    for (int k = 0; k < 4; ++k)
      if (at[k] > 0)
        for (int c = 0; c < 2; ++c) to(c + 1, at[k]) += bs_value(e, k, c);
  }
  return to;
}

// One call on threads threads with the nodes shifted by shift, the
// elements in fails failing (computed again when again allows).
int bs_call(nodal_slots<2>& slots, int threads, int shift, bool again, rmat& to,
            const std::vector<int>& fails = {}) {
  for (int n = 1; n <= bs_nodes_total; ++n) to(1, n) = to(2, n) = 0.25 * n;
  return block_sum_loop(
      bs_count, 4, threads, slots, to, again, [&](int, int e, double* val, int* at) {
        for (int f : fails)
          if (f == e) return false;
        bs_nodes(e, shift, at);
        for (int k = 0; k < 4; ++k)
          for (int c = 0; c < 2; ++c) val[2 * k + c] = at[k] > 0 ? bs_value(e, k, c) : 0.0;
        return true;
      });
}

void bs_expect_same(const rmat& got, const rmat& want, const char* what, int threads) {
  int differ = 0;
  for (int n = 1; n <= bs_nodes_total; ++n)
    for (int c = 1; c <= 2; ++c) differ += got(c, n) != want(c, n);
  EXPECT_EQ(differ, 0) << what << " on " << threads << " threads";
}

}  // namespace

TEST(BlockSumLoop, EveryNodeSumsItsForcesInElementOrderOnAnyThreadCount) {
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  const rmat want = bs_serial(bs_count, 0), moved = bs_serial(bs_count, 7);
  for (bool again : {false, true}) {
    nodal_slots<2> slots;
    rmat to(2, bs_nodes_total);
    // Each count twice: the first lays the blocks out for it, the second
    // sums the owned nodes in the blocks; then the nodes renumbered under
    // the same slots, twice.
    for (int threads : {1, 1, 2, 2, 3, 4, 4, 8, 8, 1}) {
      EXPECT_EQ(bs_call(slots, threads, 0, again, to), slot_loop_none);
      bs_expect_same(to, want, again ? "the chain computed again" : "the chain", threads);
    }
    for (int threads : {4, 4, 1}) {
      bs_call(slots, threads, 7, again, to);
      bs_expect_same(to, moved, again ? "the renumbered chain computed again" : "the renumbered chain", threads);
    }
  }
  leave_busy_cores = leave;
}

TEST(BlockSumLoop, TheElementsBeforeTheFirstFailedOneAloneAddTheirForces) {
  const bool leave = leave_busy_cores;
  leave_busy_cores = false;
  const rmat want = bs_serial(136, 0);
  // A failure in the first block and one in the last: the first counts.
  for (int threads : {1, 2, 4, 8}) {
    nodal_slots<2> slots;
    rmat to(2, bs_nodes_total);
    bs_call(slots, threads, 0, false, to);  // the blocks laid out
    bs_call(slots, threads, 0, false, to);
    EXPECT_EQ(bs_call(slots, threads, 0, false, to, {290, 137}), 137) << threads;
    bs_expect_same(to, want, "the failed call", threads);
    // and the next call adds every element again
    bs_call(slots, threads, 0, false, to);
    bs_expect_same(to, bs_serial(bs_count, 0), "the call after", threads);
    // a failure in the call whose nodes changed, its elements computed again
    EXPECT_EQ(bs_call(slots, threads, 7, true, to, {137}), 137) << threads;
    bs_expect_same(to, bs_serial(136, 7), "the failed renumbered call", threads);
  }
  leave_busy_cores = leave;
}
