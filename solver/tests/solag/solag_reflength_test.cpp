// Reference lengths and refinement levels of SOLAG sets, of their elements
// and of their nodes: the three bottom edges that are measured, the levels
// rebuilt from the face neighbours (finer across a negative entry, whole
// stacks at one level, each set shifted to its own coarsest), and the
// nodal values.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/refinement18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

// The nodal refinement arrays as the coordinate input leaves them.
void reflen_nodal_arrays() {
  npo_db::reflengthcurrent = rvec(ctrl_db::npoin);
  npo_db::reflevel = ivec(ctrl_db::npoin);
}

// The split parent, its four children and the coarse neighbour 6 whose face
// 5 is the coarse side of the children's hanging nodes (entry -4), as the
// mesh-file tests lay them out; levels all 0, as a fresh set has them.
ele18_set& reflen_refined_patch(const std::string& name, int shift) {
  const auto n = [&](std::array<int, 8> a) {
    for (int& v : a) v += shift;
    return a;
  };
  return tk::solag_positioned_set(
      name, {{5, n({5, 6, 7, 8, 9, 10, 11, 12}), false, 1, 0, false, 0.0, {{3, 6, 5}}},
             {101, n({5, 13, 17, 16, 9, 18, 22, 21}), true, 1, 0, false, 0.0, {{3, 3, 5}, {4, 5, 2}}},
             {102, n({13, 6, 14, 17, 18, 10, 19, 22}), true, 1, 0, false, 0.0, {{5, 2, 3}, {4, 4, 2}, {3, 6, 5}}},
             {103, n({17, 14, 7, 15, 22, 19, 11, 20}), true, 1, 0, false, 0.0, {{2, 3, 4}, {5, 5, 3}, {3, 6, 5}}},
             {104, n({16, 17, 15, 8, 21, 22, 20, 12}), true, 1, 0, false, 0.0, {{2, 2, 4}, {3, 4, 5}}},
             {6, n({6, 1, 2, 7, 10, 3, 4, 11}), true, 1, 0, false, 0.0, {{5, -4, 3}}}});
}

std::vector<tk::point3> reflen_patch_points() {
  return {{4, 0, -.5}, {4, 2, -.5}, {4, 0, .5}, {4, 2, .5}, {0, 0, -.5}, {2, 0, -.5}, {2, 2, -.5}, {0, 2, -.5},
          {0, 0, .5},  {2, 0, .5},  {2, 2, .5}, {0, 2, .5}, {1, 0, -.5}, {2, 1, -.5}, {1, 2, -.5}, {0, 1, -.5},
          {1, 1, -.5}, {1, 0, .5},  {2, 1, .5}, {1, 2, .5}, {0, 1, .5},  {1, 1, .5}};
}

std::vector<int> reflen_levels(const ele18_set& s) {
  std::vector<int> l;
  for (int p = 1; p <= s.nelem; ++p) l.push_back(s.pelems(p).p->reflevel);
  return l;
}

class SolagRefLength : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

}  // namespace

// A unit square bottom face at height 0.2 measures 1; a face whose long edge
// runs from node 3 to node 4 (11 long) is measured by its three other edges
// (5 each). The set's largest length follows; the lengths are taken once.
TEST_F(SolagRefLength, ThreeBottomEdgesAreMeasuredOnce) {
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18},
                          {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, .2}, {1, 0, .2}, {1, 1, .2}, {0, 1, .2},
                           {0, 0, 0}, {5, 0, 0}, {8, 4, 0}, {-3, 4, 0}, {0, 0, 1}, {5, 0, 1}, {8, 4, 1}, {-3, 4, 1}});
  reflen_nodal_arrays();
  ele18_set& s = tk::solag_positioned_set("S", {{1, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, {9, 10, 11, 12, 13, 14, 15, 16}}});
  computeinverseconnectivity18(s);
  reflength18(s);
  EXPECT_EQ(s.pelems(1).p->reflength, 1.0);
  EXPECT_EQ(s.pelems(2).p->reflength, 5.0);
  EXPECT_EQ(s.maxelementlength, 5.0);
  EXPECT_TRUE(s.iscomputedreflength);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(npo_db::reflengthcurrent(n), n <= 8 ? 1.0 : 5.0) << n;

  // A second call keeps the element lengths and fills the nodes again.
  npo_db::coora(1, 2) = 10.0;
  npo_db::reflengthcurrent(3) = -1.0;
  reflength18(s);
  EXPECT_EQ(s.pelems(1).p->reflength, 1.0);
  EXPECT_EQ(npo_db::reflengthcurrent(3), 1.0);
}

