// Strain kernels of the LBST patch: the metric and thickness ratio of
// simple motions, the bending measure of a cylinder against 2/R, the free-
// edge projections, and the bending matrix against finite differences of
// the strains.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"

using namespace vosk;
using namespace vosk::ele14_db;

namespace {

using pt = std::array<double, 3>;

// One patch: reference derivative data from axep14, then the strains of any
// current position.
struct lbst_patch {
  coef14 a{}, b{};
  fvec<double, 3> ci{{0.0, 0.0, 1.0}};
  fvec<bool, 3> sides{}, is{};
  bool nonrg = false;
  double area = 0.0;

  lbst_patch(const std::vector<pt>& ref, std::array<bool, 3> inner, bool nonrg_, int locax = 3, double angle = 0.0)
      : nonrg(nonrg_) {
    for (int j = 1; j <= 3; ++j) sides(j) = inner[std::size_t(j - 1)];
    axep14(to_x(ref), a, b, area, sides, is, angle, ci, nonrg, locax);
  }
  patch14 to_x(const std::vector<pt>& p) const {
    patch14 x{};
    for (int k = 1; k <= 6; ++k)
      for (int d = 1; d <= 3; ++d) x(d, k) = p[std::size_t(k - 1)][std::size_t(d - 1)];
    return x;
  }
  fvec<double, 6> strains(const patch14& x, double* lb = nullptr) const {
    fvec<double, 3> t3;
    tang14 t;
    hess14 h;
    fvec<double, 6> s;
    double scratch = 0.0;
    stra14(a, b, x, t3, t, h, sides, is, ci, nonrg, &s, lb ? lb : &scratch);
    return s;
  }
};

// An irregular flat patch: element (1, 2, 3) anticlockwise, opposite nodes 4,
// 5, 6 beyond sides 1, 2, 3.
const std::vector<pt> irregular = {{0, 0, 0}, {1.2, 0.1, 0}, {0.3, 0.9, 0}, {1.3, 1.0, 0}, {-0.6, 0.5, 0}, {0.7, -0.8, 0}};

// The same patch warped out of its plane and distorted in it.
std::vector<pt> warped() {
  std::vector<pt> p = irregular;
  const double dz[6] = {0.05, -0.03, 0.08, 0.21, -0.17, 0.12};
  const double dx[6] = {0.01, -0.02, 0.03, -0.04, 0.02, 0.05};
  for (int k = 0; k < 6; ++k) {
    p[std::size_t(k)][0] += dx[k];
    p[std::size_t(k)][1] -= 0.5 * dx[k];
    p[std::size_t(k)][2] = dz[k];
  }
  return p;
}

}  // namespace

TEST(LbstStrainKernels, SimpleMotionsOfAPatch) {
  for (bool nonrg : {false, true}) {
    const lbst_patch patch(irregular, {true, true, true}, nonrg);
    // The reference position: unit metric, no curvature, thickness ratio 1.
    double lb = 0.0;
    fvec<double, 6> s = patch.strains(patch.to_x(irregular), &lb);
    const double unit[6] = {1, 1, 0, 0, 0, 0};
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s(i), unit[i - 1], 1e-13) << nonrg << " " << i;
    EXPECT_NEAR(lb, 1.0, 1e-13);

    // Equibiaxial stretch: C11 = C22 = l^2, the thickness ratio 1/l^2.
    const double l = 1.3;
    std::vector<pt> big = irregular;
    for (pt& p : big)
      for (double& c : p) c *= l;
    s = patch.strains(patch.to_x(big), &lb);
    const double stretched[6] = {l * l, l * l, 0, 0, 0, 0};
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s(i), stretched[i - 1], 1e-12) << nonrg << " " << i;
    EXPECT_NEAR(lb, 1.0 / (l * l), 1e-13);

    // A rigid rotation and translation of a warped patch changes nothing.
    const std::vector<pt> w = warped();
    double lb0 = 0.0;
    const fvec<double, 6> s0 = patch.strains(patch.to_x(w), &lb0);
    const double c = std::cos(0.7), sn = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
    std::vector<pt> moved;
    for (const pt& p : w) {
      const pt r1 = {c * p[0] - sn * p[1], sn * p[0] + c * p[1], p[2]};          // about z
      const pt r2 = {r1[0], c2 * r1[1] - s2 * r1[2], s2 * r1[1] + c2 * r1[2]};  // about x
      moved.push_back({r2[0] + 5.0, r2[1] - 3.0, r2[2] + 2.0});
    }
    s = patch.strains(patch.to_x(moved), &lb);
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(s(i), s0(i), 1e-12) << nonrg << " " << i;
    EXPECT_NEAR(lb, lb0, 1e-13);
    EXPECT_GT(std::abs(s0(4)) + std::abs(s0(5)) + std::abs(s0(6)), 0.1);  // the warp is seen
  }
}

