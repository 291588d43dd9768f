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

#include "matdb/mat_dba.h"
#include "remesh/plane_tables.h"
#include "remesh/stress_integrals.h"
#include "tr2d/tri2d_db.h"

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

namespace stress_integrals_test {

// A contour of eight points round the unit square, numbered from (0.5, 0):
// the base (points 8, 1, 2) fixed in x and y, the top (4, 5, 6) driven in y
// by a prescribed velocity, a contact force on points 2 and 3; and a
// triangle held in x all round.
TEST(HeldRuns, RunsCrossTheStartOfTheirContourAndTakeTheNewNodesOnThem) {
  const rmat cd = coords({{0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}, {0, 0},  // square
                          {3, 0}, {4, 0}, {3, 1}});                                                  // triangle
  ivec nl(2), ln(11);
  nl(1) = 8, nl(2) = 3;
  for (int j = 1; j <= 11; ++j) ln(j) = 10 + j;
  holds h(12, 0u);
  for (int j : {8, 1, 2}) h[std::size_t(j)] = 0x3u;       // fixed in x and y
  for (int j : {4, 5, 6}) h[std::size_t(j)] = 1u << 9;    // a velocity in y
  for (int j : {9, 10, 11}) h[std::size_t(j)] = 0x1u;     // fixed in x
  rmat resid(2, 21);
  for (int n = 1; n <= 21; ++n) resid(1, n) = 100 + n, resid(2, n) = 200 + n;
  // new nodes: 1-3 on the base, 4 on the free right side, 5-6 on the top,
  // 7 inside, 8 on the triangle's closing side (3, 1) - (3, 0)
  const rmat xn = coords({{0, 0}, {0.25, 0}, {1, 0}, {1, 0.25}, {0.7, 1}, {0, 1}, {0.5, 0.5}, {3, 0.4}});
  std::vector<char> loaded(12, 0);
  loaded[2] = loaded[3] = 1;
  const std::vector<held_run> runs = held_runs(cd, nl, ln, h, loaded, xn, 8, resid);
  ASSERT_EQ(runs.size(), 5u);
  struct want {
    int dir;
    std::vector<int> old_nodes, new_nodes;
    double reaction;
  };
  const want w[5] = {{0, {12, 13}, {3, 4}, 0.0},
                     {1, {18, 11, 12}, {1, 2, 3}, 118 + 111 + 112},
                     {2, {14, 15, 16}, {5, 6}, 214 + 215 + 216},
                     {2, {18, 11, 12}, {1, 2, 3}, 218 + 211 + 212},
                     {1, {19, 20, 21}, {8}, 119 + 120 + 121}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(runs[k].dir, w[k].dir);
    EXPECT_EQ(runs[k].old_nodes, w[k].old_nodes);
    EXPECT_EQ(runs[k].new_nodes, w[k].new_nodes);
    EXPECT_EQ(runs[k].reaction, w[k].reaction);
  }
}

// A platen pressing three old nodes at x = 0, 1, 2 with forces (0.1, 1),
// (0.3, 3), (0.1, 1): tractions over their halves of the old sides of
// (0.2, 2) on [0, 0.5], (0.3, 3) on [0.5, 1.5] and (0.2, 2) on [1.5, 2].
// New nodes at 2, 0 and 0.6 (out of order) gather them over their halves
// of the new sides: [0, 0.3] 0.3 x 2 = 0.6; [0.3, 1.3] 0.2 x 2 + 0.8 x 3
// = 2.8; [1.3, 2] 0.2 x 3 + 0.5 x 2 = 1.6, a tenth of that in x. Each new
// node's shear stays a tenth of its pressure, as the old ones' did. The
// same nodes as the old ones take the old forces back; a closed contour
// loaded all round keeps its total on new nodes that straddle its start.
TEST(HeldRuns, ALoadedRunSpreadsItsOldForcesAsTractionsOverTheNewNodes) {
  const rmat cd = coords({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
  ivec nl(1), ln(5);
  nl(1) = 5;
  for (int j = 1; j <= 5; ++j) ln(j) = j;
  rmat resid(2, 5);
  resid.fill(0.0);
  resid(1, 1) = 0.1, resid(2, 1) = 1.0, resid(1, 2) = 0.3, resid(2, 2) = 3.0, resid(1, 3) = 0.1, resid(2, 3) = 1.0;
  std::vector<char> loaded(6, 0);
  loaded[1] = loaded[2] = loaded[3] = 1;
  {
    const rmat xn = coords({{2, 0}, {1, 1}, {0, 0}, {0.6, 0}});
    const std::vector<held_run> runs = held_runs(cd, nl, ln, holds(6, 0u), loaded, xn, 4, resid);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].new_nodes, (std::vector<int>{3, 4, 1}));
    const double want[3] = {0.6, 2.8, 1.6};
    ASSERT_EQ(runs[0].node_loads.size(), 3u);
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_NEAR(runs[0].node_loads[m][0], 0.1 * want[m], 1e-14) << m;
      EXPECT_NEAR(runs[0].node_loads[m][1], want[m], 1e-14) << m;
    }
  }
  {
    const rmat xn = coords({{0, 0}, {1, 0}, {2, 0}});
    const std::vector<held_run> runs = held_runs(cd, nl, ln, holds(6, 0u), loaded, xn, 3, resid);
    ASSERT_EQ(runs.size(), 1u);
    for (int m = 0; m < 3; ++m)
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(runs[0].node_loads[std::size_t(m)][std::size_t(i)], resid(i + 1, m + 1), 1e-14);
  }
  {
    // all five points loaded, 1 each in y, on the closed contour of length
    // 6: the new nodes (1, 0), (2, 0.5) and (0, 1) at arc lengths 1, 2.5
    // and 5 keep the total of 5.
    std::vector<char> all(6, 1);
    rmat ones(2, 5);
    ones.fill(0.0);
    for (int n = 1; n <= 5; ++n) ones(2, n) = 1.0;
    const rmat xn = coords({{1, 0}, {2, 0.5}, {0, 1}});
    const std::vector<held_run> runs = held_runs(cd, nl, ln, holds(6, 0u), all, xn, 3, ones);
    ASSERT_EQ(runs.size(), 1u);
    double total = 0.0;
    for (const auto& f : runs[0].node_loads) total += f[1];
    EXPECT_NEAR(total, 5.0, 1e-13);
    // node (1, 0) at arc 1 between (0, 1) at arc 5 (-1) and (2, 0.5) at
    // 2.5: [0, 1.75]. Old point 1 (arc 0) holds [-0.5, 0.5] (its sides of
    // 1, and 1 from (0, 1)), point 2 [0.5, 1.5], point 3 [1.5, 2.5]: all of
    // 1 in length, so 1.75 of traction 1 per unit.
    EXPECT_NEAR(runs[0].node_loads[0][1], 1.75, 1e-13);
  }
}

