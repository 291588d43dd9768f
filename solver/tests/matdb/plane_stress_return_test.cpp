// The plane-stress return mapping of the quadratic yield functions and the
// stress update of one point: the elastic band, the pass limit, the yield
// condition and normality of the result, the history it keeps, hardening by
// points and the codes it does not integrate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "matdb/stre14.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

const double mises_d[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};
const double mises_b[4] = {1.0, -0.5, 1.0, 3.0};

// Plane-stress constants of E = 210000, nu = 0.3.
struct steel {
  double c[4];
  steel() {
    const double e = 210000.0, nu = 0.3;
    c[0] = e / (1 - nu * nu);
    c[1] = nu * e / (1 - nu * nu);
    c[2] = c[0];
    c[3] = e / (2 * (1 + nu));
  }
};

double mises(double s11, double s22, double s12) {
  return std::sqrt(s11 * s11 + s22 * s22 - s11 * s22 + 3 * s12 * s12);
}

// A material whose correction shrinks the excess over the yield stress by
// the factor c2^2/(c1*c3) = 0.64 each pass, so the pass count is known:
// uniaxial trial stress s, yield 1, no hardening; s22 stays 0 because the
// potential's coupling b2 = -c2*b1/c3 cancels the Poisson term.
const double slow_c[4] = {1.0, 0.8, 1.0, 0.5};
const double slow_b[4] = {1.0, -0.8, 1.0, 1.0};
const double slow_d[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

}  // namespace

TEST(PlaneStressReturn, TheElasticBandIsOnePointZeroFivePercentOfTheEquivalentStress) {
  steel m;
  // fi - yield <= 0.0105*fi holds up to fi = yield/0.9895 = 1.0106114 yield.
  for (double s : {1.0106, 1.0107}) {
    double s11 = s * 250, s22 = 0, s12 = 0, efpst = -1, yield = 250, fi = 0;
    double dstpl[3] = {-1, -1, -1};
    int ierr = 0;
    mat_dba::corr14(s11, s22, s12, efpst, m.c, mises_b, mises_d, ierr, dstpl, yield, 0.0, fi, 0, 0);
    EXPECT_EQ(ierr, 0);
    if (s < 1.01061) {
      EXPECT_EQ(efpst, 0.0);
      EXPECT_EQ(s11, s * 250);
      EXPECT_EQ(fi, s * 250);
      EXPECT_EQ(dstpl[0], -1);  // not written when elastic
    } else {
      EXPECT_GT(efpst, 0.0);
      EXPECT_LT(s11, s * 250);
    }
  }
}

