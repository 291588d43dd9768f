// Refinement of a BST set from the driver's tables: elements kept whole,
// bisected, split in four, and bisected pairs merged back into four, five or
// six triangles; the labels, flags, areas and angles of the new elements and
// their tensors turned into their own axes, all against values worked out by
// hand on a right triangle of legs 2; the listing echo; tables that break the
// driver's guarantees.
//
// The triangle A(0,0) B(2,0) C(0,2), with M the middle of BC, Mab and Mca the
// middles of AB and CA, Q the middle of M-C and R of B-M:
//   bisection of ABC across BC: (A, B, M) and (M, C, A)
//   its regular split: (A, Mab, Mca), centre (M, Mca, Mab), (Mab, B, M), (Mca, M, C)
// Local axes run along side 1->2, so (A, B, M) has its x1 along global x and
// (M, C, A) at 135 degrees; a tensor is (s11, s22, s12).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst_fixture.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;

namespace {

class BstRefinement : public ::testing::Test {
 protected:
  static constexpr double pi = std::numbers::pi;
  // Internal node numbers, labelled ten times their number.
  enum node { A = 1, B, C, M, Mab, Mca, Q, R, D };

  std::unique_ptr<tk::card_deck> deck;
  void SetUp() override { fresh(); }

  // A fresh deck (a stop closes the listing and the run log) and the model.
  void fresh() {
    deck.reset();  // the old deck closes its units first
    deck = std::make_unique<tk::card_deck>("");
    bt::nodes({10, 20, 30, 40, 50, 60, 70, 80, 90});
    const double xy[9][2] = {{0, 0}, {2, 0}, {0, 2}, {1, 1}, {1, 0}, {0, 1}, {0.5, 1.5}, {1.5, 0.5}, {2, 2}};
    for (int n = 1; n <= 9; ++n) {
      npo_db::coord(1, n) = xy[n - 1][0];
      npo_db::coord(2, n) = xy[n - 1][1];
    }
    npo_db::coora = npo_db::coord;
    bt::section(1, 11, 2, tk::add_plastic1(1, 210000, 0.3));                    // position 1: no back stress
    bt::section(2, 11, 2, tk::add_plastic1(2, 210000, 0.3, {}, {{5, 2}}));      // position 2: kinematic hardening
  }

  // An element with two layers and the tensor s in every tensor slot: forces
  // s, moments s/10, stresses s in layer 1 and 2s in layer 2.
  static ele12 elem(int label, int matno, std::vector<int> corners, int nvare, std::vector<double> s) {
    ele12 e = bt::element(label, matno, {corners[0], corners[1], corners[2], 0, 0, 0}, nvare, 2);
    for (int i = 0; i < 3; ++i) {
      e.elvar(ev_force + i) = s[std::size_t(i)];
      e.elvar(ev_moment + i) = s[std::size_t(i)] / 10.0;
      e.gausv(1 + i, 1) = s[std::size_t(i)];
      e.gausv(1 + i, 2) = 2.0 * s[std::size_t(i)];
    }
    return e;
  }

  // The tables of the refined set and the call.
  void refine(ele12_set& s, std::vector<std::vector<int>> corners, std::vector<int> from, int iwrit = 0) {
    const int newel = int(corners.size());
    imat nwlnd(3, newel);
    ivec lindi(int(from.size()));
    for (int c = 1; c <= newel; ++c)
      for (int i = 1; i <= 3; ++i) nwlnd(i, c) = corners[std::size_t(c - 1)][std::size_t(i - 1)];
    for (int c = 1; c <= int(from.size()); ++c) lindi(c) = from[std::size_t(c - 1)];
    mrel12(s, newel, nwlnd, lindi, iwrit);
  }

