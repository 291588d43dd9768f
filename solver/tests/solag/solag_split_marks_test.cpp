// Which elements of a SOLAG blank are split: the elements still able to be
// split, the split marks under the marked nodes of the blank surface
// through the whole thickness, and their spreading under the one-level
// rule, ending with a property test over random marks on a mesh with a
// refined patch.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag_blank_fixture.h"
#include "solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using tk::split_block;
using tk::split_marks;

// Elements laid out by position alone for the one-level rule, which reads
// only levels, marks and neighbour entries: (face, position, face) links,
// every element on the nodes of one hexahedron.
ele18_set& split_row(const std::vector<std::pair<int, bool>>& levels_split,
                     const std::vector<std::array<int, 3>>& links) {
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8}, std::vector<tk::point3>(8));
  std::vector<tk::solag_elem> defs;
  for (std::size_t k = 0; k < levels_split.size(); ++k)
    defs.push_back({int(k) + 1, {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, levels_split[k].first, levels_split[k].second});
  for (const auto& l : links) defs[std::size_t(l[0] - 1)].neighbors.push_back({l[1], l[2], 0});
  // The touching face is not read here; give it the opposite one.
  for (auto& d : defs)
    for (auto& n : d.neighbors) n[2] = int(opositefaces(n[0]));
  return tk::solag_positioned_set("ROW", defs);
}

class SolagSplitMarks : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

}  // namespace

// An element at the smallest length allowed, or at the largest level, can
// no longer be split; one just above, or just below, still can; inactive
// elements are left as they are.
TEST_F(SolagSplitMarks, ElementsAbleToBeSplit) {
  split_block b(5, 1, 1);
  ele18_set& s = *b.set;
  s.minelementlengthallowed = 0.5;
  s.maxrefinementlevel = 3;
  const struct {
    double length;
    int level;
    bool active;
    bool able;
  } rows[] = {{0.5, 0, true, false}, {0.5000001, 0, true, true}, {1.0, 3, true, false},
              {1.0, 2, true, true},  {0.1, 5, false, true}};
  for (int p = 1; p <= 5; ++p) {
    s.pelems(p).p->reflength = rows[p - 1].length;
    s.pelems(p).p->reflevel = std::int8_t(rows[p - 1].level);
    s.pelems(p).p->active = rows[p - 1].active;
  }
  markelementsabletosplit18(s);
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(s.pelems(p).p->isabletobesplit, rows[p - 1].able) << p;

  // The debug mesh: colour 1 for the elements that cannot be split.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  mautorefinement::autorefinement.debugautorefinement = true;
  ctrl_db::istep = 400;
  markelementsabletosplit18(s);
  std::filesystem::current_path(old);
  const auto l = tk::lines_of(deck.dir().file("elementsAbleToBeSplit_BLANK_istep_400.msh"));
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], " MESH \"elements_BLANK\" dimension 3 ElemType Hexahedra Nnode 8");
  std::vector<std::string> colours;
  for (const std::string& line : l)
    if (line.size() == 10 + 8 * 11 + 2 && line[0] == ' ' && line.substr(0, 7) == "       ") colours.push_back(line.substr(line.size() - 1));
  EXPECT_EQ(colours, (std::vector<std::string>{"1", "0", "1", "0"}));
}

// Under a marked top node of a blank three layers thick, every element
// around the line of nodes through the thickness is marked.
TEST_F(SolagSplitMarks, AMarkedNodeMarksTheWholeThickness) {
  split_block b(3, 1, 3);
  b.mark(1, 0, 0.5);
  EXPECT_TRUE(markelementstosplit18(*b.set));
  EXPECT_EQ(b.split(), (std::vector<int>{b.pos(0, 0, 0), b.pos(1, 0, 0), b.pos(0, 0, 1), b.pos(1, 0, 1),
                                         b.pos(0, 0, 2), b.pos(1, 0, 2)}));
  EXPECT_TRUE(b.blank->update);
}

// The target must be strictly shorter than the element; a marked node at
// level 0 marks the elements at level 0 whether they may be split or not,
// one at level 1 only the elements able to be split.
TEST_F(SolagSplitMarks, LengthsAndLevelsOfTheMarkedNode) {
  const struct {
    const char* what;
    double target;
    int nodelevel;
    std::vector<int> split;
  } cases[] = {
      {"a target equal to the length", 1.0, 0, {}},
      {"a shorter target at level 0: the level-0 elements", 0.999, 0, {1}},
      {"a shorter target at level 1: the elements able to be split", 0.999, 1, {2}},
  };
  for (const auto& c : cases) {
    split_block b(2, 1, 1);
    b.at(0, 0, 0).isabletobesplit = false;
    b.at(1, 0, 0).reflevel = 1;
    b.mark(1, 0, c.target, c.nodelevel);
    EXPECT_EQ(markelementstosplit18(*b.set), !c.split.empty()) << c.what;
    EXPECT_EQ(b.split(), c.split) << c.what;
    EXPECT_EQ(b.blank->update, !c.split.empty()) << c.what;
  }
}

