// The BST strain operators on hand-built patches: the standard bending
// operator gives minus the Hessian of a quadratic normal deflection on a
// regular patch (exactly, also with a clamped side whose normal slope the
// field holds at zero) and nothing for translations, in-plane motions and,
// without a clamped side, rigid rotations; the
// quadratic membrane operator is the exact change of its mid-side metrics;
// the quadratic bending operator removes the normal curvature of a free side
// (a projection) and its clamped-side terms touch only the side's vertices,
// with opposite signs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "bst/operators12.h"

using namespace vosk;
using namespace vosk::ele12_db;

namespace {

using vec3 = std::array<double, 3>;
using strain_operators_test_patch = std::array<vec3, 6>;

double dot(const vec3& u, const vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
vec3 cross(const vec3& u, const vec3& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
vec3 unit(vec3 v) {
  const double m = std::sqrt(dot(v, v));
  for (double& c : v) c /= m;
  return v;
}

// The plane of the patch: orthonormal t1, t2, t3 tilted in space; a point of
// local coordinates (X, Y) lies at o + X t1 + Y t2.
const vec3 t1 = unit({0.8, 0.5, 0.2});
const vec3 t3 = unit(cross(t1, {0.1, 0.9, -0.3}));
const vec3 t2 = cross(t3, t1);
const vec3 strain_operators_test_o{0.3, -0.2, 0.7};

vec3 at(double x, double y) {
  vec3 p;
  for (int d = 0; d < 3; ++d) p[d] = strain_operators_test_o[d] + x * t1[d] + y * t2[d];
  return p;
}

// Local coordinates of the element's vertices; the patch node across side i
// is the reflection of vertex i through the side's midpoint (a regular mesh).
const double xy[3][2] = {{0.0, 0.0}, {1.1, 0.1}, {0.35, 0.9}};

std::array<std::array<double, 2>, 6> patch_xy() {
  std::array<std::array<double, 2>, 6> p;
  for (int i = 0; i < 3; ++i) p[i] = {xy[i][0], xy[i][1]};
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    p[3 + i] = {xy[j][0] + xy[k][0] - xy[i][0], xy[j][1] + xy[k][1] - xy[i][1]};
  }
  return p;
}

// Gradients of the linear shape functions of the triangle p, q, r (local
// coordinates), as coefficients: dN/dX = -b, dN/dY = a.
void coefficients(const std::array<double, 2>& p, const std::array<double, 2>& q, const std::array<double, 2>& r,
                  double* a, double* b) {
  const std::array<double, 2> v[3] = {p, q, r};
  const double det = (q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]);
  for (int i = 0; i < 3; ++i) {
    const auto& j = v[(i + 1) % 3];
    const auto& k = v[(i + 2) % 3];
    b[i] = -(j[1] - k[1]) / det;
    a[i] = (k[0] - j[0]) / det;
  }
}

// The standard operator's input for the flat patch: a(3, 4), b(3, 4) and the
// normals t(3, 4), all t3.
struct standard_input {
  double a[12], b[12], t[12];
  standard_input() {
    const auto p = patch_xy();
    coefficients(p[0], p[1], p[2], a, b);
    const int kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
    for (int i = 0; i < 3; ++i)
      coefficients(p[kk[i][0] - 1], p[kk[i][1] - 1], p[kk[i][2] - 1], a + 3 * (i + 1), b + 3 * (i + 1));
    for (int c = 0; c < 4; ++c)
      for (int d = 0; d < 3; ++d) t[3 * c + d] = t3[d];
  }
};

// op . du over the six nodes.
std::array<double, 3> strain_of(const double* op, const strain_operators_test_patch& du) {
  std::array<double, 3> e{0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int n = 0; n < 6; ++n)
      for (int d = 0; d < 3; ++d) e[c] += op[d + 3 * n + 18 * c] * du[n][d];
  return e;
}

// Displacements w(X, Y) t3 at the patch nodes.
strain_operators_test_patch deflection(const std::function<double(double, double)>& w) {
  const auto p = patch_xy();
  strain_operators_test_patch du;
  for (int n = 0; n < 6; ++n) {
    const double v = w(p[n][0], p[n][1]);
    for (int d = 0; d < 3; ++d) du[n][d] = v * t3[d];
  }
  return du;
}

}  // namespace

