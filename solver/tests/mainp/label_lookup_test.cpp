// Label lookup (chnode) with its warning, and the nearest-node search.
#include <gtest/gtest.h>

#include <string>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The label table, npoin and the echo flag are globals, so the dimensions are reset on both sides
// of each test to keep one test's model out of the next.
class LabelLookup : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_dimensions(); }
  void TearDown() override { tk::reset_dimensions(); }
  // Fills the table from 1 and sets npoin to match, as chnode depends on both. Every caller gives
  // its labels in ascending order, which a bisection needs; {10, 20, 30} gives label(3) = 30 and
  // npoin = 3.
  void labels(std::initializer_list<int> l) {
    npo_db::label.allocate(int(l.size()));
    int i = 0;
    for (int v : l) npo_db::label(++i) = v;
    ctrl_db::npoin = i;
  }
  tk::card_deck deck{""};  // run log on unit 55
};

TEST_F(LabelLookup, FindsEveryLabelAndWarnsOncePerAbsentOne) {
  labels({10, 20, 30});
  EXPECT_EQ(chnode(10), 1);
  EXPECT_EQ(chnode(20), 2);
  EXPECT_EQ(chnode(30), 3);
  // Screen capture starts only after the three hits, but the run log is compared as a whole, so a
  // warning from a hit would still fail the test there.
  testing::internal::CaptureStdout();
  for (int absent : {5, 15, 25, 40, 0}) EXPECT_EQ(chnode(absent), 0) << absent;
  const std::string screen = testing::internal::GetCapturedStdout();
  const std::string expected =
      " WARNING, check node label:         5\n"
      " WARNING, check node label:        15\n"
      " WARNING, check node label:        25\n"
      " WARNING, check node label:        40\n"
      " WARNING, check node label:         0\n";
  EXPECT_EQ(screen, expected);
  EXPECT_EQ(deck.run_log(), expected);
}

TEST_F(LabelLookup, NoWarningWhileEchoIsCleared) {
  labels({10, 20, 30});
  ctrl_db::echo_chnode = false;
  testing::internal::CaptureStdout();
  for (int absent : {5, 15, 25, 40, 0}) EXPECT_EQ(chnode(absent), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(deck.run_log(), "");
}

TEST_F(LabelLookup, SingleNodeAndEmptyModel) {
  ctrl_db::echo_chnode = false;
  labels({7});
  EXPECT_EQ(chnode(7), 1);
  EXPECT_EQ(chnode(6), 0);
  EXPECT_EQ(chnode(8), 0);
  // Table and count are cleared together; with nothing to search the answer must still be 0.
  npo_db::label.deallocate();
  ctrl_db::npoin = 0;
  EXPECT_EQ(chnode(7), 0);
}

TEST_F(LabelLookup, BisectionOnAMillionLabels) {
  ctrl_db::echo_chnode = false;
  const int n = 1000000;
  npo_db::label.allocate(n);
  for (int k = 1; k <= n; ++k) npo_db::label(k) = 3 * k + 4;  // 7, 10, 13, ...
  ctrl_db::npoin = n;
  // Mismatches are counted so that a broken search gives one failure, not up to a million.
  int wrong = 0;
  for (int k = 1; k <= n; ++k) {
    if (chnode(3 * k + 4) != k) ++wrong;
    // Labels step by 3, so 3k + 5 and 3k + 6 fall in the gap after label k, or past the end for
    // the last k.
    if (k % 16 == 0 && (chnode(3 * k + 5) != 0 || chnode(3 * k + 6) != 0)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(chnode(6), 0);
  EXPECT_EQ(chnode(1), 0);
  EXPECT_EQ(chnode(3 * n + 7), 0);
  EXPECT_EQ(chnode(-10), 0);
}

TEST_F(LabelLookup, NearestNodeKeepsTheFirstOfEqualDistances) {
  labels({1, 2, 3, 4});
  npo_db::coora.allocate(3, 4);
  // Nodes 2 and 4 lie at distance 1 from the origin, node 1 at 2, node 3 at 5.
  const double xyz[4][3] = {{2, 0, 0}, {0, 1, 0}, {3, 4, 0}, {0, 0, -1}};
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = xyz[n - 1][i - 1];
  const double origin[3] = {0, 0, 0};
  ivec list(4);
  // In list order the distances are 5, 1, 1, 2. The tie goes to list position 2, which holds node
  // 4, hence lid = 2 and sid = 4.
  const int order[4] = {3, 4, 2, 1};  // labels; node 4 comes before node 2
  for (int i = 1; i <= 4; ++i) list(i) = order[i - 1];
  int lid = -1, sid = -1;
  npo_db::nearest_node(origin, list, npo_db::coora, lid, sid);
  EXPECT_EQ(lid, 2);
  EXPECT_EQ(sid, 4);

  const double near3[3] = {3, 3.9, 0};
  npo_db::nearest_node(near3, list, npo_db::coora, lid, sid);
  EXPECT_EQ(lid, 1);
  EXPECT_EQ(sid, 3);

  // An empty list must overwrite the 1 and 3 left by the previous call with zeros.
  ivec none(0);
  npo_db::nearest_node(origin, none, npo_db::coora, lid, sid);
  EXPECT_EQ(lid, 0);
  EXPECT_EQ(sid, 0);
}

TEST_F(LabelLookup, NearestNodePassesOverAnUnknownLabel) {
  ctrl_db::echo_chnode = false;
  labels({5});
  npo_db::coora.allocate(3, 1);
  ivec list(2);
  list(1) = 99;
  list(2) = 5;
  const double p[3] = {1, 1, 1};
  int lid = -1, sid = -1;
  npo_db::nearest_node(p, list, npo_db::coora, lid, sid);
  // The unknown 99 still counts as a position, so lid is 2, while sid is the internal number of
  // label 5, not the label itself.
  EXPECT_EQ(lid, 2);
  EXPECT_EQ(sid, 1);
}

}  // namespace
