// Principal values and directions of 2-D and 3-D symmetric tensors against
// tensors built from known eigenvalues and axes, repeated values included;
// the largest eigenvalue of small symmetric matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "auxil/sym_eigen.h"

using namespace vosk;
using std::numbers::pi;

TEST(PrincipalValues2D, TableOfTensorsFromKnownAxes) {
  // stran = R(phi) diag(a, b) R(phi)^T with a >= b: lb = (a, b) and the first
  // direction at phi (r1, r2) = (cos phi, sin phi), phi in (-pi/2, pi/2].
  struct row {
    double a, b, phi;
  } rows[] = {{3, 1, 0.0}, {2, -5, 0.3}, {4, 1, -1.2}, {1, 0, pi / 2}, {7, 7, 0.0}, {0, -2, 1.0}};
  for (const auto& t : rows) {
    const double c = std::cos(t.phi), s = std::sin(t.phi);
    const double st[3] = {t.a * c * c + t.b * s * s, t.a * s * s + t.b * c * c, (t.a - t.b) * c * s};
    double r1 = 9, r2 = 9, lb[2];
    eige17(st, r1, r2, lb);
    EXPECT_NEAR(lb[0], t.a, 1e-14) << t.phi;
    EXPECT_NEAR(lb[1], t.b, 1e-14) << t.phi;
    if (t.a != t.b) {
      EXPECT_NEAR(r1, c, 1e-14) << t.phi;
      EXPECT_NEAR(r2, s, 1e-14) << t.phi;
    }
  }
  // Equal values: the first axis.
  const double iso[3] = {2, 2, 0};
  double r1, r2, lb[2];
  eige17(iso, r1, r2, lb);
  EXPECT_EQ(lb[0], 2.0);
  EXPECT_EQ(lb[1], 2.0);
  EXPECT_EQ(r1, 1.0);
  EXPECT_EQ(r2, 0.0);
}

namespace {

// Rotation by angle w about the unit axis (a, b, c), by Rodrigues' formula,
// stored by columns.
void rotation(double a, double b, double c, double w, double* q) {
  const double n = std::sqrt(a * a + b * b + c * c);
  a /= n, b /= n, c /= n;
  const double cw = std::cos(w), sw = std::sin(w), o = 1 - cw;
  const double m[3][3] = {{cw + a * a * o, a * b * o - c * sw, a * c * o + b * sw},
                          {b * a * o + c * sw, cw + b * b * o, b * c * o - a * sw},
                          {c * a * o - b * sw, c * b * o + a * sw, cw + c * c * o}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i + 3 * j] = m[i][j];
}

// t = q diag(l) q^T.
void tensor(const double* q, const double* l, double* t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += q[i + 3 * k] * l[k] * q[j + 3 * k];
      t[i + 3 * j] = s;
    }
}

// The columns of ll are orthonormal and t0 ll(:, k) = lam(k) ll(:, k).
void expect_eigen_triad(const double* t0, const double* lam, const double* ll, double tol) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double d = 0;
      for (int i = 0; i < 3; ++i) d += ll[i + 3 * a] * ll[i + 3 * b];
      EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-12) << a << b;
    }
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      double s = 0;
      for (int j = 0; j < 3; ++j) s += t0[i + 3 * j] * ll[j + 3 * k];
      EXPECT_NEAR(s, lam[k] * ll[i + 3 * k], tol) << "direction " << k << " component " << i;
    }
}

}  // namespace