TEST(LbstStrainKernels, ACylinderBendsAcrossItsAxis) {
  // A regular patch of side L = R/20, turned in its plane, wrapped onto a
  // cylinder of radius R about the X axis. With the local axes on X
  // (locax 1), t2 runs along the axis and t1 across it: the metric through
  // the thickness (1 + z/R)^2 along t1 gives dC11/dz = 2/R, nothing along
  // the axis and no twist.
  const double r = 10.0, l = r / 20.0, h = l * std::sqrt(3.0) / 2.0, tw = 0.35;
  const double uv[6][2] = {{0, 0}, {l, 0}, {l / 2, h}, {1.5 * l, h}, {-l / 2, h}, {l / 2, -h}};
  std::vector<pt> flat, wrapped;
  for (const auto& q : uv) {
    const double u = std::cos(tw) * q[0] - std::sin(tw) * q[1], v = std::sin(tw) * q[0] + std::cos(tw) * q[1];
    flat.push_back({u, v, 0.0});
    wrapped.push_back({u, r * std::sin(v / r), r * std::cos(v / r) - r});
  }
  for (bool nonrg : {false, true}) {
    const lbst_patch patch(flat, {true, true, true}, nonrg, 1);
    const fvec<double, 6> s = patch.strains(patch.to_x(wrapped));
    EXPECT_NEAR(s(4), 2.0 / r, 0.01 * 2.0 / r) << nonrg;
    EXPECT_NEAR(s(5), 0.0, 0.01 * 2.0 / r) << nonrg;
    EXPECT_NEAR(s(6), 0.0, 0.01 * 2.0 / r) << nonrg;
  }
}

TEST(LbstStrainKernels, FreeSidesCarryNoNormalCurvature) {
  // With one free side the normal curvature across it vanishes; with two,
  // across both. (nx, ny) is the outward normal of a side in the local axes
  // (here the global X, Y), and the normal curvature is
  // nx^2 s4/2 + ny^2 s5/2 + nx ny s6.
  const std::vector<pt> w = warped();
  auto outward = [](int j, double& nx, double& ny) {
    const int p = j % 3 + 1, q = (j + 1) % 3 + 1;  // the side from vertex p to vertex q
    const double dx = irregular[std::size_t(q - 1)][0] - irregular[std::size_t(p - 1)][0];
    const double dy = irregular[std::size_t(q - 1)][1] - irregular[std::size_t(p - 1)][1];
    const double len = std::hypot(dx, dy);
    nx = dy / len;
    ny = -dx / len;
  };
  const std::vector<std::array<bool, 3>> layouts = {{true, false, true}, {false, true, false}, {true, true, false}};
  for (const auto& inner : layouts) {
    const lbst_patch patch(irregular, inner, true);
    const fvec<double, 6> s = patch.strains(patch.to_x(w));
    EXPECT_GT(std::abs(s(4)) + std::abs(s(5)) + std::abs(s(6)), 0.05);
    for (int j = 1; j <= 3; ++j) {
      if (inner[std::size_t(j - 1)]) continue;
      double nx = 0.0, ny = 0.0;
      outward(j, nx, ny);
      EXPECT_NEAR(nx * nx * s(4) / 2 + ny * ny * s(5) / 2 + nx * ny * s(6), 0.0, 1e-12) << j;
    }
  }
}

TEST(LbstStrainKernels, BendingMatrixIsTheDerivativeOfTheCurvatures) {
  struct fd_case {
    std::string what;
    std::array<bool, 3> inner;
    bool nonrg;
  };
  const fd_case cases[] = {{"inner", {true, true, true}, false},
                           {"inner, non-regular", {true, true, true}, true},
                           {"free side 2", {true, false, true}, true},
                           {"free sides 1 and 3", {false, true, false}, false}};
  const std::vector<pt> w = warped();
  for (const fd_case& c : cases) {
    const lbst_patch patch(irregular, c.inner, c.nonrg);
    patch14 x = patch.to_x(w);
    fvec<double, 3> t3;
    tang14 t;
    hess14 h;
    fvec<double, 6> s;
    double lb = 0.0;
    stra14(patch.a, patch.b, x, t3, t, h, patch.sides, patch.is, patch.ci, patch.nonrg, &s, &lb);
    bmat14 bb;
    bfle14(lb, patch.a, patch.b, patch.sides, patch.is, bb, t, t3, h, patch.ci, patch.nonrg);
    const double step = 1e-6;
    for (int k = 1; k <= 6; ++k)
      for (int d = 1; d <= 3; ++d) {
        patch14 xp = x, xm = x;
        xp(d, k) += step;
        xm(d, k) -= step;
        const fvec<double, 6> sp = patch.strains(xp), sm = patch.strains(xm);
        for (int cc = 1; cc <= 3; ++cc) {
          const double scale = cc < 3 ? 0.5 : 1.0;
          const double fd = scale * (sp(3 + cc) - sm(3 + cc)) / (2.0 * step);
          EXPECT_NEAR(bb(d, k, cc), fd, 1e-7 * std::max(1.0, std::abs(fd))) << c.what << " node " << k << " comp "
                                                                             << d << " curvature " << cc;
        }
      }
  }
}
