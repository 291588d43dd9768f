// The one-dimensional stress laws on their state slice: the volume ratio,
// the increment form, the flow direction under an initial or a back
// stress, hardening by points, the cache of material constants, and the
// rubber law below and above yield.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "truss/stre02.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The slice: initial stress, stress, (force), plastic strain, back stress,
// equivalent plastic strain.
using slice = std::array<double, 6>;

class StressLaws : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

// A rubber material (type 6) of the neo-Hooke model with C10 = c10 and bulk
// modulus k; plastic when yield > 0, with hardening modulus h.
mat_dba::mater& neo_hooke(int matno, double c10, double k, double yield = 0.0, double h = 0.0) {
  std::vector<double> prope(18, 0.0);
  prope[3] = k;
  prope[6] = c10;
  mat_dba::mater& m = tk::add_material(matno, 6, {{3, yield > 0.0 ? 2 : 1}, {8, 3}}, prope, {yield, h});
  return m;
}

// Kirchhoff stress of the incompressible neo-Hooke bar at stretch l:
// W = C10 (l^2 + 2/l - 3), tau = l dW/dl.
double neo_tau(double c10, double l) { return 2.0 * c10 * (l * l - 1.0 / l); }

}  // namespace

TEST_F(StressLaws, PlasticFlowGivesTheVolumeRatioOfTheReturnedStress) {
  mat_dba::mater& m = tk::add_plastic1(1, 1000.0, 0.3, {{1, 50.0}}, {{4, 1}});
  slice s{};
  bool newm = true;
  double j = 0.0;
  stre02_1(m, 0.1, s.data(), true, newm, j);
  EXPECT_FALSE(newm);
  EXPECT_NEAR(s[1], 50.0, 1e-12);
  EXPECT_NEAR(s[3], 0.05, 1e-15);
  EXPECT_NEAR(s[5], 0.05, 1e-15);
  EXPECT_NEAR(j, 1.0 + 0.05 * (1.0 - 2.0 * 0.3), 1e-15);

  // An elastic material: J = 1 whatever the stress.
  mat_dba::mater& el = tk::add_elastic1(2, 1000.0, 0.3);
  newm = true;
  slice t{};
  stre02_1(el, 0.1, t.data(), true, newm, j);
  EXPECT_EQ(j, 1.0);
  EXPECT_NEAR(t[1], 100.0, 1e-12);
}

TEST_F(StressLaws, TheIncrementFormAddsToTheStressAndReturnsAlongIt) {
  // Elastic: the initial stress is not added again.
  mat_dba::mater& el = tk::add_elastic1(1, 1000.0, 0.3);
  slice s{7.0, 10.0, 0, 0, 0, 0};
  bool newm = true;
  double j = 0.0;
  stre02_1(el, 0.002, s.data(), false, newm, j);
  EXPECT_NEAR(s[1], 12.0, 1e-12);

  // Plastic, yield 50: from -40 a decrement of -0.02 gives the trial stress
  // -60, which returns to -50 with a plastic strain of -0.01.
  mat_dba::mater& pl = tk::add_plastic1(2, 1000.0, 0.3, {{1, 50.0}}, {{4, 1}});
  slice p{0.0, -40.0, 0, 0, 0, 0};
  newm = true;
  stre02_1(pl, -0.02, p.data(), false, newm, j);
  EXPECT_NEAR(p[1], -50.0, 1e-12);
  EXPECT_NEAR(p[3], -0.01, 1e-15);
  EXPECT_NEAR(p[5], 0.01, 1e-15);
}

TEST_F(StressLaws, TheFlowFollowsTheTrialStressUnderPrestressAndBackStress) {
  // Prestress -100 at zero strain on yield 50: the bar yields in
  // compression, back to -50.
  mat_dba::mater& pl = tk::add_plastic1(1, 1000.0, 0.3, {{1, 50.0}}, {{4, 1}});
  slice s{-100.0, 0, 0, 0, 0, 0};
  bool newm = true;
  double j = 0.0;
  stre02_1(pl, 0.0, s.data(), true, newm, j);
  EXPECT_NEAR(s[1], -50.0, 1e-12);
  EXPECT_NEAR(s[3], -0.05, 1e-15);

  // Back stress 5 above a trial stress of 3.9 (E 200, Hk 20, yield 1):
  // the relative stress -1.1 returns to -1.
  mat_dba::mater& kin = tk::add_plastic1(2, 200.0, 0.3, {{1, 1.0}, {2, 0.0}, {6, 20.0}}, {{4, 2}, {5, 2}});
  slice k{0.0, 0.0, 0.0, 0.05, 5.0, 0.05};
  newm = true;
  stre02_1(kin, 0.0695, k.data(), true, newm, j);
  EXPECT_NEAR(k[1] - k[4], -1.0, 1e-12);
  EXPECT_NEAR(k[3], 0.05 - 0.1 / 220.0, 1e-15);
  EXPECT_NEAR(k[4], 5.0 - 20.0 * 0.1 / 220.0, 1e-12);
  EXPECT_NEAR(k[5], 0.05 + 0.1 / 220.0, 1e-15);
}

