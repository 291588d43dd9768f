// Local systems of shell points and automatic nodal systems: the frames
// they give on flat, tilted and curved sheets, checked against the axes
// worked out by hand (the local axes through the defining property of the
// inverse Jacobian, the nodal axes through the matrix of the stored angles).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "auxil/farray.h"
#include "mainp/nodal_rotations.h"
#include "shelq/shell_kernels.h"

using namespace vosk;

namespace {

constexpr double pi = std::numbers::pi;

// The local system of a point whose base vectors are a1, a2: lcasy6 with the
// derivatives of a two-node "element" whose nodes are 0 and a1 (xi) or a2
// (eta), so that x,xi = a1 and x,eta = a2 exactly.
struct frame {
  double jacin[4], j0, t3[3];
};
frame local_frame(const double* a1, const double* a2, double ang, int locax) {
  // Three nodes: the origin, a1 and a2; dN/dxi = (-1, 1, 0), dN/deta = (-1, 0, 1).
  const double x[9] = {0, 0, 0, a1[0], a1[1], a1[2], a2[0], a2[1], a2[2]};
  const double deriv[6] = {-1, 1, 0, -1, 0, 1};
  frame f{};
  lcasy6(deriv, x, f.jacin, f.j0, f.t3, ang, locax, 3);
  return f;
}

// With the local axes t1, t2 expected: M(i, a) = t_i . a_a, and jacin must be
// its inverse transposed (sum_a jacin(i, a) M(j, a) = delta_ij).
void expect_axes(const frame& f, const double* a1, const double* a2, const double* t1, const double* t2) {
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  const double m[2][2] = {{dot(t1, a1), dot(t1, a2)}, {dot(t2, a1), dot(t2, a2)}};
  const double jin[2][2] = {{f.jacin[0], f.jacin[2]}, {f.jacin[1], f.jacin[3]}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(jin[i][0] * m[j][0] + jin[i][1] * m[j][1], i == j ? 1.0 : 0.0, 1e-12) << i << j;
}

}  // namespace

TEST(ShellLocalSystem, FlatSheetInXY) {
  const double a1[3] = {0.5, 0.0, 0.0}, a2[3] = {0.0, 2.0, 0.0};
  const frame f = local_frame(a1, a2, 0.0, 3);
  EXPECT_NEAR(f.j0, 1.0, 1e-15);
  EXPECT_NEAR(f.t3[2], 1.0, 1e-15);
  // t1 = e1, t2 = e2: the ordinary inverse Jacobian diag(1/0.5, 1/2).
  EXPECT_NEAR(f.jacin[0], 2.0, 1e-15);
  EXPECT_NEAR(f.jacin[1], 0.0, 1e-15);
  EXPECT_NEAR(f.jacin[2], 0.0, 1e-15);
  EXPECT_NEAR(f.jacin[3], 0.5, 1e-15);
  // A quarter turn: t1 = e2, t2 = -e1.
  const double e2[3] = {0, 1, 0}, me1[3] = {-1, 0, 0};
  expect_axes(local_frame(a1, a2, pi / 2, 3), a1, a2, e2, me1);
}

TEST(ShellLocalSystem, SheetTiltedAboutX) {
  // The sheet rises along y by the angle th: normal (0, -sin, cos).
  const double th = 0.6, c = std::cos(th), s = std::sin(th);
  const double a1[3] = {1.5, 0.0, 0.0}, a2[3] = {0.3 * 1.5, 2.0 * c, 2.0 * s};
  const frame f = local_frame(a1, a2, 0.0, 3);
  EXPECT_NEAR(f.t3[0], 0.0, 1e-15);
  EXPECT_NEAR(f.t3[1], -s, 1e-15);
  EXPECT_NEAR(f.t3[2], c, 1e-15);
  // First axis horizontal (e3 x n along e1), second up the slope.
  const double t1[3] = {1, 0, 0}, t2[3] = {0, c, s};
  expect_axes(f, a1, a2, t1, t2);
  // Turned by 30 degrees about the normal.
  const double r = pi / 6;
  const double u1[3] = {std::cos(r), std::sin(r) * c, std::sin(r) * s};
  const double u2[3] = {-std::sin(r), std::cos(r) * c, std::cos(r) * s};
  expect_axes(local_frame(a1, a2, r, 3), a1, a2, u1, u2);
}

TEST(ShellLocalSystem, NormalAlongTheChosenAxis) {
  // locax 1 and a normal within the cone of e1: U = unit(n x e2) = e3,
  // V = U x n = e2 (first axis e2, second e3).
  const double a1[3] = {0.0, 1.0, 0.0}, a2[3] = {0.0, 0.0, 1.0};
  const double e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
  expect_axes(local_frame(a1, a2, 0.0, 1), a1, a2, e2, e3);
  // Tilted by 1e-3 (off-axis squares 1e-6 < 1e-5): still the fallback.
  const double eps = 1e-3;
  const double b1[3] = {-eps, 1.0, 0.0}, b2[3] = {0.0, 0.0, 1.0};  // n = (1, eps, 0)
  const frame f = local_frame(b1, b2, 0.0, 1);
  const double nn = std::sqrt(1 + eps * eps);
  const double n[3] = {1 / nn, eps / nn, 0};
  // U = unit(n x e2) = e3, V = U x n = (-eps, 1, 0)/nn.
  const double v[3] = {-eps / nn, 1 / nn, 0};
  EXPECT_NEAR(f.t3[0], n[0], 1e-15);
  expect_axes(f, b1, b2, v, e3);
}

namespace {

// A flat mesh of 2 x 2 unit quadrilaterals in the plane of x and the vector
// up = (0, cos, sin), counter-clockwise seen from its normal:
//   7 8 9
//   4 5 6
//   1 2 3
struct quad_mesh {
  rmat coord{3, 9}, eule0{3, 9}, euler{9, 9};
  std::vector<int> lnods{1, 2, 5, 4, 2, 3, 6, 5, 4, 5, 8, 7, 5, 6, 9, 8};
  explicit quad_mesh(double tilt = 0.0) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int n = 3 * j + i + 1;
        coord(1, n) = i;
        coord(2, n) = j * std::cos(tilt);
        coord(3, n) = j * std::sin(tilt);
      }
  }
  // The axes of node p: the matrix of its stored angles, column by column.
  std::vector<double> axes(int p) const {
    std::vector<double> m(9);
    const double a[3] = {eule0(1, p), eule0(2, p), eule0(3, p)};
    inrotm(a, m.data());
    return m;
  }
};

