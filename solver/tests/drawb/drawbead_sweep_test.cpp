// The drawbead location at the stage start (task INITIA) and the force sweep
// of the steps (task FORCES) on the grid model: the four quadrilaterals
//   Q1 (10 20 50 40)  x 0 to 0.5, y 0 to 0.5     Q3 (40 50 80 70)  above Q1
//   Q2 (20 30 60 50)  x 0.5 to 1, y 0 to 0.5     Q4 (50 60 90 80)  above Q2
// or the eight triangles of the set SHEET, and lines through extra nodes 100,
// 110, 120 (internal 10, 11, 12). Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawb/db3_db.h"
#include "drawb/drawbead_model.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace dm = vosk::testkit::drawbeads;

namespace {

const std::string quads = "10 20 50 40\n20 30 60 50\n40 50 80 70\n50 60 90 80\n";

std::string quad_block(const std::string& line, int idbfou = 1, const std::string& elements = quads) {
  return "DRAWBEAD\nINTERFACE\nPAIR = 'DB1', TMAX = 25.0, ELMOD = 1000.0, NNODE = 4, IDBFOU = " +
         std::to_string(idbfou) + "\nEND_INTERFACE\nSEGMENT\n'DB1'\nDRAWBEAD_LINE\n" + line +
         "END_DRAWBEAD_LINE\nSURFACE = 'QUADS'\nELEMENT_DESCRIPTION\n" + elements +
         "END_ELEMENTS\nEND_SURFACE\nEND_SEGMENT\nEND_DRAWBEAD\n";
}

// One step: the sheet (nodes 1 to 9) moved by dy, the contact forces cleared
// and the drawbead forces added.
void step(double dy) {
  for (int n = 1; n <= 9; ++n) npo_db::coora(2, n) += dy;
  npo_db::fcont.fill(0.0);
  dm::run_task(ctask::FORCES);
}

std::vector<int> ints(const ivec& a) { return std::vector<int>(a.begin(), a.end()); }

}  // namespace

