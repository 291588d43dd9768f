// Whole runs of square RBST plates on a mesh of random diagonals with the
// inner nodes moved by up to a fifth of a cell (testkit/plate_bending_runs.h):
// the constant twisting moment of the plate held at three corners, exact
// (the sides' angles alone gave 0.57 of it on 16 cells), and the simply
// supported plate under a uniform pressure within 3 % on 8 cells.
#include <gtest/gtest.h>

#include "testkit/plate_bending_runs.h"

namespace plates = vosk::testkit::plates;

TEST(RbstPlateBending, AnIrregularPlateTakesAConstantTwistExactlyAndConvergesUnderPressure) {
  EXPECT_NEAR(plates::ratio("RBST", 8, true, plates::pattern::random), 1.0, 0.005);
  EXPECT_NEAR(plates::ratio("RBST", 8, false, plates::pattern::random), 1.0, 0.03);
}