// A node shared by an element at level 0 and one at level 1 gets level 0 and
// the larger length; nodes of no element of the set keep their values.
TEST_F(SolagRefLength, NodesTakeTheLargestLengthAndTheLowestLevel) {
  // Element 1: 2 x 2 x 1 at level 0; element 2: 1 x 1 x 1 beside it at
  // level 1, sharing the edge of nodes 2 and 6.
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                          {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1},
                           {3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}, {9, 9, 9}, {2, 1, 0}, {2, 1, 1}});
  reflen_nodal_arrays();
  npo_db::reflengthcurrent(13) = 7.0;
  npo_db::reflevel(13) = 3;
  ele18_set& s = tk::solag_positioned_set(
      "S", {{1, {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, 0}, {2, {2, 9, 10, 14, 6, 11, 12, 15}, true, 1, 1}});
  computeinverseconnectivity18(s);
  reflength18(s);
  reflevelonnodes18(s);
  EXPECT_EQ(s.pelems(1).p->reflength, 2.0);
  EXPECT_EQ(s.pelems(2).p->reflength, 1.0);
  const struct {
    int node;
    double length;
    int level;
  } expected[] = {{1, 2.0, 0}, {2, 2.0, 0}, {6, 2.0, 0}, {9, 1.0, 1}, {14, 1.0, 1}, {15, 1.0, 1}, {13, 7.0, 3}};
  for (const auto& e : expected) {
    EXPECT_EQ(npo_db::reflengthcurrent(e.node), e.length) << e.node;
    EXPECT_EQ(npo_db::reflevel(e.node), e.level) << e.node;
  }
}

