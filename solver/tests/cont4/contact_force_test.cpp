// The contact force of one slave node over one master triangle: stiffness
// from the masses, the penalty forms, the contact normal, the INDCON
// columns, friction with its stick point and state, wear, the disabled-gap
// treatment and the stop on a contact without mass; and the automatic
// penalty. Expected values are worked out by hand from the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cont4/autopnlt_db.h"
#include "cont4/cont4_force.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

// Master triangle 1 of nodes 1 (0,0,0), 2 (1,0,0), 3 (0,1,0) (normal +z,
// edges t1 = x, t2 = y) and slave node 4; masses 2 on the slave, 1 on the
// master nodes; dtime 0.01 gives k = 2 / (2 1e-4) = 1e4.
struct frc_case {
  tk::card_deck deck{""};
  imat lcseg{3, 1};
  rvec area{1};
  int issdb[4] = {1, 0, 0, 13};
  double rssdb[5] = {0, 0, 0, 0, 0};
  double prdat[11] = {-0.01, 0, 0, 1, 0.2, 0.3, 13, 0, 0, 0, 1};
  cont4_db::cprop4 cprop;
  cont4_db::forceblock4 eresf;
  cont4_db::wearblock4 lwear{-1, -1, -1, -1};
  dim normal{0, 0, -1};
  int indco = 0;
  bool cursl = false, wear = false, press = false, massless = true;
  double cutof = -1.0e9;
  bool damped = true;
  frc_case() {
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.3, -0.01}});
    npo_db::emass.allocate(3, 4);
    for (int n = 1; n <= 4; ++n)
      for (int k = 1; k <= 3; ++k) npo_db::emass(k, n) = n == 4 ? 2.0 : 1.0;
    lcseg(1, 1) = 1, lcseg(2, 1) = 2, lcseg(3, 1) = 3;
    cprop(1) = 1.0;
    gvar_db::updiv = true;
  }
  void run() {
    cont4_db::contact4 c{.cprop = cprop,
                         .lcseg = lcseg,
                         .x = npo_db::coora,
                         .emass = npo_db::emass,
                         .indco = indco,
                         .dtime = 0.01,
                         .cursl = cursl,
                         .press = press,
                         .wear = wear,
                         .mtdof = 1,
                         .sldof = 1,
                         .area = area,
                         .td = 1.0,
                         .isn = 4,
                         .icnod = 1,
                         .issdb = {issdb},
                         .rssdb = {rssdb},
                         .prdat = {prdat},
                         .normalatnode = normal,
                         .cutof = cutof,
                         .damped = damped,
                         .eresf = eresf,
                         .lwear = lwear};
    cont4_db::force4(c);
    massless = c.massless;
  }
};

constexpr double frc_k = 1.0e4;
const double frc_w[3] = {0.5, 0.2, 0.3};  // r, s, t

}  // namespace

TEST(ContactForce, NormalForceByIndcon) {
  // pnltc = 0.01 (1 + (-0.01) / (-1e9)) along +z; the master nodes carry
  // minus their shares.
  const double f = frc_k * 0.01 * (1.0 + 1.0e-11);
  for (int indco : {0, 1, 2}) {
    frc_case c;
    c.indco = indco;
    c.run();
    EXPECT_FALSE(c.massless);
    EXPECT_NEAR(c.eresf(3, 0), f, 1e-12) << indco;
    EXPECT_EQ(c.eresf(1, 0), 0.0);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(c.eresf(3, i), indco == 1 ? 0.0 : -frc_w[i - 1] * f, 1e-12) << indco << " " << i;
  }
}

TEST(ContactForce, PenaltyFormsAndStiffness) {
  struct row {
    const char* what;
    bool autocff, autopnlt;
    double g, slavemass, want;
  } rows[] = {
      // hardening gap -0.05 at g = -0.05: twice the linear 0.05
      {"automatic cut-off", true, false, -0.05, 2.0, frc_k * 0.1},
      {"automatic penalty: linear", false, true, -0.05, 2.0, frc_k * 0.05},
      // a massless slave at the centroid: D = 3 (1/3)^2 / 1 = 1/3, k = 1.5e4
      {"massless slave", false, true, -0.05, 0.0, 1.5e4 * 0.05},
  };
  for (const row& r : rows) {
    frc_case c;
    ctrl_db::autocff = r.autocff;
    ctrl_db::flag_autopnlt = r.autopnlt;
    c.cprop(11) = -0.05;
    c.prdat[0] = r.g;
    if (r.slavemass == 0.0) c.prdat[4] = c.prdat[5] = 1.0 / 3.0;
    for (int k = 1; k <= 3; ++k) npo_db::emass(k, 4) = r.slavemass;
    c.run();
    EXPECT_NEAR(c.eresf(3, 0), r.want, 1e-9) << r.what;
  }
  // No mass anywhere: nothing but the flag.
  frc_case c;
  npo_db::emass = 0.0;
  c.run();
  EXPECT_TRUE(c.massless);
  EXPECT_EQ(c.eresf(3, 0), 0.0);
}

