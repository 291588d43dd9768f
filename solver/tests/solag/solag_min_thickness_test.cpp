// The initial minimum thickness of SOLAG sets: one flat hexahedron, a
// sheet of two layers walked from either layer (and through the task words,
// with the neighbours found by the set), a set without active elements, a
// stack broken by an inactive element and a ring of elements that closes on
// itself (neighbours set by hand).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "solag/ele18_db.h"
#include "solag/initial18.h"
#include "solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr double largest = std::numeric_limits<double>::max();

// Boxes with nodes of their own (box k on the nodes 8 (k - 1) + 1 to 8 k),
// each given by its corner and its three edge lengths along x, y and z.
struct solag_stack {
  std::vector<tk::point3> pts;
  std::vector<tk::solag_elem> elems;
  void box(const tk::point3& o, double lx, double ly, double lz, std::vector<std::array<int, 3>> neighbours = {},
           bool active = true) {
    const auto x = tk::solag_box(o, {lx, 0, 0}, {0, ly, 0}, {0, 0, lz});
    const int first = int(pts.size());
    pts.insert(pts.end(), x.begin(), x.end());
    tk::solag_elem e{int(elems.size()) + 1, {}};
    for (int i = 0; i < 8; ++i) e.lnods[std::size_t(i)] = first + i + 1;
    e.active = active;
    e.neighbors = std::move(neighbours);
    elems.push_back(e);
  }
  ele18_set& set() {
    std::vector<int> labels;
    for (std::size_t k = 0; k < pts.size(); ++k) labels.push_back(int(k) + 1);
    tk::solag_current_nodes(labels, pts);
    return tk::solag_positioned_set("STACK", elems);
  }
};

}  // namespace

TEST(SolagMinThickness, OneFlatHexahedron) {
  tk::card_deck deck("");
  solag_stack s;
  s.box({0, 0, 0}, 10, 10, 1);
  EXPECT_DOUBLE_EQ(computeiniminthickness18(s.set()), 1.0);
}

TEST(SolagMinThickness, TwoLayersFromEitherLayer) {
  for (bool upper_first : {false, true}) {
    tk::card_deck deck("");
    solag_stack s;
    // Faces 6 (top) and 1 (bottom) of the two layers face each other.
    if (upper_first) {
      s.box({0, 0, 0.5}, 20, 20, 0.5, {{1, 2, 6}});
      s.box({0, 0, 0}, 20, 20, 0.5, {{6, 1, 1}});
    } else {
      s.box({0, 0, 0}, 20, 20, 0.5, {{6, 2, 1}});
      s.box({0, 0, 0.5}, 20, 20, 0.5, {{1, 1, 6}});
    }
    EXPECT_DOUBLE_EQ(computeiniminthickness18(s.set()), 1.0) << upper_first;
  }
}

TEST(SolagMinThickness, ASetWithoutActiveElements) {
  tk::card_deck deck("");
  solag_stack s;
  s.box({0, 0, 0}, 1, 1, 1, {}, false);
  EXPECT_EQ(computeiniminthickness18(s.set()), largest);
  ele18_set& empty = tk::solag_positioned_set("EMPTY", {});
  EXPECT_EQ(computeiniminthickness18(empty), largest);
}

TEST(SolagMinThickness, AStackBrokenByAnInactiveElementAddsNothing) {
  tk::card_deck deck("");
  solag_stack s;
  // Three layers of 1/3; the middle one is inactive, so no through-
  // thickness stack is complete and the in-plane width 20 is the least.
  s.box({0, 0, 0}, 20, 20, 1.0 / 3.0, {{6, 2, 1}});
  s.box({0, 0, 1.0 / 3.0}, 20, 20, 1.0 / 3.0, {{1, 1, 6}, {6, 3, 1}}, false);
  s.box({0, 0, 2.0 / 3.0}, 20, 20, 1.0 / 3.0, {{1, 2, 6}});
  EXPECT_DOUBLE_EQ(computeiniminthickness18(s.set()), 20.0);
}

TEST(SolagMinThickness, ARingThatClosesOnItselfOffersItsLength) {
  tk::card_deck deck("");
  solag_stack s;
  // Four elements 5 x 1 x 5, each linked across its faces 4 (y max) and 2
  // (y min) to the next one round the ring: the ring is 4 long along y,
  // less than the 5 of the other directions.
  for (int k = 1; k <= 4; ++k) s.box({0, double(k), 0}, 5, 1, 5, {{4, k % 4 + 1, 2}, {2, (k + 2) % 4 + 1, 4}});
  EXPECT_DOUBLE_EQ(computeiniminthickness18(s.set()), 4.0);
}

TEST(SolagMinThickness, TheTaskWordsMeasureATwoLayerStack) {
  tk::card_deck deck("");
  // Twelve nodes in three planes z = 0, 0.5, 1 of a 20 x 20 square.
  std::vector<tk::point3> pts;
  for (double z : {0.0, 0.5, 1.0})
    for (const auto& xy : {std::array<double, 2>{0, 0}, {20, 0}, {20, 20}, {0, 20}}) pts.push_back({xy[0], xy[1], z});
  tk::solag_current_nodes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, pts);
  ele18_set& s = tk::solag_hex_set("SHEET", {{1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 9, 10, 11, 12}});
  esets_db::nelms(18) = 1;
  esets_db::elsets();
  ctrl_db::initialminthickness = 5.0;
  elemnt("NEIGELE");
  elemnt("COMPUTE_INIMINTHICKNESS");
  elemnt("COMPUTE_GLOBAL_INITIALMINTHICKNESS");
  EXPECT_DOUBLE_EQ(s.initialminthickness, 1.0);
  EXPECT_TRUE(s.iscomputedinitialminthickness);
  EXPECT_DOUBLE_EQ(ctrl_db::initialminthickness, 1.0);
}
