// The bound of an element's highest frequency from its centre gradients
// (solid/wave_bound.h) against closed forms worked out by hand: the cube's
// and the square's uniform expansion, the thin sheet's stretch across its
// thickness (two masses on a bar of the constrained modulus), the
// largest eigenvalue of a turned diagonal matrix, the tensor-form row sum of
// an isotropic elasticity matrix (3 lambda + 2 mu), the largest eigenvalue
// of an elasticity matrix over the centre strains, the polar rotation of a
// frame, the distortion of a hexahedron and the hoop strain of an
// axisymmetric square.
#include <gtest/gtest.h>

#include <cmath>

#include "solid/wave_bound.h"
#include "testkit/critical_steps.h"

using namespace vosk;

namespace {

// The eight corners of the box a x b x c sheared by s c along x at its top.
void wb_box(double a, double b, double c, double s, double (&x)[24]) {
  for (int n = 0; n < 8; ++n) {
    const double* d = wave_bound::hexahedron_centre[n];
    const double z = d[2] > 0 ? c : 0.0;
    x[3 * n] = (d[0] > 0 ? a : 0.0) + s * z;
    x[3 * n + 1] = d[1] > 0 ? b : 0.0;
    x[3 * n + 2] = z;
  }
}

}  // namespace

TEST(WaveBound, LargestEigenvalueOfTurnedMatrices) {
  // diag(1, 2, 5) turned by 30 degrees about z, then about x
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const double r[3][3] = {{c, -s, 0}, {s * c, c * c, -s}, {s * s, c * s, c}};
  const double d[3] = {1.0, 2.0, 5.0};
  double a[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) a[i][j] += r[i][k] * d[k] * r[j][k];
  EXPECT_NEAR(wave_bound::largest_eigenvalue(a), 5.0, 1e-12);
  const double diag[3][3] = {{3, 0, 0}, {0, 7, 0}, {0, 0, 2}};
  EXPECT_EQ(wave_bound::largest_eigenvalue(diag), 7.0);
  const double equal[3][3] = {{4, 0, 0}, {0, 4, 0}, {0, 0, 4}};
  EXPECT_EQ(wave_bound::largest_eigenvalue(equal), 4.0);
}

TEST(WaveBound, CubeSheetAndShearedBlock) {
  const double e = 210000.0, rho = 7.8e-9;
  for (const double nu : {0.0, 0.3, 0.49}) {
    SCOPED_TRACE(nu);
    double lambda = 0.0, mu = 0.0, s1 = 0.0, g = 0.0;
    wave_bound::lame(e, nu, lambda, mu);
    EXPECT_NEAR(lambda + 2.0 * mu, e * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu)), 1e-9 * e);
    double x[24];
    // a cube of edge 2: its uniform expansion, 2 / sqrt(3 K / rho)
    wb_box(2.0, 2.0, 2.0, 0.0, x);
    ASSERT_TRUE(wave_bound::gradient_sums(x, wave_bound::hexahedron_centre, s1, g));
    EXPECT_NEAR(s1, 3.0 / 8.0, 1e-15);
    EXPECT_NEAR(g, 1.0 / 8.0, 1e-15);
    const double cube = 2.0 * std::sqrt(rho * (1.0 - 2.0 * nu) / e);
    EXPECT_NEAR(std::sqrt(wave_bound::isotropic_step2(lambda, mu, rho, 8, s1, g)), cube, 1e-12 * cube);
    // a sheet 1 x 1 x 0.001: its thickness over the dilatational speed
    wb_box(1.0, 1.0, 0.001, 0.0, x);
    ASSERT_TRUE(wave_bound::gradient_sums(x, wave_bound::hexahedron_centre, s1, g));
    const double sheet = 0.001 / std::sqrt((lambda + 2.0 * mu) / rho);
    EXPECT_NEAR(std::sqrt(wave_bound::isotropic_step2(lambda, mu, rho, 8, s1, g)), sheet, 2e-5 * sheet);
    // a unit cube whose top is shifted by its height: at nu = 0.3 within
    // 5 % below its stable increment (testkit/critical_steps.h)
    wb_box(1.0, 1.0, 1.0, 1.0, x);
    ASSERT_TRUE(wave_bound::gradient_sums(x, wave_bound::hexahedron_centre, s1, g));
    if (nu == 0.3) {
      const double limit = testkit::hex_sheared * std::sqrt(rho / e);
      const double dt = std::sqrt(wave_bound::isotropic_step2(lambda, mu, rho, 8, s1, g));
      EXPECT_LE(dt, limit);
      EXPECT_GE(dt, 0.95 * limit);
    }
    // turned inside out: no bound
    wb_box(1.0, 1.0, -1.0, 0.0, x);
    EXPECT_FALSE(wave_bound::gradient_sums(x, wave_bound::hexahedron_centre, s1, g));
  }
}

