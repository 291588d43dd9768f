// The split of marked SOLAG hexahedra into four children: the children, the
// new nodes and their flags, the nodes shared with split neighbours, finer
// neighbours and the layers of a stack, and the face-neighbour table kept
// current through the passes, checked against the geometry of box meshes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"
#include "solag/refinement18.h"
#include "solag/split18.h"
#include "solag_fixture.h"
#include "solag_split_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

class SolagSplit : public tk::split_test {
 protected:
  static void mark(tk::split_mesh& m, std::initializer_list<int> positions) {
    for (int p : positions) m.at(p).split = true;
  }
  // The finer-neighbour search leaves its flags up and its lists empty.
  void expect_search_clear() const {
    for (int p = 1; p <= pass.able.size(); ++p) EXPECT_TRUE(pass.able(p)) << p;
    EXPECT_TRUE(pass.bag.empty() && pass.reable.empty());
  }
  // The new nodes whose given row holds 1.
  int flagged(int row) const {
    int n = 0;
    for (int k = 1; k <= pass.nnewnode; ++k) n += pass.newnodes(row, k);
    return n;
  }
};

}  // namespace

// One element without neighbours: four children holding its corners, ten
// new nodes in the order of the faces 2, 3, 4, 5 (bottom node first) and the
// two face centres, the eight mid-edge nodes on the border; labels follow
// 100010000 or the last label when that is larger.
TEST_F(SolagSplit, OneElementWithoutNeighbours) {
  for (const int label0 : {0, 100010012}) {
    SCOPED_TRACE(label0);
    tk::split_fresh();
    tk::split_mesh m;
    m.label0 = label0;
    m.box({0, 0, 0}, {2, 2, 1});
    ele18_set& s = m.build();
    s.minelementlengthallowed = 0.999;
    mark(m, {1});
    split(m);
    const int first = label0 == 0 ? 100010001 : 100010021;

    ASSERT_EQ(s.nelem, 5);
    EXPECT_EQ(ctrl_db::npoin, 18);
    EXPECT_EQ(pass.nsplitelem, 1);
    EXPECT_EQ(pass.nnewnode, 10);
    EXPECT_EQ(pass.nhangingnode, 0);
    EXPECT_EQ(flagged(7), 0);
    EXPECT_EQ(flagged(8), 8);
    // Rows 1 to 8 of each new node, worked out from the local numbering:
    // the edges 1-2, 5-6, 2-3, 6-7, 3-4, 7-8, 4-1, 8-5, then the faces 1 and
    // 6 with their corners in face order.
    const int rows[10][6] = {{1, 2, 0, 0, 0, 1}, {5, 6, 0, 0, 0, 1}, {2, 3, 0, 0, 0, 1}, {6, 7, 0, 0, 0, 1},
                             {3, 4, 0, 0, 0, 1}, {7, 8, 0, 0, 0, 1}, {4, 1, 0, 0, 0, 1}, {8, 5, 0, 0, 0, 1},
                             {1, 4, 3, 2, 0, 0}, {5, 6, 7, 8, 0, 0}};
    for (int n = 1; n <= 10; ++n) {
      EXPECT_EQ(pass.newnodes(1, n), 8 + n) << n;
      EXPECT_EQ(pass.newnodes(2, n), first + n - 1) << n;
      for (int r = 3; r <= 8; ++r) EXPECT_EQ(pass.newnodes(r, n), rows[n - 1][r - 3]) << n << " row " << r;
    }
    // Children by the local nodes 9 .. 18 = internal 9, 11, 13, 15 (bottom
    // mid-edge), 10, 12, 14, 16 (top), 17, 18 (centres).
    const std::array<int, 8> want[4] = {{1, 9, 17, 15, 5, 10, 18, 16},
                                         {9, 2, 11, 17, 10, 6, 12, 18},
                                         {17, 11, 3, 13, 18, 12, 7, 14},
                                         {15, 17, 13, 4, 16, 18, 14, 8}};
    const ele18& parent = m.at(1);
    EXPECT_FALSE(parent.active);
    EXPECT_TRUE(parent.split);
    for (int c = 1; c <= 4; ++c) {
      const ele18& e = m.at(1 + c);
      EXPECT_EQ(parent.children(c), 1 + c);
      EXPECT_EQ(e.numel, 1 + c);
      EXPECT_EQ(e.parent, 1);
      EXPECT_EQ(e.matno, 1);
      EXPECT_TRUE(e.active);
      EXPECT_FALSE(e.split);
      EXPECT_FALSE(e.gauss);
      EXPECT_EQ(e.reflevel, 1);
      EXPECT_EQ(e.reflength, 1.0);
      EXPECT_TRUE(e.isabletobesplit);  // 1.0 > 0.999
      for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.lnods(i), want[c - 1][std::size_t(i - 1)]) << c << " " << i;
    }
    // The list holds the children after the parent, in order.
    const auto list = tk::solag_elements(s);
    ASSERT_EQ(list.size(), 5u);
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(list[std::size_t(p - 1)], s.pelems(p).p);
    // Siblings: (child, face, sibling, sibling's face).
    const int sib[8][4] = {{1, 3, 2, 5}, {1, 4, 4, 2}, {2, 4, 3, 2}, {2, 5, 1, 3},
                           {3, 2, 2, 4}, {3, 5, 4, 3}, {4, 2, 1, 4}, {4, 3, 3, 5}};
    for (const auto& r : sib) {
      EXPECT_EQ(m.at(1 + r[0]).neighbors(1, r[1]), 1 + r[2]) << r[0] << " " << r[1];
      EXPECT_EQ(m.at(1 + r[0]).neighbors(2, r[1]), r[3]) << r[0] << " " << r[1];
    }
    tk::split_check_all(m);
  }
  // Half the length not above the smallest allowed: the children cannot be
  // split again.
  tk::split_fresh();
  tk::split_mesh m;
  m.box({0, 0, 0}, {2, 2, 1});
  m.build().minelementlengthallowed = 1.0;
  mark(m, {1});
  split(m);
  for (int c = 2; c <= 5; ++c) EXPECT_FALSE(m.at(c).isabletobesplit);
}