TEST(StandardBending, QuadraticDeflectionGivesMinusItsHessian) {
  standard_input in;
  double bb[54];
  bfle12(in.a, in.b, {{true, true, true}}, {{false, false, false}}, bb, in.t);
  // w = 0.4 + 0.3 X - 0.2 Y + (h11 X^2 + 2 h12 X Y + h22 Y^2) / 2
  const double h11 = 0.7, h12 = -0.25, h22 = 1.3;
  const auto k = strain_of(bb, deflection([&](double x, double y) {
                         return 0.4 + 0.3 * x - 0.2 * y + 0.5 * (h11 * x * x + 2 * h12 * x * y + h22 * y * y);
                       }));
  EXPECT_NEAR(k[0], -h11, 1e-13);
  EXPECT_NEAR(k[1], -h22, 1e-13);
  EXPECT_NEAR(k[2], -2 * h12, 1e-13);
}

TEST(StandardBending, ClampedSideHoldsTheSlopeAcrossIt) {
  // Side 1 (vertices 2 and 3) clamped, the others with neighbours; the field
  // w = c s^2 / 2, s the distance from side 1, has no slope across it.
  standard_input in;
  double bb[54];
  bfle12(in.a, in.b, {{false, true, true}}, {{true, false, false}}, bb, in.t);
  const double ex = xy[2][0] - xy[1][0], ey = xy[2][1] - xy[1][1], len = std::hypot(ex, ey);
  const double nx = -ey / len, ny = ex / len;  // unit normal of side 1
  const double c = 0.9;
  auto du = deflection([&](double x, double y) {
    const double s = (x - xy[1][0]) * nx + (y - xy[1][1]) * ny;
    return 0.5 * c * s * s;
  });
  du[3] = {0, 0, 0};  // the free side has no patch node
  const auto k = strain_of(bb, du);
  EXPECT_NEAR(k[0], -c * nx * nx, 1e-13);
  EXPECT_NEAR(k[1], -c * ny * ny, 1e-13);
  EXPECT_NEAR(k[2], -2 * c * nx * ny, 1e-13);
}

TEST(StandardBending, RigidAndInPlaneMotionsGiveNoCurvature) {
  standard_input in;
  const auto p = patch_xy();
  // every side kind: neighbour, free, clamped
  for (const auto& [sides, clamped] :
       {std::pair{fvec<bool, 3>{{true, true, true}}, fvec<bool, 3>{{false, false, false}}},
        std::pair{fvec<bool, 3>{{false, true, false}}, fvec<bool, 3>{{false, false, true}}}}) {
    double bb[54];
    bfle12(in.a, in.b, sides, clamped, bb, in.t);
    const vec3 w{0.2, -0.5, 0.4};
    strain_operators_test_patch trans, rot, inplane;
    for (int n = 0; n < 6; ++n) {
      const vec3 x = at(p[n][0], p[n][1]);
      trans[n] = {0.3, 0.1, -0.6};
      rot[n] = cross(w, x);
      for (int d = 0; d < 3; ++d) inplane[n][d] = (0.3 * p[n][0] * p[n][0] - p[n][1]) * t1[d] + 0.7 * p[n][0] * t2[d];
    }
    // a clamped side holds its slope, so only there a rotation bends
    const bool clamp = clamped(3);
    for (const strain_operators_test_patch* du : {&trans, &inplane, clamp ? nullptr : &rot})
      if (du) {
        for (double v : strain_of(bb, *du)) EXPECT_NEAR(v, 0.0, 1e-13);
      }
  }
}