// The balance of a QUAD4 block of n x n jittered cells between a base held
// in x and y and a top held in y; in axisymmetry the ring 1 <= r <= 2.
struct block {
  pmesh m;
  int n = 4;
  double x0 = 0.0;
  std::vector<int> base, top;
};
block make_block(bool axisym, unsigned seed) {
  block b;
  b.x0 = axisym ? 1.0 : 0.0;
  b.m = square(b.n, seed, false, false);
  for (int k = 1; k <= b.m.x.size(2); ++k) b.m.x(1, k) += b.x0;
  for (int i = 0; i <= b.n; ++i) {
    b.base.push_back(i + 1);
    b.top.push_back(b.n * (b.n + 1) + i + 1);
  }
  return b;
}
// The strip 2 x 1 (in axisymmetry 1 <= r <= 3): a square and a square cut
// in two triangles, each written as a quadrilateral whose last two nodes
// coincide (a degenerate but valid element).
block collapsed_strip(bool axisym) {
  block b;
  b.n = 2;
  b.x0 = axisym ? 1.0 : 0.0;
  b.m = {coords({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}),
         elements({{1, 2, 5, 4}, {2, 3, 6, 6}, {2, 6, 5, 5}}), 3};
  for (int k = 1; k <= b.m.x.size(2); ++k) b.m.x(1, k) += b.x0;
  b.base = {1, 2, 3};
  b.top = {4, 5, 6};
  return b;
}