TEST_F(StressLaws, HardeningByPointsUsesTheSegmentOfTheEquivalentStrain) {
  // The curve (0, 100) - (0.1, 200) - (1, 200): at 0.05 the yield stress is
  // 150 and the slope 1000. E 10000, plastic strain 0.05, total 0.08: the
  // trial stress 300 returns by 150 / 11000.
  mat_dba::mater& m = tk::add_plastic1(1, 10000.0, 0.3, {}, {{4, 5}});
  auto c = std::make_unique<mat_dba::curve>();
  c->np = 3;
  c->val = rmat(3, 3);
  const double pts[3][3] = {{0.0, 100.0, 1000.0}, {0.1, 200.0, 0.0}, {1.0, 200.0, 0.0}};
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 3; ++r) c->val(r, i) = pts[i - 1][r - 1];
  m.chead = std::move(c);
  slice s{0.0, 0.0, 0.0, 0.05, 0.0, 0.05};
  bool newm = true;
  double j = 0.0;
  stre02_1(m, 0.08, s.data(), true, newm, j);
  const double dl = 150.0 / 11000.0;
  EXPECT_NEAR(s[1], 150.0 + 1000.0 * dl, 1e-10);
  EXPECT_NEAR(s[3], 0.05 + dl, 1e-15);
  EXPECT_NEAR(s[5], 0.05 + dl, 1e-15);
}

TEST_F(StressLaws, EachMaterialGetsItsOwnConstantsWhenNewmIsSet) {
  mat_dba::mater& a = tk::add_elastic1(1, 1000.0, 0.3);
  mat_dba::mater& b = tk::add_elastic1(2, 3000.0, 0.3);
  double j = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (mat_dba::mater* m : {&a, &b}) {
      slice s{};
      bool newm = true;
      stre02_1(*m, 0.01, s.data(), true, newm, j);
      EXPECT_NEAR(s[1], m->prope(1) * 0.01, 1e-12);
    }
  }
  // Without newm the constants of the last material loaded stay.
  slice s{};
  bool newm = false;
  stre02_1(a, 0.01, s.data(), true, newm, j);
  EXPECT_NEAR(s[1], 30.0, 1e-12);
}

TEST_F(StressLaws, ElasticRubberGivesTheKirchhoffStressOfTheUniaxialLaw) {
  mat_dba::mater& m = neo_hooke(1, 0.5, 10.0);
  slice s{};
  bool newm = true;
  double j = 0.0;
  stre02_6(m, 1.2, s.data(), newm, j);
  EXPECT_NEAR(s[1], neo_tau(0.5, 1.2), 1e-12);
  // J from the stress the model returns before the factor l^2: tau / l^2.
  EXPECT_NEAR(j, std::exp(0.5 * neo_tau(0.5, 1.2) / (1.2 * 1.2) / 10.0), 1e-12);

  mat_dba::mater& rigid = neo_hooke(2, 0.5, 0.0);
  newm = true;
  stre02_6(rigid, 1.2, s.data(), newm, j);
  EXPECT_EQ(j, 1.0);
}

TEST_F(StressLaws, PlasticRubberReturnsToTheHardenedYieldStress) {
  // Below yield the plastic state stays.
  mat_dba::mater& m = neo_hooke(1, 0.5, 10.0, 10.0, 0.5);
  slice s{0.0, 0.0, 0.0, 0.01, 0.0, 0.02};
  bool newm = true;
  double j = 0.0;
  stre02_6(m, 1.2, s.data(), newm, j);
  EXPECT_EQ(s[3], 0.01);
  EXPECT_EQ(s[5], 0.02);
  EXPECT_NEAR(s[1], neo_tau(0.5, 1.2 / std::exp(0.01)), 1e-12);

  // Above yield: yield 0.2, modulus 0.5, stretch 1.5 from a virgin state.
  mat_dba::mater& y = neo_hooke(2, 0.5, 10.0, 0.2, 0.5);
  slice t{};
  newm = true;
  stre02_6(y, 1.5, t.data(), newm, j);
  ASSERT_GT(t[5], 0.0);
  const double le = 1.5 / std::exp(t[3]);  // elastic stretch
  EXPECT_NEAR(t[1], neo_tau(0.5, le), 1e-12);
  EXPECT_NEAR(std::abs(t[1]), 0.5 * t[5] + 0.2, 1e-4);
  EXPECT_NEAR(t[3], t[5], 1e-12);  // monotonic loading: the plastic stretch is the equivalent strain
}

TEST_F(StressLaws, ARubberReturnThatRunsAwayStopsTheRun) {
  // Softening steeper than the elastic tangent drives the return away.
  mat_dba::mater& m = neo_hooke(1, 0.5, 10.0, 0.1, -10.0);
  slice s{};
  bool newm = true;
  double j = 0.0;
  const tk::stop_info st = tk::catch_stop([&] { stre02_6(m, 1.5, s.data(), newm, j); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "STRE02_6: RUBBER RETURN MAPPING DID NOT CONVERGE");
}
