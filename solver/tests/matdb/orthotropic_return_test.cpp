// The orthotropic plane-stress return mapping corr05: its hardening laws on
// proportional returns solved independently, the yield condition of scaled
// returns, the elastic band and non-convergence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "matdb/corr05.h"

using namespace vosk;

namespace {

constexpr double ortho_e = 210000.0, ortho_nu = 0.3;
const double ortho_c[4] = {ortho_e / (1 - ortho_nu * ortho_nu), ortho_nu * ortho_e / (1 - ortho_nu * ortho_nu),
                           ortho_e / (1 - ortho_nu * ortho_nu), ortho_e / (2 * (1 + ortho_nu))};

// prop(13) of a Mises material: unit scales, p9 = p12 = p13 = 1, p10 = p11 = 0.
struct ortho_props {
  double p[13] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1};
  ortho_props(int law, double c0, double c1, double c2, double c3) {
    p[0] = c0;
    p[1] = c1;
    p[2] = c2;
    p[3] = c3;
    p[4] = law;
  }
};

// The laws as written for the type-5 material.
double ortho_law(const ortho_props& q, double e) {
  const double c0 = q.p[0], c1 = q.p[1], c2 = q.p[2], c3 = q.p[3];
  switch (int(q.p[4])) {
    case 1: return c0;
    case 2: return c0 + c1 * e;
    case 3: return c0 * std::pow(e + c1, c2);
    default: return c0 + c1 * e + (c3 - c0) * (1 - 1 / std::exp(c2 * e));
  }
}

// Root of f(x) = 0 on [lo, hi] with f(lo) > 0 > f(hi), by bisection.
double ortho_root(const std::function<double(double)>& f, double lo, double hi) {
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

TEST(OrthotropicReturn, MisesReductionFollowsEachHardeningLaw) {
  // Proportional trials keep their direction through every pass, so the
  // return solves fi_trial - K de = yield(e0 + de): K = E/(2(1 - nu)) for the
  // equibiaxial state (fi = s), 3G for pure shear and for (s, -s, 0).
  const ortho_props laws[] = {{1, 250, 0, 0, 0}, {2, 250, 1200, 0, 0}, {3, 520, 0.015, 0.22, 0},
                              {4, 250, 300, 12, 420}};
  const double e0 = 0.02;
  const double g = ortho_c[3];
  struct mode {
    double s[3], k, fi;
  };
  const mode modes[] = {{{400, 400, 0}, ortho_e / (2 * (1 - ortho_nu)), 400},
                        {{0, 0, 260}, 3 * g, std::sqrt(3.0) * 260},
                        {{230, -230, 0}, 3 * g, std::sqrt(3.0) * 230}};
  for (const ortho_props& q : laws) {
    for (const mode& md : modes) {
      SCOPED_TRACE(std::to_string(q.p[4]) + " " + std::to_string(md.s[0]) + " " + std::to_string(md.s[2]));
      const double de = ortho_root([&](double x) { return md.fi - md.k * x - ortho_law(q, e0 + x); }, 0.0, 0.1);
      double s[3] = {md.s[0], md.s[1], md.s[2]}, efpst = e0, dstpl[3] = {0, 0, 0}, fi = 0;
      int ierr = 0;
      corr05(s[0], s[1], s[2], efpst, ortho_c, q.p, ierr, dstpl, fi);
      ASSERT_EQ(ierr, 0);
      EXPECT_NEAR(efpst, de, 1e-6 * de);
      const double scale = (md.fi - md.k * de) / md.fi;  // the stress shrinks along its direction
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], md.s[i] * scale, 1e-6 * md.fi) << i;
      EXPECT_NEAR(fi, ortho_law(q, e0 + de), 1e-6 * fi);
    }
  }
}

TEST(OrthotropicReturn, ScaledReturnsLieOnTheirSurface) {
  ortho_props q(3, 520, 0.015, 0.22, 0);
  const double scales[8] = {1.2, 0.9, 1.1, 1.1, -0.2, 0.1, 0.85, 1.3};  // R1..R3, p9..p13
  for (int i = 0; i < 8; ++i) q.p[5 + i] = scales[i];
  const double trials[][3] = {{450, 120, 80}, {-300, -500, -60}, {200, -350, 150}};
  for (const auto& t : trials) {
    double s[3] = {t[0], t[1], t[2]}, efpst = 0.01, dstpl[3], fi = 0;
    int ierr = 0;
    corr05(s[0], s[1], s[2], efpst, ortho_c, q.p, ierr, dstpl, fi);
    ASSERT_EQ(ierr, 0);
    ASSERT_GT(efpst, 0.0);
    const double gs = s[0] / 1.2, hs = s[1] / 0.9, ts = s[2] / 1.1;
    const double f = std::sqrt(gs * gs - gs * hs + hs * hs + 3 * ts * ts);
    EXPECT_NEAR(f, ortho_law(q, 0.01 + efpst), 1e-6 * f);
    EXPECT_NEAR(fi, f, 1e-9 * f);
    // the plastic strain is what the elastic matrix does not carry
    const double d11 = t[0] - s[0], d22 = t[1] - s[1];
    EXPECT_NEAR(ortho_c[0] * dstpl[0] + ortho_c[1] * dstpl[1], d11, 1e-9 * std::abs(t[0]) + 1e-9);
    EXPECT_NEAR(ortho_c[1] * dstpl[0] + ortho_c[2] * dstpl[1], d22, 1e-9 * std::abs(t[1]) + 1e-9);
    EXPECT_NEAR(ortho_c[3] * dstpl[2], t[2] - s[2], 1e-9 * std::abs(t[2]));
  }
}

TEST(OrthotropicReturn, ElasticBandAndFailure) {
  const ortho_props q(1, 250, 0, 0, 0);
  // fi - 250 <= 1e-4 fi holds up to fi = 250/0.9999 = 250.025
  for (double s11 : {250.024, 250.026}) {
    double s[3] = {s11, 0, 0}, efpst = 0.3, dstpl[3] = {-1, -1, -1}, fi = 0;
    int ierr = 0;
    corr05(s[0], s[1], s[2], efpst, ortho_c, q.p, ierr, dstpl, fi);
    EXPECT_EQ(ierr, 0);
    if (s11 < 250.025) {
      EXPECT_EQ(fi, s11);
      EXPECT_EQ(efpst, 0.0);
      EXPECT_EQ(s[0], s11);
      EXPECT_EQ(dstpl[0], -1.0);
    } else {
      EXPECT_GT(efpst, 0.0);
      EXPECT_NEAR(fi, 250, 1e-6 * 250);
    }
  }
  // a law outside 1..4 gives yield 0: no pass converges
  ortho_props bad(9, 250, 0, 0, 0);
  double s[3] = {300, 0, 0}, efpst = 0.05, dstpl[3] = {-1, -1, -1}, fi = 0;
  int ierr = 0;
  testing::internal::CaptureStdout();
  corr05(s[0], s[1], s[2], efpst, ortho_c, bad.p, ierr, dstpl, fi);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(s[0], 300.0);
  EXPECT_EQ(efpst, 0.05);
  EXPECT_EQ(dstpl[0], -1.0);
}