// The bilinear shape functions of element e at the point (s, t) and their
// x, y derivatives, and the Jacobian's determinant.
struct shape_at {
  double n[4], dx[4], dy[4], det, x;
};
shape_at bilinear(const pmesh& m, int e, double s, double t) {
  const double sm[4] = {-1, 1, 1, -1}, tm[4] = {-1, -1, 1, 1};
  shape_at r{};
  double ns[4], nt[4], xs = 0, xt = 0, ys = 0, yt = 0;
  for (int k = 0; k < 4; ++k) {
    r.n[k] = 0.25 * (1 + s * sm[k]) * (1 + t * tm[k]);
    ns[k] = 0.25 * sm[k] * (1 + t * tm[k]);
    nt[k] = 0.25 * tm[k] * (1 + s * sm[k]);
    const double px = m.x(1, m.l(k + 1, e)), py = m.x(2, m.l(k + 1, e));
    xs += ns[k] * px, xt += nt[k] * px, ys += ns[k] * py, yt += nt[k] * py;
    r.x += r.n[k] * px;
  }
  r.det = xs * yt - xt * ys;
  for (int k = 0; k < 4; ++k) {
    r.dx[k] = (yt * ns[k] - ys * nt[k]) / r.det;
    r.dy[k] = (xs * nt[k] - xt * ns[k]) / r.det;
  }
  return r;
}
std::vector<std::array<double, 2>> gauss_st(int ng) {
  if (ng == 1) return {{0.0, 0.0}};
  return {{-a, -a}, {-a, a}, {a, -a}, {a, a}};
}

// The nodal forces (2, node) of point stresses st (4 per point) on the
// block, integrated with the rule of the points (weight 4 / ng each), the
// volumes times 2 pi r and the hoop stress on x in axisymmetry.
rmat nodal_forces(const block& b, const std::vector<std::array<double, 4>>& st, int ng, bool axisym) {
  rmat f(2, b.m.x.size(2));
  f.fill(0.0);
  const auto gp = gauss_st(ng);
  for (int e = 1; e <= b.m.ne; ++e)
    for (int g = 0; g < ng; ++g) {
      const shape_at p = bilinear(b.m, e, gp[std::size_t(g)][0], gp[std::size_t(g)][1]);
      const double dv = p.det * 4.0 / ng * (axisym ? 2 * M_PI * p.x : 1.0);
      const std::array<double, 4>& s = st[std::size_t((e - 1) * ng + g)];
      for (int k = 0; k < 4; ++k) {
        const int node = b.m.l(k + 1, e);
        f(1, node) += dv * (p.dx[k] * s[0] + p.dy[k] * s[2] + (axisym ? p.n[k] / p.x * s[3] : 0.0));
        f(2, node) += dv * (p.dy[k] * s[1] + p.dx[k] * s[2]);
      }
    }
  return f;
}

// QUAD4 rows of the stresses s: b^-1 = 1 - 2 (elastic strain) for G and K,
// the plastic strain 0.1 and the yield stress in row 11.
constexpr double shear_g = 1000.0 / 2.6, bulk_k = 1000.0 / 1.2;  // E = 1000, nu = 0.3
void put_rows(rmat& v, int k, const std::array<double, 4>& s, double yield, double g = shear_g,
              double bulk = bulk_k) {
  const double p = (s[0] + s[1] + s[3]) / 3;
  for (int i = 0; i < 4; ++i) v(i + 1, k) = s[std::size_t(i)];
  for (int i : {0, 1, 3}) v(i + 5, k) = 1.0 - (s[std::size_t(i)] - p) / g - p / (1.5 * bulk);
  v(7, k) = -s[2] / g;
  v(9, k) = 0.1;
  v(11, k) = yield;
}

}  // namespace stress_integrals_test

