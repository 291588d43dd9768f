// The contact force of one contact-2 slave node over its master segment:
// the penalty normal force with and without a cut-off, the INDCON sides and
// the normals of a curved slave, the mass of the contact and its stop, the
// friction states (first contact, slip and stick on the contact segment, an
// anchor on another segment, the coefficients), wear, heat conduction and
// friction heat, and the debug line of a gap beyond the cut-off. Expected
// values are worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "cont2/cont2_db.h"
#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using v2 = std::array<double, 2>;

namespace {

// Segment 1 of nodes 1 (0,0) and 2 (1,0), normal (0,1); segment 2 of nodes
// 2 and 4 (2,0); slave node 3 (its position is not read). Masses 2 on every
// node, dtime 0.001: the mass factor 2 / (2 * 1e-6) = 1e6. By default gap
// -0.01, cutoff -0.1 and npenal 1: fc = 0.01 * 1.1 = 0.011.
struct fc_case {
  tk::card_deck deck{""};
  rmat x{2, 4}, emass{2, 4}, fcont{2, 4}, tn{2, 1};
  imat lcseg{2, 2};
  rvec area{1}, wwear{4};
  int issdb[3] = {1, 0, 0};
  double rssdb[2] = {0.0, -0.01};
  double prdat[6] = {-0.01, 0.0, 1.0, 0.25, 0.0, 0.0};
  double surtf[2] = {0.0, 0.0};
  cont2_db::cprop2 cprop;
  int indco = 0;
  bool cursl = false, press = false, wear = false;
  double td = 1.0;

  fc_case() {
    const double p[4][2] = {{0, 0}, {1, 0}, {0, 0}, {2, 0}};
    for (int n = 1; n <= 4; ++n) {
      x(1, n) = p[n - 1][0];
      x(2, n) = p[n - 1][1];
      emass(1, n) = emass(2, n) = 2.0;
    }
    lcseg(1, 1) = 1, lcseg(2, 1) = 2, lcseg(1, 2) = 2, lcseg(2, 2) = 4;
    cprop(1) = 1.0;
    cprop(4) = -0.1;
    cprop(5) = -0.005;
    cprop(9) = 1.0;
    area(1) = 2.0;
  }
  // Friction set-up: gap -0.01 without cut-off and npenal 100, so fc = 1;
  // tpenal 100; the node at xita on segment s, its anchor at a0 on segment
  // as (0 none), the contact counter c.
  void friction(double xita, int s, double a0, int as, int c, double stat, double kin) {
    cprop(1) = 100.0;
    cprop(4) = cont2_db::no_cutoff;
    cprop(2) = 100.0;
    cprop(3) = stat;
    cprop(6) = kin;
    prdat[3] = xita;
    issdb[0] = s;
    issdb[1] = as;
    issdb[2] = c;
    rssdb[0] = a0;
  }
  void run() {
    cont2_db::force2(3, {issdb}, {rssdb}, lcseg, indco, cprop, x, {prdat}, 0.001, emass, fcont, {surtf}, cursl, tn, 1,
                     press, wear, wwear, 1, 1, area, td);
  }
  v2 f(int n) const { return {fcont(1, n), fcont(2, n)}; }
};

void fc_expect(const v2& got, const v2& want, const std::string& what) {
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(got[k], want[k], 1e-9 * (1.0 + std::abs(want[k]))) << what << " " << k;
}

class Contact2Force : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

}  // namespace

