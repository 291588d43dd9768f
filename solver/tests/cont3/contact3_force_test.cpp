// The contact force of one contact-3 slave node over its master triangle:
// the penalty normal force and its stiffness from the masses, the INDCON
// columns, the contact normals of a curved slave, normal damping, the
// friction states with their stick point (on the contact triangle and on
// another one), the committed-step gate, wear, heat, and the stop of a
// contact without mass. Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using v3 = std::array<double, 3>;

namespace {

// Master triangle 1 of nodes 1 (0,0,0), 2 (1,0,0), 3 (0,1,0) (legs 1,
// normal +z, t1 = x, t2 = y), each of mass 2; slave node 4 of mass 1; a
// second master triangle 2 of nodes (2, 5, 3), node 5 at (1, 1, 0.5), tilted
// out of the plane of triangle 1. npenal 1, cutoff -0.1, gap -0.01 and
// dtime 0.01: k' = 1.1, fn = 0.011, pnltc = 1 / (2 * 1 * 1e-4) = 5000, so
// the normal force is 55 along the normal.
struct c3f_case {
  tk::card_deck deck{""};
  imat lcseg{3, 2};
  rmat tn{3, 1};
  rvec area{1};
  int issdb[3] = {1, 0, 0};
  double rssdb[3] = {0, 0, 0};
  double vscdb[2] = {0, 0};
  double prdat[6] = {-0.01, 0, 0, 1, 0.2, 0.3};
  cont3_db::cprop3 cprop;
  cont3_db::eresf3 eresf;
  cont3_db::lwear3 lwear;
  int indco = 0;
  bool cursl = false, press = false, wear = false;
  double td = 1.0;
  c3f_case() {
    ctrl_db::ndime = ctrl_db::ndofn = 3;
    ctrl_db::npoin = 5;
    const double xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.3, -0.01}, {1, 1, 0.5}};
    npo_db::coora.allocate(3, 5);
    npo_db::emass.allocate(3, 5);
    for (int n = 1; n <= 5; ++n)
      for (int k = 1; k <= 3; ++k) {
        npo_db::coora(k, n) = xyz[n - 1][k - 1];
        npo_db::emass(k, n) = n == 4 ? 1.0 : 2.0;
      }
    const int tri[2][3] = {{1, 2, 3}, {2, 5, 3}};
    for (int s = 1; s <= 2; ++s)
      for (int k = 1; k <= 3; ++k) lcseg(k, s) = tri[s - 1][k - 1];
    area(1) = 1.0;
    cprop(1) = 1.0;
    cprop(4) = -0.1;
    for (int k = 0; k <= 3; ++k) lwear(k) = -1.0;
    gvar_db::updiv = true;
  }
  // tpenal 1, static 0.2, kinet 0.1.
  void friction() {
    cprop(2) = 1.0;
    cprop(3) = 0.2;
    cprop(6) = 0.1;
  }
  // The node at weights (l2, l3) of triangle 1.
  void at(double l2, double l3) {
    prdat[4] = l2;
    prdat[5] = l3;
  }
  void run() {
    cont3_db::force3(4, {issdb}, {rssdb}, {vscdb}, lcseg, indco, cprop, npo_db::coora, {prdat}, 0.01, npo_db::emass,
                     eresf, cursl, tn, 1, press, wear, lwear, 1, 1, area, td);
  }
  v3 col(int c) const { return {eresf(1, c), eresf(2, c), eresf(3, c)}; }
};

void c3f_expect(const v3& got, const v3& want, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9 * (1.0 + std::abs(want[k]))) << what << " " << k;
}

}  // namespace