TEST(DrawbeadSweep, LocationAtTheStageStart) {
  struct row {
    std::string what;
    std::vector<std::array<double, 2>> nodes;  // 100, 110, 120
    std::string line;
    std::vector<int> crossed;  // nstini
    int ldbs1, ldbs2;          // of the first crossed element
    double s, t;               // its drawbead point
  };
  const row rows[] = {
      // Enters Q1 through x = 0 at (0, 0.2) on segment 1, leaves through y = 0
      // at (0.25, 0) on segment 2: M = (0.125, 0.1).
      {"a bend inside the element", {{-0.5, 0.2}, {0.25, 0.2}, {0.25, -0.5}}, "100 110\n110 120\n", {1}, 1, 2, -0.5,
       -0.6},
      // y = x through the corners: Q1 and Q4 crossed corner to corner, Q2
      // and Q3 only touched at (0.5, 0.5).
      {"through the corners", {{-0.25, -0.25}, {1.25, 1.25}}, "100 110\n", {1, 4}, 1, 1, 0.0, 0.0},
      // Wholly inside Q1: the chord joins the line's ends, M = (0.25, 0.15).
      {"wholly inside", {{0.1, 0.1}, {0.4, 0.2}}, "100 110\n", {1}, 1, 1, 0.0, -0.4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck(quad_block(r.line));
    dm::grid_model(r.nodes);
    ASSERT_FALSE(dm::read_block().stopped);
    dm::run_task(ctask::INITIA);
    const db3pair_db& p = *db3_db::headp;
    EXPECT_EQ(p.iparm(7), int(r.crossed.size()));
    ASSERT_EQ(p.nstini.size(), int(r.crossed.size()));
    EXPECT_EQ(ints(p.nstini), r.crossed);
    const int e = r.crossed[0];
    EXPECT_EQ(p.ldbs(1, e), r.ldbs1);
    EXPECT_EQ(p.ldbs(2, e), r.ldbs2);
    EXPECT_NEAR(p.fdat(1, e), r.s, 1e-14);
    EXPECT_NEAR(p.fdat(2, e), r.t, 1e-14);
    EXPECT_EQ(p.fdat(3, e), 0.0);
    EXPECT_EQ(p.fdaini(1, 1), p.fdat(1, e));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(p.nstold(k), std::count(r.crossed.begin(), r.crossed.end(), k)) << k;
  }
}

TEST(DrawbeadSweep, ALineEndingInsideAnElementIsPickedUpAtTheFirstStep) {
  // From (1.25, 0.25) to (0.25, 0.25): across Q2, ending inside Q1.
  tk::card_deck deck(quad_block("100 110\n"));
  dm::grid_model({{1.25, 0.25}, {0.25, 0.25}});
  ASSERT_FALSE(dm::read_block().stopped);
  dm::run_task(ctask::INITIA);
  db3pair_db& p = *db3_db::headp;
  EXPECT_EQ(ints(p.nstold), (std::vector<int>{0, 1, 0, 0}));
  step(0.0);
  // Q1, a neighbour of Q2, now holds the point: from its cut at x = 0.5 to
  // the line's end, M = (0.375, 0.25).
  EXPECT_EQ(ints(p.nstold), (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(p.ldbs(1, 1), 1);
  EXPECT_EQ(p.ldbs(2, 1), 1);
  EXPECT_NEAR(p.fdat(1, 1), 0.5, 1e-14);
  EXPECT_NEAR(p.fdat(2, 1), 0.0, 1e-14);
}

TEST(DrawbeadSweep, NodeTablesOfTriangles) {
  // Every pair is located: the first block's pair on the triangles, the
  // second block's on the quadrilaterals, both along y = 0.25.
  tk::card_deck deck("DRAWBEAD\nINTERFACE\n" + dm::pair_card("T", 0) + "END_INTERFACE\nSEGMENT\n" +
                     dm::segment_group("T", "100 110\n") + "END_SEGMENT\nEND_DRAWBEAD\n" + quad_block("100 110\n"));
  dm::grid_model({{-0.5, 0.25}, {1.5, 0.25}});
  ASSERT_FALSE(dm::read_block().stopped);
  ASSERT_FALSE(dm::read_block(ctask::NSTRA1).stopped);
  dm::run_task(ctask::INITIA);
  const db3pair_db& t = *db3_db::headp;
  EXPECT_EQ(ints(t.msr), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Corner counts 2, 3, 1, 4, 8, 4, 2, 5, 3: a triangle counts its third
  // node twice.
  EXPECT_EQ(ints(t.nseg), (std::vector<int>{1, 3, 6, 7, 11, 19, 23, 25, 30, 33}));
  EXPECT_EQ(t.iparm(4), 32);
  EXPECT_EQ(std::vector<int>(t.lmsr.begin() + 10, t.lmsr.begin() + 18), (std::vector<int>{1, 1, 2, 4, 4, 5, 7, 8}));
  EXPECT_EQ(ints(t.nstini), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ints(db3_db::tailp->nstini), (std::vector<int>{1, 2}));

  // One step after a slide: the three-node elements spread their forces over
  // their three nodes, and the forces on the sheet add up to the totals.
  step(0.0);
  step(0.01);
  double sum[3] = {0, 0, 0};
  for (int n = 1; n <= 9; ++n)
    for (int i = 1; i <= 3; ++i) sum[i - 1] -= npo_db::fcont(i, n);
  const db3pair_db& q = *db3_db::tailp;
  // The quadrilateral pair's share: -10 per unit length over the width 1.
  EXPECT_NEAR(q.tdbf(2), -10.0, 1e-9);
  EXPECT_NEAR(sum[1], -20.0, 1e-9);  // both pairs
  EXPECT_NEAR(sum[0], 0.0, 1e-12);
}

TEST(DrawbeadSweep, ElasticPerfectlyPlasticForcePerUnitLength) {
  // The line y = 0.25 across Q1 and Q2, pointing along +x; d = n x tau = +y.
  // The sheet slides by 0.01 along +y per step: F falls by ELMOD * 0.01 = 10
  // per step down to -TMAX = -25, and rises at once when the slide turns.
  for (int idbfou : {1, 0}) {
    SCOPED_TRACE(idbfou);
    tk::card_deck deck(quad_block("100 110\n", idbfou));
    dm::grid_model({{-0.5, 0.25}, {1.5, 0.25}});
    ASSERT_FALSE(dm::read_block().stopped);
    dm::run_task(ctask::INITIA);
    db3pair_db& p = *db3_db::headp;
    struct move {
      double dy, f, u;  // slide, expected F, sheet position after it
    };
    for (const move& m : {move{0.0, 0.0, 0.0}, move{0.01, -10.0, 0.01}, move{0.01, -20.0, 0.02},
                          move{0.01, -25.0, 0.03}, move{0.01, -25.0, 0.04}, move{-0.01, -15.0, 0.03},
                          move{-0.01, -5.0, 0.02}}) {
      step(m.dy);
      EXPECT_NEAR(p.fdat(3, 1), m.f, 1e-9) << m.u;
      EXPECT_NEAR(p.fdat(3, 2), m.f, 1e-9) << m.u;
      // Q1's drawbead point: s = 0, t = (0.25 - u) / 0.25 - 1; node 1 (its
      // corner 1 only) gets fcont -= h1 * F * 0.5 (chord) * d, node 5
      // (corner 3 of Q1, corner 4 of Q2) twice (1 + t)/4 of it.
      const double t = (0.25 - m.u) / 0.25 - 1.0;
      EXPECT_NEAR(npo_db::fcont(2, 1), -(1.0 - t) / 4.0 * m.f * 0.5, 1e-9);
      EXPECT_NEAR(npo_db::fcont(2, 5), -2.0 * (1.0 + t) / 4.0 * m.f * 0.5, 1e-9);
      EXPECT_NEAR(npo_db::fcont(1, 5), 0.0, 1e-12);
      // The totals: the force on the sheet, -F along -y when F < 0, against
      // the slide; its fourth entry F * chord summed over the width.
      EXPECT_NEAR(p.tdbf(2), idbfou ? m.f : 0.0, 1e-9);
      EXPECT_NEAR(p.tdbf(4), idbfou ? m.f : 0.0, 1e-9);
      EXPECT_EQ(p.tdbf(1), 0.0);
    }
    EXPECT_TRUE(p.daz(1) && p.daz(2) && !p.daz(3) && !p.daz(4));
  }
}

TEST(DrawbeadSweep, ANewHolderTakesTheOldForceOfTheFirstHolderThatReachesIt) {
  // Q3 given clockwise (40 70 80 50): its normal is -z and its d is -y.
  tk::card_deck deck(quad_block("100 110\n", 1, "10 20 50 40\n20 30 60 50\n40 70 80 50\n50 60 90 80\n"));
  dm::grid_model({{-0.5, 0.25}, {1.5, 0.25}});
  ASSERT_FALSE(dm::read_block().stopped);
  dm::run_task(ctask::INITIA);
  db3pair_db& p = *db3_db::headp;
  p.fdat(3, 1) = -7.0;
  p.fdat(3, 2) = -9.0;
  // The sheet jumps by -0.5: the line now runs through the middle of Q3 and
  // Q4. Q1 and Q2 are cleared; Q3 and Q4, reached first from Q1, take its -7
  // by value, in their own directions d.
  step(-0.5);
  EXPECT_EQ(ints(p.nstold), (std::vector<int>{0, 0, 1, 1}));
  for (int e : {1, 2}) EXPECT_EQ(p.fdat(3, e), 0.0);
  EXPECT_EQ(p.fdat(3, 3), -7.0);
  EXPECT_EQ(p.fdat(3, 4), -7.0);
  // Node 7 is Q3's alone; Q3's point is its centre (h = 1/4): the sheet gets
  // -7 * 0.5 * (0, -1, 0) / 4 there.
  EXPECT_NEAR(npo_db::fcont(2, 7), -0.875, 1e-12);
  EXPECT_NEAR(npo_db::fcont(2, 9), 0.875, 1e-12);
  EXPECT_NEAR(p.tdbf(2), 0.0, 1e-12);
  EXPECT_NEAR(p.tdbf(4), -7.0, 1e-12);

  // The sheet moves on until the line is off it: nothing is crossed and
  // nothing is applied.
  step(-0.6);
  EXPECT_EQ(ints(p.nstold), (std::vector<int>{0, 0, 0, 0}));
  for (double v : npo_db::fcont) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(p.tdbf(4), 0.0);
}