TEST(ContactForce, CurvedSlaveNormal) {
  // Slave normal (0, 0.6, -0.8): INDCON 2 takes its reverse; INDCON 0 the
  // unit mean of the master normal and the reversed slave normal,
  // (0, -0.6, 1.8) / |.|.
  frc_case c;
  ctrl_db::flag_autopnlt = true;
  c.cursl = true;
  c.normal = {0, 0.6, -0.8};
  c.indco = 2;
  c.run();
  EXPECT_NEAR(c.eresf(2, 0), -0.6 * frc_k * 0.01, 1e-12);
  EXPECT_NEAR(c.eresf(3, 0), 0.8 * frc_k * 0.01, 1e-12);
  frc_case d;
  ctrl_db::flag_autopnlt = true;
  d.cursl = true;
  d.normal = {0, 0.6, -0.8};
  d.run();
  const double l = std::sqrt(0.36 + 1.8 * 1.8);
  EXPECT_NEAR(d.eresf(2, 0), -0.6 / l * frc_k * 0.01, 1e-12);
  EXPECT_NEAR(d.eresf(3, 0), 1.8 / l * frc_k * 0.01, 1e-12);
}

TEST(ContactForce, FrictionStickPointAndState) {
  // pnltc 0.01 (automatic penalty, linear), kt 1, static 0.3, kinetic 0.2.
  // The stick point lies 0.006 behind the node along x on the same triangle.
  // A node back on the tool within ten steps of leaving it (state 0 down to
  // -9, its stick triangle kept) slides on; after that it touches it first.
  struct row {
    const char* what;
    bool commit;
    int state;      // issdb(3) before
    int stick;      // issdb(2) before
    double cls;     // prdat(7)
    double mu;      // coefficient taken
    int statenew;   // issdb(3) after
    bool friction;
  } rows[] = {
      {"back on the tool within the memory: kinetic, sliding on", true, 0, 1, 13, 0.2, 2, true},
      {"back ten steps after leaving: kinetic, sliding on", true, -9, 1, 13, 0.2, 2, true},
      {"back, not committing: kinetic, state kept", false, 0, 1, 13, 0.2, 0, true},
      {"first contact: static, sticking, no friction before its stick point", true, 0, 0, 13, 0.0, 1, false},
      {"back after the memory: a first contact", true, -11, 1, 13, 0.0, 1, false},
      {"sliding", true, 2, 1, 13, 0.2, 2, true},
      {"border contact: no friction", true, 0, 1, 11, 0.0, 0, false},
  };
  for (const row& r : rows) {
    frc_case c;
    ctrl_db::flag_autopnlt = true;
    gvar_db::updiv = r.commit;
    c.cprop(2) = 1.0;
    c.cprop(3) = 0.3;
    c.cprop(6) = 0.2;
    c.wear = true;
    c.issdb[1] = r.stick;
    c.issdb[2] = r.state;
    c.prdat[6] = r.cls;
    c.rssdb[0] = 0.2 - 0.006;
    c.rssdb[1] = 0.3;
    c.run();
    gvar_db::updiv = true;
    EXPECT_EQ(c.issdb[2], r.statenew) << r.what;
    const double mun = r.mu * 0.01, l = r.friction ? mun / 1.0 : 0.0;  // slip 0.006 > l: sliding
    EXPECT_NEAR(c.eresf(1, 0), -frc_k * mun, 1e-12) << r.what;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(c.eresf(1, i), frc_k * frc_w[i - 1] * mun, 1e-12) << r.what;
    if (!r.friction) {  // the stick point follows the node
      EXPECT_EQ(c.rssdb[0], 0.2) << r.what;
      EXPECT_EQ(c.rssdb[1], 0.3) << r.what;
    } else if (r.commit) {  // pulled to l behind the node
      EXPECT_NEAR(c.rssdb[0], 0.2 - l, 1e-15) << r.what;
      EXPECT_NEAR(c.rssdb[1], 0.3, 1e-15) << r.what;
      // work |Ft eslip k| with eslip = 0.006 - l, wear in state 2
      EXPECT_NEAR(c.lwear[0], mun * (0.006 - l) * frc_k, 1e-12) << r.what;
      EXPECT_NEAR(c.lwear[2], 0.2 * mun * (0.006 - l) * frc_k, 1e-12) << r.what;
    } else {
      EXPECT_EQ(c.rssdb[0], 0.2 - 0.006) << r.what;  // not committed
      EXPECT_EQ(c.lwear[0], -1.0) << r.what;
    }
  }
}