  static std::vector<int> labels(const ele12_set& s) {
    std::vector<int> v;
    for (const ele12& e : s.elems) v.push_back(e.numel);
    return v;
  }
  static std::vector<int> corners(const ele12& e) { return {e.lnods(1), e.lnods(2), e.lnods(3)}; }
  static std::vector<int> flags(const ele12& e) { return {e.ldv2sd(1), e.ldv2sd(2), e.ldv2sd(3)}; }
  static void expect_tensor(const double* t, std::vector<double> want, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], want[std::size_t(i)], 1e-9) << what << " component " << i + 1;
  }
  // Forces, moments and the layer stresses of e against the tensor s.
  static void expect_tensors(ele12& e, std::vector<double> s, const std::string& what) {
    expect_tensor(&e.elvar(ev_force), s, what + " forces");
    expect_tensor(&e.elvar(ev_moment), {s[0] / 10, s[1] / 10, s[2] / 10}, what + " moments");
    expect_tensor(e.gausv.ptr(1, 1), s, what + " layer 1");
    expect_tensor(e.gausv.ptr(1, 2), {2 * s[0], 2 * s[1], 2 * s[2]}, what + " layer 2");
  }
};

}  // namespace

TEST_F(BstRefinement, WithoutSplitsTheElementsStayAndTheirNeighbourEntriesAreCleared) {
  // With the position table and without it (no refinement happened).
  for (const bool table : {true, false}) {
    ele12 p1 = elem(1, 1, {A, B, M}, 4, {0, 0, 0}), p2 = elem(2, 1, {M, C, A}, 4, {0, 0, 0});
    ele12 r = elem(3, 1, {B, D, C}, 4, {0, 0, 0}), q = elem(4, 1, {B, D, M}, 4, {0, 0, 0});
    // A pair whose members took a code 2 from a neighbour, a regular element
    // with a code 2 from one, and a plain one; patch data everywhere.
    p1.ldv2sd = {{2, 2, 0}};
    p1.lside = {{0, 3, 2}};
    p2.ldv2sd = {{2, 2, 0}};
    p2.lside = {{0, 0, 1}};
    r.ldv2sd = {{1, 2, 1}};
    r.lside = {{4, 0, 1}};
    for (ele12* e : {&p1, &p2, &r, &q}) e->lnods(4) = e->lnods(5) = e->lnods(6) = D;
    ele12_set& s = bt::add_set("PLATE" + std::to_string(table), {p1, p2, r, q});
    if (table)
      refine(s, {{A, B, M}, {M, C, A}, {B, D, C}, {B, D, M}}, {1, 2, 3, 4});
    else
      mrel12(s, 4, imat(3, 4), ivec(), 0);
    EXPECT_EQ(labels(s), (std::vector<int>{1, 2, 3, 4})) << table;
    const std::vector<std::vector<int>> want_flags = {{1, 2, 0}, {2, 1, 0}, {1, 1, 1}, {1, 1, 1}};
    const std::vector<std::vector<int>> want_corners = {{10, 20, 40}, {40, 30, 10}, {20, 90, 30}, {20, 90, 40}};
    for (std::size_t k = 0; k < 4; ++k) {
      ele12& e = s.elems[k];
      EXPECT_EQ(flags(e), want_flags[k]) << table << " element " << k + 1;
      EXPECT_EQ(corners(e), want_corners[k]) << table << " element " << k + 1;
      EXPECT_EQ(e.lside, (fvec<int, 3>{})) << table << " element " << k + 1;
      EXPECT_EQ(e.lnods(4) + e.lnods(5) + e.lnods(6), 0) << table << " element " << k + 1;
    }
    EXPECT_EQ(s.nelem, 4);  // the dispatcher sets the count
  }
}

