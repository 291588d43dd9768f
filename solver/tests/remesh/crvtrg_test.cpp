// The curvature estimate of a triangle: flat triangles have no curvature and
// the width of their centroid-to-corner distance at angle 0; an equilateral
// triangle cut from a sphere of radius Rs, with the sphere's normals at its
// corners, has the normal curvature 1/Rs along every centroid-to-corner
// direction, so the fitted tensor is isotropic with kmax = 1/Rs, and its
// width is twice the circumradius.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "remesh/crvtrg.h"

using namespace vosk;

namespace {

struct curvature {
  double kmax = -1.0, width = -1.0, area = -1.0, theta = -1.0;
};

curvature run(const std::array<double, 9>& x, const std::array<double, 9>& n) {
  curvature c;
  crvtrg(x.data(), n.data(), c.kmax, c.width, c.area, &c.theta);
  return c;
}

const double s3 = std::sqrt(3.0);

}  // namespace

TEST(Crvtrg, FlatTrianglesHaveNoCurvature) {
  const std::array<double, 9> up = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  // Equilateral, side 2: circumradius 2 / sqrt 3, area sqrt 3.
  curvature c = run({0, 0, 0, 2, 0, 0, 1, s3, 0}, up);
  EXPECT_EQ(c.kmax, 0.0);
  EXPECT_EQ(c.theta, 0.0);
  EXPECT_NEAR(c.width, 4.0 / s3, 1e-14);
  EXPECT_NEAR(c.area, s3, 1e-14);
  // Right triangle with legs 3: centroid (1, 1); at angle 0 (along the first
  // side) the width lies between the corners b and c, both sqrt 5 away.
  c = run({0, 0, 0, 3, 0, 0, 0, 3, 0}, up);
  EXPECT_EQ(c.kmax, 0.0);
  EXPECT_EQ(c.theta, 0.0);
  EXPECT_NEAR(c.width, 2.0 * std::sqrt(5.0), 1e-13);
  EXPECT_NEAR(c.area, 4.5, 1e-14);
}

TEST(Crvtrg, AnEquilateralTriangleOnASphere) {
  const double r = 2.0 / s3;  // circumradius
  for (const double rs : {2.0, 10.0, 1000.0}) {
    SCOPED_TRACE(rs);
    const std::array<double, 9> x = {0, 0, 0, 2, 0, 0, 1, s3, 0};
    const std::array<double, 3> centre = {1.0, 1.0 / s3, -std::sqrt(rs * rs - r * r)};
    std::array<double, 9> n{};
    for (int i = 0; i < 3; ++i)
      for (int d = 0; d < 3; ++d) n[std::size_t(3 * i + d)] = (x[std::size_t(3 * i + d)] - centre[std::size_t(d)]) / rs;
    const curvature c = run(x, n);
    EXPECT_NEAR(c.kmax, 1.0 / rs, 1e-12 / rs);
    EXPECT_NEAR(c.width, 2.0 * r, 1e-13);
    EXPECT_NEAR(c.area, s3, 1e-14);
  }
}
