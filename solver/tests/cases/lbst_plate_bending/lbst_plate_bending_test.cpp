// Whole runs of square LBST plates (plate_bending.h) on meshes whose
// diagonals alternate cell by cell, against thin-plate theory: simply
// supported under a uniform pressure, closer on 16 cells than on 8; held at
// three corners and loaded at the fourth, a constant twisting moment.
#include "cases/plate_bending.h"

namespace {

double ratio(int n, bool twist) { return vosk::testkit::plate_ratio("LBST", n, false, twist); }

}  // namespace

TEST(LbstPlateBending, APlateOnAlternatingDiagonalsConvergesInBendingAndInTwist) {
  const double p8 = ratio(8, false), p16 = ratio(16, false);
  EXPECT_NEAR(p8, 1.0, 0.04);
  EXPECT_NEAR(p16, 1.0, 0.012);
  EXPECT_LT(std::abs(p16 - 1.0), std::abs(p8 - 1.0));
  EXPECT_NEAR(ratio(8, true), 1.0, 0.005);
}
