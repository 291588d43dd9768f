// Whole runs of square NBST plates on a mesh of random diagonals with the
// inner nodes moved by up to a fifth of a cell, and on one of alternating
// diagonals (testkit/plate_bending_runs.h): the constant twisting moment
// of the plate held at three corners, exact on either (the sides' rotations
// alone gave 0.45 of it on the alternating mesh), and the simply supported
// plate under a uniform pressure within 3 % on 8 cells.
#include <gtest/gtest.h>

#include "testkit/plate_bending_runs.h"

namespace plates = vosk::testkit::plates;

TEST(NbstPlateBending, AnIrregularPlateTakesAConstantTwistExactlyAndConvergesUnderPressure) {
  EXPECT_NEAR(plates::ratio("NBST", 8, true, plates::pattern::random), 1.0, 0.005);
  EXPECT_NEAR(plates::ratio("NBST", 8, true, plates::pattern::alternating), 1.0, 0.005);
  EXPECT_NEAR(plates::ratio("NBST", 8, false, plates::pattern::random), 1.0, 0.03);
}