TEST(ContactForce, SlipOfTwiceTheElasticLimit) {
  // Slip 2l along x with l = mu N / kt: Ft = mu N, eslip = l, the stick
  // point l behind the node.
  // kt 2, both coefficients 0.5, stick triangle 1, sliding.
  const auto sliding = [](frc_case& f) {
    ctrl_db::flag_autopnlt = true;
    f.cprop(2) = 2.0;
    f.cprop(3) = f.cprop(6) = 0.5;
    f.issdb[1] = 1;
    f.issdb[2] = 2;
  };
  frc_case c;
  sliding(c);
  const double l = 0.5 * 0.01 / 2.0;
  c.rssdb[0] = 0.2 - 2 * l;
  c.rssdb[1] = 0.3;
  c.wear = true;
  c.run();
  EXPECT_NEAR(c.eresf(1, 0), -frc_k * 0.5 * 0.01, 1e-12);
  EXPECT_NEAR(c.lwear[0], 0.5 * 0.01 * l * frc_k, 1e-12);
  EXPECT_NEAR(c.rssdb[0], 0.2 - l, 1e-15);
  // Another triangle held the stick point: the slip is measured in space.
  frc_case d;
  sliding(d);
  d.issdb[2] = 1;
  d.rssdb[0] = 0.2 - 0.1;  // 0.1 behind: far beyond l, sliding
  d.rssdb[1] = 0.3;
  d.run();
  EXPECT_EQ(d.issdb[2], 2);
  EXPECT_NEAR(d.eresf(1, 0), -frc_k * 0.005, 1e-12);
}

TEST(ContactForce, ZeroCoefficientGivesNoFrictionAndNoWear) {
  frc_case c;
  ctrl_db::flag_autopnlt = true;
  c.cprop(2) = 1.0;
  c.wear = true;
  c.issdb[1] = 7;  // a stick triangle that must stay
  c.issdb[2] = 2;
  c.rssdb[0] = 0.1;
  c.run();
  EXPECT_EQ(c.eresf(1, 0), 0.0);
  EXPECT_EQ(c.issdb[1], 7);
  EXPECT_EQ(c.lwear[0], 0.0);
  EXPECT_EQ(c.rssdb[0], 0.1);
}

TEST(ContactForce, PressureImpulse) {
  frc_case c;
  ctrl_db::flag_autopnlt = true;
  c.press = true;
  c.run();
  EXPECT_NEAR(c.prdat[0], 0.01 * frc_k * 0.01, 1e-15);
}

TEST(ContactForce, DisabledGapSequences) {
  tk::card_deck deck("");
  pair3_db pair;
  pair.gapdisabledmax = -1.0;  // G = 1
  pair.isabletocontact.allocate(1);
  struct row {
    double d;        // rssdb(5) before
    bool loading;    // gap below rssdb(4), data valid
    double want;     // rssdb(5) after; prdat(1) = -|want|
    bool freed;
  } rows[] = {
      {-0.5, true, -0.501, false},
      {-0.9995, true, 1.0005, false},
      {0.1001, false, 0.1, false},
      {0.1, false, 0.1, false},  // held at a tenth
      {-0.5, false, -0.4995, false},
      {-0.0003, false, -0.0005, true},
  };
  for (const row& r : rows) {
    double prdat[11] = {r.loading ? -0.3 : -0.1, 0, 0, 0, 0, 0, 13, 0, 0, 0, 1};
    double rssdb[5] = {0, 0, 0, -0.2, r.d};
    pair.isabletocontact(1) = false;
    cont4_db::gapdisablednode(4, 1, {prdat}, {rssdb}, pair);
    EXPECT_NEAR(rssdb[4], r.want, 1e-15) << r.d;
    EXPECT_NEAR(prdat[0], -std::abs(r.want), 1e-15) << r.d;
    EXPECT_EQ(pair.isabletocontact(1), r.freed) << r.d;
  }
  // The disable check: a jump of 0.15 beyond G = 0.1.
  pair.gapdisabledmax = -0.1;
  for (const auto& [cls, want] : {std::pair{10, -0.1 / 2000.0}, std::pair{13, -0.1}}) {
    int issdb[4] = {1, 0, 0, cls};
    double rssdb[5] = {0, 0, 0, 0.3, 0};
    double prdat[11] = {-0.25, 0, 0, 0, 0, 0, 13, -0.1, 0, 0, 1};
    pair.isabletocontact(1) = true;
    cont4_db::disablecontactnode(1, {issdb}, {rssdb}, {prdat}, pair);
    EXPECT_FALSE(pair.isabletocontact(1));
    EXPECT_EQ(rssdb[3], 0.0);
    EXPECT_EQ(rssdb[4], want);
  }
  // A small jump stays able to contact; class 11 is disabled all the same.
  for (const auto& [cls, able] : {std::pair{13.0, true}, std::pair{11.0, false}}) {
    int issdb[4] = {1, 0, 0, 13};
    double rssdb[5] = {0, 0, 0, 0.3, 0};
    double prdat[11] = {-0.15, 0, 0, 0, 0, 0, cls, -0.1, 0, 0, 1};
    pair.isabletocontact(1) = true;
    cont4_db::disablecontactnode(1, {issdb}, {rssdb}, {prdat}, pair);
    EXPECT_EQ(pair.isabletocontact(1), able) << cls;
  }
}