TEST_F(Contact2Force, NormalForceSidesAndNormals) {
  const double r10 = std::sqrt(10.0);
  // The force on each node is -fcont: massf fc n on the slave, -w massf fc
  // n on the master nodes (w1 0.75, w2 0.25).
  const struct {
    const char* what;
    double gap;
    int indco;
    bool cursl;
    v2 n;  // the contact normal
    double fc;
  } rows[] = {
      {"both sides", -0.01, 0, false, {0, 1}, 0.011},
      {"at the cut-off fc doubles", -0.1, 0, false, {0, 1}, 0.2},
      {"slave only", -0.01, 1, false, {0, 1}, 0.011},
      {"master only", -0.01, 2, false, {0, 1}, 0.011},
      // Slave normal (0.6, -0.8): the bisector with the master's is
      // (-0.3, 0.9), unit (-1, 3)/sqrt10; master only: (-0.6, 0.8).
      {"curved slave, both", -0.01, 0, true, {-1 / r10, 3 / r10}, 0.011},
      {"curved slave, master only", -0.01, 2, true, {-0.6, 0.8}, 0.011},
      {"curved slave, slave only", -0.01, 1, true, {0, 1}, 0.011},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fc_case c;
    c.prdat[0] = c.rssdb[1] = r.gap;
    c.indco = r.indco;
    c.cursl = r.cursl;
    c.tn(1, 1) = 0.6, c.tn(2, 1) = -0.8;
    c.press = true;
    c.run();
    const double F = r.fc * 1e6;
    const bool slave = r.indco != 2, masters = r.indco != 1;
    fc_expect(c.f(3), slave ? v2{-F * r.n[0], -F * r.n[1]} : v2{0, 0}, "slave");
    fc_expect(c.f(1), masters ? v2{0.75 * F * r.n[0], 0.75 * F * r.n[1]} : v2{0, 0}, "node 1");
    fc_expect(c.f(2), masters ? v2{0.25 * F * r.n[0], 0.25 * F * r.n[1]} : v2{0, 0}, "node 2");
    if (r.indco == 0) {
      for (int k = 1; k <= 2; ++k) EXPECT_NEAR(c.fcont(k, 1) + c.fcont(k, 2) + c.fcont(k, 3), 0.0, 1e-9);
    }
    // The pair's totals take the slave's impulse negated, on every side
    // code; the normal impulse replaces the gap for the pressure output.
    fc_expect({c.surtf[0], c.surtf[1]}, {-F * r.n[0] * 0.001, -F * r.n[1] * 0.001}, "surtf");
    EXPECT_NEAR(c.prdat[0], F * 0.001, 1e-12);
    EXPECT_EQ(c.issdb[2], 1);
  }
  // Without the cut-off the force is linear.
  fc_case c;
  c.cprop(4) = cont2_db::no_cutoff;
  c.run();
  fc_expect(c.f(3), {0, -0.01 * 1e6}, "no cut-off");
}

