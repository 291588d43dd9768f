// The bending patch test of the LBST triangle (and of TLBST, whose kernels
// these are): on an irregular mesh (inner nodes moved at random, diagonals
// at random) the positions of a quadratic deflection w = a x^2 + b y^2 +
// c x y give every element the second derivatives of w in its own axes, to
// rounding, with inner patches and with the mesh's bottom side free, simply
// supported or clamped (for the fields that side allows). The fall-back
// operator of a patch on a conic: taken there, and exact where the
// neighbours form parallelograms with the element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lbst/ele14_db.h"

using namespace vosk;
using namespace vosk::ele14_db;

namespace {

struct mesh {
  std::vector<std::array<double, 2>> xy;
  std::vector<std::array<int, 3>> tri;  // anticlockwise
};

// n x n unit cells; inner nodes moved by up to move in x and y; each cell
// split along a diagonal drawn at random.
mesh irregular_mesh(int n, double move, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-move, move);
  std::bernoulli_distribution diag(0.5);
  mesh m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const bool inner = i > 0 && i < n && j > 0 && j < n;
      const double dx = inner ? u(gen) : 0.0, dy = inner ? u(gen) : 0.0;
      m.xy.push_back({i + dx, j + dy});
    }
  auto at = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int p = at(i, j), q = at(i + 1, j), r = at(i + 1, j + 1), s = at(i, j + 1);
      if (diag(gen)) {
        m.tri.push_back({p, q, r});
        m.tri.push_back({p, r, s});
      } else {
        m.tri.push_back({p, q, s});
        m.tri.push_back({q, r, s});
      }
    }
  return m;
}

// Per element and side j (opposite vertex j) the node across it, or -1.
std::vector<std::array<int, 3>> opposite_nodes(const mesh& m) {
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> sides;  // side -> (element, opposite node)
  for (int e = 0; e < int(m.tri.size()); ++e)
    for (int j = 0; j < 3; ++j) {
      const int u = m.tri[std::size_t(e)][std::size_t((j + 1) % 3)], v = m.tri[std::size_t(e)][std::size_t((j + 2) % 3)];
      sides[{std::min(u, v), std::max(u, v)}].push_back({e, m.tri[std::size_t(e)][std::size_t(j)]});
    }
  std::vector<std::array<int, 3>> opp(m.tri.size(), {-1, -1, -1});
  for (int e = 0; e < int(m.tri.size()); ++e)
    for (int j = 0; j < 3; ++j) {
      const int u = m.tri[std::size_t(e)][std::size_t((j + 1) % 3)], v = m.tri[std::size_t(e)][std::size_t((j + 2) % 3)];
      for (const auto& [f, node] : sides[{std::min(u, v), std::max(u, v)}])
        if (f != e) opp[std::size_t(e)][std::size_t(j)] = node;
    }
  return opp;
}

// The field's second derivatives along unit directions u, v of the plane,
// u^T H v with H = [[2a, c], [c, 2b]], with the sign of the kernel's h
// (-x,11, -x,22, -2 x,12: the metric grows through the thickness where the
// sheet bends away from its normal).
double second(const double* f, const double* u, const double* v) {
  return -(2.0 * f[0] * u[0] * v[0] + 2.0 * f[1] * u[1] * v[1] + f[2] * (u[0] * v[1] + u[1] * v[0]));
}

enum class bottom { none, free, clamped };

}  // namespace

