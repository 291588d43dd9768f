// The logarithmic strain of the mechanical stretches of the
// thermo-mechanical hexahedra: equal principal values (the unit metric, a
// uniform stretch with its thermal strain on the volume), distinct ones on
// the axes and turned, double roots whose cubic lands on the clamp, and a
// collapsed point with its report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "testkit/cards.h"
#include "tsolag/thermal_log_strain.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct ls_result {
  double str[6], r[9], lb[3], j3 = 0.0;
  int flag = -1, ierr = 0;
};

ls_result ls_run(const std::array<double, 6>& u2, double eth) {
  ls_result o;
  for (int k = 0; k < 6; ++k) o.str[k] = u2[std::size_t(k)];
  ele28_db::lgst28(o.str, eth, o.r, o.lb, "RESVPL", o.ierr, o.flag, o.j3);
  return o;
}

// U^2 = Q diag(mu) Q^T for the rotation q (by columns).
std::array<double, 6> ls_turned(const double* mu, const double* q) {
  static constexpr int ia[6] = {0, 1, 2, 0, 0, 1}, ib[6] = {0, 1, 2, 1, 2, 2};
  std::array<double, 6> t{};
  for (int c = 0; c < 6; ++c)
    for (int k = 0; k < 3; ++k) t[std::size_t(c)] += mu[k] * q[3 * k + ia[c]] * q[3 * k + ib[c]];
  return t;
}

// A rotation about the unit axis n by the angle a (by columns).
void ls_rotation(const double* n, double a, double* q) {
  const double c = std::cos(a), s = std::sin(a);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = (1 - c) * n[i] * n[j] + (i == j ? c : 0.0);
      const int k = 3 - i - j;
      if (i != j) v += ((j - i + 3) % 3 == 1 ? -1.0 : 1.0) * s * n[k];
      q[3 * j + i] = v;
    }
}

}  // namespace

// Equal principal values: the first-order form, the thermal strain off the
// volume alone; the unit metric gives no strain.
TEST(TssolagLogStrain, EqualPrincipalValuesTakeTheFirstOrderForm) {
  const struct {
    double lambda, eth;
  } cases[] = {{1.0, 0.0}, {1.0, 1e-3}, {1.002, 1e-3}, {0.97, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lambda);
    const double l2 = c.lambda * c.lambda;
    const ls_result o = ls_run({l2, l2, l2, 0, 0, 0}, c.eth);
    EXPECT_EQ(o.flag, 1);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_NEAR(o.j3, (3 * l2 - 3) / 6 - c.eth, 1e-15);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(o.str[k], 0.0, 1e-15) << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o.lb[k], l2);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(o.r[k], k % 4 == 0 ? 1.0 : 0.0);
  }
  // A deviator just under J2 = 1e-16 (entries 1e-8 apart) still counts as
  // spherical: the diagonal less its mean.
  const ls_result o = ls_run({1.0 + 1e-8, 1.0, 1.0 - 0.5e-8, 0, 0, 0}, 0.0);
  EXPECT_EQ(o.flag, 1);
  EXPECT_NEAR(o.str[0], 1e-8 - 0.5e-8 / 3, 3e-16);
}

// U^2 diagonal with three distinct entries: the axes in decreasing order,
// the stretches the roots less eth, str(i) = 2 (ln lb - j3).
TEST(TssolagLogStrain, DistinctValuesOnTheAxesComeInDecreasingOrder) {
  for (const double eth : {0.0, 0.1}) {
    SCOPED_TRACE(eth);
    const ls_result o = ls_run({4.0, 1.0, 2.25, 0, 0, 0}, eth);
    EXPECT_EQ(o.flag, 0);
    const double lb[3] = {2.0 - eth, 1.5 - eth, 1.0 - eth};  // x, z, y
    const int axis[3] = {0, 2, 1};
    const double j3 = std::log(lb[0] * lb[1] * lb[2]) / 3;
    EXPECT_NEAR(o.j3, j3, 1e-14);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(o.lb[k], lb[k], 1e-14) << k;
      EXPECT_NEAR(std::abs(o.r[3 * k + axis[k]]), 1.0, 1e-14) << k;
      EXPECT_NEAR(o.str[axis[k]], 2 * (std::log(lb[k]) - j3), 1e-14) << k;
    }
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(o.str[k], 0.0, 1e-14);
  }
}