TEST(WaveBound, IsotropicMatrixBoundIsThreeLambdaPlusTwoMu) {
  const double lambda = 3.0, mu = 2.0;
  auto d = [&](int i, int j) {
    if (i <= 3 && j <= 3) return i == j ? lambda + 2.0 * mu : lambda;
    return i == j ? mu : 0.0;
  };
  EXPECT_DOUBLE_EQ(wave_bound::matrix_bound(d), 3.0 * lambda + 2.0 * mu);
  // a cube: the same increment as the two constants give
  const double s1 = 1.5, g = 0.5;
  EXPECT_NEAR(wave_bound::matrix_step2(3.0 * lambda + 2.0 * mu, 1.0, 8, g),
              wave_bound::isotropic_step2(lambda, mu, 1.0, 8, s1, g), 1e-15);
}

// The largest eigenvalue of D P(G) against closed forms: one gradient b
// makes P the strain rows of b, whose energy is the acoustic tensor's, of
// largest eigenvalue (lambda + 2 mu) |b|^2 for an isotropic matrix in any
// direction of b; a cube's G = g I makes it g times the largest eigenvalue
// of the tensor form, 3 K g = (3 lambda + 2 mu) g; for a diagonal
// orthotropic matrix and a diagonal G the largest of D11 g1, D22 g2, D33 g3,
// D44 (g1 + g2), D55 (g1 + g3), D66 (g2 + g3).
TEST(WaveBound, MatrixGradientBoundAgainstClosedForms) {
  const double lambda = 3.0, mu = 2.0;
  auto iso = [&](int i, int j) {
    if (i <= 3 && j <= 3) return i == j ? lambda + 2.0 * mu : lambda;
    return i == j ? mu : 0.0;
  };
  const double b[3] = {0.3, -1.1, 0.7}, b2 = 0.09 + 1.21 + 0.49;
  double gm[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) gm[i][j] = b[i] * b[j];
  EXPECT_NEAR(wave_bound::matrix_gradient_bound(iso, gm), (lambda + 2.0 * mu) * b2, 1e-12);
  const double cube[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
  EXPECT_NEAR(wave_bound::matrix_gradient_bound(iso, cube), (3.0 * lambda + 2.0 * mu) * 0.5, 1e-12);

  // E1 = 10, E2 = E3 = 1, shear moduli 5, 5 and 0.5 (Poisson's ratios 0)
  const double dd[6] = {10.0, 1.0, 1.0, 5.0, 5.0, 0.5};
  auto orth = [&](int i, int j) { return i == j ? dd[i - 1] : 0.0; };
  const double sheet[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 200.0}};  // a 1 x 1 x 0.05 box
  EXPECT_NEAR(wave_bound::matrix_gradient_bound(orth, sheet), 5.0 * 200.5, 1e-9);
  const double across[3][3] = {{200.0, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};  // its axis 1 across the sheet
  EXPECT_NEAR(wave_bound::matrix_gradient_bound(orth, across), 10.0 * 200.0, 1e-9);
  // the row sum of the tensor form is 10 for either
  EXPECT_DOUBLE_EQ(wave_bound::matrix_bound(orth), 10.0);

  // a matrix that is not positive definite has no bound
  auto none = [&](int i, int j) { return i == j && i != 5 ? 1.0 : 0.0; };
  EXPECT_EQ(wave_bound::matrix_gradient_bound(none, cube), 0.0);
}

// t = r s with r a rotation (30 degrees about z, then 50 about x) and s
// symmetric positive definite: the polar factor is r.
TEST(WaveBound, PolarRotationOfAStretchedAndTurnedFrame) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), c2 = std::cos(50 * M_PI / 180),
               s2 = std::sin(50 * M_PI / 180);
  const double rz[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}}, rx[3][3] = {{1, 0, 0}, {0, c2, -s2}, {0, s2, c2}};
  const double st[3][3] = {{1.6, 0.3, -0.2}, {0.3, 0.8, 0.1}, {-0.2, 0.1, 1.2}};
  double r[3][3] = {}, t[3][3] = {}, q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += rx[i][k] * rz[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) t[i][j] += r[i][k] * st[k][j];
  ASSERT_TRUE(wave_bound::polar_rotation(t, q));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(q[i][j], r[i][j], 1e-12) << i << j;
  const double flat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  EXPECT_FALSE(wave_bound::polar_rotation(flat, q));
}