// A uniform compression sigma_yy = -1 balances every free node of any mesh,
// plane or axisymmetric (where one point a quadrilateral would not integrate
// r exactly): the base and top reactions are the load on them
// (W = 1, or 2 pi times the integral of r dr over 1..2, 3 pi), and the mean
// stress integrates to -1/3 of the area (or of the integral of r, 1.5).
// Added to it, a change that the balance can undo, the symmetric gradient
// of a nodal field that holds the base still and moves the top as one (in
// both directions where the top bears an outside force: it keeps its load
// as a whole), plus a pressure, is undone to rounding: the least change takes the field back
// exactly. Its b^-1 rows come back with it, for Poisson's ratios 0.3 and
// 0.49. The same on a strip 2 wide whose triangles are quadrilaterals with
// two nodes in one (reactions 2, or 2 pi times 4, 8 pi; mean integrals -2/3
// and -4/3).
TEST(Equilibrate, APerturbedBalancedBlockComesBackExactly) {
  struct row {
    bool axisym;
    int ng;
    bool mean_pressure;
    double yield;
    bool pressed;  // the top bears an outside force instead of being held
    double poiss = 0.3;
    bool collapsed = false;  // the strip with triangles as quadrilaterals
  };
  for (const row c : {row{false, 4, false, 0.0, false}, row{false, 4, true, 2.0, false}, row{true, 4, true, 2.0, false},
                      row{true, 4, false, 0.0, false}, row{false, 1, false, 2.0, false},
                      row{false, 4, true, 2.0, true}, row{false, 4, true, 2.0, false, 0.49},
                      row{false, 4, true, 2.0, false, 0.3, true}, row{true, 4, false, 0.0, false, 0.49, true}}) {
    const double g = 1000.0 / (2.0 * (1.0 + c.poiss)), k_bulk = 1000.0 / (3.0 * (1.0 - 2.0 * c.poiss));
    SCOPED_TRACE(std::to_string(c.axisym) + " " + std::to_string(c.ng) + " " + std::to_string(c.mean_pressure) +
                 (c.pressed ? " pressed" : "") + " nu " + std::to_string(c.poiss) + (c.collapsed ? " collapsed" : ""));
    const block b = c.collapsed ? collapsed_strip(c.axisym) : make_block(c.axisym, 7u);
    const int np = int(b.m.x.size(2)), npt = b.m.ne * c.ng;
    // the width (2 pi times the integral of r dr) and the area (the integral of r)
    const double load = c.collapsed ? (c.axisym ? 8 * M_PI : 2.0) : (c.axisym ? 3 * M_PI : 1.0);
    const double moment = c.collapsed ? (c.axisym ? 4.0 : 2.0) : (c.axisym ? 1.5 : 1.0);
    // the nodal field: base 0, the top's y one value, the rest at random
    std::mt19937 gen(3u);
    std::uniform_real_distribution<double> d(-0.03, 0.03);
    std::vector<double> lx(std::size_t(np) + 1), ly(std::size_t(np) + 1);
    for (int n = 1; n <= np; ++n) lx[std::size_t(n)] = d(gen), ly[std::size_t(n)] = d(gen);
    for (int n : b.base) lx[std::size_t(n)] = ly[std::size_t(n)] = 0.0;
    for (int n : b.top) {
      ly[std::size_t(n)] = 0.02;
      if (c.pressed) lx[std::size_t(n)] = 0.01;  // a pressed top keeps its load as a whole
    }
    const double mu = 0.05;
    const std::vector<std::array<double, 4>> star(static_cast<std::size_t>(npt), {0.0, -1.0, 0.0, 0.0});
    std::vector<std::array<double, 4>> pert(static_cast<std::size_t>(npt));
    const auto gp = gauss_st(c.ng);
    for (int e = 1; e <= b.m.ne; ++e) {
      double vol = 0.0, pv = 0.0;
      for (int g = 0; g < c.ng; ++g) {
        const shape_at p = bilinear(b.m, e, gp[std::size_t(g)][0], gp[std::size_t(g)][1]);
        std::array<double, 4> s{mu / 3, mu / 3, 0.0, mu / 3};
        for (int k = 0; k < 4; ++k) {
          const int node = b.m.l(k + 1, e);
          s[0] += p.dx[k] * lx[std::size_t(node)];
          s[1] += p.dy[k] * ly[std::size_t(node)];
          s[2] += 0.5 * (p.dy[k] * lx[std::size_t(node)] + p.dx[k] * ly[std::size_t(node)]);
          if (c.axisym) s[3] += p.n[k] / p.x * lx[std::size_t(node)];
        }
        pert[std::size_t((e - 1) * c.ng + g)] = s;
        const double dv = p.det * (c.axisym ? p.x : 1.0);
        vol += dv, pv += dv * (s[0] + s[1] + s[3]) / 3;
      }
      if (c.mean_pressure)  // the element's points take its mean pressure
        for (int g = 0; g < c.ng; ++g) {
          std::array<double, 4>& s = pert[std::size_t((e - 1) * c.ng + g)];
          const double dm = pv / vol - (s[0] + s[1] + s[3]) / 3;
          for (int i : {0, 1, 3}) s[std::size_t(i)] += dm;
        }
    }
    rmat v(20, npt);
    v.fill(0.0);
    for (int k = 1; k <= npt; ++k) {
      std::array<double, 4> s = star[std::size_t(k - 1)];
      for (int i = 0; i < 4; ++i) s[std::size_t(i)] += pert[std::size_t(k - 1)][std::size_t(i)];
      put_rows(v, k, s, c.yield, g, k_bulk);
    }
    // the perturbed field is off balance
    const rmat f0 = nodal_forces(b, pert, c.ng, c.axisym);
    double off = 0.0;
    for (int n = 1; n <= np; ++n) off = std::max(off, std::abs(f0(1, n)) + std::abs(f0(2, n)));
    ASSERT_GT(off, 1e-3);

    std::vector<held_run> runs(3);
    runs[0] = {.dir = 1, .old_nodes = {}, .new_nodes = b.base, .reaction = 0.0};
    runs[1] = {.dir = 2, .old_nodes = {}, .new_nodes = b.base, .reaction = load};
    runs[2] = {.dir = c.pressed ? 0 : 2, .old_nodes = {}, .new_nodes = b.top, .reaction = c.pressed ? 0.0 : -load};
    if (c.pressed) runs[2].carried[1] = -load;
    const stress_layout lay{.vector = false, .bulk = k_bulk, .shear = g, .mean_pressure = c.mean_pressure};
    EXPECT_GT(equilibrate(v, b.m.x, b.m.l, b.m.ne, c.axisym, -moment / 3, runs, holds{}, lay), 1e-3);
    rmat want(20, npt);
    want.fill(0.0);
    for (int k = 1; k <= npt; ++k) put_rows(want, k, star[std::size_t(k - 1)], c.yield, g, k_bulk);
    for (int k = 1; k <= npt; ++k)
      for (int i = 1; i <= 20; ++i) ASSERT_NEAR(v(i, k), want(i, k), 1e-9) << i << " " << k;
  }
}

