// Plane-stress Yoshida-Uemori kinematic hardening: a tension-compression
// path with its Bauschinger effect and yield condition, the elastic band,
// the choice of the kinematic rate, the non-hardening surface and the
// history increments of one return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "matdb/stre14.h"

using namespace vosk;

namespace {

const double yu_d[6] = {1.0, -0.5, 1.0, 3.0, 3.0, 3.0};  // Mises
constexpr double yu_e = 210000.0, yu_nu = 0.3;
const double yu_cm[4] = {yu_e / (1 - yu_nu * yu_nu), yu_nu * yu_e / (1 - yu_nu * yu_nu),
                         yu_e / (1 - yu_nu * yu_nu), yu_e / (2 * (1 + yu_nu))};

// Y, b, Cmax, Cmin, k, B, Rsat, h, RINITI
struct yu_props {
  double p[9] = {200, 40, 600, 250, 12, 320, 120, 0.4, 2};
};

double yu_fi(double x1, double x2, double x3) { return std::sqrt(x1 * x1 - x1 * x2 + x2 * x2 + 3 * x3 * x3); }

// The norm of the Mises metric of a history vector (normal, normal, shear).
double yu_norm(const double* v) { return yu_fi(v[0], v[1], v[2]); }

struct yu_call {
  double s[3], efpst = -1, fi = 0, ep[3] = {0, 0, 0};
  double a[3], b[3], q[3], rb, rs, mab;
  int ierr = 0;
};

void yu_return(yu_call& c, const double* props, double tx = 0, double ty = 0) {
  mat_dba::corr14yu(c.s[0], c.s[1], c.s[2], c.efpst, yu_cm[3], yu_d, c.fi, tx, ty, props, c.ierr, c.ep, c.a, c.b,
                    c.q, c.rb, c.rs, c.mab);
}

yu_call yu_state(double s11, double s22, double s12) {
  yu_call c;
  c.s[0] = s11;
  c.s[1] = s22;
  c.s[2] = s12;
  const double a[3] = {10, -5, 3}, b[3] = {4, -2, 1}, q[3] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    c.a[i] = a[i];
    c.b[i] = b[i];
    c.q[i] = q[i];
  }
  c.rb = 20;
  c.rs = 1;
  c.mab = 0;
  return c;
}

}  // namespace

TEST(YoshidaUemori, TensionThenCompressionShowsTheBauschingerEffect) {
  const yu_props pr;
  double varin[16];
  stre14_yu_init(pr.p, varin);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(varin[k], k == 14 ? 2.0 : 0.0) << k;

  // e11 up to 0.01 and back to -0.004 with e22 = -0.5 e11, in steps of 5e-5
  std::vector<double> path;
  for (int i = 1; i <= 200; ++i) path.push_back(5e-5 * i);
  for (int i = 1; i <= 280; ++i) path.push_back(0.01 - 5e-5 * i);
  double forward = 0.0, reverse_yield = 0.0;
  bool reversed = false;
  bool pflag = false;
  for (std::size_t n = 0; n < path.size(); ++n) {
    const double stran[3] = {path[n], -0.5 * path[n], 0.0};
    const double e1 = stran[0] - varin[0], e2 = stran[1] - varin[1];
    const double t11 = yu_cm[0] * e1 + yu_cm[1] * e2, t22 = yu_cm[1] * e1 + yu_cm[2] * e2;
    const double ep_before = varin[3];
    double sigma[3] = {0, 0, 0}, vms = 0;
    int ierr = 0;
    stre14_yu(stran, sigma, yu_cm, pr.p, yu_d, varin, ierr, true, false, vms, pflag);
    ASSERT_EQ(ierr, 0) << n;
    const bool flowed = varin[3] > ep_before;
    if (n < 200) forward = std::max(forward, sigma[0]);
    if (flowed) {
      // on the yield surface of s - alpha, the mean stress of the trial added back
      const double p = (t11 + t22) / 3;
      const double f = yu_fi(sigma[0] - p - varin[4], sigma[1] - p - varin[5], sigma[2] - varin[6]);
      EXPECT_NEAR(f, pr.p[0], 1e-6 * pr.p[0]) << n;
      EXPECT_NEAR(vms, f, 1e-9 * f) << n;
      if (n >= 200 && !reversed) {
        reversed = true;
        reverse_yield = sigma[0];
      }
    }
  }
  ASSERT_TRUE(reversed);
  EXPECT_TRUE(pflag);
  EXPECT_GT(forward, 300.0);
  EXPECT_LT(std::abs(reverse_yield), 0.6 * forward);  // reverse flow starts well before -forward
  EXPECT_GT(varin[15], 0.0);
}

