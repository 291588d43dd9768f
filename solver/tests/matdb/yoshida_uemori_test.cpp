// Plane-stress Yoshida-Uemori kinematic hardening against the closed forms
// of the model (Mises norm, no growth of the bounding surface): first yield
// at Y in uniaxial and in equibiaxial tension, the hardening curve
// Y + alpha* + beta with beta = b (1 - exp(-k e)) and alpha* = a u^2,
// -2u - 2 ln(1 - u) = C e, an elastic range of 2Y at a reversal; then the
// elastic band, the choice of the kinematic rate, the non-hardening surface,
// a Hill 1948 norm and the failure of the return.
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
  double p[9] = {200, 40, 300, 300, 12, 320, 0, 0.4, 2};
};

double yu_fi(double x1, double x2, double x3) { return std::sqrt(x1 * x1 - x1 * x2 + x2 * x2 + 3 * x3 * x3); }

// The stress of one step from the history v (not changed) at the strain e.
struct yu_step {
  double sigma[3], vms = 0;
  double v[16];
  bool flowed = false;
  int ierr = 0;
};

yu_step yu_at(const double* e, const double* v, const double* props, const double* d = yu_d) {
  yu_step s;
  std::copy(v, v + 16, s.v);
  s.sigma[0] = s.sigma[1] = s.sigma[2] = 0;
  bool pflag = false;
  stre14_yu(e, s.sigma, yu_cm, props, d, s.v, s.ierr, true, false, s.vms, pflag);
  s.flowed = s.v[3] > v[3];
  return s;
}

// Uniaxial stress along 1: each step takes e11, and e22 so that s22 = 0
// (secant iterations on the step's history). Returns the steps.
std::vector<yu_step> yu_uniaxial(const std::vector<double>& e11, const double* props, const double* d = yu_d) {
  std::vector<yu_step> out;
  double v[16];
  stre14_yu_init(props, v);
  double e22 = 0.0;
  for (double a : e11) {
    auto s22 = [&](double b) {
      const double e[3] = {a, b, 0.0};
      return yu_at(e, v, props, d).sigma[1];
    };
    double b0 = e22, b1 = e22 - 1e-6, f0 = s22(b0), f1 = s22(b1);
    for (int it = 0; it < 30 && std::abs(f1) > 1e-9; ++it) {
      const double b2 = b1 - f1 * (b1 - b0) / (f1 - f0);
      b0 = b1;
      f0 = f1;
      b1 = b2;
      f1 = s22(b1);
    }
    e22 = b1;
    const double e[3] = {a, e22, 0.0};
    out.push_back(yu_at(e, v, props, d));
    std::copy(out.back().v, out.back().v + 16, v);
  }
  return out;
}

// The stress of the model on its monotonic curve at effective plastic strain
// ep (R = 0, Cmax = Cmin = C): Y + a u^2 + b (1 - exp(-k ep)).
double yu_curve(const double* p, double ep) {
  const double Y = p[0], b = p[1], C = p[2], k = p[4], a = p[5] - Y;
  double lo = 0.0, hi = 1.0;  // -2u - 2 ln(1 - u) grows from 0 to infinity on [0, 1)
  for (int it = 0; it < 200; ++it) {
    const double u = (lo + hi) / 2;
    (-2 * u - 2 * std::log(1 - u) < C * ep ? lo : hi) = u;
  }
  const double u = (lo + hi) / 2;
  return Y + a * u * u + b * (1 - std::exp(-k * ep));
}

std::vector<double> yu_ramp(double from, double to, int n) {
  std::vector<double> r;
  for (int i = 1; i <= n; ++i) r.push_back(from + (to - from) * i / n);
  return r;
}

}  // namespace

