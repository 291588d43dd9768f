// The rotation vector of a rotation matrix against rotations written out by
// hand: the identity, turns about each axis through the trace and the three
// diagonal branches, a half turn, and the small angles of the 2 q / q0 rule;
// and random rotations back through the exponential map.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "beame/cuate8.h"
#include "beame/expot8.h"

using namespace vosk;

namespace {

// The rotation by t about the global axis k (0, 1, 2), column by column.
std::array<double, 9> about(int k, double t) {
  std::array<double, 9> a{};
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const auto at = [&a](int r, int c) -> double& { return a[std::size_t(r + 3 * c)]; };
  at(k, k) = 1.0;
  at(i, i) = at(j, j) = std::cos(t);
  at(j, i) = std::sin(t);
  at(i, j) = -std::sin(t);
  return a;
}

}  // namespace

TEST(Cuate8, TurnsAboutTheAxesGiveAngleTimesAxis) {
  struct row {
    int axis;
    double angle, expected;  // the length of the vector along the axis
  };
  const double pi = std::acos(-1.0);
  const std::vector<row> rows = {
      {2, 0.0, 0.0},                      // the identity
      {2, 0.5, 0.5},                      // the trace is the largest
      {0, 2.5, 2.5}, {1, 2.5, 2.5}, {2, 2.5, 2.5},  // a diagonal entry is
      {1, -2.5, -2.5},                    // turned against the axis
      {0, pi, pi},                        // a half turn
      {2, 0.1, 2.0 * std::tan(0.05)},     // q0 = cos 0.05 above 0.99
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.axis) + " " + std::to_string(r.angle));
    const std::array<double, 9> a = about(r.axis, r.angle);
    double t[3] = {9.0, 9.0, 9.0};
    cuate8(a.data(), t);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], i == r.axis ? r.expected : 0.0, 1e-14) << i;
  }
}

// (x y z) -> (y z x): a third of a turn about (1, 1, 1) / sqrt 3, all three
// diagonal entries 0 and the trace 0.
TEST(Cuate8, AThirdOfATurnAboutTheDiagonal) {
  const double a[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  double t[3];
  cuate8(a, t);
  const double l = 2.0 * std::acos(-1.0) / 3.0 / std::sqrt(3.0);
  for (double v : t) EXPECT_NEAR(v, l, 1e-14);
}

// Rotations of random axes and angles up to 2.7 (q0 below 0.99 from about
// 0.28 on): the exponential map of the rotation vector gives the matrix
// back.
TEST(Cuate8, TheExponentialOfTheVectorGivesTheMatrixBack) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0), ang(0.3, 2.7);
  for (int k = 0; k < 200; ++k) {
    double v[3] = {u(gen), u(gen), u(gen)};
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double t = ang(gen);
    for (double& c : v) c *= t / n;
    double a[9], back[9], r[3];
    expot8(v, a);
    cuate8(a, r);
    ASSERT_LT(std::cos(t / 2.0), 0.99);
    expot8(r, back);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(back[i], a[i], 1e-12) << k << " " << i;
  }
}