// A marked element beside an unmarked one across its face 2: the two nodes
// of that face hang on the neighbour's edges; the children on the face name
// the neighbour, which still names the parent. A later pass that splits the
// neighbour takes both nodes and frees them.
TEST_F(SolagSplit, BesideAnUnsplitNeighbour) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.box({0, -1, 0}, {1, 0, 1});  // across face 2 of element 1, touching it with its face 4
  m.build();
  ASSERT_EQ(m.at(1).neighbors(1, 2), 2);
  ASSERT_EQ(m.at(1).neighbors(2, 2), 4);
  mark(m, {1});
  split(m);
  EXPECT_EQ(pass.nnewnode, 10);
  EXPECT_EQ(pass.nhangingnode, 2);
  EXPECT_EQ(pass.newnodes(7, 1), 1);  // face 2, bottom and top
  EXPECT_EQ(pass.newnodes(7, 2), 1);
  EXPECT_EQ(flagged(8), 6);
  const int n1 = pass.newnodes(1, 1), n2 = pass.newnodes(1, 2);
  for (int c : {1, 2}) {
    EXPECT_EQ(m.at(2 + c).neighbors(1, 2), 2) << c;
    EXPECT_EQ(m.at(2 + c).neighbors(2, 2), 4) << c;
  }
  EXPECT_EQ(m.at(2).neighbors(1, 4), 1);
  tk::split_check_all(m);

  mark(m, {2});
  split(m, 2);
  EXPECT_EQ(pass.nnewnode, 8);
  EXPECT_TRUE(pass.unhang(n1));
  EXPECT_TRUE(pass.unhang(n2));
  EXPECT_EQ(pass.nhangingnode, 0);
  // The neighbour's children 3 and 4 lie on its face 4 against children 2
  // and 1 of the first element.
  const ele18& b = m.at(2);
  EXPECT_EQ(m.at(b.children(3)).neighbors(1, 4), m.at(1).children(2));
  EXPECT_EQ(m.at(b.children(4)).neighbors(1, 4), m.at(1).children(1));
  EXPECT_EQ(m.at(m.at(1).children(1)).neighbors(1, 2), b.children(4));
  EXPECT_TRUE(m.hanging.empty());
  tk::split_check_all(m);
}