TEST(YoshidaUemori, UniaxialAndEquibiaxialTensionFollowTheModel) {
  const yu_props pr;
  const double Y = pr.p[0];
  // uniaxial: e11 to 0.012 in steps of 4e-5
  const std::vector<yu_step> u = yu_uniaxial(yu_ramp(0, 0.012, 300), pr.p);
  int first = -1;
  for (std::size_t n = 0; n < u.size(); ++n) {
    ASSERT_EQ(u[n].ierr, 0) << n;
    if (first < 0 && u[n].flowed) first = int(n);
  }
  ASSERT_GT(first, 0);
  // first yield: the last elastic step is below Y, the first plastic one at Y
  EXPECT_LT(u[std::size_t(first - 1)].sigma[0], Y);
  EXPECT_NEAR(u[std::size_t(first)].sigma[0], Y, 0.01 * Y);
  for (std::size_t n = std::size_t(first); n < u.size(); n += 25) {
    const yu_step& s = u[n];
    EXPECT_NEAR(s.sigma[0], yu_curve(pr.p, s.v[3]), 0.005 * s.sigma[0]) << n;
    EXPECT_NEAR(s.sigma[1], 0.0, 1e-6);
    EXPECT_NEAR(s.v[0], s.v[3], 1e-3 * s.v[3]);  // the axial plastic strain is the effective one
    EXPECT_NEAR(s.v[1], -s.v[3] / 2, 1e-3 * s.v[3]);
    // the back stresses stay on the axis (no 22 component in plane stress)
    EXPECT_NEAR(s.v[5], 0.0, 1e-6 * Y);
    EXPECT_NEAR(s.v[8], 0.0, 1e-6 * Y);
    // the stress is the elastic matrix on the elastic strain
    const double e1 = 0.012 * double(n + 1) / 300 - s.v[0];
    EXPECT_NEAR(s.sigma[0] - yu_cm[1] / yu_cm[0] * s.sigma[1], (yu_cm[0] - yu_cm[1] * yu_cm[1] / yu_cm[0]) * e1,
                1e-6 * Y);
  }
  EXPECT_GT(u.back().v[3], 0.008);

  // equibiaxial: e11 = e22, the same curve in the stress of each direction
  double v[16];
  stre14_yu_init(pr.p, v);
  bool yielded = false;
  double last = 0.0;
  for (double e : yu_ramp(0, 0.008, 400)) {
    const double strain[3] = {e, e, 0.0};
    const yu_step s = yu_at(strain, v, pr.p);
    ASSERT_EQ(s.ierr, 0);
    EXPECT_DOUBLE_EQ(s.sigma[0], s.sigma[1]);
    if (!yielded && s.flowed) {
      yielded = true;
      EXPECT_LT(last, Y);
      EXPECT_NEAR(s.sigma[0], Y, 0.01 * Y);
    }
    if (s.flowed) {
      EXPECT_NEAR(s.sigma[0], yu_curve(pr.p, s.v[3]), 0.005 * s.sigma[0]);
      EXPECT_NEAR(s.v[0], s.v[3] / 2, 1e-3 * s.v[3]);  // the normal of the Mises norm at (1, 1)
    }
    last = s.sigma[0];
    std::copy(s.v, s.v + 16, v);
  }
  EXPECT_TRUE(yielded);
}

TEST(YoshidaUemori, TheElasticRangeAtAReversalIsTwiceY) {
  // uniaxial tension to e11 = 0.01, then compression; with the growth of the
  // bounding surface on (Rsat 120), which moves B but not the yield surface
  yu_props pr;
  pr.p[6] = 120;
  std::vector<double> path = yu_ramp(0, 0.01, 250);
  const std::vector<double> back = yu_ramp(0.01, 0.004, 600);
  path.insert(path.end(), back.begin(), back.end());
  const std::vector<yu_step> u = yu_uniaxial(path, pr.p);
  const double top = u[249].sigma[0];
  ASSERT_TRUE(u[249].flowed);
  std::size_t rev = 0;
  for (std::size_t n = 250; n < u.size() && rev == 0; ++n)
    if (u[n].flowed) rev = n;
  ASSERT_GT(rev, 250u);
  EXPECT_NEAR(top - u[rev].sigma[0], 2 * pr.p[0], 0.01 * 2 * pr.p[0]);
  EXPECT_GT(u[rev - 1].sigma[0], top - 2 * pr.p[0]);  // still elastic just before
  EXPECT_GT(u[249].v[10], 0.0);                       // R grew
}

