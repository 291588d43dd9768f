// Nodal systems: matrices from Euler angles, Euler angles back from matrices
// (round trips through both), and turning a system by a rotation vector.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "auxil/rotation_helpers.h"
#include "mainp/nodal_rotations.h"

using namespace vosk;
using std::numbers::pi;

namespace {

// Rotation by angle w about axis k (0, 1, 2) of the global frame, by columns.
void axis_rotation(int k, double w, double* q) {
  for (int i = 0; i < 9; ++i) q[i] = 0;
  const int a = (k + 1) % 3, b = (k + 2) % 3;
  q[k + 3 * k] = 1;
  q[a + 3 * a] = std::cos(w);
  q[b + 3 * a] = std::sin(w);
  q[a + 3 * b] = -std::sin(w);
  q[b + 3 * b] = std::cos(w);
}

void product(const double* x, const double* y, double* r) {  // r = x y
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += x[i + 3 * k] * y[k + 3 * j];
      r[i + 3 * j] = s;
    }
}

// Rz(a) Rx(b) Rz(g) built from elementary rotations.
void zxz(double a, double b, double g, double* r) {
  double za[9], xb[9], zg[9], t[9];
  axis_rotation(2, a, za);
  axis_rotation(0, b, xb);
  axis_rotation(2, g, zg);
  product(za, xb, t);
  product(t, zg, r);
}

}  // namespace

TEST(NodalRotations, MatricesFromEulerAngles) {
  double e[9];
  const double zero[3] = {0, 0, 0};
  inrotm(zero, e);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(e[k], id[k]);

  const double angles[][3] = {{0.4, 0, 0}, {0.4, 0, 1.1}, {0.3, 1.2, -0.8}, {-2.5, 2.9, 0.1}, {0, 0.5, 0}};
  for (const auto& a : angles) {
    double r[9];
    inrotm(a, e);
    zxz(a[0], a[1], a[2], r);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(e[k], r[k], 1e-15) << a[0] << " " << k;
  }
  // No tilt: a rotation about z by a(1) + a(3).
  const double flat[3] = {0.4, 0, 1.1};
  double r[9];
  inrotm(flat, e);
  axis_rotation(2, 1.5, r);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(e[k], r[k], 1e-15) << k;
}

TEST(NodalRotations, EulerAnglesOfSimpleMatrices) {
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double ang[3] = {9, 9, 9};
  angeul(id, ang);
  EXPECT_EQ(ang[0], 0.0);
  EXPECT_EQ(ang[1], 0.0);
  EXPECT_EQ(ang[2], 0.0);
  // 30 degrees about the third axis: all of it in gamma, in degrees by default.
  double rz[9];
  axis_rotation(2, pi / 6, rz);
  angeul(rz, ang);
  EXPECT_EQ(ang[0], 0.0);
  EXPECT_EQ(ang[1], 0.0);
  EXPECT_NEAR(ang[2], 30.0, 1e-12);
  angeul(rz, ang, true);
  EXPECT_NEAR(ang[2], pi / 6, 1e-15);
}

TEST(NodalRotations, MatrixToAnglesToMatrixRoundTrips) {
  // Matrices built independently of inrotm, including the poles (beta 0 and pi)
  // and gimbal-like cases where r23 vanishes.
  double m[8][9];
  zxz(0.3, 1.2, -0.8, m[0]);
  zxz(-2.5, 2.9, 0.1, m[1]);
  zxz(2.0, 0.05, 3.0, m[2]);
  zxz(0.3, pi, 0.5, m[3]);
  axis_rotation(2, -2.2, m[4]);                 // beta 0
  axis_rotation(1, 0.7, m[5]);                  // r23 = 0: alpha = +-pi/2
  axis_rotation(0, -1.0, m[6]);
  {
    double a[9], b[9];  // a general rotation about (1, 1, 1)
    axis_rotation(0, 0.9, a);
    axis_rotation(1, -0.4, b);
    product(a, b, m[7]);
  }
  for (auto& r : m) {
    double ang[3], e[9];
    angeul(r, ang, true);
    inrotm(ang, e);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(e[k], r[k], 1e-14) << k;
    // In degrees the same angles, scaled.
    double deg[3];
    angeul(r, deg);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(deg[k], ang[k] * 57.29577951308232, 1e-12);
  }
}

TEST(NodalRotations, TurningASystemInItsOwnAxes) {
  // The global frame turned by 90 degrees about its third axis.
  double l[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double t[3] = {0, 0, pi / 2};
  actrot(l, t);
  const double want[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(l[k], want[k], 1e-15) << k;

  // A system whose axes are (e1, e3, -e2), turned by 90 degrees about its own
  // third axis: t1 becomes the old t2, t2 the old -t1.
  double s[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  actrot(s, t);
  const double want2[9] = {0, 0, 1, -1, 0, 0, 0, -1, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s[k], want2[k], 1e-15) << k;

  // Below 1e-12 nothing changes, bit for bit.
  double u[9] = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
  const double tiny[3] = {5e-13, 0, 5e-13};
  double keep[9];
  for (int k = 0; k < 9; ++k) keep[k] = u[k];
  actrot(u, tiny);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(u[k], keep[k]);
}

TEST(NodalRotations, SmallRotationsAddUpAndKeepTheSystemOrthonormal) {
  double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, b[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double axis[3] = {1, -2, 2};  // length 3
  const double w1 = 0.01, w2 = 0.03;
  const double t1[3] = {axis[0] * w1 / 3, axis[1] * w1 / 3, axis[2] * w1 / 3};
  const double t2[3] = {axis[0] * w2 / 3, axis[1] * w2 / 3, axis[2] * w2 / 3};
  const double t12[3] = {t1[0] + t2[0], t1[1] + t2[1], t1[2] + t2[2]};
  actrot(a, t1);
  actrot(a, t2);
  actrot(b, t12);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], b[k], 1e-15) << k;

  // Ten thousand steps about changing axes.
  double l[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int n = 0; n < 10000; ++n) {
    const double th[3] = {1e-3 * std::sin(n * 0.1), 2e-3 * std::cos(n * 0.07), 5e-4};
    actrot(l, th);
  }
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 3; ++q) {
      double d = 0;
      for (int i = 0; i < 3; ++i) d += l[i + 3 * p] * l[i + 3 * q];
      EXPECT_NEAR(d, p == q ? 1.0 : 0.0, 1e-12);
    }
}