// Two marked neighbours of one level share exactly the two new nodes of
// their face, made by the first and taken by the second.
TEST_F(SolagSplit, TwoNeighboursShareTheirFaceNodes) {
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  m.box({1, 0, 0}, {2, 1, 1});
  m.build();
  mark(m, {1, 2});
  split(m);
  EXPECT_EQ(pass.nnewnode, 18);
  EXPECT_EQ(pass.nhangingnode, 2);  // made hanging by the first, freed by the second
  int freed = 0;
  for (int n = 1; n <= pass.unhang.size(); ++n) freed += pass.unhang(n);
  EXPECT_EQ(freed, 2);
  EXPECT_TRUE(m.hanging.empty());
  tk::split_check_all(m);
}

// A stack of three marked layers makes five nodes at each of its four
// layer faces, whichever layer the positions list first; the children of
// one corner are stacked and name each other across faces 6 and 1.
TEST_F(SolagSplit, StacksShareTheirLayerNodes) {
  const struct {
    int layers;
    std::vector<int> order;  // layer (from the bottom, 0) at each position
  } cases[] = {{3, {0, 1, 2}}, {3, {1, 0, 2}}, {3, {2, 1, 0}}, {3, {1, 2, 0}}, {7, {3, 0, 6, 1, 5, 2, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order[0]);
    tk::split_fresh();
    tk::split_mesh m;
    for (int layer : c.order) m.box({0, 0, double(layer)}, {1, 1, double(layer + 1)});
    m.build();
    for (int p = 1; p <= c.layers; ++p) m.at(p).split = true;
    split(m);
    EXPECT_EQ(pass.nsplitelem, c.layers);
    EXPECT_EQ(pass.nnewnode, 5 * (c.layers + 1));
    std::map<double, int> per_level;
    for (int n = 1; n <= pass.nnewnode; ++n) ++per_level[m.xn(pass.newnodes(1, n))[2]];
    for (const auto& [z, count] : per_level) EXPECT_EQ(count, 5) << z;
    EXPECT_EQ(per_level.size(), std::size_t(c.layers + 1));
    for (int p = 1; p <= c.layers; ++p) {
      const ele18& e = m.at(p);
      if (e.neighbors(1, 6) == 0) continue;
      const ele18& up = m.at(e.neighbors(1, 6));
      for (int k = 1; k <= 4; ++k) {
        const ele18& lo = m.at(e.children(k));
        EXPECT_EQ(lo.neighbors(1, 6), up.children(k));
        EXPECT_EQ(lo.neighbors(2, 6), 1);
        EXPECT_EQ(m.at(up.children(k)).neighbors(1, 1), e.children(k));
        EXPECT_EQ(m.at(up.children(k)).neighbors(2, 1), 6);
      }
    }
    tk::split_check_all(m);
  }
}

// A coarse element split beside a face that carries finer elements (a
// negative entry naming either of them): each child on that face names the
// finer element at its corner, which names it back; the face's nodes are
// taken from the finer elements and stop hanging.
TEST_F(SolagSplit, CoarseBesideFinerElements) {
  for (const int named : {0, 1}) {
    SCOPED_TRACE(named);
    tk::split_fresh();
    tk::split_mesh m;
    m.box({0, 0, 0}, {1, 1, 1});
    const int f1 = m.box({1, 0, 0}, {1.5, 0.5, 1}, 1);
    const int f2 = m.box({1, 0.5, 0}, {1.5, 1, 1}, 1);
    m.box({1.5, 0, 0}, {2, 0.5, 1}, 1);
    m.box({1.5, 0.5, 0}, {2, 1, 1}, 1);
    m.hang({{{1, 0.5, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 0.5, 1}, {1, 0, 1}, {1, 1, 1}}});
    const int h1 = m.node({1, 0.5, 0}), h2 = m.node({1, 0.5, 1});
    ele18_set& s = m.build();
    ASSERT_LT(m.at(1).neighbors(1, 3), 0);
    m.at(1).neighbors(1, 3) = -(named == 0 ? f1 : f2);
    mark(m, {1});
    split(m);
    EXPECT_EQ(pass.nnewnode, 8);
    EXPECT_TRUE(pass.unhang(h1));
    EXPECT_TRUE(pass.unhang(h2));
    // Children 2 and 3 hold corners 2 (y = 0) and 3 (y = 1) of face 3.
    const ele18& parent = m.at(1);
    EXPECT_EQ(m.at(parent.children(2)).neighbors(1, 3), f1);
    EXPECT_EQ(m.at(parent.children(3)).neighbors(1, 3), f2);
    EXPECT_EQ(m.at(f1).neighbors(1, 5), parent.children(2));
    EXPECT_EQ(m.at(f2).neighbors(1, 5), parent.children(3));
    EXPECT_EQ(m.at(f1).neighbors(2, 5), 3);
    expect_search_clear();
    EXPECT_EQ(s.nelem, 9);
    tk::split_check_all(m);
  }
}

// The search for the finer element at a child's corner follows lateral
// entries as far as it must: here the two finer elements on the face are
// not linked to each other, nor are the two rows of the finer strip except
// at its far end, so the search passes every element of the strip.
TEST_F(SolagSplit, LongFinerNeighbourSearch) {
  constexpr int columns = 20;
  tk::split_mesh m;
  m.box({0, 0, 0}, {1, 1, 1});
  std::vector<int> lower, upper;  // the strip's rows at y < 0.5 and y > 0.5
  for (int i = 0; i < columns; ++i) {
    const double x0 = 1 + 0.5 * i;
    lower.push_back(m.box({x0, 0, 0}, {x0 + 0.5, 0.5, 1}, 1));
    upper.push_back(m.box({x0, 0.5, 0}, {x0 + 0.5, 1, 1}, 1));
  }
  m.hang({{{1, 0.5, 0}, {1, 0, 0}, {1, 1, 0}}, {{1, 0.5, 1}, {1, 0, 1}, {1, 1, 1}}});
  m.build();
  for (int i = 0; i + 1 < columns; ++i) {
    ele18& lo = m.at(lower[std::size_t(i)]);
    ele18& up = m.at(upper[std::size_t(i)]);
    ASSERT_EQ(lo.neighbors(1, 4), upper[std::size_t(i)]);
    lo.neighbors(1, 4) = lo.neighbors(2, 4) = 0;
    up.neighbors(1, 2) = up.neighbors(2, 2) = 0;
  }
  m.at(1).neighbors(1, 3) = -lower[0];  // the element at corner 2; child 3 must search
  mark(m, {1});
  split(m);
  const ele18& parent = m.at(1);
  EXPECT_EQ(m.at(parent.children(3)).neighbors(1, 3), upper[0]);
  EXPECT_EQ(m.at(parent.children(3)).neighbors(2, 3), 5);
  EXPECT_EQ(m.at(upper[0]).neighbors(1, 5), parent.children(3));
  EXPECT_EQ(m.at(parent.children(2)).neighbors(1, 3), lower[0]);
  expect_search_clear();
  tk::split_check_boxes(m);
}

// Finer elements below or above, or a finer lateral element already split,
// are reported on standard output and in the run log, and the pass goes on:
// the nodes are made, a child's entry across such a bottom or top face
// stays 0, and the nodes of a split finer element are still taken.
TEST_F(SolagSplit, ReportsAndGoesOn) {
  tk::split_mesh m;
  m.box({0, 0, 1}, {1, 1, 2});
  m.box({0, 0, 0}, {1, 1, 1});
  m.build();
  m.at(1).neighbors(1, 1) = -2;  // as if finer elements lay below
  mark(m, {1});
  split(m);
  EXPECT_EQ(pass.nnewnode, 10);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(m.at(m.at(1).children(c)).neighbors(1, 1), 0);
  const std::string log = deck.run_log();
  const auto count = [&](const std::string& line) {
    int n = 0;
    for (std::size_t at = log.find(line + "\n"); at != std::string::npos; at = log.find(line + "\n", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("this is not accepted 2"), 4);  // the bottom node of each lateral face
  EXPECT_EQ(count("this is not accepted 3"), 1);
  EXPECT_EQ(count("this is not accepted 4"), 4);

  // A finer lateral element that is no longer active.
  tk::split_fresh();
  tk::split_mesh f;
  f.box({0, 0, 0}, {1, 1, 1});
  const int fine = f.box({1, 0, 0}, {1.5, 0.5, 1}, 1);
  f.box({1, 0.5, 0}, {1.5, 1, 1}, 1);
  f.build();
  f.at(1).neighbors(1, 3) = -fine;
  f.at(1).neighbors(2, 3) = 5;
  f.at(fine).active = false;
  mark(f, {1});
  split(f);
  EXPECT_NE(deck.run_log().find("this is not accepted 1\n"), std::string::npos);
  EXPECT_EQ(pass.nnewnode, 8);
  EXPECT_EQ(f.at(f.at(1).children(2)).lnods(3), f.node({1, 0.5, 0}));
  EXPECT_EQ(f.at(f.at(1).children(2)).lnods(7), f.node({1, 0.5, 1}));
}

// A neighbour table the fixed tables cannot follow stops the pass with the
// element and the face named instead of giving children wrong nodes: a
// finer entry naming an element of the same size, a layer numbered turned
// in the plane, a lateral neighbour turned upside down.
TEST(SolagSplitStops, TablesThatCannotBeFollowed) {
  const struct {
    const char* what;
    std::string message;
  } cases[] = {
      {"finer", "SPLITELEMENTS18: THE FINER NEIGHBOUR ACROSS FACE 3 OF ELEMENT 1 OF SET SHEET SHOWS NO NODE ON THE "
                "MIDDLE OF THE SHARED EDGE"},
      {"layer", "SPLITELEMENTS18: ELEMENT 2 OF SET SHEET AND ITS NEIGHBOUR 1 ACROSS FACE 1 ARE NOT NUMBERED ALIKE"},
      {"upside", "SPLITELEMENTS18: ELEMENT 2 OF SET SHEET AND ITS NEIGHBOUR 1 ACROSS FACE 2 ARE NOT NUMBERED ALIKE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tk::card_deck deck("");
    tk::split_mesh m;
    const std::string what = c.what;
    m.box({0, 0, 0}, {1, 1, 1});
    if (what == "layer") {
      m.box({0, 0, 1}, {1, 1, 2});
      // The upper layer numbered from another corner of its bottom face.
      tk::solag_elem_turn(m.defs[1], {2, 3, 4, 1, 6, 7, 8, 5});
    } else {
      m.box({1, 0, 0}, {2, 1, 1});
      // The neighbour with its bottom on top.
      if (what == "upside") tk::solag_elem_turn(m.defs[1], {5, 8, 7, 6, 1, 4, 3, 2});
    }
    m.build();
    m.at(1).split = true;
    if (what == "finer")
      m.at(1).neighbors(1, 3) = -2;
    else
      m.at(2).split = true;
    split18_pass pass;
    const tk::stop_info st = tk::catch_stop([&] { splitpass18(*m.set, 7, 1, pass); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, c.message);
    EXPECT_NE(deck.run_log().find(c.message), std::string::npos);
  }
}

// Random marks on a two-layer sheet, made whole and regular by the
// one-level rule, split in three passes: after every pass the mesh and its
// neighbour table hang together.
TEST_F(SolagSplit, PassesOnRandomMarks) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    tk::split_fresh();
    tk::split_mesh m;
    constexpr int n = 4;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m.box({double(i), double(j), double(k)}, {i + 1.0, j + 1.0, k + 1.0});
    m.build();
    std::mt19937 rng(seed);
    for (int irefine = 1; irefine <= 3; ++irefine) {
      std::vector<int> active;
      for (int p = 1; p <= m.set->nelem; ++p)
        if (m.at(p).active) active.push_back(p);
      for (int k = 0; k < 2; ++k) m.at(active[rng() % active.size()]).split = true;
      verifymeshregularity18(*m.set, 7, irefine);
      split(m, irefine);
      SCOPED_TRACE(irefine);
      tk::split_check_all(m);
      if (HasFailure()) return;
    }
  }
}
