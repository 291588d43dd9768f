// The three-dimensional cut on the 4 x 3 grid of cut_model.h, cut by a
// straight line x = x0 running up from (x0, -1) to (x0, 3) (nodes 13 and 14,
// off the sheet), so that walking along the line left is x < x0. Values by
// hand:
//   nodes (i, j) -> 1 + i + 4j; elements per square (i, j): 2(i + 3j) + 1 =
//   (a b d), 2(i + 3j) + 2 = (a d c); so e1 (1 2 6), e2 (1 6 5), e3 (2 3 7),
//   e4 (2 7 6), e5 (3 4 8), e6 (3 8 7), e7 (5 6 10), e8 (5 10 9),
//   e9 (6 7 11), e10 (6 11 10), e11 (7 8 12), e12 (7 12 11).
//   x0 = 1.75: the edges of the middle column are crossed at y = 0, 0.75, 1,
//   1.75 and 2 (the crossings at y = 1 of two elements are one point); the
//   nearer node is the right one (x = 2): node 3 moves to (1.75, 0), node 7
//   to the mean of (1.75, 0.75) and (1.75, 1), node 11 to the mean of
//   (1.75, 1.75) and (1.75, 2). The middle column then lies wholly left.
//   x0 = 1.25: the same crossings mirrored (y = 0, 0.25, 1, 1.25, 2), the
//   nearer node is the left one: nodes 2, 6, 10 move to (1.25, 0.125),
//   (1.25, 1.125), (1.25, 2); the middle column stays crossed.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cuttin/cut3d.h"
#include "cuttin/cut_model.h"
#include "mainp/gvar_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace cm = vosk::testkit::cutting;

namespace {

tk::stop_info cut_rules_run() {
  return tk::catch_stop([] {
    gvar_db::actchk = false;
    std::string actio = "NSTRA0", sname;
    cut3d(actio, 1, sname);
  });
}

std::string cut_rules_deck(const std::string& options) {
  return options + "\nCUT_LINE\n130 140\nEND_CUT_LINE\nSURFACE = 'SHEET'\n";
}

void cut_rules_grid(double x0) { cm::grid(4, 3, {{x0, -1.0}, {x0, 3.0}}); }

std::vector<std::array<int, 3>> cut_rules_boundary() {
  std::vector<std::array<int, 3>> v;
  for (const cut_db::lseg* r = cut_db::headl.get(); r; r = r->next.get())
    v.push_back({r->lnods(1), r->lnods(2), r->lnods(3)});
  return v;
}

std::array<double, 3> cut_rules_at(int n) { return {npo_db::coora(1, n), npo_db::coora(2, n), npo_db::coora(3, n)}; }

}  // namespace

