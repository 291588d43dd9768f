// Gauss-Legendre rules: exact integration of polynomials up to degree 2n - 1,
// the tabulated constants, and the stop for a count the table lacks.
#include <gtest/gtest.h>

#include <cmath>

#include "auxil/shape_functions.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

TEST(GaussPoints, RulesIntegrateMonomialsUpToDegreeTwoNMinusOne) {
  for (int n = 1; n <= 7; ++n) {
    double x[7], w[7];
    gaussq(n, x, w);
    for (int i = 1; i < n; ++i) EXPECT_LT(x[i - 1], x[i]) << n;  // increasing
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(x[i], -x[n - 1 - i]) << n;  // mirrored
      EXPECT_EQ(w[i], w[n - 1 - i]) << n;
    }
    for (int p = 0; p <= 2 * n - 1; ++p) {
      double s = 0;
      for (int i = 0; i < n; ++i) s += w[i] * std::pow(x[i], p);
      const double exact = p % 2 == 1 ? 0.0 : 2.0 / (p + 1);
      EXPECT_NEAR(s, exact, 1e-13) << n << " points, degree " << p;
    }
    // One degree more is not integrated exactly (for n >= 1, degree 2n).
    double s = 0;
    for (int i = 0; i < n; ++i) s += w[i] * std::pow(x[i], 2 * n);
    EXPECT_GT(std::abs(s - 2.0 / (2 * n + 1)), 1e-6) << n;
  }
}

TEST(GaussPoints, TabulatedConstants) {
  double x[7], w[7];
  gaussq(1, x, w);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(w[0], 2.0);
  gaussq(2, x, w);
  EXPECT_EQ(x[1], 0.577350269189626);
  EXPECT_EQ(w[0], 1.0);
  gaussq(3, x, w);
  EXPECT_EQ(x[0], -0.774596669241483);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_FALSE(std::signbit(x[1]));
  EXPECT_EQ(x[2], 0.774596669241483);
  EXPECT_EQ(w[0], 0.555555555555555);
  EXPECT_EQ(w[1], 0.88888888888889);
  EXPECT_EQ(w[2], 0.555555555555555);
}

TEST(GaussPoints, ACountOutsideTheTableStopsTheRun) {
  for (int n : {8, 0}) {
    tk::card_deck deck("");  // a stop closes the run log: fresh files for each
    double x[8], w[8];
    const std::string expected = (n == 8 ? " 8" : " 0") + std::string(" integrations points is not a valid number!");
    const auto stop = tk::catch_stop([&] { gaussq(n, x, w); });
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.message, expected);
    EXPECT_NE(stop.screen.find("ERROR: " + expected), std::string::npos) << stop.screen;
    EXPECT_NE(deck.run_log().find(" ERROR: " + expected), std::string::npos) << deck.run_log();
  }
}