// A parallelepiped has no distortion. The unit cube with its corner 7
// moved by 0.3 along x: each of the four hourglass patterns takes (0.3, 0,
// 0) / 8 from that corner alone, and the centre Jacobian a = 0.5 I +
// 0.0375 in its first row maps it to (0.0375 / 0.5375, 0, 0): the squared
// distortion is 4 (0.0375 / 0.5375)^2.
TEST(WaveBound, HexahedronDistortion) {
  double x[24], gm[3][3], ainv[3][3];
  wb_box(2.0, 0.5, 1.5, 0.7, x);
  ASSERT_TRUE(wave_bound::gradient_matrix(x, wave_bound::hexahedron_centre, gm, ainv));
  EXPECT_NEAR(wave_bound::hexahedron_distortion2(x, ainv), 0.0, 1e-28);
  wb_box(1.0, 1.0, 1.0, 0.0, x);
  x[3 * 6] += 0.3;
  ASSERT_TRUE(wave_bound::gradient_matrix(x, wave_bound::hexahedron_centre, gm, ainv));
  const double w = 0.0375 / 0.5375;
  EXPECT_NEAR(wave_bound::hexahedron_distortion2(x, ainv), 4.0 * w * w, 1e-14);
}

// The solid-shell's growth: its faces' stiffening over the parallelepiped
// of its centre Jacobian, or the distortion's if larger. An element tapered
// along x alone (bottom face a x b, top face c x b, height h, centred on
// the z axis) has the diagonal Jacobian diag(w / 2, b / 2, h / 2) at the
// centre of a face of width w, and diag((a + c) / 4, b / 2, h / 2) at its
// centre: the face of width w has the sums G = diag(1 / w^2, 1 / b^2,
// 1 / (2 h^2)) (four nodes of gradient 1 / (2 w) along x, eight of 1 / (4 h)
// along z), the parallelepiped's faces the same with 4 / (a + c)^2 in
// place of 1 / w^2. Its one hourglass pattern (xi zeta) gives the squared
// distortion ((a - c) / (a + c))^2.
TEST(WaveBound, SolidShellGrowthOfATaperedElement) {
  struct row {
    double c;     // the top face's width (a = b = h = 1)
    bool trace;   // stiffness s1 (else g)
    double want;  // by hand
  } rows[] = {
      {0.2, false, 1.44 / (4.0 * 0.04)},                   // (a + c)^2 / (4 c^2) = 9, over the growth 2.654
      {0.2, true, (25.0 + 1.5) / (4.0 / 1.44 + 1.5)},      // trace: (1/c^2 + 1 + 1/2) / (4/(a+c)^2 + 1 + 1/2)
      {0.8, false, 3.24 / (4.0 * 0.64)},                   // 1.265625, over the growth 1.019
      {1.0, false, 1.0},                                   // a box: no growth at all
  };
  for (const row& r : rows) {
    double x[24], gm[3][3], ainv[3][3];
    for (int n = 0; n < 8; ++n) {
      const double* d = wave_bound::hexahedron_centre[n];
      x[3 * n] = (d[0] > 0 ? 0.5 : -0.5) * (d[2] > 0 ? r.c : 1.0);
      x[3 * n + 1] = d[1] > 0 ? 0.5 : -0.5;
      x[3 * n + 2] = d[2] > 0 ? 0.5 : -0.5;
    }
    ASSERT_TRUE(wave_bound::gradient_matrix(x, wave_bound::hexahedron_centre, gm, ainv));
    const double got = wave_bound::solid_shell_growth(x, ainv, [&](double s1, double g) { return r.trace ? s1 : g; });
    EXPECT_NEAR(got, r.want, 1e-12 * r.want) << "top width " << r.c << (r.trace ? ", trace" : "");
  }
  // a sheared parallelepiped: its faces are its centre, and it has no
  // distortion
  double x[24], gm[3][3], ainv[3][3];
  wb_box(2.0, 0.5, 1.5, 0.7, x);
  ASSERT_TRUE(wave_bound::gradient_matrix(x, wave_bound::hexahedron_centre, gm, ainv));
  EXPECT_NEAR(wave_bound::solid_shell_growth(x, ainv, [](double s1, double g) { return s1 + 2.0 * g; }), 1.0, 1e-13);
}