TEST_F(BstRefinement, ABisectionTurnsTheTensorsIntoTheAxesOfEachHalf) {
  // Without back stress (5 rows: the fifth one of hardening by points) and
  // with it (8 rows): rows 5 to 7 turn only with kinematic hardening.
  struct row {
    int matno, nvare;
    bool back;
  };
  for (const row& rw : {row{1, 5, false}, row{2, 8, true}}) {
    const std::string what = rw.back ? "kinematic" : "isotropic";
    ele12 src = elem(7, rw.matno, {A, B, C}, rw.nvare, {100, 20, 10});
    src.elvar(ev_area) = 2.0;
    src.elvar(ev_angle) = 0.3;
    src.elvar(ev_thick) = 0.9;
    for (int l = 1; l <= 2; ++l) {
      src.gausv(4, l) = 0.05;
      for (int i = 5; i <= rw.nvare; ++i) src.gausv(i, l) = 100.0 * i;
    }
    src.lside(2) = 2;
    ele12_set& s = bt::add_set("PLATE" + what, {src, elem(100, 1, {B, D, C}, 4, {0, 0, 0}), elem(3, 1, {C, M, D}, 4, {0, 0, 0})});
    refine(s, {{A, B, M}, {M, C, A}, {B, D, C}, {C, M, D}}, {1, 1, 2, 3});

    // The largest label is 100: the second half is 101, right after the first.
    ASSERT_EQ(labels(s), (std::vector<int>{7, 101, 100, 3})) << what;
    ele12& h1 = s.elems[0];
    ele12& h2 = s.elems[1];
    EXPECT_EQ(corners(h1), (std::vector<int>{10, 20, 40})) << what;
    EXPECT_EQ(corners(h2), (std::vector<int>{40, 30, 10})) << what;
    EXPECT_EQ(flags(h1), (std::vector<int>{1, 2, 0})) << what;
    EXPECT_EQ(flags(h2), (std::vector<int>{2, 1, 0})) << what;
    EXPECT_EQ(h1.lside, (fvec<int, 3>{})) << what;
    for (ele12* h : {&h1, &h2}) {
      EXPECT_DOUBLE_EQ(h->elvar(ev_area), 1.0) << what;
      EXPECT_DOUBLE_EQ(h->elvar(ev_thick), 0.9) << what;
    }
    // Material axis fixed in space: 0.3 from global x. The first half keeps
    // its axes; the second half's x1 is at 135 degrees.
    EXPECT_NEAR(h1.elvar(ev_angle), 0.3, 1e-12) << what;
    EXPECT_NEAR(h2.elvar(ev_angle), 0.3 - 0.75 * pi, 1e-12) << what;
    EXPECT_NEAR(h1.elvar(ev_corner), pi / 4, 1e-12) << what;  // angle at A of (A, B, M)
    EXPECT_NEAR(h2.elvar(ev_corner), pi / 2, 1e-12) << what;  // angle at M of (M, C, A)
    expect_tensors(h1, {100, 20, 10}, what + " first half");
    // (100, 20, 10) seen in axes t1 = (-1, 1)/sqrt2, t2 = (-1, -1)/sqrt2:
    // t1.s.t1 = 50 - 10 + 10, t2.s.t2 = 50 + 10 + 10, t1.s.t2 = 50 - 10.
    expect_tensors(h2, {50, 70, 40}, what + " second half");
    for (int l = 1; l <= 2; ++l) {
      EXPECT_DOUBLE_EQ(h2.gausv(4, l), 0.05) << what;
      if (rw.back) {
        // The back stress (500, 600, 700) in the same axes:
        // t1.b.t1 = (500 + 600)/2 - 700, t2.b.t2 = (500 + 600)/2 + 700, t1.b.t2 = (500 - 600)/2.
        expect_tensor(h2.gausv.ptr(5, l), {-150, 1250, -50}, what + " back stress");
        expect_tensor(h1.gausv.ptr(5, l), {500, 600, 700}, what + " back stress, first half");
        EXPECT_DOUBLE_EQ(h2.gausv(8, l), 800.0) << what;
      } else {
        EXPECT_DOUBLE_EQ(h2.gausv(5, l), 500.0) << what;
      }
    }
  }
}

