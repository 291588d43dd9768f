// The contact force of a contact-1 slave node in a straight tube: the
// mass-scaled penalty towards the axis and its shares on the master nodes,
// the INDCON sides, the impulse and pressure sums, the contact mass of a
// massless slave and the stop without mass, and friction along the line:
// the sticking point recorded in the first step, stick and slip, the
// coefficients of the friction states, a sticking point carried across a
// segment change either way, and a node leaving contact. Expected values
// are worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cont1/cont1_db.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using v3 = std::array<double, 3>;

namespace {

class Contact1Force : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    ctrl_db::ndime = 3;
  }
  void TearDown() override { tk::reset_all(); }
};

// Master nodes 1..4 at x = 0, 1, 2, 3 (segments 1..3 along x), slave node
// 5; diameters 2 and 1 (dd 0.5); masses 1, dtime 0.01: the mass factor
// 1 / (2 * 1e-4) = 5000. npenal 1, tpenal 1, no friction by default.
struct tube {
  rmat x{3, 5}, emass{3, 5}, fcont{3, 5}, velnp{3, 5};
  imat lcseg{2, 3};
  cont1_db::cprop1 cprop;
  cont1_db::prdat1 prdat;
  cont1_db::seg_visits visits;
  int issdb[3] = {2, 0, 0};
  double rssdb[2] = {0.0, 0.0};
  double surtf[3] = {0.0, 0.0, 0.0};
  int indco = 0;
  bool press = false;

  tube() {
    for (int n = 1; n <= 4; ++n) x(1, n) = n - 1;
    for (int s = 1; s <= 3; ++s) lcseg(1, s) = s, lcseg(2, s) = s + 1;
    emass.fill(1.0);
    cprop(1) = cprop(2) = 1.0;
    cprop(5) = 2.0, cprop(6) = 1.0;
    visits.size_for(3);
  }
  // Puts the slave at xs, projects it from its segment and, when it
  // penetrates, applies its force to a cleared fcont. True in contact.
  bool step(v3 xs) {
    for (int k = 0; k < 3; ++k) x(k + 1, 5) = xs[std::size_t(k)];
    fcont.fill(0.0);
    int nearn = issdb[0];
    const double gprev = rssdb[1];
    cont1_db::projt1(xs.data(), nearn, x, 5, lcseg, {rssdb}, {issdb}, prdat, 0.5, 3, visits);
    if (prdat(1) >= 0.0) return false;
    cont1_db::force1(5, {issdb}, {rssdb}, lcseg, indco, cprop, x, prdat, 0.01, emass, fcont, velnp, {surtf}, 1,
                     press, gprev);
    return true;
  }
  v3 f(int n) const { return {fcont(1, n), fcont(2, n), fcont(3, n)}; }
};

void expect_v3(v3 got, v3 want, const std::string& what) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " " << k + 1;
}

}  // namespace

TEST_F(Contact1Force, PenaltyTowardsTheAxisOnTheSidesOfIndcon) {
  // Radius 0.6 at x 1.25 on segment 2 (xi 0.25): P = 0.1, the force on the
  // slave 0.1 * 5000 = 500 towards the axis (-y), entered in fcont as +500;
  // the master nodes 2 and 3 take -375 and -125. The impulse on the master
  // side is -k Fs dt = (0, 5, 0) whatever the side.
  const struct {
    int indco;
    v3 slave, m2, m3;
  } cases[] = {{0, {0, 500, 0}, {0, -375, 0}, {0, -125, 0}},
               {1, {0, 500, 0}, {0, 0, 0}, {0, 0, 0}},
               {2, {0, 0, 0}, {0, -375, 0}, {0, -125, 0}}};
  for (const auto& c : cases) {
    const std::string what = "indcon " + std::to_string(c.indco);
    tube t;
    t.indco = c.indco;
    ASSERT_TRUE(t.step({1.25, 0.6, 0}));
    expect_v3(t.f(5), c.slave, what + " slave");
    expect_v3(t.f(2), c.m2, what + " node 2");
    expect_v3(t.f(3), c.m3, what + " node 3");
    expect_v3(t.f(1), {0, 0, 0}, what + " node 1");
    expect_v3({t.surtf[0], t.surtf[1], t.surtf[2]}, {0, 5, 0}, what + " impulse");
    EXPECT_NEAR(t.prdat(1), -0.1, 1e-12) << what;  // no press: the gap stays
  }
  // With press the first entry becomes the normal impulse k P dt = 5.
  tube t;
  t.press = true;
  ASSERT_TRUE(t.step({1.25, 0, -0.6}));
  EXPECT_NEAR(t.prdat(1), 5.0, 1e-9);
  expect_v3(t.f(5), {0, 0, -500}, "press, slave");
}