TEST(WaveBound, PlaneSquareAndItsHoopStrain) {
  // the unit square in plane strain: its uniform expansion, 1 / sqrt(2 (lambda + mu))
  const double x[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  double s1 = 0.0, g = 0.0;
  ASSERT_TRUE(wave_bound::gradient_sums_2d(x, wave_bound::quadrilateral_centre, nullptr, s1, g));
  EXPECT_NEAR(s1, 2.0, 1e-15);
  EXPECT_NEAR(g, 1.0, 1e-15);
  const double lambda = 1.5, mu = 1.0;
  EXPECT_NEAR(wave_bound::isotropic_step2(lambda, mu, 1.0, 4, s1, g), 1.0 / (2.0 * (lambda + mu)), 1e-15);
  // clockwise nodes: the same sums
  const double cw[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  double s1c = 0.0, gc = 0.0;
  ASSERT_TRUE(wave_bound::gradient_sums_2d(cw, wave_bound::quadrilateral_centre, nullptr, s1c, gc));
  EXPECT_NEAR(s1c, s1, 1e-15);
  EXPECT_NEAR(gc, g, 1e-15);
  // at the radius 1 to 2 of an axisymmetric model: the hoop strain N / r at
  // r = 1.5 adds (1/4 / 1.5) to every radial gradient, 4 (1/6)^2 to g
  const double ax[8] = {1, 0, 2, 0, 2, 1, 1, 1};
  ASSERT_TRUE(wave_bound::gradient_sums_2d(ax, wave_bound::quadrilateral_centre, wave_bound::quadrilateral_shape,
                                           s1, g));
  const double h = 0.25 / 1.5;
  EXPECT_NEAR(s1, 2.0 * (0.5 + h) * (0.5 + h) + 2.0 * (-0.5 + h) * (-0.5 + h) + 1.0, 1e-14);
  EXPECT_NEAR(g, 1.0 + 4.0 * h * h, 1e-14);
  // plane stress: 2 lambda mu / (lambda + 2 mu)
  EXPECT_NEAR(wave_bound::plane_lambda(lambda, mu, 1), 3.0 / 3.5, 1e-15);
  EXPECT_EQ(wave_bound::plane_lambda(lambda, mu, 2), lambda);
}