void expect_columns(const std::vector<double>& m, const std::vector<double>& want, double tol = 1e-12) {
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[std::size_t(k)], want[std::size_t(k)], tol) << k;
}

}  // namespace

TEST(ShellNodalSystems, FlatMeshInteriorAndBoundaryNodes) {
  quad_mesh q;
  q.eule0(2, 9) = 0.25;  // node 9 has a system of its own
  q.euler(2, 9) = 0.25;
  nodnor(4, 4, q.lnods.data(), q.coord, q.eule0, q.euler);
  // Interior node: (e1, e2, e3), angles 0.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(q.eule0(k, 5), 0.0);
  // Left middle node 4: its boundary neighbours 1 and 7 give the chord -e2;
  // axes (-e2, e1, e3).
  expect_columns(q.axes(4), {0, -1, 0, 1, 0, 0, 0, 0, 1});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(q.euler(k, 4), q.eule0(k, 4));
  // Top middle node 8: chord from 9 to 7, -e1; axes (-e1, -e2, e3).
  expect_columns(q.axes(8), {-1, 0, 0, 0, -1, 0, 0, 0, 1});
  // The given system is untouched.
  EXPECT_EQ(q.eule0(1, 9), 0.0);
  EXPECT_EQ(q.eule0(2, 9), 0.25);
  EXPECT_EQ(q.euler(2, 9), 0.25);
}

TEST(ShellNodalSystems, TiltedMeshAndNodesThatKeepTheirSystem) {
  const double tilt = 0.5, c = std::cos(tilt), s = std::sin(tilt);
  quad_mesh q(tilt);
  // Node 2 already carries a matrix (a later strategy): it keeps it.
  for (int k = 1; k <= 9; ++k) q.euler(k, 2) = k == 1 || k == 5 || k == 9 ? 1.0 : 0.0;
  nodnor(4, 4, q.lnods.data(), q.coord, q.eule0, q.euler);
  // Interior node: normal (0, -s, c); axes (e3 x N, projection of e3, N).
  expect_columns(q.axes(5), {1, 0, 0, 0, c, s, 0, -s, c});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(q.eule0(k, 2), 0.0);
  EXPECT_EQ(q.euler(1, 2), 1.0);
  EXPECT_EQ(q.euler(5, 2), 1.0);
}

TEST(ShellNodalSystems, SixNodeTriangleOnAQuadraticSurface) {
  // z = f(x, y) = 0.3 x^2 - 0.2 y^2 + 0.1 x y over the triangle (0,0),
  // (1,0), (0,1): the quadratic element reproduces the surface exactly, so
  // the normal at a mid-side node is that of the surface there,
  // (-f_x, -f_y, 1) normalised (the side chord is parallel to the side's
  // tangent at its midpoint, so the boundary rule keeps it).
  auto f = [](double x, double y) { return 0.3 * x * x - 0.2 * y * y + 0.1 * x * y; };
  const double xy[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  rmat coord(3, 6), eule0(3, 6), euler(9, 6);
  for (int n = 1; n <= 6; ++n) {
    coord(1, n) = xy[n - 1][0];
    coord(2, n) = xy[n - 1][1];
    coord(3, n) = f(xy[n - 1][0], xy[n - 1][1]);
  }
  const int lnods[6] = {1, 2, 3, 4, 5, 6};
  nodnor(1, 6, lnods, coord, eule0, euler);
  for (int n = 4; n <= 6; ++n) {
    const double x = xy[n - 1][0], y = xy[n - 1][1];
    const double fx = 0.6 * x + 0.1 * y, fy = -0.4 * y + 0.1 * x;
    const double len = std::sqrt(fx * fx + fy * fy + 1.0);
    const double a[3] = {eule0(1, n), eule0(2, n), eule0(3, n)};
    double m[9];
    inrotm(a, m);
    EXPECT_NEAR(m[6], -fx / len, 1e-12) << n;
    EXPECT_NEAR(m[7], -fy / len, 1e-12) << n;
    EXPECT_NEAR(m[8], 1.0 / len, 1e-12) << n;
  }
}
