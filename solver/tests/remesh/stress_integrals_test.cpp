// The volumes of the Gauss points of plane meshes against closed forms, and
// the shift that keeps the integral of the mean stress across a transfer:
// a linear stress field sampled on two different jittered meshes of the unit
// square integrates on both to its closed form, so the shift leaves it
// alone; a field whose integral is off is shifted by hand-computed amounts,
// its deviators kept and, in the QUAD4 rows, its b^-1 volume part following.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "remesh/plane_tables.h"
#include "remesh/stress_integrals.h"

using namespace vosk;

namespace stress_integrals_test {

constexpr double a = 0.577350269189626;  // 1 / sqrt 3

using plane_tables::coords;
using plane_tables::elements;

// The unit square in n x n cells, inner nodes moved at random by up to a
// quarter cell; quadrilaterals, or each cell split into two triangles along
// the diagonal that flip chooses.
struct pmesh {
  rmat x;
  imat l;
  int ne = 0;
};
pmesh square(int n, unsigned seed, bool triangles, bool flip) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-0.25, 0.25);
  const double h = 1.0 / n;
  plane_tables::pts p;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      p.push_back({i * h + (inner ? d(gen) * h : 0.0), j * h + (inner ? d(gen) * h : 0.0)});
    }
  std::vector<std::vector<int>> e;
  auto node = [n](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int n1 = node(i, j), n2 = node(i + 1, j), n3 = node(i + 1, j + 1), n4 = node(i, j + 1);
      if (!triangles) e.push_back({n1, n2, n3, n4});
      else if (flip) e.push_back({n1, n2, n4}), e.push_back({n2, n3, n4});
      else e.push_back({n1, n2, n3}), e.push_back({n1, n3, n4});
    }
  return {coords(p), elements(e), int(e.size())};
}

// The position of each Gauss point (ng per element, the order of
// point_volumes).
std::vector<std::array<double, 2>> points(const pmesh& m, int ng) {
  std::vector<std::array<double, 2>> out;
  for (int e = 1; e <= m.ne; ++e) {
    const int nn = int(m.l.size(1));
    if (nn == 3) {
      double x = 0.0, y = 0.0;
      for (int k = 1; k <= 3; ++k) x += m.x(1, m.l(k, e)) / 3.0, y += m.x(2, m.l(k, e)) / 3.0;
      out.push_back({x, y});
      continue;
    }
    const double sm[4] = {-1, 1, 1, -1}, tm[4] = {-1, -1, 1, 1};
    for (double s : {-a, a})
      for (double t : {-a, a}) {
        double x = 0.0, y = 0.0;
        for (int k = 0; k < 4; ++k) {
          const double nk = 0.25 * (1 + s * sm[k]) * (1 + t * tm[k]);
          x += nk * m.x(1, m.l(k + 1, e));
          y += nk * m.x(2, m.l(k + 1, e));
        }
        out.push_back({x, y});
      }
    (void)ng;
  }
  return out;
}

}  // namespace stress_integrals_test

using namespace stress_integrals_test;

TEST(PointVolumes, TrianglesAndQuadrilateralsAgainstClosedForms) {
  // triangle (0,0) (2,0) (0,1): area 1, centroid radius 2/3
  const pmesh tri{coords({{0, 0}, {2, 0}, {0, 1}}), elements({{1, 2, 3}}), 1};
  EXPECT_NEAR(point_volumes(tri.x, tri.l, 1, 1, false)(1), 1.0, 1e-15);
  EXPECT_NEAR(point_volumes(tri.x, tri.l, 1, 1, true)(1), 2.0 / 3.0, 1e-15);

  // the trapezoid (0,0) (2,0) (1,1) (0,1): x = (1 + s)(3 - t)/4, y = (1 + t)/2,
  // det J = (3 - t)/8, area 3/2; in axisymmetry the integral of x is 7/6
  const pmesh q{coords({{0, 0}, {2, 0}, {1, 1}, {0, 1}}), elements({{1, 2, 3, 4}}), 1};
  const rvec v = point_volumes(q.x, q.l, 1, 4, false);
  const double plane[4] = {(3 + a) / 8, (3 - a) / 8, (3 + a) / 8, (3 - a) / 8};  // (s, t) = (-,-) (-,+) (+,-) (+,+)
  for (int g = 1; g <= 4; ++g) EXPECT_NEAR(v(g), plane[g - 1], 1e-15) << g;
  const rvec r = point_volumes(q.x, q.l, 1, 4, true);
  const double s[4] = {-a, -a, a, a}, t[4] = {-a, a, -a, a};
  double sum = 0.0;
  for (int g = 1; g <= 4; ++g) {
    EXPECT_NEAR(r(g), plane[g - 1] * (1 + s[g - 1]) * (3 - t[g - 1]) / 4, 1e-15) << g;
    sum += r(g);
  }
  EXPECT_NEAR(sum, 7.0 / 6.0, 1e-14);
  // one point at the centre holding the whole area (radius 3/4 there)
  EXPECT_NEAR(point_volumes(q.x, q.l, 1, 1, false)(1), 1.5, 1e-15);
  EXPECT_NEAR(point_volumes(q.x, q.l, 1, 1, true)(1), 1.5 * 0.75, 1e-15);
}