TEST_F(BstRefinement, ARegularSplitMakesFourQuartersAndTurnsTheCentreByPi) {
  for (const double angle : {0.3, -0.2, 0.0}) {
    ele12 src = elem(5, 1, {A, B, C}, 4, {100, 20, 10});
    src.elvar(ev_area) = 2.0;
    src.elvar(ev_angle) = angle;
    src.elvar(ev_corner) = pi / 2;
    src.ldv2sd = {{1, 2, 1}};
    ele12_set& s = bt::add_set("PLATE" + std::to_string(angle), {elem(9, 1, {B, D, C}, 4, {0, 0, 0}), src});
    refine(s, {{B, D, C}, {A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, M}, {Mca, M, C}}, {1, 2, 2, 2, 2});

    ASSERT_EQ(labels(s), (std::vector<int>{9, 5, 10, 11, 12})) << angle;
    const double centre = angle > 0 ? angle - pi : angle + pi;
    const std::vector<std::vector<int>> want = {{10, 50, 60}, {40, 60, 50}, {50, 20, 40}, {60, 40, 30}};
    for (std::size_t k = 1; k <= 4; ++k) {
      ele12& e = s.elems[k];
      EXPECT_EQ(corners(e), want[k - 1]) << angle << " child " << k;
      EXPECT_EQ(flags(e), (std::vector<int>{1, 1, 1})) << angle << " child " << k;
      EXPECT_DOUBLE_EQ(e.elvar(ev_area), 0.5) << angle << " child " << k;
      EXPECT_DOUBLE_EQ(e.elvar(ev_angle), k == 2 ? centre : angle) << angle << " child " << k;
      EXPECT_DOUBLE_EQ(e.elvar(ev_corner), pi / 2) << angle << " child " << k;
      expect_tensors(e, {100, 20, 10}, "child " + std::to_string(k));  // nothing turns
    }
  }
}