TEST(Contact3Force, NormalForceColumnsNormalsAndStiffness) {
  const double lam[3] = {0.5, 0.2, 0.3};
  const double r10 = std::sqrt(10.0);
  const struct {
    const char* what;
    double gap;
    int indco;
    bool cursl;
    v3 slave;      // column 0
    v3 normal;     // the direction of the master columns (scaled by -lambda_k)
    bool masters;  // the master columns are filled
  } rows[] = {
      {"both sides", -0.01, 0, false, {0, 0, 55}, {0, 0, 55}, true},
      {"at the cut-off k' doubles", -0.1, 0, false, {0, 0, 1000}, {0, 0, 1000}, true},
      {"slave only", -0.01, 1, false, {0, 0, 55}, {0, 0, 0}, false},
      {"master only", -0.01, 2, false, {0, 0, 55}, {0, 0, 55}, true},
      // Slave normal (0, -0.6, -0.8): the mean with the master's reversed
      // is (0, 0.3, 0.9), unit (0, 1, 3) / sqrt(10).
      {"curved, both", -0.01, 0, true, {0, 55 / r10, 165 / r10}, {0, 55 / r10, 165 / r10}, true},
      {"curved, master only", -0.01, 2, true, {0, 33, 44}, {0, 33, 44}, true},
      {"curved, slave only", -0.01, 1, true, {0, 0, 55}, {0, 0, 0}, false},
  };
  for (const auto& r : rows) {
    c3f_case c;
    c.prdat[0] = r.gap;
    c.indco = r.indco;
    c.cursl = r.cursl;
    c.tn(1, 1) = 0.0, c.tn(2, 1) = -0.6, c.tn(3, 1) = -0.8;
    c.press = true;
    c.run();
    c3f_expect(c.col(0), r.slave, r.what);
    for (int k = 1; k <= 3; ++k)
      c3f_expect(c.col(k),
                 r.masters ? v3{-lam[k - 1] * r.normal[0], -lam[k - 1] * r.normal[1], -lam[k - 1] * r.normal[2]}
                           : v3{0, 0, 0},
                 std::string(r.what) + " master");
    // The normal impulse of the pressure output: fn pnltc dtime.
    EXPECT_NEAR(c.prdat[0], (r.gap == -0.1 ? 0.2 : 0.011) * 5000 * 0.01, 1e-12) << r.what;
  }
}

