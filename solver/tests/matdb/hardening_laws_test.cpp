// The isotropic hardening laws: yield stress and slope of every law, the two
// readings of the Voce law, and the codes that leave the result untouched.
#include <gtest/gtest.h>

#include "matdb/isoha14.h"

using namespace vosk;

namespace {

struct law_case {
  int code;
  double eps, c0, c1, c2, c3;
  double yield, aprim;  // worked out independently
};

void expect_rel(double got, double want) { EXPECT_NEAR(got, want, 1e-13 * std::abs(want)) << want; }

}  // namespace

TEST(HardeningLaws, Isoha14GivesYieldAndSlopeOfEveryLaw) {
  const law_case cases[] = {
      {1, 0.1, 200, 9, 9, 9, 200, 0},
      {2, 0.1, 200, 1000, 9, 9, 300, 1000},
      {3, 0.1, 500, 0.01, 0.2, 9, 321.550020323046, 584.6364005873564},
      {4, 0.1, 200, 100, 10, 300, 273.2120558828558, 467.87944117144235},
      {4, 0.0, 200, 100, 10, 300, 200, 1100},  // slope c1 + (c3 - c0)*c2
      {5, 0.1, 200, 1000, 9, 9, 300, 1000},    // by points: the linear law here
      {6, 0.1, 500, 9, 0.25, 9, 281.1706626654672, 702.9266559607413},
      {6, 0.0, 500, 9, 0.25, 9, 1.5811388300841898, 3952847075.210474},  // finite at zero
      {7, 0.1, 100, 50, 10, 9, 131.6060279414279, 183.93972058572118},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    double yield = -1, aprim = -1;
    isoha14(k.code, yield, aprim, k.eps, k.c0, k.c1, k.c2, k.c3);
    expect_rel(yield, k.yield);
    expect_rel(aprim, k.aprim);
  }
}

TEST(HardeningLaws, IsohardGivesValueOrSlopeAsAsked) {
  const law_case cases[] = {
      {1, 0.1, 200, 9, 9, 0, 200, 0},
      {2, 0.1, 200, 1000, 9, 0, 300, 1000},
      {3, 0.1, 500, 0.01, 0.2, 0, 321.550020323046, 584.6364005873564},
      {6, 0.1, 500, 9, 0.25, 0, 281.1706626654672, 702.9266559607413},
      // Voce read the other way round: c1 the initial yield, c0 the increment
      {7, 0.1, 100, 50, 10, 0, 113.21205588285576, 367.87944117144235},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    double value = -1, slope = -1;
    isohard(k.code, 0, value, k.eps, k.c0, k.c1, k.c2);
    isohard(k.code, 1, slope, k.eps, k.c0, k.c1, k.c2);
    expect_rel(value, k.yield);
    expect_rel(slope, k.aprim);
  }
}

TEST(HardeningLaws, CodesWithoutALawLeaveTheOutputUntouched) {
  for (int code : {0, 8, -1}) {
    double yield = 7.5, aprim = -3.25;
    isoha14(code, yield, aprim, 0.1, 100, 50, 10, 5);
    EXPECT_EQ(yield, 7.5);
    EXPECT_EQ(aprim, -3.25);
  }
  for (int code : {4, 5, 0, 8}) {
    for (int rdn : {0, 1}) {
      double xsy = 7.5;
      isohard(code, rdn, xsy, 0.1, 100, 50, 10);
      EXPECT_EQ(xsy, 7.5) << code;
    }
  }
  for (int rdn : {2, -1}) {
    double xsy = 7.5;
    isohard(2, rdn, xsy, 0.1, 100, 50, 10);
    EXPECT_EQ(xsy, 7.5);
  }
}