TEST(LbstCurvaturePatch, QuadraticDeflectionsAreExactOnAnIrregularMesh) {
  struct field_case {
    std::string what;
    bottom kind;   // the mesh's bottom side (y = 0); only elements with no other side missing are checked
    double f[3];   // a, b, c
  };
  const field_case cases[] = {
      {"inner patches, any quadratic", bottom::none, {0.3, -0.2, 0.45}},
      {"free bottom: no curvature across it", bottom::free, {0.3, 0.0, 0.45}},
      {"simply supported bottom (a free side): pure twist", bottom::free, {0.0, 0.0, 0.45}},
      {"clamped bottom: no slope across it", bottom::clamped, {0.3, -0.2, 0.0}},
  };
  const mesh m = irregular_mesh(6, 0.2, 7u);
  const std::vector<std::array<int, 3>> opp = opposite_nodes(m);
  for (const field_case& fc : cases) {
    int checked = 0;
    for (std::size_t e = 0; e < m.tri.size(); ++e) {
      fvec<bool, 3> sides{}, is{};
      bool skip = false, on_bottom = false;
      std::vector<int> nodes(m.tri[e].begin(), m.tri[e].end());
      for (int j = 1; j <= 3; ++j) {
        const int o = opp[e][std::size_t(j - 1)];
        sides(j) = o >= 0;
        nodes.push_back(o);
        if (o >= 0) continue;
        const int u = m.tri[e][std::size_t(j % 3)], v = m.tri[e][std::size_t((j + 1) % 3)];
        const bool bot = m.xy[std::size_t(u)][1] == 0.0 && m.xy[std::size_t(v)][1] == 0.0;
        if (!bot || fc.kind == bottom::none) skip = true;
        on_bottom = on_bottom || bot;
        is(j) = fc.kind == bottom::clamped;
      }
      if (skip || (fc.kind != bottom::none && !on_bottom)) continue;
      ++checked;
      // Reference flat; two current shapes: z = w (for h, linear in the
      // positions) and z = 1e-5 w (for the curvatures, small rotations).
      auto place = [&](double amp) {
        patch14 x{};
        for (int k = 1; k <= 6; ++k) {
          const int n = nodes[std::size_t(k - 1)];
          if (n < 0) continue;
          const double px = m.xy[std::size_t(n)][0], py = m.xy[std::size_t(n)][1];
          x(1, k) = px;
          x(2, k) = py;
          x(3, k) = amp * (fc.f[0] * px * px + fc.f[1] * py * py + fc.f[2] * px * py);
        }
        return x;
      };
      coef14 a{}, b{};
      fvec<double, 3> ci{{0.0, 0.0, 1.0}};
      bend14 bend;
      double area = 0.0;
      axep14(place(0.0), a, b, area, sides, is, 0.4, ci, false, 1, bend);
      ASSERT_EQ(bend.form, 1) << fc.what << " element " << e;
      // The element's axes: the gradients of the reference position.
      double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
      for (int i = 1; i <= 3; ++i)
        for (int d = 0; d < 2; ++d) {
          t1[d] -= b(i, 0) * m.xy[std::size_t(nodes[std::size_t(i - 1)])][std::size_t(d)];
          t2[d] += a(i, 0) * m.xy[std::size_t(nodes[std::size_t(i - 1)])][std::size_t(d)];
        }
      const double want[3] = {second(fc.f, t1, t1), second(fc.f, t2, t2), 2.0 * second(fc.f, t1, t2)};
      fvec<double, 3> t3;
      tang14 t;
      hess14 h;
      fvec<double, 6> s;
      double lb = 0.0;
      stra14(a, b, bend, place(1.0), t3, t, h, is, &s, &lb);
      for (int c = 1; c <= 3; ++c) {
        EXPECT_NEAR(h(3, c), want[c - 1], 1e-12) << fc.what << " element " << e << " component " << c;
        if (fc.kind != bottom::clamped) {  // a clamped side's direction is scaled by the stretch along it
          EXPECT_NEAR(h(1, c), 0.0, 1e-12) << fc.what << " element " << e << " component " << c;
          EXPECT_NEAR(h(2, c), 0.0, 1e-12) << fc.what << " element " << e << " component " << c;
        }
      }
      const double amp = 1e-5;
      stra14(a, b, bend, place(amp), t3, t, h, is, &s, &lb);
      const double kappa[3] = {2.0 * want[0], 2.0 * want[1], want[2]};
      for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(s(3 + c) / amp, kappa[c - 1], 1e-6) << fc.what << " element " << e << " curvature " << c;
    }
    EXPECT_GT(checked, 3) << fc.what;
  }
}

