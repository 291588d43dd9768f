// Signed double areas with a kept orientation, and the cross product.
#include <gtest/gtest.h>

#include "mainp/det2.h"
#include "mainp/maths_mod.h"
#include "testkit/testkit.h"

using namespace vosk;

TEST(SmallGeometry, SignedDoubleAreas) {
  testkit::reset_all();
  const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {0, 1};
  EXPECT_EQ(det2(a, b, c, 2, false), 1.0);
  EXPECT_EQ(det2(a, c, b, 2, false), -1.0);

  // Three dimensions: keep true gives the area and saves the normal.
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {0, 1, 0};
  EXPECT_EQ(det2(p, q, r, 3, true), 1.0);
  EXPECT_EQ(det2_normal[0], 0.0);
  EXPECT_EQ(det2_normal[1], 0.0);
  EXPECT_EQ(det2_normal[2], 1.0);
  EXPECT_EQ(det2(p, r, q, 3, false), -1.0);
  // A tilted triangle projects onto the saved normal: (0,0,0) (2,0,0) (0,1,1)
  // has r = (0, -2, 2); projected area 2.
  const double s[3] = {2, 0, 0}, t[3] = {0, 1, 1};
  EXPECT_EQ(det2(p, s, t, 3, false), 2.0);

  // A degenerate triangle saves the zero vector, as a zero unit vector stays zero.
  EXPECT_EQ(det2(p, q, q, 3, true), 0.0);
  EXPECT_EQ(det2_normal[2], 0.0);
  EXPECT_EQ(det2(p, r, q, 3, false), 0.0);

  // A normal held by the caller leaves the shared one alone.
  double own[3];
  EXPECT_EQ(det2(p, r, q, 3, true, own), 1.0);
  EXPECT_EQ(own[2], -1.0);
  EXPECT_EQ(det2(p, q, r, 3, false, own), -1.0);
  EXPECT_EQ(det2_normal[2], 0.0);
  testkit::reset_all();
}

TEST(SmallGeometry, CrossProduct) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  auto z = maths_mod::cross_product(x, y);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_EQ(z[1], 0.0);
  EXPECT_EQ(z[2], 1.0);
  // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3)
  auto w = maths_mod::cross_product(std::array<double, 3>{1, 2, 3}, std::array<double, 3>{4, 5, 6});
  EXPECT_EQ(w[0], -3.0);
  EXPECT_EQ(w[1], 6.0);
  EXPECT_EQ(w[2], -3.0);
}