TEST(YoshidaUemori, AHillNormMovesFirstYieldToItsStrength) {
  // Hill 1948 with G + H = 1, F + H = 1/s90^2: first uniaxial yield at Y
  // along 1 and at s90 Y along 2
  const double s90 = 1.2, r = 1.6;
  const double hh = r / (1 + r), g = 1 - hh, f = 1 / (s90 * s90) - hh;
  const double d[6] = {g + hh, -hh, f + hh, 3.0, 3.0, 3.0};
  const yu_props pr;
  const double Y = pr.p[0];
  const std::vector<yu_step> u = yu_uniaxial(yu_ramp(0, 0.003, 300), pr.p, d);
  auto first = std::find_if(u.begin(), u.end(), [](const yu_step& s) { return s.flowed; });
  ASSERT_NE(first, u.end());
  EXPECT_NEAR(first->sigma[0], Y, 0.01 * Y);
  // along 2: the same path with the axes of the norm exchanged
  const double d2[6] = {f + hh, -hh, g + hh, 3.0, 3.0, 3.0};
  const std::vector<yu_step> w = yu_uniaxial(yu_ramp(0, 0.003, 300), pr.p, d2);
  first = std::find_if(w.begin(), w.end(), [](const yu_step& s) { return s.flowed; });
  ASSERT_NE(first, w.end());
  EXPECT_NEAR(first->sigma[0], s90 * Y, 0.01 * s90 * Y);
}

TEST(YoshidaUemori, ElasticBandAndKinematicRate) {
  const yu_props pr;
  for (double over : {0.9e-4, 1.1e-4}) {  // trial fi = Y (1 + over) from alpha = 0
    double s[3] = {200 * (1 + over), 0, 0}, efpst = -1, fi = 0, ep[3] = {0, 0, 0};
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, q[3] = {0, 0, 0}, rb = 0, rs = 2, mab = 0;
    int ierr = 0;
    mat_dba::corr14yu(s[0], s[1], s[2], efpst, yu_cm, yu_d, fi, 0, 0, pr.p, ierr, ep, a, b, q, rb, rs, mab);
    if (over < 1e-4) {
      EXPECT_EQ(efpst, 0.0);
      EXPECT_EQ(s[0], 200 * (1 + over));
      EXPECT_EQ(rs, 2.0);  // nothing written
    } else {
      EXPECT_GT(efpst, 0.0);
    }
  }
  // The rate is Cmax while the largest |alpha - beta| stays within B - Y, else
  // Cmin; Cmax = 0 always takes Cmin. One step from alpha - beta = (60, 0, 0)
  // just past the yield surface: the increment of alpha* is about
  // C (a - sqrt(60 a)) de.
  auto dalpha = [&](double cmax, double cmin, double mab0, double& de) {
    yu_props q = pr;
    q.p[2] = cmax;
    q.p[3] = cmin;
    q.p[4] = 0;  // beta stays
    double s[3] = {262, 0, 0}, efpst = 0, fi = 0, ep[3];
    double a[3] = {60, 0, 0}, b[3] = {0, 0, 0}, qs[3] = {0, 0, 0}, rb = 0, rs = 0, mab = mab0;
    int ierr = 0;
    mat_dba::corr14yu(s[0], s[1], s[2], efpst, yu_cm, yu_d, fi, 0, 0, q.p, ierr, ep, a, b, qs, rb, rs, mab);
    EXPECT_EQ(ierr, 0);
    de = efpst;
    return a[0];
  };
  const double a = pr.p[5] - pr.p[0];
  double de = 0;
  const double fast = dalpha(500, 100, 0, de);
  EXPECT_NEAR(fast, 500 * (a - std::sqrt(a * 60)) * de, 0.02 * fast);
  const double slow = dalpha(500, 100, 130, de);  // the largest norm is above B - Y = 120
  EXPECT_NEAR(slow, 100 * (a - std::sqrt(a * 60)) * de, 0.02 * slow);
  EXPECT_EQ(dalpha(0, 100, 0, de), slow);
}