TEST(QuadraticMembrane, IsTheChangeOfTheMidSideMetrics) {
  // Arbitrary mid-side derivative weights cd and vertex derivatives a: the
  // operator must be the exact change of the summed strain measures
  // (phi,a . phi,b - delta_ab) / 2 with phi,a = sum cd(k, a, i) x_k at a side
  // with a neighbour and the triangle's own gradient at a side without.
  double a[6] = {-0.9, 1.2, -0.3, -0.4, -0.7, 1.1};
  double cd[24];
  for (int k = 0; k < 24; ++k) cd[k] = std::sin(1.7 * k + 0.3);
  const fvec<bool, 3> sides{{true, false, true}};
  strain_operators_test_patch x;
  for (int n = 0; n < 6; ++n) x[n] = {std::cos(n + 0.1), 0.5 * n - 0.2 * n * n, std::sin(2.0 * n)};
  auto phi = [&](const strain_operators_test_patch& y, int i, int alpha) {  // phi,alpha at side i
    vec3 f{0, 0, 0};
    for (int k = 1; k <= 4; ++k) {
      const int node = k <= 3 ? k : 3 + i;
      for (int d = 0; d < 3; ++d) f[d] += cd[(k - 1) + 4 * (alpha - 1) + 8 * (i - 1)] * y[node - 1][d];
    }
    return f;
  };
  auto measure = [&](const strain_operators_test_patch& y) {
    std::array<double, 3> e{0, 0, 0};
    vec3 g1{0, 0, 0}, g2{0, 0, 0};  // the triangle's own gradient
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 3; ++d) {
        g1[d] += a[k] * y[k][d];
        g2[d] += a[3 + k] * y[k][d];
      }
    for (int i = 1; i <= 3; ++i) {
      const vec3 f1 = sides(i) ? phi(y, i, 1) : g1, f2 = sides(i) ? phi(y, i, 2) : g2;
      e[0] += 0.5 * dot(f1, f1);
      e[1] += 0.5 * dot(f2, f2);
      e[2] += dot(f1, f2);
    }
    return e;
  };
  // t: t1, t2, t3, then phi,1 and phi,2 of every side at x
  double t[27];
  vec3 g1{0, 0, 0}, g2{0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) {
      g1[d] += a[k] * x[k][d];
      g2[d] += a[3 + k] * x[k][d];
    }
  for (int d = 0; d < 3; ++d) {
    t[d] = g1[d];
    t[3 + d] = g2[d];
    t[6 + d] = 0.0;
  }
  for (int i = 1; i <= 3; ++i) {
    const vec3 f1 = phi(x, i, 1), f2 = phi(x, i, 2);
    for (int d = 0; d < 3; ++d) {
      t[9 + 6 * (i - 1) + d] = f1[d];
      t[12 + 6 * (i - 1) + d] = f2[d];
    }
  }
  double bm[54];
  bmem12(a, cd, bm, t, sides);
  strain_operators_test_patch du, xp = x, xm = x;
  for (int n = 0; n < 6; ++n)
    for (int d = 0; d < 3; ++d) {
      du[n][d] = 0.01 * std::cos(3.0 * n + d);
      xp[n][d] += 0.5 * du[n][d];
      xm[n][d] -= 0.5 * du[n][d];
    }
  du[4] = {0, 0, 0};  // side 2 has no patch node
  xp[4] = xm[4] = x[4];
  const auto ep = measure(xp), em = measure(xm), e = strain_of(bm, du);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(e[c], ep[c] - em[c], 1e-13) << "component " << c + 1;
}