TEST(YoshidaUemori, TheDriverReturnsTheDeviatorAndAddsTheMeanStressBack) {
  // stre14_yu against corr14yu on the split it describes
  const yu_props pr;
  double varin[16];
  stre14_yu_init(pr.p, varin);
  const double stran[3] = {0.004, 0.001, 0.0015};
  double sigma[3] = {0, 0, 0}, vms = 0;
  int ierr = 0;
  bool pflag = false;
  stre14_yu(stran, sigma, yu_cm, pr.p, yu_d, varin, ierr, true, false, vms, pflag);
  const double t11 = yu_cm[0] * 0.004 + yu_cm[1] * 0.001, t22 = yu_cm[1] * 0.004 + yu_cm[2] * 0.001;
  const double p = (t11 + t22) / 3;
  yu_call c;
  c.s[0] = t11 - p;
  c.s[1] = t22 - p;
  c.s[2] = yu_cm[3] * 0.0015;
  for (int i = 0; i < 3; ++i) c.a[i] = c.b[i] = c.q[i] = 0;
  c.rb = 0;
  c.rs = 2;
  c.mab = 0;
  yu_return(c, pr.p);
  ASSERT_GT(c.efpst, 0.0);
  EXPECT_TRUE(pflag);
  EXPECT_DOUBLE_EQ(sigma[0], c.s[0] + p);
  EXPECT_DOUBLE_EQ(sigma[1], c.s[1] + p);
  EXPECT_DOUBLE_EQ(sigma[2], c.s[2]);
  EXPECT_DOUBLE_EQ(varin[3], c.efpst);
  EXPECT_DOUBLE_EQ(varin[14], 2 + c.rs);
  // in-plane shear strain only: no mean stress, and s11 + s22 keeps its trial value 0
  double v2[16];
  stre14_yu_init(pr.p, v2);
  const double shear[3] = {0.003, -0.003, 0.0};
  sigma[0] = sigma[1] = 0;  // no transverse shears
  stre14_yu(shear, sigma, yu_cm, pr.p, yu_d, v2, ierr, true, false, vms, pflag);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(v2[3], 0.0);
  EXPECT_NEAR(sigma[0] + sigma[1], 0.0, 1e-9);
}

TEST(YoshidaUemori, ElasticBandAndKinematicRate) {
  const yu_props pr;
  for (double over : {0.9e-4, 1.1e-4}) {  // trial fi = Y (1 + over) from alpha = 0
    yu_call c;
    c.s[0] = 200 * (1 + over);
    c.s[1] = c.s[2] = 0;
    for (int i = 0; i < 3; ++i) c.a[i] = c.b[i] = c.q[i] = 0;
    c.rb = 0;
    c.rs = 2;
    c.mab = 0;
    yu_return(c, pr.p);
    if (over < 1e-4) {
      EXPECT_EQ(c.efpst, 0.0);
      EXPECT_EQ(c.s[0], 200 * (1 + over));
      EXPECT_EQ(c.rs, 2.0);  // nothing written
    } else {
      EXPECT_GT(c.efpst, 0.0);
    }
  }
  // Cmax = 0 always uses Cmin; a positive Cmax is used while B - Y >= the largest norm
  yu_props zero = pr, same = pr;
  zero.p[2] = 0;
  same.p[2] = same.p[3];
  yu_call a = yu_state(300, -40, 30), b = yu_state(300, -40, 30), fast = yu_state(300, -40, 30);
  yu_return(a, zero.p);
  yu_return(b, same.p);
  yu_return(fast, pr.p);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.s[i], b.s[i]);
    EXPECT_EQ(a.a[i], b.a[i]);
  }
  EXPECT_NE(fast.a[0], a.a[0]);
  // the largest norm: |alpha - beta| of the history when larger, else kept
  const double ab[3] = {6, -3, 2};
  EXPECT_DOUBLE_EQ(a.mab, yu_norm(ab));
  yu_call big = yu_state(300, -40, 30);
  big.mab = 1000;
  yu_return(big, pr.p);
  EXPECT_EQ(big.mab, 1000.0);
}

