// The logarithm of the point loops: within an ulp of the correctly rounded
// logarithm over the whole range of doubles (the library's logarithm, which
// glibc rounds correctly, is the reference), exact where the logarithm is,
// the same value in a loop over many points as for one point, and the
// values of the edge cases.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "auxil/lane_log.h"

using namespace vosk;

namespace {

// The distance of two finite doubles of one sign in units in the last place.
std::int64_t ulps(double a, double b) {
  const std::int64_t ia = std::bit_cast<std::int64_t>(a), ib = std::bit_cast<std::int64_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

// lane_log over an array (the loop takes several points at a time).
void logs(const std::vector<double>& x, std::vector<double>& y) {
  y.resize(x.size());
  const int n = int(x.size());
#pragma omp simd
  for (int i = 0; i < n; ++i) y[std::size_t(i)] = lane_log(x[std::size_t(i)]);
}

}  // namespace

TEST(LaneLog, WithinAnUlpOfTheRoundedLogarithm) {
  std::mt19937_64 g(7);
  std::vector<double> x;
  // Stretches of a sheet (near 1, where most of the logarithms are taken),
  // a wide band around 1, and doubles of every exponent, subnormals included.
  std::uniform_real_distribution<double> near(0.999, 1.001), band(0.25, 4.0);
  std::uniform_int_distribution<std::uint64_t> bits(1, 0x7fefffffffffffff);
  for (int k = 0; k < 100000; ++k) {
    x.push_back(near(g));
    x.push_back(band(g));
    x.push_back(std::bit_cast<double>(bits(g)));
  }
  std::vector<double> y;
  logs(x, y);
  for (std::size_t i = 0; i < x.size(); ++i) {
    ASSERT_LE(ulps(y[i], std::log(x[i])), 1) << x[i];
    ASSERT_EQ(y[i], lane_log(x[i])) << x[i];  // the value of one point alone
  }
}

TEST(LaneLog, EdgeCases) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> x = {1.0,  2.0,  0.5,  0.0,  -0.0, -1.0, inf, -inf, std::nan(""),
                                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max()};
  std::vector<double> y;
  logs(x, y);
  EXPECT_EQ(y[0], 0.0);
  EXPECT_EQ(y[1], 0.69314718055994530942);
  EXPECT_EQ(y[2], -0.69314718055994530942);
  EXPECT_EQ(y[3], -inf);
  EXPECT_EQ(y[4], -inf);
  EXPECT_TRUE(std::isnan(y[5]));
  EXPECT_EQ(y[6], inf);
  EXPECT_TRUE(std::isnan(y[7]));
  EXPECT_TRUE(std::isnan(y[8]));
  // -1074 ln 2, -1022 ln 2 and ln(2^1024 (1 - 2^-53)) = 709.782712893384.
  EXPECT_NEAR(y[9], -744.44007192138126, 1e-12);
  EXPECT_NEAR(y[10], -708.39641853226410, 1e-12);
  EXPECT_NEAR(y[11], 709.78271289338400, 1e-12);
}