namespace {

// The quadratic bending input of the flat patch of the tests above with the
// derivative weights of each side (cd of a side with a neighbour) left zero:
// a(3, 2) the vertex gradients, and the free-edge slots that the geometry
// leaves for one free side j with outward normal (p, q).
struct quadratic_input {
  double a[6], cd[24] = {};
  quadratic_input() {
    double aa[3], bb[3];
    const auto p = patch_xy();
    coefficients(p[0], p[1], p[2], aa, bb);
    for (int k = 0; k < 3; ++k) {
      a[k] = -bb[k];
      a[3 + k] = aa[k];
    }
  }
  double& at(int k, int j, int i) { return cd[(k - 1) + 4 * (j - 1) + 8 * (i - 1)]; }
  void one_free_side(int j) {
    const double l = std::hypot(a[j - 1], a[3 + j - 1]);
    const double p = -a[j - 1] / l, q = -a[3 + j - 1] / l;
    at(1, 1, j) = 1 - p * p * p * p, at(2, 1, j) = -p * p * q * q, at(3, 1, j) = -2 * p * p * p * q;
    at(4, 1, j) = 1 - q * q * q * q, at(1, 2, j) = -p * p * p * q, at(2, 2, j) = -p * q * q * q;
    at(3, 2, j) = 1 - 2 * p * p * q * q, at(4, 2, j) = -2 * p * q * q * q;
  }
};

}  // namespace

TEST(QuadraticBending, OneFreeSideLosesItsNormalCurvature) {
  quadratic_input in;
  // sides 1 and 2 with neighbours: arbitrary mid-side weights
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 4; ++k)
      for (int j = 1; j <= 2; ++j) in.at(k, j, i) = std::cos(0.9 * k + 1.3 * j + 2.1 * i);
  in.one_free_side(3);
  double bb[54];
  bfle12q(in.a, in.cd, {{true, true, false}}, {{false, false, false}}, bb, t3.data());
  const double l = std::hypot(in.a[2], in.a[5]);
  const double p = -in.a[2] / l, q = -in.a[5] / l;
  for (int n = 0; n < 6; ++n) {
    // the curvature of one node's unit deflection
    strain_operators_test_patch du{};
    if (n == 5) continue;  // side 3 is free: no patch node
    for (int d = 0; d < 3; ++d) du[n][d] = t3[d];
    const auto k = strain_of(bb, du);
    // normal curvature across the free side: p^2 k11 + q^2 k22 + p q (2 k12)
    EXPECT_NEAR(p * p * k[0] + q * q * k[1] + p * q * k[2], 0.0, 1e-13) << "node " << n + 1;
    // P applied once more changes nothing
    const double w = p * p * k[0] + q * q * k[1] + p * q * k[2];
    EXPECT_NEAR(k[0] - p * p * w, k[0], 1e-13);
    EXPECT_NEAR(k[1] - q * q * w, k[1], 1e-13);
    EXPECT_NEAR(k[2] - 2 * p * q * w, k[2], 1e-13);
    // every column lies along t3
    for (int c = 0; c < 3; ++c) {
      const double* col = bb + 3 * n + 18 * c;
      const vec3 v{col[0], col[1], col[2]};
      const double along = dot(v, t3);
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(v[d], along * t3[d], 1e-13);
    }
  }
}

TEST(QuadraticBending, ClampedSideTouchesOnlyItsVertices) {
  quadratic_input in;
  // side 2 (vertices 3 and 1) clamped, with the side data the geometry
  // leaves: the outward normal (nu1, nu2) and 1/L.
  const double nu1 = 0.6, nu2 = -0.8, rl = 1.7;
  in.at(1, 2, 2) = nu1, in.at(2, 2, 2) = nu2, in.at(3, 2, 2) = rl;
  double bb[54];
  bfle12q(in.a, in.cd, {{true, false, true}}, {{false, true, false}}, bb, t3.data());
  // sides 1 and 3 carry zero weights, so only the clamped terms remain
  const double a1 = in.a[1], a2 = in.a[4];
  const double delta[3] = {-a1 * nu2 * rl, a2 * nu1 * rl, (a1 * nu1 - a2 * nu2) * rl};
  for (int n = 1; n <= 6; ++n)
    for (int c = 0; c < 3; ++c) {
      const double* col = bb + 3 * (n - 1) + 18 * c;
      const double want = n == 1 ? 2 * delta[c] : n == 3 ? -2 * delta[c] : 0.0;  // hh(:, 2) = (1, 3)
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(col[d], want * t3[d], 1e-14) << "node " << n << " comp " << c;
    }
}