// The top asks for a load of 1.2 on a block whose yield stress is 1: no
// balanced field within the yield stress carries it. The points end on or
// inside the yield surface, the top carries at most the limit load 1, and
// the b^-1 rows follow the stresses.
TEST(Equilibrate, AReactionBeyondTheLimitLoadLeavesThePointsWithinTheirYieldStress) {
  const block b = make_block(false, 5u);
  const int npt = b.m.ne * 4;
  rmat v(20, npt);
  v.fill(0.0);
  for (int k = 1; k <= npt; ++k) put_rows(v, k, {0.0, -0.9, 0.0, 0.0}, 1.0);
  std::vector<held_run> runs(3);
  runs[0] = {.dir = 1, .old_nodes = {}, .new_nodes = b.base, .reaction = 0.0};
  runs[1] = {.dir = 2, .old_nodes = {}, .new_nodes = b.base, .reaction = 1.2};
  runs[2] = {.dir = 2, .old_nodes = {}, .new_nodes = b.top, .reaction = -1.2};
  const stress_layout lay{.vector = false, .bulk = bulk_k, .shear = shear_g, .mean_pressure = true};
  equilibrate(v, b.m.x, b.m.l, b.m.ne, false, -0.3, runs, holds{}, lay);
  std::vector<std::array<double, 4>> st(static_cast<std::size_t>(npt));
  for (int k = 1; k <= npt; ++k) {
    const double s[4] = {v(1, k), v(2, k), v(3, k), v(4, k)}, p = (s[0] + s[1] + s[3]) / 3;
    const double eq = std::sqrt(1.5 * ((s[0] - p) * (s[0] - p) + (s[1] - p) * (s[1] - p) + (s[3] - p) * (s[3] - p)) +
                                3 * s[2] * s[2]);
    EXPECT_LE(eq, 1.0 + 1e-12) << k;
    rmat r(20, 1);
    r.fill(0.0);
    put_rows(r, 1, {s[0], s[1], s[2], s[3]}, 1.0);
    for (int i = 5; i <= 8; ++i) EXPECT_NEAR(v(i, k), r(i, 1), 1e-12) << i << " " << k;
    st[std::size_t(k - 1)] = {s[0], s[1], s[2], s[3]};
  }
  const rmat f = nodal_forces(b, st, 4, false);
  double top = 0.0;
  for (int n : b.top) top += f(2, n);
  EXPECT_LT(top, -0.9);
  EXPECT_GE(top, -1.0 - 1e-9);
}

