// The membrane strain matrix of a triangle: its strain increments are the
// exact change of the Green strain of the triangle (a central difference of
// the metric, which has no quadratic error for a linear field), rigid
// motions give no strain, and the columns of the patch nodes stay untouched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "lbst/rotation_free_kernels.h"

using namespace vosk;

namespace {

using vec3 = std::array<double, 3>;

vec3 sub(const vec3& u, const vec3& v) { return {u[0] - v[0], u[1] - v[1], u[2] - v[2]}; }
double dot(const vec3& u, const vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
vec3 unit(const vec3& v) {
  const double m = std::sqrt(dot(v, v));
  return {v[0] / m, v[1] / m, v[2] / m};
}

// A triangle tilted in space, its local axes (t1 along side 1->2, t2 in the
// plane) and the gradients of its shape functions found by solving for the
// linear functions in local coordinates.
struct triangle {
  std::array<vec3, 3> x{{{0.1, 0.2, 0.3}, {1.3, 0.5, 0.9}, {0.4, 1.4, 0.6}}};
  vec3 t1, t2;
  double a[3], b[3];  // dN/dx1 = -b, dN/dx2 = a
  triangle() {
    t1 = unit(sub(x[1], x[0]));
    const vec3 s = sub(x[2], x[1]);
    const double st = dot(s, t1);
    t2 = unit({s[0] - st * t1[0], s[1] - st * t1[1], s[2] - st * t1[2]});
    // local coordinates of the vertices
    double p[3][2];
    for (int i = 0; i < 3; ++i) {
      const vec3 r = sub(x[i], x[0]);
      p[i][0] = dot(r, t1);
      p[i][1] = dot(r, t2);
    }
    // N_i = c0 + c1 X + c2 Y with N_i(p_j) = delta_ij: invert the 3x3 system.
    const double det = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      const double dx = (p[j][1] - p[k][1]) / det;   // dN_i/dX
      const double dy = (p[k][0] - p[j][0]) / det;   // dN_i/dY
      b[i] = -dx;
      a[i] = dy;
    }
  }
  // Green strain (E11, E22, 2 E12) of positions y over the local axes.
  std::array<double, 3> green(const std::array<vec3, 3>& y) const {
    vec3 f1{0, 0, 0}, f2{0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int d = 0; d < 3; ++d) {
        f1[d] += -b[i] * y[i][d];
        f2[d] += a[i] * y[i][d];
      }
    return {0.5 * (dot(f1, f1) - 1.0), 0.5 * (dot(f2, f2) - 1.0), dot(f1, f2)};
  }
};

std::array<double, 3> apply(const double* bmem, int nnode, const std::array<vec3, 3>& du) {
  std::array<double, 3> e{0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int n = 0; n < 3; ++n)
      for (int d = 0; d < 3; ++d) e[c] += bmem[d + 3 * n + 3 * nnode * c] * du[n][d];
  return e;
}

}  // namespace

TEST(MembraneMatrix, IncrementsAreTheChangeOfTheGreenStrain) {
  triangle tr;
  double t[6] = {tr.t1[0], tr.t1[1], tr.t1[2], tr.t2[0], tr.t2[1], tr.t2[2]};
  double bmem[27];
  bmem14(tr.a, tr.b, bmem, t, 3);
  const std::array<vec3, 3> du{{{0.011, -0.004, 0.007}, {-0.003, 0.009, 0.002}, {0.005, 0.006, -0.008}}};
  std::array<vec3, 3> yp = tr.x, ym = tr.x;
  for (int n = 0; n < 3; ++n)
    for (int d = 0; d < 3; ++d) {
      yp[n][d] += 0.5 * du[n][d];
      ym[n][d] -= 0.5 * du[n][d];
    }
  const auto ep = tr.green(yp), em = tr.green(ym), e = apply(bmem, 3, du);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(e[c], ep[c] - em[c], 1e-15) << "component " << c + 1;
}

TEST(MembraneMatrix, RigidMotionsGiveNoStrainAndPatchColumnsStayUntouched) {
  triangle tr;
  double t[6] = {tr.t1[0], tr.t1[1], tr.t1[2], tr.t2[0], tr.t2[1], tr.t2[2]};
  double bmem[54];
  for (double& v : bmem) v = 99.0;
  bmem14(tr.a, tr.b, bmem, t, 6);
  for (int c = 0; c < 3; ++c)
    for (int n = 3; n < 6; ++n)
      for (int d = 0; d < 3; ++d) EXPECT_EQ(bmem[d + 3 * n + 18 * c], 99.0);
  // a translation and an infinitesimal rotation w x x
  const vec3 w{0.3, -0.2, 0.5};
  std::array<vec3, 3> trans, rot;
  for (int n = 0; n < 3; ++n) {
    trans[n] = {0.2, -0.7, 0.4};
    const vec3& x = tr.x[n];
    rot[n] = {w[1] * x[2] - w[2] * x[1], w[2] * x[0] - w[0] * x[2], w[0] * x[1] - w[1] * x[0]};
  }
  for (const auto& du : {trans, rot}) {
    const auto e = apply(bmem, 6, du);
    for (double v : e) EXPECT_NEAR(v, 0.0, 1e-14);
  }
}
