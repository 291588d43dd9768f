// The connectivity queries of QUAD4 sets through the dispatcher: the nodes
// of a set (NODSET), its connectivity handed out, optionally reordered
// (SLNODS), the sections it uses (SECDAT) and the relabelling after a node
// renumbering (UPDLON).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

void q_named(etask t, const std::string& name, ivec* ivect = nullptr, imat** lnod = nullptr, bool* flag1 = nullptr) {
  bool found = false;
  elemt3(t, esets_db::nelms, name, nullptr, nullptr, nullptr, ivect, lnod, flag1, &found);
  EXPECT_TRUE(found) << elemnt_word(t);
}

std::vector<int> q_nodset() {
  std::vector<int> out;
  for (int k = 1; k <= meshmo_db::numpo; ++k) out.push_back(meshmo_db::nodset(k));
  return out;
}

}  // namespace

// Two squares sharing a side, numbered so that element order and internal
// order differ: the shared nodes come once, the labels in ascending internal
// number. A set without elements gives an empty list.
TEST(Quad4Queries, NodeSetListsEachNodeOnceInInternalOrder) {
  tk::card_deck deck("");
  // node 7 belongs to no set
  tk::quad4_nodes({10, 20, 30, 40, 50, 60, 70}, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}, {9, 9}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  tk::quad4_set("S", {{5, 3, 4, 6}, {3, 1, 2, 4}});
  tk::quad4_set("E", {});
  meshmo_db::nodset = ivec(3);
  q_named(etask::NODSET, "S");
  EXPECT_EQ(q_nodset(), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  q_named(etask::NODSET, "E");
  EXPECT_EQ(meshmo_db::numpo, 0);
  EXPECT_EQ(meshmo_db::nodset.size(), 0);
}

// Reorder rotates an element whose side 1-4 is not shorter than its side
// 1-2 (a square, a tall rectangle) and keeps a wide one; the set keeps the
// result. The Gauss-point columns follow their points: each column sits at
// the same place before and after, and the requests follow them. The
// caller's array of the right shape is reused, one of another shape
// replaced.
TEST(Quad4Queries, ConnectivityReorderedByTheSideLengths) {
  tk::card_deck deck("");
  // square 1-2-3-4, wide 2 x 1 rectangle 5-6-7-8, tall 1 x 2 rectangle 9-12
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {3, 0}, {5, 0}, {5, 1}, {3, 1}, {7, 0}, {8, 0}, {8, 2}, {7, 2}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  ele03_set& s = tk::quad4_set("R", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
  // tag every column by its number, and note where each point lies
  const auto place = [&](int col) {
    const int e = (col - 1) / 4 + 1, g = (col - 1) % 4 + 1;
    std::array<double, 2> x{0.0, 0.0};
    for (int k = 1; k <= 4; ++k)
      for (int d = 1; d <= 2; ++d) x[std::size_t(d - 1)] += s.shape(k, g) * npo_db::coord(d, s.lnods(k, e));
    return x;
  };
  std::vector<std::array<double, 2>> before;
  for (int c = 1; c <= 12; ++c) {
    s.strsg(9, c) = c;
    before.push_back(place(c));
  }
  // requests of the rotated square's points 1 and 4 and of the kept
  // rectangle's point 2
  s.nreqs = 3;
  s.ngrqs = ivec(3);
  s.ngrqs(1) = 1;
  s.ngrqs(2) = 4;
  s.ngrqs(3) = 6;
  imat table(2, 2);
  imat* tp = &table;
  bool reorder = false;
  q_named(etask::SLNODS, "R", nullptr, &tp, &reorder);
  ASSERT_EQ(table.size(1), 4);
  ASSERT_EQ(table.size(2), 3);
  EXPECT_EQ(table(1, 1), 1);
  EXPECT_EQ(table(4, 3), 12);
  const int* storage = table.data();
  reorder = true;
  q_named(etask::SLNODS, "R", nullptr, &tp, &reorder);
  EXPECT_EQ(table.data(), storage);
  const std::vector<std::array<int, 4>> want = {{2, 3, 4, 1}, {5, 6, 7, 8}, {10, 11, 12, 9}};
  for (int e = 1; e <= 3; ++e)
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(table(k, e), want[std::size_t(e - 1)][std::size_t(k - 1)]) << e << " " << k;
      EXPECT_EQ(s.lnods(k, e), table(k, e));
    }
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.strsg(9, s.ngrqs(k)), (std::array<int, 3>{1, 4, 6})[k - 1]);
  for (int c = 1; c <= 12; ++c) {
    const int tag = int(s.strsg(9, c));
    const auto x = place(c);
    EXPECT_NEAR(x[0], before[std::size_t(tag - 1)][0], 1e-12) << c;
    EXPECT_NEAR(x[1], before[std::size_t(tag - 1)][1], 1e-12) << c;
  }
}

