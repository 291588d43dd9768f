// Proximity box, signed angles, tetrahedron heights, triangle frames and the
// 2x2 rotations between them, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "auxil/rotation_helpers.h"

using namespace vosk;
using std::numbers::pi;

TEST(Frames, BoxProximityWithDefaultAndGivenTolerance) {
  const double x[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};  // box [0,1] x [0,1] x [0,0]
  const double inside[3] = {0.5, 0.5, 0.0}, near[3] = {0.5, 0.5, 5e-5}, off[3] = {0.5, 0.5, 2e-4};
  const double left[3] = {-2e-4, 0.5, 0.0};
  EXPECT_FALSE(nonear(inside, x, 3));
  EXPECT_FALSE(nonear(near, x, 3));  // within the default 1e-4
  EXPECT_TRUE(nonear(off, x, 3));
  EXPECT_TRUE(nonear(left, x, 3));
  EXPECT_FALSE(nonear(off, x, 3, 1e-3));
  const double x2[6] = {0, 0, 2, 0, 0, 2};  // two dimensions
  const double p2[2] = {1.0, 2.5};
  EXPECT_TRUE(nonear(p2, x2, 2));
  EXPECT_FALSE(nonear(p2, x2, 2, 0.6));
}

TEST(Frames, SignedAngleAboutAnAxis) {
  const double u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  EXPECT_NEAR(anguv(u, v, up), pi / 2, 1e-15);
  EXPECT_NEAR(anguv(u, v, down), -pi / 2, 1e-15);
  // Lengths do not matter; 135 degrees.
  const double w[3] = {-3, 3, 0}, n[3] = {0, 0, 7};
  EXPECT_NEAR(anguv(u, w, n), 3 * pi / 4, 1e-15);
  // Parallel vectors whose dot product rounds above 1 still give 0.
  const double a[3] = {1.3, 1.3, 1.1}, b[3] = {1.3, 1.3, 1.1};  // unit dot product 1 + 2^-52
  EXPECT_EQ(anguv(a, b, up), 0.0);
}

TEST(Frames, SmallestTetrahedronHeight) {
  // Unit corner tetrahedron: heights 1, 1, 1 and 1/sqrt(3) on the slanted face.
  const double x[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_NEAR(hmin(x), 1.0 / std::sqrt(3.0), 1e-15);
  // Inverted (vertices 2 and 3 exchanged): signed heights, the smallest -1.
  const double y[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_NEAR(hmin(y), -1.0, 1e-15);
}

TEST(Frames, RotationBetweenTwoTriangleFrames) {
  const double phi = pi / 6, c = std::cos(phi), s = std::sin(phi);
  const double a[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double b[9] = {0, 0, 0, 2 * c, 2 * s, 0, -s, c, 0};  // a turned by 30 degrees about z
  double r[4];
  rotma(a, b, r);
  EXPECT_NEAR(r[0], c, 1e-15);
  EXPECT_NEAR(r[1], s, 1e-15);
  EXPECT_NEAR(r[2], -s, 1e-15);
  EXPECT_NEAR(r[3], c, 1e-15);

  // A uniaxial tensor turned with it: (c^2, s^2, cs).
  double sig[3] = {1.0, 0.0, 0.0};
  rotst2(sig, r);
  EXPECT_NEAR(sig[0], c * c, 1e-15);
  EXPECT_NEAR(sig[1], s * s, 1e-15);
  EXPECT_NEAR(sig[2], c * s, 1e-15);
  // A general tensor keeps its trace and determinant.
  double t[3] = {3.0, -1.0, 2.0};
  rotst2(t, r);
  EXPECT_NEAR(t[0] + t[1], 2.0, 1e-14);
  EXPECT_NEAR(t[0] * t[1] - t[2] * t[2], -7.0, 1e-14);
}

TEST(Frames, EdgeRotationsOfTwoNeighbours) {
  // New triangle (0,0,0) (2,0,0) (0,2,0): frame (e1, e2, e3), tn1 = (1,1,0)/sqrt2.
  const double nw[9] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
  // Left neighbour: the same triangle (d = e2, e = -e1).
  const double lf[9] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
  // Right neighbour (0,2,0) (0,0,0) (2,0,0): frame (-e2, e1, e3); its side 1-3
  // is orthogonal to tn1, so it is reversed.
  const double rg[9] = {0, 2, 0, 0, 0, 0, 2, 0, 0};
  double rl[4], rr[4];
  rotmaed2(lf, rg, nw, rl, rr);
  const double h = 1.0 / std::sqrt(2.0);
  EXPECT_NEAR(rl[0], h, 1e-15);   // rl(1,1)
  EXPECT_NEAR(rl[1], -h, 1e-15);  // rl(2,1)
  EXPECT_NEAR(rl[2], h, 1e-15);   // rl(1,2)
  EXPECT_NEAR(rl[3], h, 1e-15);   // rl(2,2)
  EXPECT_NEAR(rr[0], -1.0, 1e-15);
  EXPECT_NEAR(rr[1], 0.0, 1e-15);
  EXPECT_NEAR(rr[2], 0.0, 1e-15);
  EXPECT_NEAR(rr[3], -1.0, 1e-15);
}