TEST(Contact3Force, MasslessSlaveTakesTheMasterSharesAndNoMassStops) {
  {
    // D = (0.5^2 + 0.2^2 + 0.3^2) / 2 = 0.19: pnltc = 1 / (2 0.19 1e-4).
    c3f_case c;
    for (int k = 1; k <= 3; ++k) npo_db::emass(k, 4) = 0.0;
    c.run();
    c3f_expect(c.col(0), {0, 0, 0.011 / (2 * 0.19e-4)}, "massless slave");
  }
  c3f_case c;
  for (int n = 1; n <= 5; ++n)
    for (int k = 1; k <= 3; ++k) npo_db::emass(k, n) = 0.0;
  const tk::stop_info s = tk::catch_stop([&] { c.run(); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("CONTA3: zero masses in contact pair"), std::string::npos) << s.message;
  EXPECT_NE(s.screen.find("  Error in nodal mass "), std::string::npos) << s.screen;
  std::string listing;
  for (const std::string& l : c.deck.listing()) listing += l + "\n";
  const std::size_t a = listing.find("  Error in nodal mass, Internal numbers are: Slave ");
  const std::size_t b = listing.find("  Master segment ");
  const std::size_t e = listing.find("  Check data, at least one surface Must have mass");
  EXPECT_TRUE(a != std::string::npos && b > a && e != std::string::npos && e > b) << listing;
}

TEST(Contact3Force, FrictionStickSlipAndTheStickPoint) {
  // tpenal 1, static 0.2, kinet 0.1: the limits are 0.0022 (static) and
  // 0.0011 (kinet) before the stiffness, 11 and 5.5 after. The node moves
  // along t1 = x, so the friction on the slave points along -x, and each
  // master node takes lambda_k of its reverse.
  c3f_case c;
  c.friction();
  c.wear = true;
  const struct {
    const char* what;
    double l2;
    double fx;      // friction on the slave
    int state;      // issdb(3) after
    double stick2;  // rssdb(1) after
  } steps[] = {
      {"first touch: stick point, no friction", 0.2, 0.0, 1, 0.2},
      {"stick: tpenal |s| = 0.001 <= 0.0022", 0.201, -5.0, 1, 0.2},
      {"slip at the static limit", 0.25, -11.0, 2, 0.25 - 0.0022},
      {"slip at the kinetic limit", 0.3, -5.5, 2, 0.3 - 0.0011},
      {"stick: 0.0006 <= 0.0011", 0.2995, -3.0, 1, 0.2989},
      {"slip at the static limit again", 0.31, -11.0, 2, 0.31 - 0.0022},
  };
  for (const auto& s : steps) {
    c.at(s.l2, 0.3);
    for (int k = 0; k <= 3; ++k) c.lwear(k) = -1.0;
    c.run();
    const double l1 = 1.0 - s.l2 - 0.3;
    const double lam[3] = {l1, s.l2, 0.3};
    c3f_expect(c.col(0), {s.fx, 0, 55}, s.what);
    for (int k = 1; k <= 3; ++k) c3f_expect(c.col(k), {-lam[k - 1] * s.fx, 0, -lam[k - 1] * 55}, s.what);
    EXPECT_EQ(c.issdb[1], 1) << s.what;
    EXPECT_EQ(c.issdb[2], s.state) << s.what;
    EXPECT_NEAR(c.rssdb[0], s.stick2, 1e-14) << s.what;
    EXPECT_EQ(c.rssdb[1], 0.3) << s.what;
    if (s.state == 2 && s.l2 == 0.25) {
      // Work |frict e pnltc| with e = 0.05 - 0.0022, shared by the weights.
      const double w = 0.0022 * (0.05 - 0.0022) * 5000;
      EXPECT_NEAR(c.lwear(0), w, 1e-12);
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(c.lwear(k), lam[k - 1] * w, 1e-12);
    } else if (s.state == 1) {
      EXPECT_EQ(c.lwear(0), -1.0) << s.what;  // no wear while sticking
    }
  }
}

TEST(Contact3Force, UncommittedStepsFreezeTheHistory) {
  c3f_case c;
  c.friction();
  c.wear = true;
  gvar_db::updiv = false;
  // A first contact: the kinetic coefficient, no stick point, no state.
  c.run();
  EXPECT_EQ(c.issdb[1], 0);
  EXPECT_EQ(c.issdb[2], 0);
  EXPECT_EQ(c.rssdb[0], 0.0);
  c3f_expect(c.col(0), {0, 0, 55}, "first contact");
  // A sliding node: the force of the kinetic limit, nothing else moves.
  c.issdb[1] = 1, c.issdb[2] = 2;
  c.rssdb[0] = 0.2, c.rssdb[1] = 0.3;
  c.at(0.3, 0.3);
  c.run();
  c3f_expect(c.col(0), {-5.5, 0, 55}, "sliding");
  EXPECT_EQ(c.issdb[2], 2);
  EXPECT_EQ(c.rssdb[0], 0.2);
  EXPECT_EQ(c.lwear(0), -1.0);
}

TEST(Contact3Force, StickPointOnAnotherTriangle) {
  // Stick point on triangle 2 at weights (0.2, 0) of its nodes 5 and 3:
  // (1, 0.2, 0.1). The node at (0.5, 0.3, 0) on triangle 1: the slip
  // (-0.5, 0.1, -0.1) projected onto z = 0 is (-0.5, 0.1, 0), |s| =
  // sqrt(0.26) > 0.0022: sliding at the static limit, the friction 11 along
  // -d, the new stick point on triangle 1 at b = 0.0022 behind the node.
  c3f_case c;
  c.friction();
  c.issdb[1] = 2, c.issdb[2] = 1;
  c.rssdb[0] = 0.2, c.rssdb[1] = 0.0;
  c.at(0.5, 0.3);
  c.run();
  const double l = std::sqrt(0.26);
  const v3 d{-0.5 / l, 0.1 / l, 0.0};
  c3f_expect(c.col(0), {-11 * d[0], -11 * d[1], 55}, "across");
  EXPECT_EQ(c.issdb[1], 1);
  EXPECT_EQ(c.issdb[2], 2);
  // On the flat triangle 1 the weights are the coordinates.
  EXPECT_NEAR(c.rssdb[0], 0.5 - 0.0022 * d[0], 1e-15);
  EXPECT_NEAR(c.rssdb[1], 0.3 - 0.0022 * d[1], 1e-15);
}

TEST(Contact3Force, DampingAndNonPositiveLimits) {
  const struct {
    const char* what;
    double nvisco, tvisco, gap0, l2;
    v3 slave;
    int state;
    double stick2;
  } rows[] = {
      // Tangential damping 100 on the same triangle: c = 100 |0.001 - 0| =
      // 0.1 raises the trial force (0.101) and the limit (0.1022): it
      // still sticks, with the friction 0.101 * 5000.
      {"tangential damping keeps sticking", 0, 100, 0, 0.201, {-505, 0, 55}, 1, 0.2},
      // Normal damping 2 with the previous gap -0.02: 0.011 - 2 1.1 0.01 =
      // -0.011 would pull; a contact never pulls, fn = 0, so the node slides
      // without friction and the stick point comes with it.
      {"damping that would pull: no force, no friction", 2, 0, -0.02, 0.25, {0, 0, 0}, 2, 0.25},
      // No slip at all: no friction force, the stick point stays.
      {"no slip", 0, 0, 0, 0.2, {0, 0, 55}, 1, 0.2},
  };
  for (const auto& r : rows) {
    c3f_case c;
    c.friction();
    c.cprop(11) = r.nvisco;
    c.cprop(12) = r.tvisco;
    c.vscdb[0] = r.gap0;
    c.issdb[1] = 1, c.issdb[2] = 1;
    c.rssdb[0] = 0.2, c.rssdb[1] = 0.3;
    c.at(r.l2, 0.3);
    c.run();
    c3f_expect(c.col(0), r.slave, r.what);
    EXPECT_EQ(c.issdb[2], r.state) << r.what;
    EXPECT_NEAR(c.rssdb[0], r.stick2, 1e-14) << r.what;
    if (r.tvisco > 0) {
      EXPECT_NEAR(c.vscdb[1], 0.001, 1e-15);
    }
  }
}

TEST(Contact3Force, ConductedAndFrictionHeat) {
  // Slave at 100, masters at 40; hcont 1, econt 1, hv 1, area 1:
  // h = 0.011, q = 0.011 * 60 = 0.66. Sliding from the stick point 0.2 to
  // 0.25 gives the work w = 0.5258 (see the stick-slip case); with td 2 the
  // heat rate is w / 2, a quarter (rec) to the slave, the rest to the
  // masters by their weights (0.45, 0.25, 0.3). Node 3 has no temperature
  // equation and receives nothing.
  c3f_case c;
  ctrl_db::therm = true;
  c.friction();
  c.cprop(7) = 1.0, c.cprop(8) = 1.0, c.cprop(9) = 1.0, c.cprop(10) = 0.25;
  c.td = 2.0;
  npo_db::iftmp.allocate(1, 5);
  npo_db::iftmp(1, 4) = 1, npo_db::iftmp(1, 1) = 2, npo_db::iftmp(1, 2) = 3, npo_db::iftmp(1, 3) = 0;
  npo_db::tempe.allocate(1, 5);
  for (int n = 1; n <= 5; ++n) npo_db::tempe(1, n) = n == 4 ? 100.0 : 40.0;
  npo_db::tresi.allocate(3);
  c.issdb[1] = 1, c.issdb[2] = 1;
  c.rssdb[0] = 0.2, c.rssdb[1] = 0.3;
  c.at(0.25, 0.3);
  c.run();
  const double p = 0.5258 / 2.0;
  EXPECT_NEAR(npo_db::tresi(1), 0.66 - 0.25 * p, 1e-12);
  EXPECT_NEAR(npo_db::tresi(2), -0.45 * 0.66 - 0.45 * 0.75 * p, 1e-12);
  EXPECT_NEAR(npo_db::tresi(3), -0.25 * 0.66 - 0.25 * 0.75 * p, 1e-12);
}
