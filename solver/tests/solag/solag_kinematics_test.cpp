// The kinematic kernels of the SOLAG force loop: the strain forms, the
// second Piola-Kirchhoff stress of a stress conjugate to the logarithmic
// strain (against the work of the two measures, by central differences),
// the rubber stress against the stress of rubber3d, the nodal forces
// against the explicit B matrix of bmat18, and the assumed transverse shear
// (rows against central differences, a uniformly sheared box by hand).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solag/ele18_kernels.h"
#include "solag/geometry18.h"
#include "solag/kinematics18.h"

using namespace vosk;
using namespace vosk::ele18_db;

namespace {

// Full contraction of two symmetric tensors stored (11, 22, 33, 12, 13, 23).
double kin_contract(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 2.0 * (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]);
}

// The full logarithmic strain tensor (tensor shears) of c.
void kin_log_tensor(const double* c, double* h) {
  double e[6], m, r[9], lb[3];
  int flag = 0, ierr = 0;
  log_strain18(c, 0.0, e, m, r, lb, flag, ierr);
  ASSERT_EQ(flag, 0);
  for (int k = 0; k < 3; ++k) h[k] = e[k] / 2.0 + m;
  for (int k = 3; k < 6; ++k) h[k] = e[k] / 2.0;
}

// C = F^T F of a random F near a stretch diag(d) (no two principal
// stretches equal unless d has them).
void kin_rcg(const double* d, double noise, std::mt19937& gen, double* c) {
  std::uniform_real_distribution<double> u(-noise, noise);
  double f[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) f[3 * j + i] = (i == j ? d[i] : 0.0) + u(gen);
  rcg18(f, c);
}

}  // namespace

TEST(SolagStrainForms, GreenFormsByHand) {
  const double c[6] = {1.21, 0.81, 1.0, 0.1, -0.2, 0.05};
  double e[6], m = 0.0;
  green_dev18(c, 0.0, e, m);
  const double mc = (1.21 + 0.81 + 1.0 - 3.0) / 6.0;
  EXPECT_DOUBLE_EQ(m, mc);
  EXPECT_DOUBLE_EQ(e[0], 0.21 - 2 * mc);
  EXPECT_DOUBLE_EQ(e[1], -0.19 - 2 * mc);
  EXPECT_DOUBLE_EQ(e[2], -2 * mc);
  EXPECT_NEAR(e[0] + e[1] + e[2], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(e[3], 0.1);
  EXPECT_DOUBLE_EQ(e[5], 0.05);
  // a thermal strain lowers the mean only
  double et[6], mt = 0.0;
  green_dev18(c, 0.003, et, mt);
  EXPECT_DOUBLE_EQ(mt, mc - 0.003);
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(et[k], e[k]);
  green_full18(c, e);
  EXPECT_DOUBLE_EQ(e[0], 0.105);
  EXPECT_DOUBLE_EQ(e[1], -0.095);
  EXPECT_DOUBLE_EQ(e[2], 0.0);
  EXPECT_DOUBLE_EQ(e[4], -0.2);
}

TEST(SolagStrainForms, LogarithmicUniaxialByHand) {
  const double c[6] = {4.0, 1.0, 1.0, 0.0, 0.0, 0.0};
  double e[6], m = 0.0, r[9], lb[3];
  int flag = 1, ierr = 0;
  log_strain18(c, 0.0, e, m, r, lb, flag, ierr);
  const double l2 = std::log(2.0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(m, l2 / 3.0, 1e-14);
  EXPECT_NEAR(e[0], 2.0 * (l2 - l2 / 3.0), 1e-14);
  EXPECT_NEAR(e[1], -2.0 * l2 / 3.0, 1e-14);
  EXPECT_NEAR(e[2], -2.0 * l2 / 3.0, 1e-14);
  EXPECT_NEAR(lb[0], 2.0, 1e-14);
  EXPECT_NEAR(lb[2], 1.0, 1e-14);
}

// S : dE = T : dH for every variation: S is the stress that does on the
// Green strain the work that T does on the logarithmic strain, also with
// two stretches equal (the limit form).
TEST(SolagStrainForms, SecondPiolaKirchhoffDoesTheWorkOfTheLogStress) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double stretches[][3] = {{1.3, 0.9, 1.1}, {1.25, 1.25, 0.8}, {0.7, 1.0, 1.45}};
  for (int tcase = 0; tcase < 3; ++tcase) {
    double c[6];
    const bool equal = tcase == 1;
    if (equal) {
      // diag(l^2, l^2, k^2) turned about a skew axis
      const double q[9] = {0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6};  // rotation, by columns
      const double* d = stretches[1];
      double f[9];
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) f[3 * j + i] = d[i] * q[3 * i + j];  // F = diag(d) Q^T: C = Q D^2 Q^T
      rcg18(f, c);
    } else {
      kin_rcg(stretches[tcase], 0.1, gen, c);
    }
    double t[6];
    for (double& v : t) v = 100.0 * u(gen);
    double e[6], m, r[9], lb[3];
    int flag = 0, ierr = 0;
    log_strain18(c, 0.0, e, m, r, lb, flag, ierr);
    double s[6];
    pk2_from_log18(t, r, lb, s);
    for (int trial = 0; trial < 3; ++trial) {
      double dc[6], cp[6], cm[6], hp[6], hm[6];
      for (double& v : dc) v = u(gen);
      // a step large enough that the closed-form eigenvalues of the
      // perturbed double root (accurate to about 1e-16 over the split)
      // keep the difference quotient accurate
      const double step = 1e-4;
      for (int k = 0; k < 6; ++k) {
        cp[k] = c[k] + step * dc[k];
        cm[k] = c[k] - step * dc[k];
      }
      kin_log_tensor(cp, hp);
      kin_log_tensor(cm, hm);
      double dh[6], de[6];
      for (int k = 0; k < 6; ++k) {
        dh[k] = (hp[k] - hm[k]) / (2.0 * step);
        de[k] = dc[k] / 2.0;  // E = (C - I)/2
      }
      const double wt = kin_contract(t, dh), ws = kin_contract(s, de);
      EXPECT_NEAR(ws, wt, 1e-7 * (std::abs(wt) + 100.0)) << "case " << tcase;
    }
  }
}