// TR2D's triangles strain over their patches with the triangles beside
// them. A uniform compression sigma_yy = -1 balances every free node of a
// jittered mesh of them (the patches reproduce a linear field), with the
// base reaction 1 and the top's -1. The TR2D vector of the compression
// plus the strain of a nodal field that holds the base, moves the top in y
// as one and is 0.1 of it elsewhere at random, comes back to the
// compression exactly: no point passes its transferred equivalent stress
// on the way, since the added field only raises it.
TEST(Equilibrate, TheTrianglesOfAPerturbedBalancedBlockComeBackExactly) {
  const pmesh m = square(4, 13u, true, true);
  const int np = int(m.x.size(2)), n = 4;
  std::vector<int> base, top;
  for (int i = 0; i <= n; ++i) base.push_back(i + 1), top.push_back(n * (n + 1) + i + 1);
  // the patch strains (xx, yy, engineering xy) of a nodal field by TR2D's
  // kernels, the new mesh as reference
  std::vector<vosk::tri2d::tri_elem> tri(static_cast<std::size_t>(m.ne));
  for (int e = 1; e <= m.ne; ++e)
    for (int k = 0; k < 3; ++k) tri[std::size_t(e - 1)].lnods[std::size_t(k)] = m.l(k + 1, e);
  bool lside = false;
  imat eside(3, m.ne);
  eside.fill(0);
  vosk::tri2d::toar(tri, lside, false, eside);
  auto strain = [&](int e, const std::vector<double>& ux, const std::vector<double>& uy) {
    const auto& ln = tri[std::size_t(e - 1)].lnods;
    double xa[12] = {}, cd[18] = {}, area = 0.0, t[4], lb3 = 1.0, bmem[48] = {};
    bool sides[3];
    for (int k = 0; k < 6; ++k)
      if (ln[std::size_t(k)] > 0) xa[2 * k] = m.x(1, ln[std::size_t(k)]), xa[2 * k + 1] = m.x(2, ln[std::size_t(k)]);
    for (int i = 0; i < 3; ++i) sides[i] = ln[std::size_t(3 + i)] > 0;
    int istop = 0;
    vosk::tri2d::cdac(vosk::tri2d::tr2d, e, ln.data(), xa, cd, area, istop, 1.0, 0.0, 0.0, 2);
    vosk::tri2d::patch_gradient(xa, cd, 2, t, lb3);
    vosk::tri2d::bmat(cd, bmem, t, sides, 2, lb3);
    std::array<double, 3> eps{};
    for (int k = 0; k < 6; ++k) {
      const int node = ln[std::size_t(k)];
      if (node <= 0) continue;
      for (int c = 0; c < 3; ++c)
        eps[std::size_t(c)] += bmem[12 * c + 2 * k] * ux[std::size_t(node)] + bmem[12 * c + 2 * k + 1] * uy[std::size_t(node)];
    }
    return eps;
  };
  std::mt19937 gen(5u);
  std::uniform_real_distribution<double> d(-0.1, 0.1);
  std::vector<double> ux(std::size_t(np) + 1, 0.0), uy(std::size_t(np) + 1, 0.0);
  for (int k = 1; k <= np; ++k) uy[std::size_t(k)] = -0.5 * m.x(2, k), ux[std::size_t(k)] = d(gen);
  for (int k : base) ux[std::size_t(k)] = uy[std::size_t(k)] = 0.0;
  // the TR2D vector: deviator, mean, its equivalent stress (shear weighted 2)
  auto vector_of = [](rmat& v, int e, const std::array<double, 4>& st) {
    const double p = (st[0] + st[1] + st[3]) / 3.0, dv[4] = {st[0] - p, st[1] - p, st[2], st[3] - p};
    for (int i = 0; i < 4; ++i) v(i + 1, e) = dv[i];
    v(5, e) = p;
    v(6, e) = std::sqrt(1.5 * (dv[0] * dv[0] + dv[1] * dv[1] + dv[3] * dv[3]) + 2.0 * dv[2] * dv[2]);
    v(7, e) = 0.25;
  };
  rmat v(7, m.ne), want(7, m.ne);
  for (int e = 1; e <= m.ne; ++e) {
    const std::array<double, 3> eps = strain(e, ux, uy);
    vector_of(v, e, {eps[0], -1.0 + eps[1], 0.5 * eps[2], 0.0});
    vector_of(want, e, {0.0, -1.0, 0.0, 0.0});
  }
  std::vector<held_run> runs(3);
  runs[0] = {.dir = 1, .old_nodes = {}, .new_nodes = base, .reaction = 0.0};
  runs[1] = {.dir = 2, .old_nodes = {}, .new_nodes = base, .reaction = 1.0};
  runs[2] = {.dir = 2, .old_nodes = {}, .new_nodes = top, .reaction = -1.0};
  const stress_layout lay{.vector = true};
  EXPECT_GT(equilibrate(v, m.x, m.l, m.ne, false, -1.0 / 3.0, runs, holds{}, lay), 0.1);
  for (int e = 1; e <= m.ne; ++e)
    for (int i = 1; i <= 7; ++i) ASSERT_NEAR(v(i, e), want(i, e), 1e-9) << i << " " << e;
}