TEST(PlaneStressReturn, FifteenPassesConvergeAndSixteenFail) {
  const double r15 = std::pow(0.64, 15);
  {  // excess 7: 7*0.64^14 = 0.0135 > 1 %, 7*0.64^15 = 0.0087: the 15th pass converges
    double s11 = 8, s22 = 0, s12 = 0, efpst = -1, yield = 1, fi = 0;
    double dstpl[3] = {};
    int ierr = 0;
    testing::internal::CaptureStdout();
    mat_dba::corr14(s11, s22, s12, efpst, slow_c, slow_b, slow_d, ierr, dstpl, yield, 0.0, fi, 0,
                    0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(s11, 1 + 7 * r15, 1e-12);
    EXPECT_NEAR(s22, 0, 1e-12);
    EXPECT_NEAR(fi, 1 + 7 * r15, 1e-12);
    const double taken = 7 * (1 - r15);  // stress taken off
    EXPECT_NEAR(efpst, taken / 0.36, 1e-12);
    EXPECT_NEAR(dstpl[0], taken / 0.36, 1e-12);
    EXPECT_NEAR(dstpl[1], -0.8 * taken / 0.36, 1e-12);
    EXPECT_EQ(dstpl[2], 0.0);
    EXPECT_EQ(yield, 1.0);
  }
  {  // excess 10: 10*0.64^15 = 0.0124 > 1 % after the 15th pass
    double s11 = 11, s22 = 0, s12 = 0, efpst = -1, yield = 1, fi = 0;
    double dstpl[3] = {-1, -1, -1};
    int ierr = 0;
    testing::internal::CaptureStdout();
    mat_dba::corr14(s11, s22, s12, efpst, slow_c, slow_b, slow_d, ierr, dstpl, yield, 0.0, fi, 0,
                    0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "  NO convergence in constitutive equation * STOP *\n");
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(s11, 11.0);  // the trial stress is left
    EXPECT_EQ(s22, 0.0);
    EXPECT_EQ(efpst, -1.0);
    EXPECT_EQ(dstpl[0], -1.0);
    EXPECT_EQ(dstpl[1], -1.0);
  }
}

// Points returned together keep their own pass counts: with the slow
// material the stress after k passes is 1 + x 0.64^k for an excess x, and
// a point stops at the first k with x 0.64^k <= 1 %. Twenty points, more
// than a call takes at once, mix elastic, converging and failing ones.
TEST(PlaneStressReturn, PointsReturnedTogetherEachTakeTheirOwnPasses) {
  struct row {
    double excess;
    int passes;  // 0: elastic, -1: no convergence
  };
  const row rows[] = {{0.005, 0}, {0.5, 9}, {7.0, 15}, {10.0, -1}, {2.0, 12}};
  mat_dba::corr14_point p[20];
  for (int i = 0; i < 20; ++i) {
    p[i].s[0] = 1.0 + rows[i % 5].excess;
    p[i].yield = 1.0;
    p[i].dstpl[0] = -1.0;
  }
  mat_dba::corr14_points(20, p, slow_c, slow_b, slow_d);
  for (int i = 0; i < 20; ++i) {
    const row& r = rows[i % 5];
    SCOPED_TRACE("excess " + std::to_string(r.excess));
    EXPECT_EQ(p[i].failed, r.passes < 0);
    if (r.passes == 0) {
      EXPECT_EQ(p[i].s[0], 1.005);
      EXPECT_EQ(p[i].efpst, 0.0);
      EXPECT_EQ(p[i].dstpl[0], -1.0);
    } else if (r.passes < 0) {
      EXPECT_EQ(p[i].s[0], 11.0);  // the trial stress is left
    } else {
      const double left = r.excess * std::pow(0.64, r.passes);
      EXPECT_NEAR(p[i].s[0], 1.0 + left, 1e-12);
      EXPECT_NEAR(p[i].fi, 1.0 + left, 1e-12);
      EXPECT_NEAR(p[i].efpst, (r.excess - left) / 0.36, 1e-12);
      EXPECT_NEAR(p[i].dstpl[1], -0.8 * (r.excess - left) / 0.36, 1e-12);
    }
  }
}

TEST(PlaneStressReturn, MisesResultLiesOnTheHardenedSurfaceWithNormalFlow) {
  steel m;
  struct trial {
    double s11, s22, s12, tx, ty;
    bool small;  // a step of a few percent over the yield stress
  };
  const trial trials[] = {
      {400, 150, 80, 0, 0, false},  {-300, 260, -40, 0, 0, false}, {500, 480, 0, 0, 0, false},
      {350, 100, 60, 40, 30, false}, {280, 100, 40, 0, 0, true},    {-160, 130, -20, 0, 0, true},
      {265, 250, 0, 0, 0, true},     {280, 100, 30, 30, 20, true},
  };
  for (const trial& t : trials) {
    SCOPED_TRACE(t.s11);
    double s11 = t.s11, s22 = t.s22, s12 = t.s12, efpst = 0, yield = 250, fi = 0;
    double dstpl[3] = {};
    int ierr = 0;
    const double hards = 1000;
    mat_dba::corr14(s11, s22, s12, efpst, m.c, mises_b, mises_d, ierr, dstpl, yield, hards, fi,
                    t.tx, t.ty);
    ASSERT_EQ(ierr, 0);
    ASSERT_GT(efpst, 0);
    // Linear hardening: the yield stress grew by the slope times the increment.
    EXPECT_NEAR(yield, 250 + hards * efpst, 1e-9 * yield);
    // On the yield surface (transverse shears included) within 1 %.
    const double eq = std::sqrt(mises(s11, s22, s12) * mises(s11, s22, s12) +
                                3 * (t.tx * t.tx + t.ty * t.ty));
    EXPECT_NEAR(eq, yield, 0.01 * yield);
    EXPECT_NEAR(fi, eq, 1e-9 * eq);
    // Plastic strain along the normal (s11 - s22/2, s22 - s11/2, 3*s12); the
    // correction follows the normal of each pass, so a large step ends a few
    // degrees off.
    const double n[3] = {s11 - 0.5 * s22, s22 - 0.5 * s11, 3 * s12};
    const double dot = n[0] * dstpl[0] + n[1] * dstpl[1] + n[2] * dstpl[2];
    const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double dd = std::sqrt(dstpl[0] * dstpl[0] + dstpl[1] * dstpl[1] + dstpl[2] * dstpl[2]);
    EXPECT_GT(dot / (nn * dd), t.small ? 0.9999 : 0.99);
  }
}

TEST(PlaneStressReturn, Hill48FunctionsGiveEquivalentStressAndFlowDirection) {
  const double d[4] = {1.0, -0.5, 1.0, 3.0};
  const double b[4] = {1.0, -0.3, 0.8, 2.5};
  double fi = 0, r1 = 0, r2 = 0, r3 = 0;
  mat_dba::yield_hill48(d, 100, 50, 20, fi);
  EXPECT_DOUBLE_EQ(fi, std::sqrt(8700.0));  // 10000 - 5000 + 2500 + 1200
  fi = 0;
  mat_dba::flow_hill48(d, b, 100, 50, 20, fi, r1, r2, r3);
  EXPECT_DOUBLE_EQ(fi, std::sqrt(8700.0));
  // g^2 = 10000 - 3000 + 2000 + 1000 = 100^2
  EXPECT_DOUBLE_EQ(r1, 0.85);
  EXPECT_DOUBLE_EQ(r2, 0.1);
  EXPECT_DOUBLE_EQ(r3, 0.5);
}

TEST(PlaneStressUpdate, ElasticEvaluationGivesMisesWithTransverseShears) {
  const double cm[4] = {1.0, 0.0, 1.0, 1.0};  // stress = strain
  const double prop[5] = {1.0, 0, 0, 0, 1};
  const double stran[3] = {100, 50, 20};
  double sigma[3] = {10, 5, 99};  // tx, ty in front
  double varin[4] = {1, 2, 3, 0.5};
  double vms = 0;
  int ierr = 0;
  bool pflag = false;
  // The Hill function given is not used: the result is Mises.
  const double d[6] = {1.3, -0.2, 0.7, 2.0, 1.0, 1.0};
  stre14(stran, sigma, cm, prop, mises_b, d, varin, ierr, 3, false, true, nullptr, 0, vms, 3, pflag,
         nullptr);
  EXPECT_EQ(sigma[0], 100);
  EXPECT_EQ(sigma[1], 50);
  EXPECT_EQ(sigma[2], 20);
  // 10000 + 2500 - 5000 + 3*(400 + 100 + 25)
  EXPECT_DOUBLE_EQ(vms, std::sqrt(9075.0));
  EXPECT_FALSE(pflag);
  // With the stored plastic strain taken off when elast is false.
  sigma[0] = sigma[1] = 0;
  stre14(stran, sigma, cm, prop, mises_b, d, varin, ierr, 3, false, false, nullptr, 0, vms, 3,
         pflag, nullptr);
  EXPECT_EQ(sigma[0], 99);
  EXPECT_EQ(sigma[1], 48);
  EXPECT_EQ(sigma[2], 17);
}

TEST(PlaneStressUpdate, PlasticFlowAddsToTheHistoryOnly) {
  steel m;
  const double prop[5] = {250, 1000, 0, 0, 2.9};  // linear hardening (code truncated to 2)
  // Elastic strain that gives the trial stress (400, 150, 80) plus a stored plastic strain.
  const double det = m.c[0] * m.c[2] - m.c[1] * m.c[1];
  const double ep[3] = {0.001, -0.0005, 0.0002};
  const double stran[3] = {(m.c[2] * 400 - m.c[1] * 150) / det + ep[0],
                           (m.c[0] * 150 - m.c[1] * 400) / det + ep[1], 80 / m.c[3] + ep[2]};
  for (bool elast : {false, true}) {
    SCOPED_TRACE(elast);
    double sigma[3] = {0, 0, 0};
    double varin[5] = {ep[0], ep[1], ep[2], 42.0, 0.0};  // nvar = 4: slot 4 is the caller's
    double vms = 0;
    int ierr = 1;  // left set by an earlier point: not cleared
    bool pflag = false;
    stre14(stran, sigma, m.c, prop, mises_b, mises_d, varin, ierr, 4, true, elast, nullptr, 0, vms,
           2, pflag, nullptr);
    EXPECT_EQ(ierr, 1);
    EXPECT_TRUE(pflag);
    EXPECT_EQ(varin[3], 42.0);
    const double efpst = varin[4];
    EXPECT_GT(efpst, 0);
    const double yield = 250 + 1000 * efpst;
    EXPECT_NEAR(mises(sigma[0], sigma[1], sigma[2]), yield, 0.01 * yield);
    EXPECT_NEAR(vms, mises(sigma[0], sigma[1], sigma[2]), 1e-9 * vms);
    // The total strain is the elastic strain of the stress plus the plastic
    // strain kept (with elast, the trial ignored the stored part).
    const double ee[3] = {(m.c[2] * sigma[0] - m.c[1] * sigma[1]) / det,
                          (m.c[0] * sigma[1] - m.c[1] * sigma[0]) / det, sigma[2] / m.c[3]};
    for (int k = 0; k < 3; ++k) {
      const double kept = elast ? varin[k] - ep[k] : varin[k];
      EXPECT_NEAR(ee[k] + kept, stran[k], 1e-12) << k;
    }
  }
}

TEST(PlaneStressUpdate, HardeningByPointsBeyondTheLastPointUsesTheLastStressAndSlopeBefore) {
  const double cm[4] = {200000, 0, 200000, 100000};
  const double prop[5] = {0, 0, 0, 0, 5};
  // strain, stress, slope; the last slope differs from the one before so the test tells them apart
  rmat curve(3, 3);
  const double pts[9] = {0.0, 100, 200, 0.1, 120, 100, 0.2, 130, 50000};
  for (int k = 0; k < 9; ++k) curve.flat(k) = pts[k];
  for (double s : {131.0, 150.0}) {
    double sigma[3] = {0, 0, 0};
    double varin[4] = {0, 0, 0, 0.5};
    const double stran[3] = {s / 200000, 0, 0};
    double vms = 0;
    int ierr = 0;
    bool pflag = false;
    stre14(stran, sigma, cm, prop, mises_b, mises_d, varin, ierr, 3, true, false, &curve, 3, vms, 2,
           pflag, nullptr);
    ASSERT_EQ(ierr, 0);
    if (s == 131.0) {  // within the elastic band of yield 130
      EXPECT_FALSE(pflag);
      EXPECT_EQ(varin[3], 0.5);
      EXPECT_DOUBLE_EQ(sigma[0], 131.0);
    } else {
      EXPECT_TRUE(pflag);
      const double efpst = varin[3] - 0.5;
      const double yield = 130 + 100 * efpst;
      EXPECT_NEAR(vms, yield, 0.01 * yield);
    }
  }
  // Below the second point: interpolated on the first segment, 100 + 200*0.05 = 110.
  for (double s : {111.0, 112.0}) {
    double sigma[3] = {0, 0, 0};
    double varin[4] = {0, 0, 0, 0.05};
    const double stran[3] = {s / 200000, 0, 0};
    double vms = 0;
    int ierr = 0;
    bool pflag = false;
    stre14(stran, sigma, cm, prop, mises_b, mises_d, varin, ierr, 3, true, false, &curve, 3, vms, 2,
           pflag, nullptr);
    EXPECT_EQ(pflag, s == 112.0) << s;  // 110/0.9895 = 111.17
  }
}

TEST(PlaneStressUpdate, CodesWithoutAReturnMappingLeaveTheTrialStress) {
  const double cm[4] = {1.0, 0.0, 1.0, 1.0};
  const double prop[5] = {1.0, 0, 0, 0, 1};
  const double stran[3] = {100, 50, 20};
  for (int yieldf : {1, 6}) {
    double sigma[3] = {0, 0, 0};
    double varin[4] = {0, 0, 0, 0};
    double vms = -7;
    int ierr = 0;
    bool pflag = false;
    stre14(stran, sigma, cm, prop, mises_b, mises_d, varin, ierr, 3, true, false, nullptr, 0, vms,
           yieldf, pflag, nullptr);
    EXPECT_EQ(sigma[0], 100);
    EXPECT_EQ(sigma[1], 50);
    EXPECT_EQ(sigma[2], 20);
    EXPECT_EQ(vms, -7);
    EXPECT_EQ(varin[3], 0);
    EXPECT_FALSE(pflag);
    EXPECT_EQ(ierr, 0);
  }
}

TEST(PlaneStressUpdate, AFailedReturnKeepsTheTrialStressAndTheHistory) {
  const double prop[5] = {1.0, 0, 0, 0, 1};  // yield 1, no hardening
  // Strain of the trial stress (11, 0, 0) of the slow material.
  const double stran[3] = {11 / 0.36, -0.8 * 11 / 0.36, 0};
  double sigma[3] = {0, 0, 0};
  double varin[4] = {0, 0, 0, 0};
  double vms = 0;
  int ierr = 0;
  bool pflag = false;
  testing::internal::CaptureStdout();
  stre14(stran, sigma, slow_c, prop, slow_b, slow_d, varin, ierr, 3, true, false, nullptr, 0, vms, 3,
         pflag, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(ierr, 1);
  EXPECT_NEAR(sigma[0], 11, 1e-12);
  EXPECT_NEAR(sigma[1], 0, 1e-12);
  for (double v : varin) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(pflag);
}

TEST(PlaneStressUpdate, YieldFunctionsWithoutAPlaneStressMappingAreRefusedAtInput) {
  tk::card_deck deck("END_DATA\n");
  for (int yieldf : {1, 2, 3, 4, 5, 8}) {
    auto r = tk::catch_stop([&] { stre14_check(yieldf, 7); });
    EXPECT_FALSE(r.stopped) << yieldf;
  }
  auto r = tk::catch_stop([] { stre14_check(6, 7); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "STRE14: yield function BBC03 of material 7 is not integrated in plane stress");
  EXPECT_NE(deck.run_log().find(r.message), std::string::npos);
  r = tk::catch_stop([] { stre14_check(7, 2); });
  EXPECT_EQ(r.message, "STRE14: yield function NORM of material 2 is not integrated in plane stress");
}