TEST(LbstCurvaturePatch, APatchOnAConicTakesTheFallBack) {
  // Element and opposite nodes on one circle (a regular hexagon): no
  // quadratic is fixed by the six values.
  std::vector<std::array<double, 3>> p;
  const double deg = std::acos(-1.0) / 180.0;
  for (double angle : {0.0, 120.0, 240.0, 180.0, 300.0, 60.0})  // nodes 4, 5, 6 across sides 1, 2, 3
    p.push_back({std::cos(angle * deg), std::sin(angle * deg), 0.0});
  patch14 x{};
  for (int k = 1; k <= 6; ++k)
    for (int d = 1; d <= 3; ++d) x(d, k) = p[std::size_t(k - 1)][std::size_t(d - 1)];
  coef14 a{}, b{};
  fvec<double, 3> ci{{0.0, 0.0, 1.0}};
  const fvec<bool, 3> sides{{true, true, true}}, is{};
  bend14 bend;
  double area = 0.0;
  axep14(x, a, b, area, sides, is, 0.0, ci, false, 1, bend);
  EXPECT_EQ(bend.form, 2);
  // Moved out of the plane by a linear field and stretched: no curvature.
  patch14 y = x;
  for (int k = 1; k <= 6; ++k) {
    y(3, k) = 0.3 * x(1, k) - 0.2 * x(2, k) + 0.1;
    y(1, k) *= 1.1;
  }
  fvec<double, 3> t3;
  tang14 t;
  hess14 h;
  fvec<double, 6> s;
  double lb = 0.0;
  stra14(a, b, bend, y, t3, t, h, is, &s, &lb);
  for (int c = 4; c <= 6; ++c) EXPECT_NEAR(s(c), 0.0, 1e-13) << c;
}

TEST(LbstCurvaturePatch, TheFallBackIsExactWhereTheNeighboursFormParallelograms) {
  // Element (1, 2, 3) and each neighbour's node at the far corner of the
  // parallelogram on its side: the form of the averaged side gradients is
  // exact there for every quadratic (and so is the quadratic's own).
  const double v[3][2] = {{0.1, -0.2}, {1.3, 0.2}, {0.4, 1.1}};
  double xy[6][2];
  for (int i = 0; i < 3; ++i)
    for (int d = 0; d < 2; ++d) xy[i][d] = v[i][d];
  for (int j = 0; j < 3; ++j)
    for (int d = 0; d < 2; ++d) xy[3 + j][d] = v[(j + 1) % 3][d] + v[(j + 2) % 3][d] - v[j][d];
  const double f[3] = {0.3, -0.2, 0.45};
  patch14 x{}, y{};
  for (int k = 1; k <= 6; ++k) {
    const double px = xy[k - 1][0], py = xy[k - 1][1];
    x(1, k) = y(1, k) = px;
    x(2, k) = y(2, k) = py;
    y(3, k) = f[0] * px * px + f[1] * py * py + f[2] * px * py;
  }
  for (bool nonrg : {false, true}) {
    coef14 a{}, b{};
    fvec<double, 3> ci{{0.0, 0.0, 1.0}};
    const fvec<bool, 3> sides{{true, true, true}}, is{};
    bend14 bend;
    double area = 0.0;
    axep14(x, a, b, area, sides, is, 0.0, ci, nonrg, 1, bend);
    bend14_fallback(a, b, sides, is, ci, nonrg, bend);
    ASSERT_EQ(bend.form, 2);
    double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
      for (int d = 0; d < 2; ++d) {
        t1[d] -= b(i, 0) * xy[i - 1][d];
        t2[d] += a(i, 0) * xy[i - 1][d];
      }
    const double want[3] = {second(f, t1, t1), second(f, t2, t2), 2.0 * second(f, t1, t2)};
    fvec<double, 3> t3;
    tang14 t;
    hess14 h;
    stra14(a, b, bend, y, t3, t, h, is);
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(h(3, c), want[c - 1], 1e-12) << nonrg << " " << c;
  }
}