// Without a marked node the answer is false, unless an active element
// carries a split mark from before; no blank surface of the set's name
// marks nothing.
TEST_F(SolagSplitMarks, AnswerWithoutMarkedNodes) {
  split_block b(2, 1, 1);
  b.blank->update = true;
  EXPECT_FALSE(markelementstosplit18(*b.set));
  EXPECT_FALSE(b.blank->update);
  b.at(1, 0, 0).split = true;
  b.at(1, 0, 0).active = false;
  EXPECT_FALSE(markelementstosplit18(*b.set));
  b.at(1, 0, 0).active = true;
  EXPECT_TRUE(markelementstosplit18(*b.set));
  EXPECT_TRUE(b.blank->update);

  b.mark(1, 0, 0.5);
  b.set->sname = "OTHER";
  b.blank->update = false;
  EXPECT_FALSE(markelementstosplit18(*b.set));
  EXPECT_EQ(b.split(), std::vector<int>{2});
}

// The one-level rule. 1: a split element at level 2 beside element 2 at
// level 1, whose stack partner 3 has a level-0 neighbour 6; element 2 has
// the level-0 neighbour 4, and 4 the level-0 neighbour 5. All but 5 are
// marked: 2 is coarser than 1, 3 is 2's stack, 4 and 6 are coarser than 2
// and 3, and 5 is no coarser than 4.
TEST_F(SolagSplitMarks, OneLevelRuleSpreadsThroughStacksAndCoarserNeighbours) {
  ele18_set& s = split_row({{2, true}, {1, false}, {1, false}, {0, false}, {0, false}, {0, false}},
                           {{1, 3, 2}, {2, 5, 1}, {2, 6, 3}, {2, 3, 4}, {3, 1, 2}, {3, 5, 6}, {4, 5, 2},
                            {4, 3, 5}, {5, 5, 4}, {6, 5, 3}});
  verifymeshregularity18(s, 800, 1);
  EXPECT_EQ(split_marks(s), (std::vector<int>{1, 2, 3, 4, 6}));
}

// A split element at level 0 beside elements at level 0 and 1, and a
// negative (finer) entry: nothing more is marked.
TEST_F(SolagSplitMarks, NoMarkBesideEqualOrFinerNeighbours) {
  ele18_set& s = split_row({{0, true}, {0, false}, {1, false}, {1, false}}, {{1, 3, 2}, {1, 5, 3}, {1, 2, -4},
                                                                             {2, 5, 1}, {3, 3, 1}});
  verifymeshregularity18(s, 800, 1);
  EXPECT_EQ(split_marks(s), std::vector<int>{1});
}

// The debug files of the one-level rule, the elements-to-split files under
// the pass's name.
TEST_F(SolagSplitMarks, OneLevelRuleDebugFiles) {
  ele18_set& s = split_row({{1, true}, {0, false}}, {{1, 3, 2}, {2, 5, 1}});
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  mautorefinement::autorefinement.debugautorefinement = true;
  verifymeshregularity18(s, 800, 2);
  std::filesystem::current_path(old);
  const auto l = tk::lines_of(deck.dir().file("allElemsToSplit_step800_iref2_ROW.msh"));
  EXPECT_TRUE(tk::has_line(l, "         2          1          2          3          4          5          6"
                              "          7          8 1"));
  EXPECT_TRUE(std::filesystem::exists(deck.dir().file("allElemsToSplit_step800_iref2_ROW.res")));
}

namespace {

// A blank of 4 x 4 coarse columns whose middle 2 x 2 columns are refined to
// level 1 and two of those children once more to level 2 (each leaf square
// at x0, y0 of size h, in units of the finest size), two layers thick. Face
// neighbours as the topology leaves them: a lateral face against a leaf of
// the same size or coarser holds that leaf; the coarse side of hanging nodes
// holds the last of the finer leaves against it, negated.
struct split_patch {
  struct leaf {
    int x0, y0, h, level;
  };
  std::vector<leaf> leaves;
  static constexpr int layers = 2;