TEST(YoshidaUemori, OneReturnGivesIncrements) {
  const yu_props pr;
  yu_call c = yu_state(300, -40, 30);
  const yu_call in = c;
  yu_return(c, pr.p);
  ASSERT_EQ(c.ierr, 0);
  ASSERT_GT(c.efpst, 0.0);
  // alpha + dalpha centres the yield surface through the returned stress
  const double x[3] = {c.s[0] - in.a[0] - c.a[0], c.s[1] - in.a[1] - c.a[1], c.s[2] - in.a[2] - c.a[2]};
  const double f = yu_fi(x[0], x[1], x[2]);
  EXPECT_NEAR(f, 200.0, 1e-6 * 200);
  EXPECT_NEAR(c.fi, f, 1e-9 * f);
  // the plastic strain is normal to it: (2 m1, 2 m2, m3) with m the gradient
  const double m1 = (x[0] - x[1] / 2) / f, m2 = (x[1] - x[0] / 2) / f, m3 = 3 * x[2] / f;
  EXPECT_NEAR(c.ep[0], 2 * c.efpst * m1, 1e-12);
  EXPECT_NEAR(c.ep[1], 2 * c.efpst * m2, 1e-12);
  EXPECT_NEAR(c.ep[2], c.efpst * m3, 1e-12);
  // beta outside the non-hardening surface and moving out: R grows by
  // k (Rsat - R) de, and the new beta lies on the new surface of radius r + dr
  ASSERT_GT(c.rs, 0.0);
  EXPECT_NEAR(c.rb, 12 * (120 - 20) * c.efpst, 1e-12);
  double y[3];
  for (int i = 0; i < 3; ++i) y[i] = (in.b[i] + c.b[i]) - (in.q[i] + c.q[i]);
  EXPECT_NEAR(std::sqrt(1.5 * (y[0] * y[0] + y[1] * y[1]) + 3 * y[2] * y[2]), in.rs + c.rs, 1e-9);
  // a beta that does not move (k = 0) at the centre q of a surface of radius 0: no change, no 0/0
  yu_props still = pr;
  still.p[4] = 0;
  yu_call z = yu_state(300, -40, 30);
  for (int i = 0; i < 3; ++i) z.b[i] = z.q[i];
  z.rs = 0;
  yu_return(z, still.p);
  ASSERT_GT(z.efpst, 0.0);
  EXPECT_EQ(z.rb, 0.0);
  EXPECT_EQ(z.rs, 0.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(z.q[i], 0.0);
    EXPECT_EQ(z.b[i], 0.0);
  }
}

TEST(YoshidaUemori, NoConvergenceLeavesTheTrial) {
  yu_props pr;
  pr.p[0] = 1e-3;  // a yield surface far inside the trial: five passes do not reach it
  yu_call c = yu_state(3e5, -1e5, 2e5);
  const yu_call in = c;
  int ierr = 0;
  testing::internal::CaptureStdout();
  mat_dba::corr14yu(c.s[0], c.s[1], c.s[2], c.efpst, yu_cm[3], yu_d, c.fi, 0, 0, pr.p, ierr, c.ep, c.a, c.b,
                    c.q, c.rb, c.rs, c.mab);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(ierr, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c.s[i], in.s[i]);
    EXPECT_EQ(c.a[i], in.a[i]);
    EXPECT_EQ(c.b[i], in.b[i]);
  }
  EXPECT_EQ(c.rs, in.rs);
}
