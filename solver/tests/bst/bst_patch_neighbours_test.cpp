// Patch neighbours of BST sets against tables worked out by hand: shared
// sides either way round, the orientation of each connected piece, a
// branching side, and side code 2 carried across a side.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bst/ele12_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

using i3 = std::array<int, 3>;
using i6 = std::array<int, 6>;

struct elem_in {
  i3 vertices;
  i3 codes = {1, 1, 1};
};
struct elem_out {
  i6 lnods;
  i3 lside;
  i3 ldv2sd = {1, 1, 1};
};

ele12_list make(const std::vector<elem_in>& in) {
  ele12_list list;
  int label = 0;
  for (const elem_in& e : in) {
    ele12 el = new_ele12();
    el.numel = ++label;
    for (int v = 1; v <= 3; ++v) {
      el.lnods(v) = e.vertices[v - 1];
      el.ldv2sd(v) = e.codes[v - 1];
    }
    add_ele12e(std::move(el), list);
  }
  return list;
}

struct mesh_case {
  std::string what;
  std::vector<elem_in> in;
  std::vector<elem_out> out;
};

}  // namespace

TEST(BstPatchNeighbours, MatchTheHandWorkedTables) {
  // Nodes of the square 1(0,0) 2(1,0) 3(1,1) 4(0,1); a second square 5..8
  // beside it; a side 1-2 shared by three triangles.
  const std::vector<mesh_case> cases = {
      {"one element", {{{1, 2, 3}}}, {{{1, 2, 3, 0, 0, 0}, {0, 0, 0}}}},
      {"consistent pair",
       {{{1, 2, 3}}, {{1, 3, 4}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 0, 2}}, {{1, 3, 4, 0, 0, 2}, {1, 0, 0}}}},
      // The later element is turned over: vertices 2-3, patch nodes 5-6,
      // neighbours 1-3 and side codes 1-3 exchanged.
      {"opposite pair",
       {{{1, 2, 3}}, {{1, 4, 3}, {0, 1, 1}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 0, 2}}, {{1, 3, 4, 0, 0, 2}, {1, 0, 0}, {1, 1, 0}}}},
      // Each piece keeps the orientation of its lowest element: 5-7-6 stays
      // clockwise and its partner is turned to match it.
      {"two pieces",
       {{{1, 2, 3}}, {{1, 4, 3}}, {{5, 7, 6}}, {{5, 7, 8}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 0, 2}},
        {{1, 3, 4, 0, 0, 2}, {1, 0, 0}},
        {{5, 7, 6, 0, 0, 8}, {4, 0, 0}},
        {{5, 8, 7, 0, 6, 0}, {0, 0, 3}}}},
      // First match: 1 links 2; 3 finds 1 first and takes it over; 2 still
      // points to 1.
      {"branching side",
       {{{1, 2, 3}}, {{2, 1, 4}}, {{2, 1, 5}}},
       {{{1, 2, 3, 0, 0, 5}, {3, 0, 0}}, {{2, 1, 4, 0, 0, 3}, {1, 0, 0}}, {{2, 1, 5, 0, 0, 3}, {1, 0, 0}}}},
      {"code 2 from the neighbour",
       {{{1, 2, 3}}, {{1, 3, 4}, {2, 1, 1}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 0, 2}, {1, 1, 2}}, {{1, 3, 4, 0, 0, 2}, {1, 0, 0}, {2, 1, 1}}}},
      {"code 2 to the neighbour",
       {{{1, 2, 3}, {1, 1, 2}}, {{1, 3, 4}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 0, 2}, {1, 1, 2}}, {{1, 3, 4, 0, 0, 2}, {1, 0, 0}, {2, 1, 1}}}},
  };
  for (const mesh_case& c : cases) {
    SCOPED_TRACE(c.what);
    ele12_list list = make(c.in);
    bool valid = false;
    nghb12(valid, int(list.size()), list);
    EXPECT_TRUE(valid);
    for (std::size_t k = 0; k < c.out.size(); ++k) {
      SCOPED_TRACE("element " + std::to_string(k + 1));
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(list[k].lnods(i), c.out[k].lnods[i - 1]) << "lnods " << i;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(list[k].lside(i), c.out[k].lside[i - 1]) << "lside " << i;
        EXPECT_EQ(list[k].ldv2sd(i), c.out[k].ldv2sd[i - 1]) << "ldv2sd " << i;
      }
    }
  }
}

TEST(BstPatchNeighbours, TheSideAccessorJoinsPatchNodeNeighbourAndCode) {
  ele12_list list = make({{{1, 2, 3}}, {{1, 3, 4}, {2, 1, 1}}});
  bool valid = false;
  nghb12(valid, 2, list);
  // Side 2 of element 1 faces vertex 2 (node 2) and runs 3 -> 1.
  const side_val s = std::as_const(list[0]).side(2);
  EXPECT_EQ(s.patch, 4);
  EXPECT_EQ(s.neighbour, 2);
  EXPECT_EQ(s.code, 2);
  const side_val t = std::as_const(list[1]).side(3);
  EXPECT_EQ(t.patch, 2);
  EXPECT_EQ(t.neighbour, 1);
}

TEST(BstPatchNeighbours, ValidPatchDataAreLeftAlone) {
  ele12_list list = make({{{1, 2, 3}}, {{1, 4, 3}}});
  bool valid = true;
  nghb12(valid, 2, list);
  EXPECT_EQ(list[1].lnods(2), 4);
  EXPECT_EQ(list[0].lnods(5), 0);
  EXPECT_EQ(list[0].lside(3), 0);
}

TEST(BstPatchNeighbours, AListShorterThanItsCountStops) {
  tk::card_deck deck("");
  ele12_list list = make({{{1, 2, 3}}});
  bool valid = false;
  const tk::stop_info s = tk::catch_stop([&] { nghb12(valid, 2, list); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "Internal error in subroutine 'nghb12'.");
}
