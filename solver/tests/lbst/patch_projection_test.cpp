// One Newton step of the projection onto a bilinear patch: exact in one step
// on a flat parallelogram, no move for a point on the patch at the entry
// coordinates, convergence to the foot of a normal on a warped patch, and
// the shape values at the entry or at the new point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "lbst/rotation_free_kernels.h"

using namespace vosk;

namespace {

// The position of the bilinear patch x(3, 4) at (xi, eta) and its tangents.
void point(const double* x, double xi, double eta, double* p, double* g1, double* g2) {
  const double n[4] = {(1 - xi) * (1 - eta) / 4, (1 + xi) * (1 - eta) / 4, (1 + xi) * (1 + eta) / 4,
                       (1 - xi) * (1 + eta) / 4};
  const double dxi[4] = {-(1 - eta) / 4, (1 - eta) / 4, (1 + eta) / 4, -(1 + eta) / 4};
  const double det[4] = {-(1 - xi) / 4, -(1 + xi) / 4, (1 + xi) / 4, (1 - xi) / 4};
  for (int i = 0; i < 3; ++i) {
    p[i] = g1[i] = g2[i] = 0.0;
    for (int k = 0; k < 4; ++k) {
      p[i] += n[k] * x[3 * k + i];
      g1[i] += dxi[k] * x[3 * k + i];
      g2[i] += det[k] * x[3 * k + i];
    }
  }
}

}  // namespace

TEST(PatchProjection, FlatParallelogramIsExactInOneStep) {
  // x = (2 + 3 xi + eta, 1 + 2 eta, 0.5): a parallelogram in the plane z = 0.5
  const double x[12] = {-2, -1, 0.5, 4, -1, 0.5, 6, 3, 0.5, 0, 3, 0.5};
  const double y[3] = {2 + 3 * 0.3 - 0.4, 1 - 0.8, 0.5 + 1.7};  // (0.3, -0.4) lifted off the plane
  double xi = 0.0, eta = 0.0, shape[4];
  projq4(y, x, xi, eta, shape, false);
  EXPECT_NEAR(xi, 0.3, 1e-14);
  EXPECT_NEAR(eta, -0.4, 1e-14);
  for (double s : shape) EXPECT_EQ(s, 0.25);  // at the entry point
  xi = 0.0, eta = 0.0;
  projq4(y, x, xi, eta, shape, true);
  EXPECT_NEAR(shape[0], 0.7 * 1.4 / 4, 1e-14);
  EXPECT_NEAR(shape[1], 1.3 * 1.4 / 4, 1e-14);
  EXPECT_NEAR(shape[2], 1.3 * 0.6 / 4, 1e-14);
  EXPECT_NEAR(shape[3], 0.7 * 0.6 / 4, 1e-14);
}

TEST(PatchProjection, WarpedPatch) {
  const double x[12] = {0, 0, 0, 2, 0, 0.3, 2.2, 1.9, -0.2, -0.1, 2, 0.4};
  double p[3], g1[3], g2[3];
  // a point on the patch at the entry coordinates does not move
  point(x, 0.2, -0.5, p, g1, g2);
  double xi = 0.2, eta = -0.5, shape[4];
  projq4(p, x, xi, eta, shape, false);
  EXPECT_NEAR(xi, 0.2, 1e-15);
  EXPECT_NEAR(eta, -0.5, 1e-15);
  // a point on the normal through (0.4, 0.1) is found there after a few steps
  point(x, 0.4, 0.1, p, g1, g2);
  const double n[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2], g1[0] * g2[1] - g1[1] * g2[0]};
  const double y[3] = {p[0] + 0.1 * n[0], p[1] + 0.1 * n[1], p[2] + 0.1 * n[2]};
  xi = -0.3, eta = 0.6;
  for (int k = 0; k < 20; ++k) projq4(y, x, xi, eta, shape, true);
  EXPECT_NEAR(xi, 0.4, 1e-12);
  EXPECT_NEAR(eta, 0.1, 1e-12);
}