TEST(SolagStrainForms, RubberStressEqualsThatOfRubber3d) {
  // neo-Hooke C10 0.5, D 0.1, and a two-term Ogden
  const double neo[12] = {0.5, 0.0, 0.1};
  const double ogden[12] = {0.6, 2.0, -0.05, -2.0, 0, 0, 0, 0, 0, 0.2};
  struct model {
    const double* pr;
    int code;
  };
  for (const model& md : {model{neo, 3}, model{ogden, 5}}) {
    const double c[6] = {1.4, 0.8, 1.1, 0.15, -0.1, 0.05};
    double r[9], lb[3], bp[6] = {};
    int flag = 0;
    eige18(c, r, lb, flag);
    rubber3dn(md.pr, lb, md.code, bp);
    double s[6], want[6];
    pk2_rubber18(bp, r, lb, s);
    rubber3d(md.pr, c, md.code, want);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], want[k], 1e-12 * (1.0 + std::abs(want[k]))) << md.code << " " << k;
  }
}

// rl = dvol B^T S with B as bmat18 forms it (with the solid-shell form
// its rows 11, 22, 33 and 12 only).
TEST(SolagNodalForces, EqualBTransposeTimesStress) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  double cd[24], x[24], f[9], s[6];
  for (double& v : cd) v = u(gen);
  for (double& v : x) v = u(gen);
  for (double& v : s) v = 50.0 * u(gen);
  defgrad18(x, cd, f);
  const double dvol = 0.37;
  for (const bool shell : {false, true}) {
    double b[3 * 8 * 6] = {};
    bmat18(cd, b, f, 8, shell);
    double rl[24] = {}, want[24] = {};
    for (int a = 0; a < 24; ++a)
      for (int row = 0; row < 6; ++row) want[a] += dvol * b[row * 24 + a] * s[row];
    if (shell)
      force18_shell(cd, f, s, dvol, rl);
    else
      force18(cd, f, s, dvol, rl);
    for (int a = 0; a < 24; ++a) EXPECT_NEAR(rl[a], want[a], 1e-12 * 100.0) << shell << " " << a;
  }
}