// A one-point element rotated by one node flips its hourglass mode
// (1, -1, 1, -1), so its accumulated hourglass displacements change sign.
TEST(Quad4Queries, ReorderFlipsTheHourglassDisplacementsOfAOnePointSet) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  tk::quad4_section(1, 1.0, 0.0, 1.0);
  ele03_set& s = tk::quad4_set("H", {{1, 2, 3, 4}}, {}, 1);
  s.strsg(12, 1) = 0.25;
  s.strsg(13, 1) = -0.5;
  imat table;
  imat* tp = &table;
  bool reorder = true;
  q_named(etask::SLNODS, "H", nullptr, &tp, &reorder);
  EXPECT_EQ(s.lnods(1, 1), 2);
  EXPECT_EQ(s.strsg(12, 1), -0.25);
  EXPECT_EQ(s.strsg(13, 1), 0.5);
}

// Sections by position, each once, in order of first appearance; a code
// with the +1000 mark lists its position; a list too short grows.
TEST(Quad4Queries, SectionsInOrderOfFirstAppearance) {
  tk::card_deck deck("");
  struct sec_case {
    std::vector<int> codes;
    std::vector<int> want;
  };
  const std::vector<sec_case> cases = {
      {{1, 2, 1, 2, 1}, {1, 2}},
      {{5, 5, 1005, 3, 1003, 5}, {5, 3}},
      {{1002, 7, 2}, {2, 7}},
  };
  std::vector<tk::point2> pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  tk::quad4_nodes(pts);
  int n = 0;
  for (const sec_case& c : cases) {
    const std::string name = "S" + std::to_string(++n);
    std::vector<std::array<int, 4>> elems(c.codes.size(), {1, 2, 3, 4});
    tk::quad4_set(name, elems, c.codes);
    ivec secs(100);
    secs.fill(-1);
    q_named(etask::SECDAT, name, &secs);
    for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(secs(int(k) + 1), c.want[k]) << name;
    EXPECT_EQ(secs(int(c.want.size()) + 1), -1) << name;
  }
  // 150 sections: the list of 100 grows to hold them
  std::vector<int> codes;
  for (int k = 1; k <= 150; ++k) codes.push_back(k);
  tk::quad4_set("BIG", std::vector<std::array<int, 4>>(150, {1, 2, 3, 4}), codes);
  ivec secs(100);
  secs.fill(-1);
  q_named(etask::SECDAT, "BIG", &secs);
  ASSERT_EQ(secs.size(), 150);
  for (int k = 1; k <= 150; ++k) EXPECT_EQ(secs(k), k);
}

// After a renumbering a set holding labels and one holding the old internal
// numbers get the same new internal numbers; a label that is no longer a
// node gives 0. The flag of stored labels is cleared, so a second UPDLON
// reads old numbers.
TEST(Quad4Queries, RelabellingFromLabelsAndFromOldNumbers) {
  tk::card_deck deck("");
  tk::quad4_nodes({10, 20, 30, 40, 50, 60}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  // before the renumbering internal k had label oldlb(k)
  npo_db::oldlb = ivec(7);
  const int old[7] = {60, 50, 40, 30, 20, 10, 99};
  for (int k = 1; k <= 7; ++k) npo_db::oldlb(k) = old[k - 1];
  ele03_set& a = tk::quad4_set("A", {{10, 20, 50, 40}, {20, 30, 60, 99}});
  a.origl = true;
  ele03_set& b = tk::quad4_set("B", {{6, 5, 2, 3}, {5, 4, 1, 7}});
  elemt3(etask::UPDLON, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const int want[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 0}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(a.lnods(k, e), want[e - 1][k - 1]) << e << " " << k;
      EXPECT_EQ(b.lnods(k, e), want[e - 1][k - 1]) << e << " " << k;
    }
  EXPECT_FALSE(a.origl);
  // a second renumbering that only swaps labels 10 and 20 in internal order
  for (int k = 1; k <= 6; ++k) npo_db::oldlb(k) = npo_db::label(k);
  npo_db::oldlb(1) = 20;
  npo_db::oldlb(2) = 10;
  elemt3(etask::UPDLON, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(a.lnods(1, 1), 2);
  EXPECT_EQ(a.lnods(2, 1), 1);
}