TEST(CutRules, ElementsKeptAndNodesMovedByTheSideRemoved) {
  struct row {
    std::string what, options;
    double x0;
    std::vector<int> codes;  // what the set is told: 0 delete, 10 kept on the new boundary
    std::vector<std::array<int, 3>> boundary;
    std::vector<std::pair<int, std::array<double, 3>>> moved;
  };
  const std::vector<std::pair<int, std::array<double, 3>>> right_moved = {
      {3, {1.75, 0.0, 0.0}}, {7, {1.75, 0.875, 0.0}}, {11, {1.75, 1.875, 0.0}}};
  const std::vector<row> rows = {
      {"INSIDE keeps the crossed elements whose right nodes moved onto the line", "CUTTING: HOLE", 1.75,
       {-2, -2, 10, 10, 0, 0, -2, -2, 10, 10, 0, 0},
       {{0, 3, 7}, {3, 7, 11}, {7, 11, 0}},
       right_moved},
      {"OUTSID keeps the right elements and deletes every crossed one", "CUTTING: TRIM", 1.75,
       {0, 0, 0, 0, 10, 10, 0, 0, 0, 0, 10, 10},
       {{7, 3, 0}, {11, 7, 3}, {0, 11, 7}},
       right_moved},
      {"INSIDE deletes the crossed elements whose right nodes stayed", "CUTTING", 1.25,
       {10, 10, 0, 0, 0, 0, 10, 10, 0, 0, 0, 0},
       {{0, 2, 6}, {2, 6, 10}, {6, 10, 0}},
       {{2, {1.25, 0.125, 0.0}}, {6, {1.25, 1.125, 0.0}}, {10, {1.25, 2.0, 0.0}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck(cut_rules_deck(r.options));
    cut_rules_grid(r.x0);
    const tk::stop_info st = cut_rules_run();
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(cm::sheet.codes, r.codes);
    EXPECT_EQ(cm::sheet.eorders, 1);
    EXPECT_EQ(cut_rules_boundary(), r.boundary);
    std::vector<int> still;
    for (int n = 1; n <= 14; ++n) {
      const auto want = [&]() -> std::array<double, 3> {
        for (const auto& [m, x] : r.moved)
          if (m == n) return x;
        return {double((n - 1) % 4), double((n - 1) / 4), 0.0};
      };
      if (n > 12) continue;
      EXPECT_EQ(cut_rules_at(n), want()) << "node " << n;
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::coorc(i, n), npo_db::coora(i, n)) << "node " << n;
    }
    // Neither end of the line lies in a crossed element.
    EXPECT_NE(st.screen.find(" not found           1\n"), std::string::npos) << st.screen;
    EXPECT_NE(st.screen.find(" not found           2\n"), std::string::npos);
    EXPECT_EQ(cut_db::headn, nullptr);
  }
}

TEST(CutRules, ALineThroughNodesMovesNothing) {
  // x0 = 1: every crossing is a node of the middle line; the elements on both
  // sides touch the line and go, the right column goes in an INSIDE cut.
  tk::card_deck deck(cut_rules_deck("CUTTING"));
  cut_rules_grid(1.0);
  const tk::stop_info st = cut_rules_run();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(cm::sheet.codes, std::vector<int>(12, 0));
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(cut_rules_at(n), (std::array<double, 3>{double((n - 1) % 4), double((n - 1) / 4), 0.0})) << n;
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(cut_db::edgen(n), -1);
  EXPECT_EQ(cut_db::headl, nullptr);
}

TEST(CutRules, AReliefCutKeepsTheElementsBeyondTheEndOfTheSlit) {
  // The slit x = 1.4 from (1.4, -1) to (1.4, 1.5): the nodes of the top row
  // lie beyond its end and stay unclassified, so every element of the upper
  // row stays; of the lower row only the middle square, crossed, goes.
  // Node 2 moves to the mean of (1.4, 0) and (1.4, 0.4), node 6 to that of
  // (1.4, 1) and (1.4, 1.4). Boundary nodes 2, 3, 6, 7: the one furthest
  // back along the line is 3 (y = 0), the one furthest on is 6 (y = 1.2).
  tk::card_deck deck("CUTTING: RELIEF\nCUT_LINE\n130 140\nEND_CUT_LINE\nSURFACE = 'SHEET'\n");
  cm::grid(4, 3, {{1.4, -1.0}, {1.4, 1.5}});
  const tk::stop_info st = cut_rules_run();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(cm::sheet.codes, (std::vector<int>{10, 10, 0, 0, 10, 10, 10, 2, 10, 10, 10, 10}));
  EXPECT_DOUBLE_EQ(npo_db::coora(1, 2), 1.4);
  EXPECT_DOUBLE_EQ(npo_db::coora(2, 2), 0.2);
  EXPECT_DOUBLE_EQ(npo_db::coora(1, 6), 1.4);
  EXPECT_DOUBLE_EQ(npo_db::coora(2, 6), 1.2);
  EXPECT_EQ(cut_db::nodbeg, 3);
  EXPECT_EQ(cut_db::nodend, 6);
  EXPECT_NE(st.screen.find(" not found           1\n"), std::string::npos);
  EXPECT_EQ(st.screen.find(" not found           2\n"), std::string::npos);  // (1.4, 1.5) lies in e10
}

TEST(CutRules, ASetThatCannotBeTrimmedStopsTheCut) {
  struct row {
    bool cuttin, eorder;
    std::string message;
  };
  for (const row& r : std::vector<row>{{true, false, "EORDER: Element set not found."},
                                       {false, false, "CUTTIN: Element set not found."}}) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck(cut_rules_deck("CUTTING"));
    cut_rules_grid(1.75);
    cm::sheet.cuttin = r.cuttin;
    cm::sheet.eorder = r.eorder;
    const tk::stop_info st = cut_rules_run();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    EXPECT_EQ(npo_db::coora(1, 3), 1.75);  // the nodes were moved before
  }
}

TEST(CutRules, CrossingsOfOneSegmentCloserThanTheMergeDistanceAreOne) {
  // The segment (0, 0)-(1, 0); two triangles right (+1) below it and left
  // (-1) above: the first crossed at x = 0.5 and 0.25, the second at 0.5005
  // (merged with 0.5) and at 0.75025 (the edge from (1, 1) to (0.5005, -1)).
  const int nelem = 2;
  imat lnods(3, nelem), insidn(3, nelem);
  rmat xs(3, nelem), ys(3, nelem), zs(3, nelem);
  ivec inside(nelem);
  inside.fill(0);
  zs.fill(0.0);
  const double x[2][3] = {{0.5, 0.5, 0.0}, {0.5005, 0.5005, 1.0}};
  const double y[3] = {-1.0, 1.0, 1.0};
  const int side[3] = {1, -1, -1};
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 3; ++k) {
      lnods(k, e) = 3 * (e - 1) + k;
      xs(k, e) = x[e - 1][k - 1];
      ys(k, e) = y[k - 1];
      insidn(k, e) = side[k - 1];
    }
  cutlp_db::list_pdata list;
  prjedg(0.0, 0.0, 1.0, 0.0, lnods, xs, ys, zs, insidn, inside, nelem, list);
  ASSERT_EQ(cutlp_db::get_npoin(list), 3);
  const cutlp_db::pnode* p = list.head;
  EXPECT_DOUBLE_EQ(p->data.xi, 0.25);
  EXPECT_EQ(p->data.closest, (fvec<int, 2>{{1, 3}}));  // halfway: the second end first
  p = p->next;
  EXPECT_DOUBLE_EQ(p->data.xi, 0.5);
  EXPECT_EQ(p->data.closest, (fvec<int, 2>{{2, 1}}));  // the first of the two
  p = p->next;
  EXPECT_NEAR(p->data.xi, 0.75025, 1e-12);
  EXPECT_FALSE(p->data.done);
}