// The bisected pair (A, B, M) labelled 21 and (M, C, A) labelled 22, each of
// area 1, with the material axis at 0.3 from global x, merged back and split
// in four; one or both outer corner triangles may be bisected again. The left
// member carries the uniaxial tensor (40, 0, 0) along global x, the right one
// (100, 0, 0) along its own x1, at 135 degrees.
TEST_F(BstRefinement, AMergedPairYieldsFourFiveOrSixChildrenWithTheMembersValues) {
  struct child {
    std::vector<int> corners;
    int label;
    std::vector<int> flags;
    double area, angle, corner;
    std::vector<double> tensor;  // the left member's part scaled as the stresses are
  };
  const double a = 0.3, ar = 0.3 - 0.75 * pi;  // material-axis angles of x1 at 0 and at 135 degrees
  // The two straddling children: A's corner triangle and the centre, both
  // with the means of (40, 0, 0) and (100, 0, 0) seen along 135 degrees,
  // (50, 50, -50): (45, 25, -25). Their angle at corner 1 is twice the left
  // member's (pi/4).
  const child c1{{10, 50, 60}, 22, {1, 1, 1}, 0.5, a, pi / 2, {45, 25, -25}};
  const child c2{{40, 60, 50}, 21, {1, 1, 1}, 0.5, a - pi, pi / 2, {45, 25, -25}};
  struct row {
    const char* what;
    std::vector<std::vector<int>> corners;
    std::vector<child> kids;  // after the first two
  };
  const row rows[] = {
      {"four",
       {{A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, M}, {Mca, M, C}},
       // Copies of the members with the left member's angles.
       {{{50, 20, 40}, 31, {1, 1, 1}, 0.5, a, pi / 4, {40, 0, 0}},
        {{60, 40, 30}, 32, {1, 1, 1}, 0.5, a, pi / 4, {50, 50, -50}}}},
      {"five",
       {{A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, M}, {Mca, M, Q}, {Q, C, Mca}},
       {{{50, 20, 40}, 31, {1, 1, 1}, 0.5, a, pi / 2, {40, 0, 0}},
        {{60, 40, 70}, 32, {1, 2, 0}, 0.25, a, pi / 4, {50, 50, -50}},
        {{70, 30, 60}, 33, {2, 1, 0}, 0.25, ar, pi / 2, {100, 0, 0}}}},
      {"six",
       {{A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, R}, {R, M, Mab}, {Mca, M, Q}, {Q, C, Mca}},
       // (40, 0, 0) seen along 135 degrees: (20, 20, 20).
       {{{50, 20, 80}, 31, {1, 2, 0}, 0.25, a, pi / 4, {40, 0, 0}},
        {{80, 40, 50}, 32, {2, 1, 0}, 0.25, ar, pi / 2, {20, 20, 20}},
        {{60, 40, 70}, 33, {1, 2, 0}, 0.25, a, pi / 4, {50, 50, -50}},
        {{70, 30, 60}, 34, {2, 1, 0}, 0.25, ar, pi / 2, {100, 0, 0}}}},
  };
  for (const row& r : rows) {
    ele12 left = elem(21, 1, {A, B, M}, 4, {40, 0, 0}), right = elem(22, 1, {M, C, A}, 4, {100, 0, 0});
    left.ldv2sd = {{1, 2, 0}};
    right.ldv2sd = {{2, 1, 0}};
    left.elvar(ev_area) = right.elvar(ev_area) = 1.0;
    left.elvar(ev_angle) = a;
    right.elvar(ev_angle) = ar;
    left.elvar(ev_corner) = pi / 4;
    right.elvar(ev_corner) = pi / 2;
    left.elvar(ev_thick) = 0.9;
    right.elvar(ev_thick) = 0.8;
    for (int l = 1; l <= 2; ++l) {
      left.gausv(4, l) = 0.1;
      right.gausv(4, l) = 0.3;
    }
    ele12_set& s = bt::add_set(std::string("PAIR") + r.what, {left, right, elem(30, 1, {B, D, C}, 4, {0, 0, 0})});
    std::vector<std::vector<int>> tab = r.corners;
    tab.push_back({B, D, C});
    std::vector<int> from(r.corners.size(), 1);
    from.push_back(3);
    refine(s, tab, from);

    std::vector<child> kids = {c1, c2};
    kids.insert(kids.end(), r.kids.begin(), r.kids.end());
    ASSERT_EQ(s.elems.size(), kids.size() + 1) << r.what;
    EXPECT_EQ(s.elems.back().numel, 30) << r.what;
    double total = 0;
    for (std::size_t k = 0; k < kids.size(); ++k) {
      ele12& e = s.elems[k];
      const child& w = kids[k];
      const std::string what = std::string(r.what) + " child " + std::to_string(k + 1);
      EXPECT_EQ(e.numel, w.label) << what;
      EXPECT_EQ(corners(e), w.corners) << what;
      EXPECT_EQ(flags(e), w.flags) << what;
      EXPECT_NEAR(e.elvar(ev_area), w.area, 1e-12) << what;
      EXPECT_NEAR(e.elvar(ev_angle), w.angle, 1e-7) << what;  // acos near 1 keeps about 8 digits
      EXPECT_NEAR(e.elvar(ev_corner), w.corner, 1e-12) << what;
      expect_tensors(e, w.tensor, what);
      total += e.elvar(ev_area);
      if (k < 2) {
        EXPECT_NEAR(e.elvar(ev_thick), 0.85, 1e-12) << what;
        EXPECT_NEAR(e.gausv(4, 1), 0.2, 1e-12) << what;
      }
    }
    EXPECT_NEAR(total, 2.0, 1e-12) << r.what;  // the parent's area
  }
}