// The rows of the assumed C13 and C23 are their derivatives with respect to
// the 24 nodal coordinates, in both forms.
TEST(SolagAssumedShear, RowsAreTheDerivativesOfTheInterpolatedShear) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  rarr3 nfdas(2, 8, 4);
  for (double& v : nfdas) v = u(gen);
  double x[24];
  for (double& v : x) v = u(gen);
  const double jac[4] = {1.3, -0.2, 0.4, 0.9};
  const double xi = 0.577350269189626, eta = -0.577350269189626, zeta = 0.577350269189626;
  for (const bool two : {false, true}) {
    shear18 sh;
    sh.sample(x, nfdas, two);
    double w13[4][2], w23[4][2], r13[24] = {}, r23[24] = {};
    sh.weights(xi, eta, zeta, jac, w13, w23);
    sh.add_rows(w13, r13);
    sh.add_rows(w23, r23);
    for (int a = 0; a < 24; ++a) {
      const double h = 1e-6;
      double xp[24], xm[24];
      for (int b = 0; b < 24; ++b) xp[b] = xm[b] = x[b];
      xp[a] += h;
      xm[a] -= h;
      shear18 p, m;
      p.sample(xp, nfdas, two);
      m.sample(xm, nfdas, two);
      double p13, p23, m13, m23;
      p.at_point(w13, w23, p13, p23);
      m.at_point(w13, w23, m13, m23);
      EXPECT_NEAR(r13[a], (p13 - m13) / (2 * h), 1e-8) << two << " " << a;
      EXPECT_NEAR(r23[a], (p23 - m23) / (2 * h), 1e-8) << two << " " << a;
    }
  }
}

// A box a x b x h (thickness along z) sheared by x = X + g Z e1: the
// thickness derivatives at each sampling point are +-1/(2h) at the nodes of
// its edge, the in-plane inverse Jacobian diag(2/a, 2/b), and every Gauss
// point gets C13 = g, C23 = 0, in both forms.
TEST(SolagAssumedShear, UniformlyShearedBoxByHand) {
  const double a = 2.0, b = 3.0, h = 0.5, g = 0.04;
  const double X[8][3] = {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, h}, {a, 0, h}, {a, b, h}, {0, b, h}};
  // the nodes on the edge of each sampling point (xi = -1, eta = -1, xi = +1, eta = +1)
  const int edge[4][4] = {{1, 4, 5, 8}, {1, 2, 5, 6}, {2, 3, 6, 7}, {3, 4, 7, 8}};
  rarr3 nfdas(2, 8, 4);
  for (int k = 1; k <= 4; ++k)
    for (int n : edge[k - 1])
      for (int s = 1; s <= 2; ++s) nfdas(s, n, k) = (n >= 5 ? 1.0 : -1.0) / (2.0 * h);
  double x[24];
  for (int n = 0; n < 8; ++n) {
    x[3 * n] = X[n][0] + g * X[n][2];
    x[3 * n + 1] = X[n][1];
    x[3 * n + 2] = X[n][2];
  }
  const double jac[4] = {2.0 / a, 0.0, 0.0, 2.0 / b};
  const double q = 0.577350269189626;
  for (const bool two : {false, true}) {
    shear18 sh;
    sh.sample(x, nfdas, two);
    for (const double xi : {-q, q})
      for (const double eta : {-q, q})
        for (const double zeta : {-q, q}) {
          double w13[4][2], w23[4][2], c13, c23;
          sh.weights(xi, eta, zeta, jac, w13, w23);
          sh.at_point(w13, w23, c13, c23);
          EXPECT_NEAR(c13, g, 1e-14) << two;
          EXPECT_NEAR(c23, 0.0, 1e-14) << two;
        }
  }
}
