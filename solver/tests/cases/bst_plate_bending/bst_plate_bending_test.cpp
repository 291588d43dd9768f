// Whole runs of square BST plates (testkit/plate_bending_runs.h, an elastic
// SHELL1 section) on 8 x 8 cells whose diagonals are drawn at random and whose
// inner nodes are moved, or whose diagonals alternate cell by cell: the
// corner-loaded plate in pure twist within 0.5 % of thin-plate theory, the
// simply supported one under pressure within 4 %. The averaged side
// gradients gave about a third (alternating) and a half (random) of the
// twist.
#include <gtest/gtest.h>

#include "testkit/plate_bending_runs.h"

namespace plates = vosk::testkit::plates;

TEST(BstPlateBending, IrregularMeshesTwistAndBendAsThinPlateTheorySays) {
  EXPECT_NEAR(plates::ratio("BST", 8, true, plates::pattern::alternating), 1.0, 0.005);
  EXPECT_NEAR(plates::ratio("BST", 8, true, plates::pattern::random), 1.0, 0.005);
  EXPECT_NEAR(plates::ratio("BST", 8, false, plates::pattern::random), 1.0, 0.04);
}

// The quadratic approach (QUAD): its natural-coordinate quadratic gave 0.39
// of the twist on the alternating mesh and 0.55 on the random one.
TEST(BstPlateBending, QuadraticApproachTwistsAsThinPlateTheorySays) {
  EXPECT_NEAR(plates::ratio("BSTQ", 8, true, plates::pattern::alternating), 1.0, 0.01);
  EXPECT_NEAR(plates::ratio("BSTQ", 8, true, plates::pattern::random), 1.0, 0.01);
}
