// Whole runs of square LBST plates on meshes whose diagonals alternate cell
// by cell (testkit/plate_bending_runs.h): simply supported under a uniform
// pressure, closer on 16 cells than on 8, and the constant twisting moment
// of the plate held at three corners.
#include <gtest/gtest.h>

#include <cmath>

#include "testkit/plate_bending_runs.h"

namespace plates = vosk::testkit::plates;

TEST(LbstPlateBending, APlateOnAlternatingDiagonalsConvergesInBendingAndInTwist) {
  const double p8 = plates::ratio("LBST", 8, false), p16 = plates::ratio("LBST", 16, false);
  EXPECT_NEAR(p8, 1.0, 0.04);
  EXPECT_NEAR(p16, 1.0, 0.012);
  EXPECT_LT(std::abs(p16 - 1.0), std::abs(p8 - 1.0));
  EXPECT_NEAR(plates::ratio("LBST", 8, true), 1.0, 0.005);
}
