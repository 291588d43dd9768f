// Whole runs of square BST plates (plate_bending.h, an elastic SHELL1
// section) on 8 x 8 cells whose diagonals are drawn at random and whose
// inner nodes are moved, or whose diagonals alternate cell by cell: the
// corner-loaded plate in pure twist within 0.5 % of thin-plate theory, the
// simply supported one under pressure within 4 %. The averaged side
// gradients gave about a third (alternating) and a half (random) of the
// twist.
#include "cases/plate_bending.h"

namespace tk = vosk::testkit;

TEST(BstPlateBending, IrregularMeshesTwistAndBendAsThinPlateTheorySays) {
  EXPECT_NEAR(tk::plate_ratio("BST", 8, false, true), 1.0, 0.005);
  EXPECT_NEAR(tk::plate_ratio("BST", 8, true, true), 1.0, 0.005);
  EXPECT_NEAR(tk::plate_ratio("BST", 8, true, false), 1.0, 0.04);
}
