// The lumped masses (LUMASS, SLUMAS) and the critical time step (INCDLT) of
// SPOT sets against masses and steps worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "spot/ele01_db.h"
#include "spot/elemt1.h"
#include "spot_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele01_db;
namespace tk = vosk::testkit;
namespace sf = vosk::spot_fixture;

namespace {

class SpotMassStep : public ::testing::Test {
 protected:
  void open(const std::string& cards, int ndofn = 3, int neulr = 0) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    std::vector<std::array<double, 3>> x;
    for (int i = 0; i < 6; ++i) x.push_back({double(i), 0.0, 0.0});
    x.push_back({0.3, 0.3, 1.0});
    sf::nodes(3, ndofn, x, neulr);
    npo_db::emass = 0.0;
    ctrl_db::mscal = 1.0;  // the spots' own masses count as LUMASS scales them
  }
  static void task(etask t, double* dtime = nullptr) {
    elemt1(t, esets_db::nelms, "", dtime, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  std::unique_ptr<tk::card_deck> deck;
};

// TMASS 2, RMASS 0.5: 1 and 0.25 on each node of a spot, the rotational
// part only on a spot with rotations; a grounded spot puts 1 on its node
// and still counts 2.
TEST_F(SpotMassStep, HalfTheSectionsMassGoesToEachNode) {
  open("NNODE = 2\n1 1 10 20\n2 2 30 40\n3 2 50\nENDELE\n", 6, 9);
  sf::spot_section(1, {.rstiff = 1, .tmass = 2, .rmass = 0.5});
  sf::spot_section(2, {.tmass = 2, .rmass = 0.5});
  ASSERT_FALSE(sf::input("S", 1).stopped);
  outp_db::iwrit = 1;
  outp_db::sumat = 1.5;
  task(etask::LUMASS);
  const double tr[6] = {1, 1, 1, 1, 1, 0}, rot[6] = {0.25, 0.25, 0, 0, 0, 0};
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::emass(i, n), i <= 3 ? tr[n - 1] : rot[n - 1]) << n << " " << i;
  EXPECT_EQ(outp_db::sumat, 1.5 + 6.0);
  EXPECT_TRUE(tk::has_line(deck->listing(), "  total mass for SPOT  element :  0.6000000E+01"));
}

// The fictitious masses of a pseudo-static stage hold the springs' highest
// frequency in the unit step at 2 DTSCAL whatever the sections' masses: at
// each node k a_i sum_j a_j / (2 DTSCAL)^2 (RSTIFF alike on the rotations
// of a spot that turns). DTSCAL 0.5: a spot of ASTIFF 8 between two nodes
// gives each 8 x 2 = 16 (its RSTIFF 1, 2 on their rotations), one of 4
// gives 8, a grounded one of 4 gives its node 4; the model's total is not
// counted again.
TEST_F(SpotMassStep, TheFictitiousMassesHoldTheSpringsInTheUnitStep) {
  open("NNODE = 2\n1 1 10 20\n2 2 30 40\n3 2 50\nENDELE\n", 6, 9);
  sf::spot_section(1, {.astiff = 8, .rstiff = 1, .tmass = 2, .rmass = 0.5});
  sf::spot_section(2, {.astiff = 4, .tmass = 2, .rmass = 0.5});
  ASSERT_FALSE(sf::input("S", 1).stopped);
  outp_db::sumat = 1.5;
  const double dtscal = ctrl_db::dtscal;
  ctrl_db::dtscal = 0.5;
  static_db::smass.allocate(6, 7);
  task(etask::SLUMAS);
  ctrl_db::dtscal = dtscal;
  const double tr[7] = {16, 16, 8, 8, 4, 0, 0}, rot[7] = {2, 2, 0, 0, 0, 0, 0};
  for (int n = 1; n <= 7; ++n)
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(static_db::smass(i, n), i <= 3 ? tr[n - 1] : rot[n - 1]) << n << " " << i;
  EXPECT_EQ(outp_db::sumat, 1.5);
}

TEST_F(SpotMassStep, MassfiAndSixNodeSetsLumpNothing) {
  open("NNODE = 2, MASSFI\n1 1 10 20\nENDELE\nNNODE = 6\n1 1 10 20 30 40 50 60\nENDELE\n");
  sf::spot_section(1, {.tmass = 2, .area = 1, .young = 100});
  ASSERT_FALSE(sf::input("MASSFI", 1).stopped);
  ASSERT_FALSE(sf::input("SIX").stopped);
  outp_db::iwrit = 1;
  outp_db::sumat = 0.0;
  task(etask::LUMASS);
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(npo_db::emass(1, n), 0.0) << n;
  EXPECT_EQ(outp_db::sumat, 0.0);
  EXPECT_TRUE(tk::has_line(deck->listing(), "  total mass for SPOT  element :  0.0000000E+00"));
}

// The springs against the masses they join: each spot adds k |a_i| sum |a_j|
// to the row of its node i (a = 1 at both nodes of a two-node spot, one
// node for a grounded one), and the step is 2 / sqrt(max row / mass), the
// mass the spots' own (TMASS 0.25: 0.125 on each node) and half the rest
// that other elements bring (the nodes hold 1 and 4): 0.125 + 0.4375 =
// 0.5625 and 2.0625. ASTIFF 100 between them: rows 200, 2 / sqrt(200 /
// 0.5625); grounded on the first: 2 / sqrt(100 / 0.5625) = 0.15; both on
// it (its own mass 0.25 of the two spots): 2 / sqrt(300 / 0.625); MASSFI takes TMASS 0.25 as 0.125 on each node
// whatever the nodes hold: 2 / sqrt(200 / 0.125) = 0.05; the step is never
// raised.
TEST_F(SpotMassStep, TwoNodeStepsComeFromTheSpringsAtEachNodeAgainstItsMass) {
  struct row {
    const char* cards;
    double start, step;
  };
  const std::vector<row> rows = {
      {"NNODE = 2\n1 1 10 20\nENDELE\n", 1.0, 2.0 / std::sqrt(200.0 / 0.5625)},
      {"NNODE = 2\n1 1 20 10\nENDELE\n", 1.0, 2.0 / std::sqrt(200.0 / 0.5625)},
      {"NNODE = 2\n1 1 10\nENDELE\n", 1.0, 0.15},
      {"NNODE = 2\n1 1 10 20\n2 1 10\nENDELE\n", 1.0, 2.0 / std::sqrt(300.0 / 0.625)},
      {"NNODE = 2, MASSFI\n1 1 10 20\nENDELE\n", 1.0, 0.05},
      {"NNODE = 2\n1 1 10 20\nENDELE\n", 0.1, 0.1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    sf::spot_section(1, {.astiff = 100, .tmass = 0.25});
    ASSERT_FALSE(sf::input("S").stopped);
    npo_db::emass(1, 1) = 1.0;
    npo_db::emass(1, 2) = 4.0;
    double dt = r.start;
    task(etask::INCDLT, &dt);
    EXPECT_DOUBLE_EQ(dt, r.step);
    // a second call finds the rows cleared
    dt = r.start;
    task(etask::INCDLT, &dt);
    EXPECT_DOUBLE_EQ(dt, r.step);
  }
}

// A spot on the rotations: RSTIFF 100 adds 200 to the rotation rows of both
// nodes, against the smallest rotational mass of each (0.5 of the inertias
// 1, 0.5, 2, none of them the spot's own: half of it counts): 2 / sqrt(200 /
// 0.25) = 0.1 / sqrt(2), where the soft axial spring between the heavy
// translations would allow 2 / sqrt(2 / 50).
TEST_F(SpotMassStep, ARotationalSpringStandsAgainstTheSmallestInertia) {
  open("NNODE = 2\n1 1 10 20\nENDELE\n", 6, 9);
  sf::spot_section(1, {.astiff = 1, .rstiff = 100});
  ASSERT_FALSE(sf::input("S", 1).stopped);
  ASSERT_TRUE(sf::find("S")->head->rot);
  const double inertia[2][3] = {{1.0, 0.5, 2.0}, {4.0, 4.0, 4.0}};
  for (int n = 1; n <= 2; ++n) {
    npo_db::emass(1, n) = npo_db::emass(2, n) = npo_db::emass(3, n) = 100.0;
    for (int i = 0; i < 3; ++i) npo_db::emass(4 + i, n) = inertia[n - 1][i];
  }
  double dt = 1.0;
  task(etask::INCDLT, &dt);
  EXPECT_DOUBLE_EQ(dt, 0.1 / std::sqrt(2.0));
}

// A E = 100 over the reference length 2: the link of stiffness 50 between
// the weld points, each at the centroid of its triangle (area coordinates
// 1/3), adds 50 (1/3) 2 to the row of each of the six nodes; the lightest
// node (mass 1, which the sheets bring: half of it counts) sets 2 / sqrt(33.3
// / 0.5). The reference length stands under the root: with the length 8
// the step doubles.
TEST_F(SpotMassStep, SixNodeStepsComeFromTheLinkAtItsWeldPoints) {
  open("NNODE = 6\n1 1 10 20 30 40 50 60\nENDELE\n");
  sf::spot_section(1, {.area = 0.5, .young = 200});
  ASSERT_FALSE(sf::input("S").stopped);
  rvec& g = sf::find("S")->head->gausv;
  for (int i = 1; i <= 4; ++i) g(i) = 1.0 / 3.0;
  g(11) = 2.0;
  const double m[6] = {1, 5, 8, 3, 11, 8};
  for (int n = 1; n <= 6; ++n) npo_db::emass(1, n) = m[n - 1];
  double dt = 1.0e30;
  task(etask::INCDLT, &dt);
  EXPECT_NEAR(dt, 2.0 / std::sqrt(200.0 / 3.0), 1e-14);
  g(11) = 8.0;
  dt = 1.0e30;
  task(etask::INCDLT, &dt);
  EXPECT_NEAR(dt, 4.0 / std::sqrt(200.0 / 3.0), 1e-14);
}

// Two sets of the same springs on the same nodes (welds and springs given
// apart), their masses the spots' own (TMASS 0.25 in each set: 0.25 on each
// node): the rows of both sets add, 400 on each node, and the step is 2 /
// sqrt(400 / 0.25) = 0.05, the limit of the doubled spring between
// the two masses (where each set alone would take 2 / sqrt(200 / 0.25)).
TEST_F(SpotMassStep, SetsOnTheSameNodesBoundTheirSpringsTogether) {
  open("NNODE = 2\n1 1 10 20\nENDELE\nNNODE = 2\n1 1 10 20\nENDELE\n");
  sf::spot_section(1, {.astiff = 100, .tmass = 0.25});
  ASSERT_FALSE(sf::input("WELDS").stopped);
  ASSERT_FALSE(sf::input("SPRINGS").stopped);
  npo_db::emass = 0.0;
  task(etask::LUMASS);
  EXPECT_DOUBLE_EQ(npo_db::emass(1, 1), 0.25);
  double dt = 1.0;
  task(etask::INCDLT, &dt);
  EXPECT_DOUBLE_EQ(dt, 0.05);
}

}  // namespace