// A fresh mesh without hanging nodes: every active element at level 0.
// Across a negative entry the finer elements end one level above the coarse
// one; each set is shifted by its own minimum; a second call changes
// nothing.
TEST_F(SolagRefLength, LevelsFromTheFaceNeighbours) {
  tk::solag_current_nodes([] {
    std::vector<int> l;
    for (int i = 1; i <= 44; ++i) l.push_back(i);
    return l;
  }(), [] {
    std::vector<tk::point3> x = reflen_patch_points();
    for (tk::point3 p : reflen_patch_points()) x.push_back({p[0], p[1] + 10.0, p[2]});
    return x;
  }());
  ele18_set& refined = reflen_refined_patch("REFINED", 0);
  ele18_set& fresh = reflen_refined_patch("FRESH", 22);
  // The fresh copy: the parent whole and active beside element 6, the
  // children not yet there.
  for (int p = 2; p <= 5; ++p) fresh.pelems(p).p->active = false;
  fresh.pelems(1).p->active = true;
  fresh.pelems(6).p->neighbors(1, 5) = 1;
  fresh.pelems(6).p->neighbors(2, 5) = 3;
  reflevel18(refined);
  reflevel18(fresh);
  // Inactive elements keep their level.
  EXPECT_EQ(reflen_levels(refined), (std::vector<int>{0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(reflen_levels(fresh), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(refined.iscomputedreflevel);

  refined.pelems(2).p->reflevel = 5;
  reflevel18(refined);
  EXPECT_EQ(reflen_levels(refined), (std::vector<int>{0, 5, 1, 1, 1, 0}));
}

// The first element reached is the finer one: the coarse stack beside it,
// six elements through the thickness (more than a short stack list holds),
// is found one level lower through its bottom element, and the whole stack
// takes that level.
TEST_F(SolagRefLength, AStackTakesTheLevelOfItsElementReached) {
  std::vector<int> labels;
  std::vector<tk::point3> x;
  for (int i = 1; i <= 4 * 8; ++i) {
    labels.push_back(i);
    x.push_back({double(i), 0.0, 0.0});  // the levels need no geometry
  }
  tk::solag_current_nodes(labels, x);
  // Position 1: the finer element F, its face 5 against face 3 of S1;
  // positions 2 .. 7: the stack S1 .. S6, S1's face 3 the coarse side
  // (entry -1).
  std::vector<tk::solag_elem> defs = {{1, {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, 0, false, 0.0, {{5, 2, 3}}}};
  for (int k = 1; k <= 6; ++k) {
    tk::solag_elem e{10 + k, {9, 10, 11, 12, 13, 14, 15, 16}};
    if (k == 1) e.neighbors.push_back({3, -1, 5});
    if (k > 1) e.neighbors.push_back({1, k, 6});
    if (k < 6) e.neighbors.push_back({6, k + 2, 1});
    defs.push_back(e);
  }
  ele18_set& s = tk::solag_positioned_set("S", defs);
  reflevel18(s);
  EXPECT_EQ(reflen_levels(s), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
}

// The debug mesh of the levels, with the level in the material column.
TEST_F(SolagRefLength, DebugMeshOfTheLevels) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                                                     {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ele18_set& s = tk::solag_positioned_set("S", {{7, {1, 2, 3, 4, 5, 6, 7, 8}}});
  mautorefinement::autorefinement.debugautorefinement = true;
  ctrl_db::istep = 800;
  reflevel18(s);
  std::filesystem::current_path(old);
  EXPECT_EQ(tk::slurp(deck.dir().file("refLevel18_800.msh")),
            " MESH \"refLevel\" dimension 3 ElemType hexahedra Nnode 8\n"
            " Coordinates\n"
            "         1   0.0000000E+00   0.0000000E+00   0.0000000E+00\n"
            "         2   0.1000000E+01   0.0000000E+00   0.0000000E+00\n"
            "         3   0.1000000E+01   0.1000000E+01   0.0000000E+00\n"
            "         4   0.0000000E+00   0.1000000E+01   0.0000000E+00\n"
            "         5   0.0000000E+00   0.0000000E+00   0.1000000E+01\n"
            "         6   0.1000000E+01   0.0000000E+00   0.1000000E+01\n"
            "         7   0.1000000E+01   0.1000000E+01   0.1000000E+01\n"
            "         8   0.0000000E+00   0.1000000E+01   0.1000000E+01\n"
            " End Coordinates\n"
            " Elements\n"
            "         7          1          2          3          4          5          6          7          8 0\n"
            " End Elements\n");
}

// The SOLAG dispatcher hands the three task words to every set: two sets,
// the refined patch and a second patch beside it, get their lengths, levels
// and nodal values each.
TEST_F(SolagRefLength, TaskWordsReachEverySet) {
  std::vector<int> labels;
  std::vector<tk::point3> x = reflen_patch_points();
  for (tk::point3 p : reflen_patch_points()) x.push_back({p[0], p[1] + 10.0, p[2]});
  for (int i = 1; i <= 44; ++i) labels.push_back(i);
  tk::solag_current_nodes(labels, x);
  reflen_nodal_arrays();
  ele18_set& a = reflen_refined_patch("A", 0);
  ele18_set& b = reflen_refined_patch("B", 22);
  esets_db::nelms(18) = 2;
  esets_db::elsets();
  for (ele18_set* s : {&a, &b}) computeinverseconnectivity18(*s);
  elemnt("AUTOREFINEMENT_ELEMENTS_REFLENGTH");
  elemnt("AUTOREFINEMENT_ELEMENTS_REFLEVEL");
  elemnt("AUTOREFINEMENT_NODES_REFLEVEL");
  for (ele18_set* s : {&a, &b}) {
    EXPECT_EQ(reflen_levels(*s), (std::vector<int>{0, 1, 1, 1, 1, 0})) << s->sname;
    EXPECT_EQ(s->maxelementlength, 2.0) << s->sname;
  }
  // Node 6 lies on element 102 (length 1, level 1) and on element 6 (2 x 2,
  // level 0); node 17, the centre of the children, on the children only.
  for (int shift : {0, 22}) {
    EXPECT_EQ(npo_db::reflengthcurrent(6 + shift), 2.0) << shift;
    EXPECT_EQ(npo_db::reflevel(6 + shift), 0) << shift;
    EXPECT_EQ(npo_db::reflengthcurrent(17 + shift), 1.0) << shift;
    EXPECT_EQ(npo_db::reflevel(17 + shift), 1) << shift;
  }
}