  split_patch() {
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 4; ++a) {
        if (a >= 1 && a <= 2 && b >= 1 && b <= 2) {
          for (int cb = 0; cb < 2; ++cb)
            for (int ca = 0; ca < 2; ++ca) {
              const int x0 = 4 * a + 2 * ca, y0 = 4 * b + 2 * cb;
              // The child of column (1, 1) at its upper right, and that of
              // column (2, 2) at its lower left, split once more.
              if ((a == 1 && b == 1 && ca == 1 && cb == 1) || (a == 2 && b == 2 && ca == 0 && cb == 0)) {
                for (int g = 0; g < 4; ++g) leaves.push_back({x0 + g % 2, y0 + g / 2, 1, 2});
              } else {
                leaves.push_back({x0, y0, 2, 1});
              }
            }
        } else {
          leaves.push_back({4 * a, 4 * b, 4, 0});
        }
      }
  }
  int count() const { return int(leaves.size()); }
  int pos(int leafindex, int layer) const { return 1 + leafindex + layer * count(); }

  // The leaves against side f (2: y = y0, 3: x = x0 + h, 4: y = y0 + h,
  // 5: x = x0) of leaf l, in leaf order.
  std::vector<int> against(int l, int f) const {
    const leaf& L = leaves[std::size_t(l)];
    std::vector<int> v;
    for (int m = 0; m < count(); ++m) {
      const leaf& M = leaves[std::size_t(m)];
      bool touch = false;
      if (f == 3 || f == 5) {
        const bool line = f == 3 ? M.x0 == L.x0 + L.h : M.x0 + M.h == L.x0;
        touch = line && std::max(L.y0, M.y0) < std::min(L.y0 + L.h, M.y0 + M.h);
      } else {
        const bool line = f == 4 ? M.y0 == L.y0 + L.h : M.y0 + M.h == L.y0;
        touch = line && std::max(L.x0, M.x0) < std::min(L.x0 + L.h, M.x0 + M.h);
      }
      if (touch) v.push_back(m);
    }
    return v;
  }

  ele18_set& set() const {
    tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8}, std::vector<tk::point3>(8));
    std::vector<tk::solag_elem> defs;
    for (int c = 0; c < layers; ++c)
      for (int l = 0; l < count(); ++l) {
        tk::solag_elem e{pos(l, c), {1, 2, 3, 4, 5, 6, 7, 8}, true, 1, leaves[std::size_t(l)].level};
        if (c > 0) e.neighbors.push_back({1, pos(l, c - 1), 6});
        if (c + 1 < layers) e.neighbors.push_back({6, pos(l, c + 1), 1});
        for (int f = 2; f <= 5; ++f) {
          const std::vector<int> m = against(l, f);
          if (m.empty()) continue;
          const bool finer = leaves[std::size_t(m.back())].h < leaves[std::size_t(l)].h;
          e.neighbors.push_back({f, finer ? -pos(m.back(), c) : pos(m.back(), c), int(opositefaces(f))});
        }
        defs.push_back(e);
      }
    return tk::solag_positioned_set("PATCH", defs);
  }
};

}  // namespace

// Random marks on the refined patch (fixed seeds): after the one-level rule
// every marked stack is whole, the marks given stay, and splitting every
// marked element (one level more) leaves no two face neighbours more than
// one level apart.
TEST_F(SolagSplitMarks, OneLevelRuleHoldsAfterRandomMarks) {
  const split_patch patch;
  // The patch itself keeps the rule.
  for (int l = 0; l < patch.count(); ++l)
    for (int f = 2; f <= 5; ++f)
      for (int m : patch.against(l, f))
        ASSERT_LE(std::abs(patch.leaves[std::size_t(l)].level - patch.leaves[std::size_t(m)].level), 1);

  for (unsigned seed = 1; seed <= 40; ++seed) {
    testkit::reset_all();
    ele18_set& s = patch.set();
    std::mt19937 random(seed);
    std::vector<int> given;
    for (int p = 1; p <= s.nelem; ++p)
      if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
        s.pelems(p).p->split = true;
        given.push_back(p);
      }
    verifymeshregularity18(s, 1, 1);
    const auto after = [&](int p) { return s.pelems(p).p->reflevel + (s.pelems(p).p->split ? 1 : 0); };
    for (int p : given) EXPECT_TRUE(s.pelems(p).p->split) << seed;
    for (int p = 1; p <= s.nelem; ++p) {
      const ele18& e = *s.pelems(p).p;
      for (int f : {1, 6})
        if (e.neighbors(1, f) > 0) {
          EXPECT_EQ(s.pelems(e.neighbors(1, f)).p->split, e.split) << seed << " " << p;
        }
      for (int f = 2; f <= 5; ++f) {
        const int q = std::abs(e.neighbors(1, f));
        if (q > 0) {
          EXPECT_LE(std::abs(after(p) - after(q)), 1) << seed << " " << p << " face " << f;
        }
      }
    }
  }
}
