// Boundary of a plane mesh as a chain of segments (surf03), on meshes whose
// boundaries were traced by hand.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "auxil/farray.h"
#include "auxil/surf03.h"
#include "mainp/surf_db.h"

using namespace vosk;

namespace {

imat mesh(int nnode, const std::vector<std::vector<int>>& elems) {
  imat l(nnode, int(elems.size()));
  for (int e = 0; e < int(elems.size()); ++e)
    for (int k = 0; k < nnode; ++k) l(k + 1, e + 1) = elems[e][k];
  return l;
}

std::vector<std::pair<int, int>> segments() {
  std::vector<std::pair<int, int>> s;
  for (const srf_seg* p = surf_db::surfa->head.get(); p; p = p->next.get()) {
    EXPECT_EQ(p->nodes(3), 0);
    EXPECT_EQ(p->nodes(4), 0);
    s.emplace_back(p->nodes(1), p->nodes(2));
  }
  return s;
}

using segs = std::vector<std::pair<int, int>>;

class PlaneBoundary : public ::testing::Test {
 protected:
  void SetUp() override { surf_db::reset(); }
  void TearDown() override { surf_db::reset(); }
};

}  // namespace

TEST_F(PlaneBoundary, OneQuadrilateral) {
  surf_db::surfa = surf_db::new_srf();
  surf03(mesh(4, {{1, 2, 3, 4}}), 4, 1);
  EXPECT_EQ(segments(), (segs{{2, 1}, {1, 4}, {4, 3}, {3, 2}}));
  EXPECT_EQ(surf_db::surfa->nelem, 4);
}

TEST_F(PlaneBoundary, ATriangleStoredAsAQuadrilateralSkipsItsCollapsedSide) {
  surf_db::surfa = surf_db::new_srf();
  surf03(mesh(4, {{1, 2, 3, 3}}), 4, 1);
  EXPECT_EQ(segments(), (segs{{2, 1}, {1, 3}, {3, 2}}));
  EXPECT_EQ(surf_db::surfa->nelem, 3);
}

TEST_F(PlaneBoundary, InnerSidesGoAndTheChainRunsClockwise) {
  // 2 x 2 quadrilaterals, counter-clockwise:   7 8 9
  //                                             4 5 6
  //                                             1 2 3
  surf_db::surfa = surf_db::new_srf();
  // An old segment list is replaced.
  surf_db::add_seg(surf_db::new_seg(), surf_db::surfa->head, surf_db::surfa->tail);
  surf03(mesh(4, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}), 4, 4);
  EXPECT_EQ(segments(), (segs{{2, 1}, {1, 4}, {4, 7}, {7, 8}, {8, 9}, {9, 6}, {6, 3}, {3, 2}}));
  EXPECT_EQ(surf_db::surfa->nelem, 8);
}

TEST_F(PlaneBoundary, TwoSeparateBoundariesFollowEachOther) {
  // Two triangles that share no side: the second chain starts with the first
  // side not yet used. No scratch surface yet: one is created.
  surf03(mesh(3, {{1, 2, 3}, {4, 5, 6}}), 3, 2);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(segments(), (segs{{2, 1}, {1, 3}, {3, 2}, {5, 4}, {4, 6}, {6, 5}}));
  EXPECT_EQ(surf_db::surfa->nelem, 6);
}

TEST_F(PlaneBoundary, AHoleGivesAnInnerChain) {
  // Four quadrilaterals around a square hole 5-6-7-8:
  //   4 . . 3
  //   . 8 7 .
  //   . 5 6 .
  //   1 . . 2
  surf_db::surfa = surf_db::new_srf();
  surf03(mesh(4, {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}), 4, 4);
  // Outer boundary clockwise from side 1-2, then the hole counter-clockwise.
  EXPECT_EQ(segments(), (segs{{2, 1}, {1, 4}, {4, 3}, {3, 2}, {5, 6}, {6, 7}, {7, 8}, {8, 5}}));
}