// A TR2D block of a von Mises material (yield 1 + 10 ep) whose points all
// carry the compression sigma_yy = -2 at the plastic strain 0.1, on their
// yield surface, while its top asks for the load 2.4: no field within the
// yield stresses carries it. Where the material hardens the block is
// balanced whole, the uniaxial -2.4 (its free sides bear nothing, the mean
// stress integrates to -0.8), each point hardened to the plastic strain
// (2.4 - 1) / 10 = 0.14 that bears it; without hardening the points stay
// within their yield stress 2.
TEST(Equilibrate, TrianglesBeyondTheirYieldStressAreHardenedToTheStressThatBalancesThem) {
  const pmesh m = square(4, 17u, true, false);
  const int n = 4;
  std::vector<int> base, top;
  for (int i = 0; i <= n; ++i) base.push_back(i + 1), top.push_back(n * (n + 1) + i + 1);
  struct hardening_case {
    double slope, yield0;  // yield stress yield0 + slope (ep - 0.1)
  };
  for (const hardening_case c : {hardening_case{10.0, 2.0}, hardening_case{0.0, 2.0}}) {
    SCOPED_TRACE(c.slope);
    mat_dba::mater mt;
    mt.mtype = 1;
    mt.matdef(3) = 2;  // von Mises
    mt.matdef(4) = 2;  // linear hardening c0 + c1 ep
    mt.propp = rvec(4);
    mt.propp.fill(0.0);
    mt.propp(1) = c.yield0 - 0.1 * c.slope;
    mt.propp(2) = c.slope;
    mat_dba::section sec;
    sec.mtbas = &mt;
    mat_dba::psecs = farray<mat_dba::psection, 1>(1);
    mat_dba::psecs(1).p = &sec;
    rmat v(7, m.ne);
    for (int e = 1; e <= m.ne; ++e) {
      const double dv[4] = {2.0 / 3.0, -4.0 / 3.0, 0.0, 2.0 / 3.0};  // of sigma_yy = -2
      for (int i = 0; i < 4; ++i) v(i + 1, e) = dv[i];
      v(5, e) = -2.0 / 3.0;
      v(6, e) = 2.0;
      v(7, e) = 0.1;
    }
    std::vector<held_run> runs(3);
    runs[0] = {.dir = 1, .old_nodes = {}, .new_nodes = base, .reaction = 0.0};
    runs[1] = {.dir = 2, .old_nodes = {}, .new_nodes = base, .reaction = 2.4};
    runs[2] = {.dir = 2, .old_nodes = {}, .new_nodes = top, .reaction = -2.4};
    const stress_layout lay{.vector = true, .mises_section = 1};
    equilibrate(v, m.x, m.l, m.ne, false, -0.8, runs, holds{}, lay);
    mat_dba::psecs = farray<mat_dba::psection, 1>(0);
    for (int e = 1; e <= m.ne; ++e) {
      SCOPED_TRACE(e);
      const double s[4] = {v(1, e) + v(5, e), v(2, e) + v(5, e), v(3, e), v(4, e) + v(5, e)};
      if (c.slope > 0.0) {
        const double want[4] = {0.0, -2.4, 0.0, 0.0};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], want[i], 1e-9) << i;
        EXPECT_NEAR(v(6, e), 2.4, 1e-9);
        EXPECT_NEAR(v(7, e), 0.14, 1e-9);
        continue;
      }
      const double p = (s[0] + s[1] + s[3]) / 3.0;
      const double mises = std::sqrt(1.5 * ((s[0] - p) * (s[0] - p) + (s[1] - p) * (s[1] - p) + (s[3] - p) * (s[3] - p)) +
                                     3.0 * s[2] * s[2]);
      EXPECT_LE(mises, 2.0 + 1e-9);
      EXPECT_EQ(v(7, e), 0.1);
    }
  }
}