TEST_F(BstRefinement, TheListingEchoesTheRefinedConnectivityInLabels) {
  ele12_set& s = bt::add_set("PLATE", {elem(7, 1, {A, B, C}, 4, {0, 0, 0}), elem(100, 2, {B, D, C}, 7, {0, 0, 0})});
  s.elems[0].elvar(ev_area) = 2.0;
  refine(s, {{A, B, M}, {M, C, A}, {B, D, C}}, {1, 1, 2}, 1);
  const std::vector<std::string> want = {
      "",
      "",
      "      ELEMENT     MAT       NODE NUMBERS ",
      "             7        1            10      20      40",
      "           101        1            40      30      10",
      "           100        2            20      90      30",
  };
  EXPECT_EQ(deck->listing(), want);
}

TEST_F(BstRefinement, TablesThatBreakTheGuaranteesStopWithTheSetUntouched) {
  struct row {
    const char* what;
    std::vector<std::vector<int>> corners;
    std::vector<int> from;
    std::string message;
  };
  const std::string head = "MREL12: REFINEMENT TABLES OF SET PLATE REFUSED: ";
  const row rows[] = {
      {"three children", {{A, B, M}, {M, C, A}, {A, B, C}, {B, D, C}}, {1, 1, 1, 2}, "ELEMENT 21 HAS 3 CHILDREN"},
      {"a position missing", {{A, B, M}}, {1}, "ELEMENT 22 HAS NO ENTRY"},
      {"out of order", {{B, D, C}, {A, B, M}}, {2, 1}, "POSITION 1 OF NEW ELEMENT 2 IS OUT OF LIST ORDER"},
      {"beyond the list", {{A, B, M}, {B, D, C}}, {1, 3}, "POSITION 3 OF NEW ELEMENT 2 IS OUT OF LIST ORDER"},
      {"regular split in five",
       {{A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, M}, {Mca, M, Q}, {Q, C, Mca}, {B, D, C}},
       {1, 1, 1, 1, 1, 2},
       "ELEMENT 21 HAS 5 CHILDREN"},
      {"not a node", {{A, B, M}, {M, C, 12}, {B, D, C}}, {1, 1, 2}, "CORNER 3 OF NEW ELEMENT 2 IS NOT A NODE"},
  };
  for (const row& r : rows) {
    fresh();
    ele12_set& s = bt::add_set("PLATE", {elem(21, 1, {A, B, C}, 4, {0, 0, 0}), elem(22, 1, {B, D, C}, 4, {0, 0, 0})});
    const tk::stop_info st = tk::catch_stop([&] { refine(s, r.corners, r.from); });
    EXPECT_TRUE(st.stopped) << r.what;
    EXPECT_EQ(st.message, head + r.message) << r.what;
    EXPECT_EQ(labels(s), (std::vector<int>{21, 22})) << r.what;
    EXPECT_EQ(corners(s.elems[0]), (std::vector<int>{A, B, C})) << r.what;
  }
  // A pair member to merge must have its partner right after it.
  fresh();
  ele12 lone = elem(21, 1, {A, B, M}, 4, {0, 0, 0});
  lone.ldv2sd = {{1, 2, 0}};
  ele12_set& s = bt::add_set("PLATE", {elem(22, 1, {B, D, C}, 4, {0, 0, 0}), lone});
  const tk::stop_info st =
      tk::catch_stop([&] { refine(s, {{B, D, C}, {A, Mab, Mca}, {M, Mca, Mab}, {Mab, B, M}, {Mca, M, C}}, {1, 2, 2, 2, 2}); });
  EXPECT_EQ(st.message, head + "ELEMENT 21 IS MERGED WITHOUT A PARTNER AFTER IT");
  // Without a position table the count must stay.
  fresh();
  ele12_set& two = bt::add_set("PLATE", {elem(21, 1, {A, B, C}, 4, {0, 0, 0}), elem(22, 1, {B, D, C}, 4, {0, 0, 0})});
  const tk::stop_info st2 = tk::catch_stop([&] { mrel12(two, 3, imat(3, 3), ivec(), 0); });
  EXPECT_EQ(st2.message, head + "NO POSITION TABLE FOR 3 ELEMENTS FROM 2");
}