// Turned metrics, distinct and with double roots (where the cubic's
// argument is +-1 and rounding can put it just outside, to the clamp): the
// strain is the turned logarithm, the directions orthonormal and
// right-handed.
TEST(TssolagLogStrain, TurnedMetricsAndDoubleRootsGiveTheTurnedLogarithm) {
  const double axis[3] = {0.36, 0.48, 0.8};
  const struct {
    double mu[3], angle;
  } cases[] = {{{1.44, 0.81, 1.21}, 0.7}, {{1.44, 1.0, 1.0}, 0.0}, {{1.44, 1.0, 1.0}, 1.1},
               {{1.0, 1.0, 0.64}, 0.4}, {{1.0 + 1e-7, 1.0, 1.0}, 2.0}, {{3.0, 1.0, 1.0}, -0.9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mu[0] + c.mu[2] + c.angle);
    double q[9];
    ls_rotation(axis, c.angle, q);
    const ls_result o = ls_run(ls_turned(c.mu, q), 0.0);
    ASSERT_EQ(o.flag, 0);
    const double j3 = std::log(c.mu[0] * c.mu[1] * c.mu[2]) / 6;
    EXPECT_NEAR(o.j3, j3, 1e-12);
    double e[3];
    for (int k = 0; k < 3; ++k) e[k] = std::log(c.mu[k]) - 2 * j3;  // 2 (ln sqrt(mu) - j3)
    const std::array<double, 6> want = ls_turned(e, q);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(o.str[k], want[std::size_t(k)], 1e-8) << k;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double d = 0.0;
        for (int i = 0; i < 3; ++i) d += o.r[3 * a + i] * o.r[3 * b + i];
        EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-12) << a << b;
      }
    const double* r = o.r;  // column 2 = column 3 x column 1
    EXPECT_NEAR(r[6 + 1] * r[2] - r[6 + 2] * r[1], r[3], 1e-12);
    EXPECT_GE(o.lb[0], o.lb[1] - 1e-12);
    EXPECT_GE(o.lb[1], o.lb[2] - 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(o.lb[k]));
  }
}

// A principal value that is not positive (a point turned inside out, a
// collapsed spherical one; the closed form gives no exact zero of a
// singular U^2 with distinct values), or a stretch that the thermal strain
// uses up: the four records of the report, ierr 1, str U^2 - I.
TEST(TssolagLogStrain, ACollapsedPointIsReported) {
  const struct {
    std::array<double, 6> u2;
    double eth;
  } cases[] = {{{1.0, -0.5, 2.0, 0, 0, 0}, 0.0}, {{1.0, 0.25, 2.0, 0, 0, 0}, 0.6}, {{0, 0, 0, 0, 0, 0}, 0.0}};
  for (const auto& c : cases) {
    tk::card_deck deck("");
    ls_result o = ls_run(c.u2, c.eth);
    EXPECT_EQ(o.ierr, 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(o.str[k], c.u2[std::size_t(k)] - (k < 3 ? 1.0 : 0.0)) << k;
    const std::string log = deck.run_log();
    const std::size_t at = log.find(" Too distorted mesh, negative eigen-value detected\n U^2 = ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("\n l1 = ", at), std::string::npos) << log;
    EXPECT_NE(log.find(" l2 = ", at), std::string::npos) << log;
    EXPECT_NE(log.find("\n CALLED FROM RESVPL", at), std::string::npos) << log;
    // ierr is only ever set
    o = ls_run({1, 1, 1, 0, 0, 0}, 0.0);
    EXPECT_EQ(o.ierr, 0);
  }
}