TEST(ContactForce, ContactWithoutMassStopsTheRun) {
  tk::card_deck deck("");
  std::string stopped = "the run did not stop";
  testing::internal::CaptureStdout();
  try {
    cont4_db::zeromassstop(4, 1, 2, 3);
  } catch (const run_stopped& e) {
    stopped = e.message;
  }
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(stopped.find("conta4: zero masses in contact pair"), std::string::npos) << stopped;
  EXPECT_NE(screen.find("Error in nodal mass"), std::string::npos) << screen;
  std::string listing;
  for (const std::string& l : deck.listing()) listing += l + "\n";
  EXPECT_NE(listing.find("Error in nodal mass, Internal numbers are: Slave"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  Check data, at least one surface Must have mass\n"), std::string::npos) << listing;
}

TEST(AutomaticPenalty, RaisedWithTheRootOfThePenetration) {
  struct row {
    double alpha, gap, want;
  } rows[] = {
      {0.01, -0.005, 0.01 + 0.24 * 0.5},  // sqrt(0.005 / 0.02) = 0.5
      {0.01, -0.02, 0.25},
      {0.01, -0.05, 0.25},
      {0.2, -0.005, 0.2},  // never lowered
      {0.05, 0.0, 0.05},   // nothing penetrates
  };
  for (const row& r : rows) {
    double alpha = r.alpha;
    autopnlt_db::updatepnlt(alpha, 0.01, 0.25, 1.0, r.gap);
    EXPECT_NEAR(alpha, r.want, 1e-15) << r.alpha << " " << r.gap;
  }
  double alpha = 0.0;  // the option never set up: bounds 0
  autopnlt_db::updatepnlt(alpha, 0.0, 0.0, 1.0, -0.01);
  EXPECT_EQ(alpha, 0.0);
}

TEST(ContactForce, NormalDampingOfTheGapsChange) {
  // pnltc = 0.01 (automatic penalty, linear) less NVISCO 2 times npenal 1
  // times the change of the gap -0.01 since the classification before,
  // while that one penetrated too; never below 0; not at the touch, nor
  // for a disabled node.
  const struct {
    const char* what;
    double gprev;
    bool damped;
    double pnltc;
  } rows[] = {
      {"penetrating deeper", -0.005, true, 0.01 + 2 * 0.005},
      {"coming out", -0.012, true, 0.01 - 2 * 0.002},
      {"coming out fast: no pull", -0.02, true, 0.0},
      {"at the touch", 0.003, true, 0.01},
      {"disabled node", -0.005, false, 0.01},
  };
  for (const auto& r : rows) {
    frc_case c;
    ctrl_db::flag_autopnlt = true;
    c.cprop(5) = 2.0;
    c.prdat[7] = r.gprev;
    c.damped = r.damped;
    c.run();
    EXPECT_NEAR(c.eresf(3, 0), frc_k * r.pnltc, 1e-9) << r.what;
    EXPECT_NEAR(c.eresf(3, 1), -frc_w[0] * frc_k * r.pnltc, 1e-9) << r.what;
  }
  ctrl_db::flag_autopnlt = false;
}