TEST(KeepMeanStress, ALinearFieldOnTwoJitteredMeshesIsLeftAsItIs) {
  // sigma_ij = c0 + c1 x + c2 y per component: its integral over the unit
  // square is c0 + c1/2 + c2/2, which the centroid rule of triangles and the
  // 2 x 2 rule of quadrilaterals give exactly
  const double c[4][3] = {{-3.0, 1.5, -2.0}, {-7.0, 0.5, 4.0}, {0.8, -1.0, 0.3}, {-5.0, 2.0, 1.0}};
  const double exact_p = ((c[0][0] + c[1][0] + c[3][0]) + (c[0][1] + c[1][1] + c[3][1]) / 2 +
                          (c[0][2] + c[1][2] + c[3][2]) / 2) / 3;
  const double bulk = 1000.0 / 1.2;
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
    const int ng = triangles ? 1 : 4;
    const stress_layout lay{.vector = triangles, .bulk = bulk};
    auto sample = [&](const pmesh& m) {
      const std::vector<std::array<double, 2>> xy = points(m, ng);
      rmat v(triangles ? 7 : 20, int(xy.size()));
      v.fill(0.0);
      for (int k = 1; k <= int(xy.size()); ++k) {
        double s[4];
        for (int i = 0; i < 4; ++i) s[i] = c[i][0] + c[i][1] * xy[std::size_t(k - 1)][0] + c[i][2] * xy[std::size_t(k - 1)][1];
        const double p = (s[0] + s[1] + s[3]) / 3;
        if (triangles) {
          const double y[5] = {s[0] - p, s[1] - p, s[2], s[3] - p, p};
          for (int i = 0; i < 5; ++i) v(i + 1, k) = y[i];
        } else {
          for (int i = 0; i < 4; ++i) v(i + 1, k) = s[i];
          for (int i : {0, 1, 3}) v(i + 5, k) = 1.0 - p / (1.5 * bulk) - (s[i] - p) / 400.0;
          v(7, k) = -s[2] / 400.0;
        }
      }
      return v;
    };
    const pmesh old_m = square(5, 11u, triangles, false), new_m = square(7, 29u, triangles, true);
    const rmat old_v = sample(old_m);
    const rvec old_vol = point_volumes(old_m.x, old_m.l, old_m.ne, ng, false);
    const double target = mean_stress_integral(old_v.data(), int(old_v.size(1)), int(old_v.size(2)), old_vol, lay);
    EXPECT_NEAR(target, exact_p, 1e-13);
    rmat v = sample(new_m);
    const rmat before = v;
    const double dp = keep_mean_stress(v, point_volumes(new_m.x, new_m.l, new_m.ne, ng, false), target, lay);
    EXPECT_NEAR(dp, 0.0, 1e-13);
    for (int k = 1; k <= int(v.size(2)); ++k)
      for (int i = 1; i <= int(v.size(1)); ++i) ASSERT_NEAR(v(i, k), before(i, k), 1e-13) << i << " " << k;
  }
}

TEST(KeepMeanStress, AnOffIntegralIsRestoredByOneShiftOfThePressure) {
  // two points of volumes 1 and 3 with mean stresses -2 and -6: integral -20;
  // to reach -28 the mean stress of both falls by 8 / 4 = 2
  rvec vol(2);
  vol(1) = 1.0, vol(2) = 3.0;
  {  // TR2D vectors: only slot 5 moves
    rmat v(7, 2);
    const double y[2][7] = {{1.0, -0.5, 0.25, -0.5, -2.0, 1.6, 0.1}, {-0.3, 0.6, -0.1, -0.3, -6.0, 0.9, 0.2}};
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 7; ++i) v(i, k) = y[k - 1][i - 1];
    const stress_layout lay{.vector = true};
    EXPECT_NEAR(mean_stress_integral(v.data(), 7, 2, vol, lay), -20.0, 1e-14);
    EXPECT_NEAR(keep_mean_stress(v, vol, -28.0, lay), -2.0, 1e-14);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 7; ++i) EXPECT_EQ(v(i, k), y[k - 1][i - 1] + (i == 5 ? -2.0 : 0.0)) << i << " " << k;
  }
  {  // QUAD4 rows: the normal stresses fall by 2, the normal terms of b^-1
     // rise by 2 / (1.5 K) = 0.004 (K = 1000 / 3), the rest stays
    rmat v(20, 2);
    v.fill(0.5);
    const double s[2][4] = {{-1.0, -4.0, 0.7, -1.0}, {-5.0, -8.0, -0.2, -5.0}};  // means -2 and -6
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 4; ++i) v(i, k) = s[k - 1][i - 1];
    const rmat before = v;
    const stress_layout lay{.vector = false, .bulk = 1000.0 / 3.0};
    EXPECT_NEAR(keep_mean_stress(v, vol, -28.0, lay), -2.0, 1e-14);
    for (int k = 1; k <= 2; ++k)
      for (int i = 1; i <= 20; ++i) {
        const double d = i == 1 || i == 2 || i == 4 ? -2.0 : i == 5 || i == 6 || i == 8 ? 0.004 : 0.0;
        EXPECT_NEAR(v(i, k), before(i, k) + d, 1e-15) << i << " " << k;
      }
  }
  // points without volume: nothing to keep
  rmat v(7, 2);
  v.fill(1.0);
  rvec none(2);
  none.fill(0.0);
  EXPECT_EQ(keep_mean_stress(v, none, 5.0, stress_layout{}), 0.0);
  EXPECT_EQ(v(5, 1), 1.0);
}