TEST(YoshidaUemori, TheNonHardeningSurfaceHoldsBetaOnItsBoundary) {
  // beta = (30, 0, 0) outside the surface of radius 5 about q = 0, moving out
  // just past the yield surface in tension: R grows by k (Rsat - R) de, beta
  // by about k (b - 30) de, r by h times the growth of |beta - q|, and the
  // new beta lies on the new surface
  yu_props pr;
  pr.p[6] = 120;
  double s[3] = {292, 0, 0}, efpst = 0, fi = 0, ep[3];
  double a[3] = {90, 0, 0}, b[3] = {30, 0, 0}, q[3] = {0, 0, 0}, rb = 20, rs = 5, mab = 0;
  int ierr = 0;
  mat_dba::corr14yu(s[0], s[1], s[2], efpst, yu_cm, yu_d, fi, 0, 0, pr.p, ierr, ep, a, b, q, rb, rs, mab);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(efpst, 0.0);
  EXPECT_NEAR(rb, 12 * (120 - 20) * efpst, 1e-12);
  EXPECT_NEAR(b[0], 12 * (40 - 30) * efpst, 0.02 * b[0]);
  const double grown = yu_fi(30 + b[0], b[1], b[2]) - 30;
  EXPECT_NEAR(rs, 0.4 * grown, 0.01 * rs);
  EXPECT_NEAR(yu_fi(30 + b[0] - q[0], b[1] - q[1], b[2] - q[2]), 5 + rs, 1e-9);
  // beta inside the surface: nothing moves
  double s2[3] = {292, 0, 0}, a2[3] = {90, 0, 0}, b2[3] = {3, 0, 0}, q2[3] = {0, 0, 0}, rb2 = 20, rs2 = 50;
  mat_dba::corr14yu(s2[0], s2[1], s2[2], efpst, yu_cm, yu_d, fi, 0, 0, pr.p, ierr, ep, a2, b2, q2, rb2, rs2, mab);
  ASSERT_GT(efpst, 0.0);
  EXPECT_EQ(rb2, 0.0);
  EXPECT_EQ(rs2, 0.0);
  EXPECT_EQ(q2[0], 0.0);
}

TEST(YoshidaUemori, NoConvergenceLeavesTheTrial) {
  // a trial stress that is not a number (a broken element's strain) cannot
  // be returned: the message, ierr = 1, nothing written
  const yu_props pr;
  const double nan = std::nan("");
  double s[3] = {nan, 0, 0}, efpst = -1, fi = 0, ep[3] = {0, 0, 0};
  double a[3] = {10, -5, 3}, b[3] = {4, -2, 1}, q[3] = {1, 0, 0}, rb = 0, rs = 1, mab = 0;
  int ierr = 0;
  testing::internal::CaptureStdout();
  mat_dba::corr14yu(s[0], s[1], s[2], efpst, yu_cm, yu_d, fi, 0, 0, pr.p, ierr, ep, a, b, q, rb, rs, mab);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  NO convergence in constitutive equation * STOP *\n");
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(efpst, 0.0);
  EXPECT_TRUE(std::isnan(s[0]));
  EXPECT_EQ(a[0], 10.0);
  EXPECT_EQ(b[0], 4.0);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(rs, 1.0);
  // the driver keeps the trial stress and the history
  double v[16];
  stre14_yu_init(pr.p, v);
  const double e[3] = {nan, 0.0, 0.0};
  testing::internal::CaptureStdout();
  const yu_step st = yu_at(e, v, pr.p);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(st.ierr, 1);
  EXPECT_TRUE(std::isnan(st.sigma[0]));
  for (int k = 0; k < 16; ++k) EXPECT_EQ(st.v[k], v[k]);
}