// NVISCO 2: P = npenal (-g) - nvisco npenal (g - gprev). Closing from gap
// -0.05 to -0.1 gives 0.1 + 2 x 0.05 = 0.2 (force 1000); opening to -0.02
// would give 0.02 - 2 x 0.08 < 0: no pull, no force; a node at rest on the
// wall feels the plain penalty.
TEST_F(Contact1Force, NormalDampingResistsTheChangeOfTheGapAndNeverPulls) {
  tube t;
  t.cprop(7) = 2.0;
  t.rssdb[1] = -0.05;
  ASSERT_TRUE(t.step({1.25, 0.6, 0}));
  expect_v3(t.f(5), {0, 1000, 0}, "closing");
  ASSERT_TRUE(t.step({1.25, 0.52, 0}));
  expect_v3(t.f(5), {0, 0, 0}, "opening");
  expect_v3(t.f(2), {0, 0, 0}, "opening, master");
  ASSERT_TRUE(t.step({1.25, 0.52, 0}));
  expect_v3(t.f(5), {0, 100, 0}, "at rest");
}

TEST_F(Contact1Force, ContactMass) {
  // A massless slave at xi 0.25 takes 0.75^2 / 1 + 0.25^2 / 2 = 0.59375 as
  // its inverse mass (node 3 of mass 2): k = 1e4 / (2 * 0.59375).
  tube t;
  for (int k = 1; k <= 3; ++k) t.emass(k, 5) = 0.0, t.emass(k, 3) = 2.0;
  ASSERT_TRUE(t.step({1.25, 0.6, 0}));
  EXPECT_NEAR(t.fcont(2, 5), 0.1 * 1e4 / (2 * 0.59375), 1e-9);
  // The slave's largest translational entry counts: masses (0.5, 4, 0)
  // give k = 2 * 5000.
  tube u;
  u.emass(1, 5) = 0.5, u.emass(2, 5) = 4.0, u.emass(3, 5) = 0.0;
  u.emass(1, 3) = u.emass(2, 3) = u.emass(3, 3) = 0.0;
  ASSERT_TRUE(u.step({1.25, 0.6, 0}));
  EXPECT_NEAR(u.fcont(2, 5), 4.0 * 500.0, 1e-9);
  // No mass on either side stops the run (the deck gives the listing).
  tk::card_deck deck{""};
  ctrl_db::ndime = 3;
  tube z;
  z.emass.fill(0.0);
  const tk::stop_info s = tk::catch_stop([&] { z.step({1.25, 0.6, 0}); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("CONTA1: zero masses in contact pair"), std::string::npos) << s.message;
  EXPECT_NE(s.screen.find("  Error in nodal mass "), std::string::npos) << s.screen;
  std::string listing;
  for (const std::string& l : deck.listing()) listing += l + "\n";
  EXPECT_NE(listing.find("  Error in nodal mass, Internal numbers are: Slave "), std::string::npos) << listing;
  EXPECT_NE(listing.find("  Check data, at least one surface Must have mass"), std::string::npos) << listing;
}

TEST_F(Contact1Force, StickAndSlipAlongTheLine) {
  // static 0.3, kinet 0.2, tpenal 1, P = 0.1 (radius 0.6): the limits are
  // 0.03 in state 0 and 0.02 after.
  tube t;
  t.cprop(3) = 0.3, t.cprop(4) = 0.2;
  // First step at x 1.5: the sticking point at 0.5 on segment 2, no
  // friction force.
  ASSERT_TRUE(t.step({1.5, 0.6, 0}));
  EXPECT_EQ(t.issdb[1], 2);
  EXPECT_EQ(t.issdb[2], 0);
  EXPECT_EQ(t.rssdb[0], 0.5);
  EXPECT_EQ(t.fcont(1, 5), 0.0);
  // Again at x 1.5: no slip, no friction force, but stuck (state 1).
  ASSERT_TRUE(t.step({1.5, 0.6, 0}));
  EXPECT_EQ(t.issdb[2], 1);
  EXPECT_EQ(t.fcont(1, 5), 0.0);
  // x 1.51: slip 0.01 within the kinetic limit 0.02 sticks; the spring
  // pulls the slave back (-x) by 0.01 * 5000 = 50 and the masters forward
  // by their shares.
  ASSERT_TRUE(t.step({1.51, 0.6, 0}));
  EXPECT_EQ(t.issdb[2], 1);
  EXPECT_EQ(t.rssdb[0], 0.5);
  expect_v3(t.f(5), {50, 500, 0}, "stick, slave");
  expect_v3(t.f(2), {-0.49 * 50, -0.49 * 500, 0}, "stick, node 2");
  expect_v3(t.f(3), {-0.51 * 50, -0.51 * 500, 0}, "stick, node 3");
  expect_v3({t.surtf[0], t.surtf[1], t.surtf[2]}, {0.5, 15, 0}, "impulse of three steps");
  // x 1.6: slip 0.1 beyond the kinetic limit 0.02 slips; the sticking
  // point follows to 0.6 - 0.02.
  ASSERT_TRUE(t.step({1.6, 0.6, 0}));
  EXPECT_EQ(t.issdb[2], 2);
  EXPECT_NEAR(t.rssdb[0], 0.58, 1e-12);
  expect_v3(t.f(5), {100, 500, 0}, "slip, slave");
  // Backward to x 1.5: slip -0.08, the limit 0.02 again.
  ASSERT_TRUE(t.step({1.5, 0.6, 0}));
  EXPECT_EQ(t.issdb[2], 2);
  EXPECT_NEAR(t.rssdb[0], 0.52, 1e-12);
  expect_v3(t.f(5), {-100, 500, 0}, "slip back, slave");
  // Leaving contact for a step keeps the sticking point (state 2 + 1 step
  // out): touching again at x 1.8 slips 0.28 beyond the limit at once, the
  // friction pointing back (-x) and the sticking point following to 0.78.
  EXPECT_FALSE(t.step({1.7, 0.3, 0}));
  EXPECT_EQ(t.issdb[1], 2);
  EXPECT_EQ(t.issdb[2], 3);
  EXPECT_NEAR(t.rssdb[0], 0.52, 1e-12);
  ASSERT_TRUE(t.step({1.8, 0.6, 0}));
  EXPECT_EQ(t.issdb[2], 2);
  EXPECT_NEAR(t.rssdb[0], 0.78, 1e-12);
  EXPECT_NEAR(t.fcont(1, 5), 100.0, 1e-9);
  // Out of contact for more than c1_keep_steps steps forgets the sticking
  // point and the state; the next contact records a new one.
  for (int k = 0; k <= cont1_db::c1_keep_steps; ++k) EXPECT_FALSE(t.step({1.7, 0.3, 0}));
  EXPECT_EQ(t.issdb[1] + t.issdb[2], 0);
  ASSERT_TRUE(t.step({1.8, 0.6, 0}));
  EXPECT_EQ(t.issdb[1], 2);
  EXPECT_NEAR(t.rssdb[0], 0.8, 1e-12);
  EXPECT_EQ(t.fcont(1, 5), 0.0);

  // A trial force exactly at the limit sticks: radius 0.75 gives P 0.25,
  // static 0.5 the limit 0.125, a slip of 0.125 the same trial force (all
  // exact in binary).
  tube e;
  e.cprop(3) = 0.5;
  ASSERT_TRUE(e.step({1.5, 0.75, 0}));
  ASSERT_TRUE(e.step({1.625, 0.75, 0}));
  EXPECT_EQ(e.issdb[2], 1);
  EXPECT_EQ(e.rssdb[0], 0.5);
  EXPECT_EQ(e.fcont(1, 5), 0.125 * 5000);
}

TEST_F(Contact1Force, NoStaticFrictionNoFriction) {
  // static 0 governs state 0: no sticking point and no friction force ever,
  // whatever kinet.
  tube t;
  t.cprop(4) = 0.5;
  for (double xs : {1.5, 1.6, 1.9}) {
    ASSERT_TRUE(t.step({xs, 0.6, 0}));
    EXPECT_EQ(t.fcont(1, 5), 0.0) << xs;
    EXPECT_EQ(t.issdb[1] + t.issdb[2], 0) << xs;
  }
}

TEST_F(Contact1Force, StickingPointAcrossSegments) {
  // Segment 3 made 1.5 long (node 4 at x 3.5); kinet 10 (limit 1) holds
  // every slip here. Sticking point 0.9 on segment 2 (x 1.9); the node
  // passes to x 2.05 on segment 3 (xi 0.05 / 1.5): the point is -0.1 on
  // segment 3 (0.9 less the length 1 of segment 2), slip 0.15, the slave
  // pulled back by 0.15 * 5000. Back to x 1.95 on segment 2: the point 0.9
  // again (-0.1 plus the length 1 of segment 2), slip 0.05.
  tube t;
  t.x(1, 4) = 3.5;
  t.cprop(3) = t.cprop(4) = 10.0;
  ASSERT_TRUE(t.step({1.9, 0.6, 0}));
  EXPECT_NEAR(t.rssdb[0], 0.9, 1e-12);
  ASSERT_TRUE(t.step({2.05, 0.6, 0}));
  EXPECT_EQ(t.issdb[0], 3);
  EXPECT_EQ(t.issdb[1], 3);
  EXPECT_EQ(t.issdb[2], 1);
  EXPECT_NEAR(t.rssdb[0], -0.1, 1e-12);
  EXPECT_NEAR(t.fcont(1, 5), 0.15 * 5000, 1e-9);
  EXPECT_NEAR(t.fcont(1, 3), -(1.0 - 0.05 / 1.5) * 0.15 * 5000, 1e-9);
  EXPECT_NEAR(t.fcont(1, 4), -(0.05 / 1.5) * 0.15 * 5000, 1e-9);
  ASSERT_TRUE(t.step({1.95, 0.6, 0}));
  EXPECT_EQ(t.issdb[0], 2);
  EXPECT_EQ(t.issdb[1], 2);
  EXPECT_NEAR(t.rssdb[0], 0.9, 1e-12);
  EXPECT_NEAR(t.fcont(1, 5), 0.05 * 5000, 1e-9);
}