TEST_F(Contact2Force, GapBeyondTheCutOffIsNoted) {
  fc_case c;
  ASSERT_EQ(fio::open(58, c.deck.dir().file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  c.run();  // -0.01 is within the cut-off: nothing
  c.prdat[0] = c.rssdb[1] = -0.2;
  c.run();
  fio::flush(58);
  EXPECT_EQ(tk::lines_of(c.deck.dir().file("job.deb")),
            std::vector<std::string>{" gap > cutof, node:     3    -0.2000E+00    -0.2000E+00"});
  // fc = 0.2 * (2 + 1) = 0.6 on top of the first call's 0.011.
  fc_expect(c.f(3), {0, -(0.011 + 0.6) * 1e6}, "forces");
}

TEST_F(Contact2Force, MassOfTheContact) {
  {
    // A massless slave on master nodes of mass 4 at xita 0.5: 1/m = 0.25/4
    // + 0.25/4, m = 8.
    fc_case c;
    c.prdat[3] = 0.5;
    c.emass(1, 3) = c.emass(2, 3) = 0.0;
    for (int n : {1, 2}) c.emass(1, n) = c.emass(2, n) = 4.0;
    c.run();
    fc_expect(c.f(3), {0, -0.011 * 8 / 2e-6}, "massless slave");
  }
  {
    // A slave with mass uses it alone, the larger of its two masses.
    fc_case c;
    c.emass(1, 3) = 0.5;
    for (int n : {1, 2}) c.emass(1, n) = c.emass(2, n) = 0.0;
    c.run();
    fc_expect(c.f(3), {0, -0.011 * 2 / 2e-6}, "massless masters");
  }
  fc_case c;
  c.emass.fill(0.0);
  const tk::stop_info s = tk::catch_stop([&] { c.run(); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("CONTA2: zero masses in contact pair"), std::string::npos) << s.message;
  EXPECT_NE(s.screen.find("  Error in nodal mass "), std::string::npos) << s.screen;
  std::string listing;
  for (const std::string& l : c.deck.listing()) listing += l + "\n";
  const std::size_t a = listing.find("  Error in nodal mass, Internal numbers are: Slave ");
  const std::size_t b = listing.find("  Master segment ");
  const std::size_t e = listing.find("  Check data, at least one surface Must have mass");
  EXPECT_TRUE(a != std::string::npos && b > a && e != std::string::npos && e > b) << listing;
}

TEST_F(Contact2Force, FrictionStates) {
  // fc 1, massf 1e6; the force on the slave is -fcont(:, 3).
  struct {
    const char* what;
    double xita;
    int s;
    double a0;
    int as, c;
    double stat, kin;
    bool curved;
    int c_after, as_after;
    double a_after;
    v2 slave;  // force on the slave over massf
    double work;  // friction work over massf
  } rows[] = {
      // First contact: the anchor is set, no tangential force.
      {"first contact", 0.5, 1, 0.0, 0, 0, 5.0, 3.0, false, 1, 1, 0.5, {0, 1}, 0.0},
      // Slip 0.1: the trial 100 * 0.1 exceeds frict 5; plastic slip 0.05,
      // the anchor pulled to 0.5 - 0.1 * 0.05 / 0.1.
      {"slip", 0.5, 1, 0.4, 1, 1, 5.0, 3.0, false, 2, 1, 0.45, {-5, 1}, 0.25},
      // After a slip the kinetic coefficient: frict 3.
      {"slip, kinetic", 0.5, 1, 0.4, 1, 2, 5.0, 3.0, false, 2, 1, 0.47, {-3, 1}, 0.07 * 3},
      // Trial 100 * 0.25 equal to frict 25 (kinetic, after a slip): sticks,
      // the anchor stays.
      {"stick at the limit", 0.5, 1, 0.25, 1, 2, 3.0, 25.0, false, 1, 1, 0.25, {-25, 1}, 0.0},
      // Backwards: the force points forwards.
      {"stick backwards", 0.3, 1, 0.32, 1, 1, 5.0, 3.0, false, 1, 1, 0.32, {2, 1}, 0.0},
      // Static 0: no friction at the first step, so the counter stays 1 and
      // the kinetic coefficient never comes in.
      {"static 0", 0.5, 1, 0.0, 0, 0, 0.0, 3.0, false, 1, 0, 0.0, {0, 1}, 0.0},
      {"static 0 again", 0.5, 1, 0.0, 0, 1, 0.0, 3.0, false, 1, 0, 0.0, {0, 1}, 0.0},
      // Kinetic 0 after a slip: no friction, the counter stays 2.
      {"kinetic 0 sliding", 0.5, 1, 0.4, 1, 2, 5.0, 0.0, false, 2, 1, 0.4, {0, 1}, 0.0},
      // The anchor at 0.9 on segment 1 (point (0.9, 0)), the node at 0.1 on
      // segment 2 (point (1.1, 0)): slip 0.2, plastic 0.15; the anchor goes
      // onto segment 2 at 0.1 - 0.05.
      {"anchor on another segment", 0.1, 2, 0.9, 1, 1, 5.0, 3.0, false, 2, 2, 0.05, {-5, 1}, 0.75},
      // A curved slave's normal (-1, 3)/sqrt10: the friction direction
      // (1, 0) made normal to it is (3, 1)/sqrt10.
      {"curved slave", 0.5, 1, 0.4, 1, 1, 5.0, 3.0, true, 2, 1, 0.45,
       {-16 / std::sqrt(10.0), -2 / std::sqrt(10.0)}, 0.25},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fc_case c;
    c.friction(r.xita, r.s, r.a0, r.as, r.c, r.stat, r.kin);
    c.cursl = r.curved;
    c.tn(1, 1) = 0.6, c.tn(2, 1) = -0.8;
    c.wear = true;
    c.run();
    EXPECT_EQ(c.issdb[2], r.c_after);
    EXPECT_EQ(c.issdb[1], r.as_after);
    EXPECT_NEAR(c.rssdb[0], r.a_after, 1e-14);
    fc_expect(c.f(3), {-r.slave[0] * 1e6, -r.slave[1] * 1e6}, "slave");
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(c.fcont(k, 1) + c.fcont(k, 2) + c.fcont(k, 3) + c.fcont(k, 4), 0.0, 1e-6);
    // Wear: the friction work of a sliding step on the slave and, by the
    // weights, on the segment's nodes.
    const int n1 = c.lcseg(1, r.s), n2 = c.lcseg(2, r.s);
    EXPECT_NEAR(c.wwear(3), r.work * 1e6, 1e-6);
    EXPECT_NEAR(c.wwear(n1), (1 - r.xita) * r.work * 1e6, 1e-6);
    EXPECT_NEAR(c.wwear(n2), r.xita * r.work * 1e6, 1e-6);
  }
}

TEST_F(Contact2Force, AnchorOnAnotherSegmentAtAnAngle) {
  // Segment 2 turned up: node 4 at (2, 1), length sqrt2, normal (-1, 1)/sqrt2.
  // The node at 0.1 on it, (1.1, 0.1); the anchor at 0.9 on segment 1,
  // (0.9, 0). The move (0.2, 0.1) less its normal part is (0.15, 0.15):
  // slip 0.15 sqrt2, direction (1, 1)/sqrt2, beyond frict 5 / tpenal 100;
  // the anchor goes onto segment 2, 0.05 behind the node along it, that is
  // 0.05/sqrt2 in its local coordinate.
  fc_case c;
  const double r2 = std::sqrt(2.0);
  c.x(2, 4) = 1.0;
  c.friction(0.1, 2, 0.9, 1, 1, 5.0, 3.0);
  c.prdat[1] = -1 / r2, c.prdat[2] = 1 / r2;
  c.wear = true;
  c.run();
  EXPECT_EQ(c.issdb[1], 2);
  EXPECT_EQ(c.issdb[2], 2);
  EXPECT_NEAR(c.rssdb[0], 0.1 - 0.05 / r2, 1e-14);
  fc_expect(c.f(3), {6 / r2 * 1e6, 4 / r2 * 1e6}, "slave");
  EXPECT_NEAR(c.wwear(3), (0.15 * r2 - 0.05) * 5 * 1e6, 1e-6);
}

namespace {

// Slave node 3 at 100 (equation 1), node 1 at 20 (equation 2), node 2 at
// 40 with a fixed temperature. (The case's deck starts from a clean model,
// so the temperatures come after it.)
void fc_temperatures() {
  ctrl_db::therm = true;
  npo_db::iftmp.allocate(1, 4);
  npo_db::iftmp(1, 3) = 1, npo_db::iftmp(1, 1) = 2, npo_db::iftmp(1, 2) = 0;
  npo_db::tempe.allocate(1, 4);
  npo_db::tempe(1, 3) = 100.0, npo_db::tempe(1, 1) = 20.0, npo_db::tempe(1, 2) = 40.0;
  npo_db::tresi.allocate(2);
}

}  // namespace

TEST_F(Contact2Force, HeatAcrossTheContact) {
  {
    // hcont 3, econt 1, hv 1, area 2, fc 1: h = 6; at xita 0.25 the master
    // side is at 25: q = 450 from the slave, 0.75 of it to node 1, nothing
    // to the fixed node 2.
    fc_case c;
    fc_temperatures();
    c.friction(0.25, 1, 0.0, 0, 0, 0.0, 0.0);
    c.cprop(7) = 3.0;
    c.cprop(8) = 1.0;
    c.run();
    EXPECT_NEAR(npo_db::tresi(1), 450.0, 1e-9);
    EXPECT_NEAR(npo_db::tresi(2), -0.75 * 450.0, 1e-9);
  }
  {
    // No conduction; a slip with work 0.25 massf = 250000 and td 2: the
    // power 125000, rec 0.3 of it to the slave, 0.7 by the weights (0.5) to
    // the master nodes.
    fc_case c;
    fc_temperatures();
    c.friction(0.5, 1, 0.4, 1, 1, 5.0, 3.0);
    c.cprop(10) = 0.3;
    c.td = 2.0;
    c.run();
    EXPECT_NEAR(npo_db::tresi(1), -0.3 * 125000.0, 1e-6);
    EXPECT_NEAR(npo_db::tresi(2), -0.7 * 0.5 * 125000.0, 1e-6);
    // A sticking step makes no heat.
    npo_db::tresi.fill(0.0);
    c.friction(0.5, 1, 0.45, 1, 1, 5.0, 3.0);
    c.run();
    EXPECT_EQ(npo_db::tresi(1), 0.0);
    EXPECT_EQ(npo_db::tresi(2), 0.0);
  }
}