TEST(PrincipalValues3D, DiagonalTensorsKeepTheirAxes) {
  double t[9] = {3, 0, 0, 0, 2, 0, 0, 0, 1};
  double ll[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  princi(3, t, ll);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_NEAR(t[0], 3, 1e-14);
  EXPECT_NEAR(t[4], 2, 1e-14);
  EXPECT_NEAR(t[8], 1, 1e-14);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(ll[k], id[k], 1e-14) << k;

  // Ascending values: still 1, 2, 3 in that order, each along its old axis.
  double u[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  double l2[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  princi(3, u, l2);
  EXPECT_NEAR(u[0], 1, 1e-14);
  EXPECT_NEAR(u[4], 2, 1e-14);
  EXPECT_NEAR(u[8], 3, 1e-14);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(l2[k], id[k], 1e-14) << k;

  // A leading dimension of 4: only the 3x3 block is read and written.
  double w[16] = {2, 0, 0, 9, 0, 5, 0, 9, 0, 0, 1, 9, 9, 9, 9, 9};
  double lw[16] = {1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 7, 7, 7, 7};
  princi(4, w, lw);
  // Values follow the old axes: 2 along e1; 5 and 1 along e2 and e3.
  EXPECT_NEAR(w[0], 2, 1e-14);
  EXPECT_NEAR(w[5], 5, 1e-14);
  EXPECT_NEAR(w[10], 1, 1e-14);
  EXPECT_EQ(w[3], 9.0);
  EXPECT_EQ(w[15], 9.0);
  EXPECT_EQ(lw[3], 7.0);
  EXPECT_NEAR(std::abs(lw[0]), 1, 1e-14);
  EXPECT_NEAR(std::abs(lw[5]), 1, 1e-14);
  EXPECT_NEAR(std::abs(lw[10]), 1, 1e-14);
}

TEST(PrincipalValues3D, TensorsFromKnownValuesAndAxes) {
  struct row {
    double l[3];   // principal values, as they must come out (previous axes = q)
    double scale;  // the whole tensor scaled (small tensors fall under the 1e-8 minors)
  } rows[] = {
      {{5, 2, -1}, 1},      {{-1, -2, -3}, 1},  // a negative trace is not spherical
      {{1, 0, -1}, 1},                          // zero trace
      {{4, 4, 1}, 1},       {{1, 1, 4}, 1},     // repeated first or third value
      {{-2, 3, 3}, 1},      {{3, 2, 1}, 1e-6}, {{3, 3, 1}, 1e-6}, {{2e5, 1e5, -3e5}, 1},
      {{1 + 1e-5, 1, 1 - 1e-5}, 1},  // nearly spherical, but above the threshold
  };
  for (const auto& r : rows) {
    double q[9];
    rotation(1, 2, 3, 0.7, q);
    double l[3] = {r.l[0] * r.scale, r.l[1] * r.scale, r.l[2] * r.scale};
    double t0[9], t[9], ll[9];
    tensor(q, l, t0);
    std::copy(t0, t0 + 9, t);
    std::copy(q, q + 9, ll);
    princi(3, t, ll);
    const double lam[3] = {t[0], t[4], t[8]};
    const double mag = std::max({std::abs(l[0]), std::abs(l[1]), std::abs(l[2])});
    // The values as a set, and each with an eigenvector.
    double got[3] = {lam[0], lam[1], lam[2]}, want[3] = {l[0], l[1], l[2]};
    std::sort(got, got + 3);
    std::sort(want, want + 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * mag) << r.l[0] << " " << k;
    expect_eigen_triad(t0, lam, ll, 1e-10 * mag);
    // Off-diagonal terms untouched.
    EXPECT_EQ(t[3], t0[3]);
    EXPECT_EQ(t[7], t0[7]);
    // Distinct values follow the previous axes in order.
    if (r.l[0] != r.l[1] && r.l[1] != r.l[2]) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(lam[k], l[k], 1e-12 * mag) << r.l[0] << " " << k;
    }
  }
}

TEST(PrincipalValues3D, SphericalTensorsAreLeftAlone) {
  double q[9];
  rotation(0, 1, 1, 0.4, q);
  for (double v : {2.0, -2.0, 0.0}) {
    double t[9] = {v, 0, 0, 0, v, 0, 0, 0, v};
    t[3] = t[1] = 1e-9 * v;  // far below 1e-6 of the trace
    double ll[9];
    std::copy(q, q + 9, ll);
    princi(3, t, ll);
    EXPECT_EQ(t[0], v);
    EXPECT_EQ(t[4], v);
    EXPECT_EQ(t[8], v);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(ll[k], q[k]) << v << " " << k;
  }
}

// The largest eigenvalue of small symmetric matrices: the n x n matrix of 2
// on the diagonal and -1 beside it has 2 - 2 cos(k pi / (n + 1)), the
// largest 2 + 2 cos(pi / (n + 1)); a diagonal one its largest entry wherever
// it stands; a matrix of ones n; the zero matrix 0.
TEST(SymLargestEigenvalue, ClosedForms) {
  for (const int n : {1, 2, 3, 5, 8}) {
    SCOPED_TRACE(n);
    std::vector<double> a(std::size_t(n * n), 0.0);
    for (int i = 0; i < n; ++i) {
      a[std::size_t(i * n + i)] = 2.0;
      if (i + 1 < n) a[std::size_t(i * n + i + 1)] = a[std::size_t((i + 1) * n + i)] = -1.0;
    }
    const double want = n == 1 ? 2.0 : 2.0 + 2.0 * std::cos(std::acos(-1.0) / (n + 1));
    EXPECT_NEAR(vosk::sym_largest_eigenvalue(a.data(), n), want, 1e-14 * want);
    std::vector<double> ones(std::size_t(n * n), 1.0);
    EXPECT_NEAR(vosk::sym_largest_eigenvalue(ones.data(), n), double(n), 1e-14 * n);
  }
  double d[9] = {1.0, 0.0, 0.0, 0.0, -3.0, 0.0, 0.0, 0.0, 7.5};
  EXPECT_NEAR(vosk::sym_largest_eigenvalue(d, 3), 7.5, 1e-14);
  double z[4] = {0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(vosk::sym_largest_eigenvalue(z, 2), 0.0);
}
