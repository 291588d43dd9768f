// BSQ patch topology: free, interior and branching sides of the neighbour
// search, sets of many sides and many elements on one side, a repeated
// search, and the activation of the degrees of freedom.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "input/runend.h"
#include "lbst/lbst_patch_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

class BsqTopology : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  static void search(ele25_set& s) { nghb25(s.lside, s.nelem, s.nbs, s.head.get(), s.bhead, s.btail); }
  static std::array<int, 12> nodes(const ele25& e) {
    std::array<int, 12> n{};
    for (int i = 1; i <= 12; ++i) n[std::size_t(i - 1)] = e.lnods(i);
    return n;
  }
  static std::array<int, 4> sides(const ele25& e) { return {e.lside(1), e.lside(2), e.lside(3), e.lside(4)}; }
};

}  // namespace

TEST_F(BsqTopology, OneElementHasFourFreeSides) {
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  search(s);
  EXPECT_TRUE(s.lside);
  EXPECT_EQ(s.nbs, 0);
  EXPECT_EQ(s.bhead, nullptr);
  EXPECT_EQ(nodes(tk::bsq_at(s, 1)), (std::array<int, 12>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sides(tk::bsq_at(s, 1)), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(BsqTopology, TwoElementsSharingASide) {
  // The first element's side 2 (nodes 2, 3) is the second's side 4 (3, 2).
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
  search(s);
  const ele25& a = tk::bsq_at(s, 1);
  const ele25& b = tk::bsq_at(s, 2);
  EXPECT_EQ(sides(a), (std::array<int, 4>{0, 2, 0, 0}));
  EXPECT_EQ(sides(b), (std::array<int, 4>{0, 0, 0, 1}));
  // Across side 2: the second's own nodes 2 and 3 (5 next to 2, 6 next to 3).
  EXPECT_EQ(nodes(a), (std::array<int, 12>{1, 2, 3, 4, 0, 0, 5, 6, 0, 0, 0, 0}));
  // Across side 4: the first's own nodes 4 and 1 (4 next to 3, 1 next to 2).
  EXPECT_EQ(nodes(b), (std::array<int, 12>{2, 5, 6, 3, 0, 0, 0, 0, 0, 0, 4, 1}));
  EXPECT_EQ(s.nbs, 0);
}

TEST_F(BsqTopology, ThreeElementsOnASideMakeABranchingSide) {
  // Side 7-3 of three sheets: the first runs it 7 -> 3 (its side 1), the
  // second 3 -> 7 (side 2), the third 7 -> 3 (side 3); a lone element after.
  ele25_set& s = tk::bsq_set("A", {{1, {7, 3, 1, 2}}, {2, {4, 3, 7, 5}}, {3, {6, 8, 7, 3}}, {4, {9, 10, 11, 12}}});
  search(s);
  ASSERT_EQ(s.nbs, 1);
  ASSERT_NE(s.bhead, nullptr);
  EXPECT_EQ(s.btail, s.bhead.get());
  const sideb& b = *s.bhead;
  ASSERT_EQ(b.nn, 3);
  EXPECT_EQ(b.lnods(-1), 3);  // the lower node number first
  EXPECT_EQ(b.lnods(0), 7);
  // Slot nodes: the own nodes j+2, j+3 off the side, negated when the
  // element runs the side from the higher number (slots 1 and 3).
  const int slot[6] = {-1, -2, 5, 4, -6, -8};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.lnods(i), slot[i - 1]) << i;
  const int side_of[3] = {1, 2, 3};
  for (int m = 1; m <= 3; ++m) {
    const ele25& e = tk::bsq_at(s, m);
    const int j = side_of[m - 1];
    EXPECT_EQ(e.lside(j), -1) << m;
    EXPECT_EQ(e.lnods(fn(j)), -m) << m;
    EXPECT_EQ(e.lnods(fn(j) + 1), -m) << m;
    EXPECT_EQ(e.si(j).p, &b) << m;
    for (int k = 1; k <= 4; ++k) {
      if (k == j) continue;
      EXPECT_EQ(e.si(k).p, nullptr) << m << " " << k;
    }
  }
  EXPECT_EQ(sides(tk::bsq_at(s, 4)), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(BsqTopology, ManySidesAndManyElementsOnOneSide) {
  // Twelve unconnected elements: 48 free sides, more than 3 nelem + 1.
  std::vector<tk::bsq_elem> lone;
  for (int k = 0; k < 12; ++k) lone.push_back({k + 1, {4 * k + 1, 4 * k + 2, 4 * k + 3, 4 * k + 4}});
  ele25_set& a = tk::bsq_set("A", lone);
  search(a);
  EXPECT_EQ(a.nbs, 0);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(sides(tk::bsq_at(a, k)), (std::array<int, 4>{0, 0, 0, 0}));

  // Twenty elements on the side 1-2, each with two nodes of its own.
  std::vector<tk::bsq_elem> fan;
  for (int k = 0; k < 20; ++k) fan.push_back({k + 1, {1, 2, 3 + 2 * k, 4 + 2 * k}});
  ele25_set& b = tk::bsq_set("B", fan);
  search(b);
  ASSERT_EQ(b.nbs, 1);
  const sideb& r = *b.bhead;
  ASSERT_EQ(r.nn, 20);
  for (int m = 1; m <= 20; ++m) {
    EXPECT_EQ(r.lnods(2 * m - 1), 3 + 2 * (m - 1)) << m;
    EXPECT_EQ(r.lnods(2 * m), 4 + 2 * (m - 1)) << m;
    EXPECT_EQ(tk::bsq_at(b, m).lnods(5), -m) << m;
    EXPECT_EQ(tk::bsq_at(b, m).si(1).p, &r) << m;
  }
}

TEST_F(BsqTopology, ARepeatedSearchStartsFromFreeSides) {
  // Three sheets on side 1-2; then the third leaves the set: the side
  // becomes interior, and no element keeps the old branching codes.
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 1, 5, 6}}, {3, {1, 2, 7, 8}}});
  search(s);
  ASSERT_EQ(s.nbs, 1);
  ele25* anter = s.head->next.get();
  ele25* posic = nullptr;
  del_ele25e(s.head, s.tail, anter, posic);
  s.nelem = 2;
  updatepelems25(s);
  search(s);
  EXPECT_EQ(s.nbs, 0);
  EXPECT_EQ(s.bhead, nullptr);
  const ele25& a = tk::bsq_at(s, 1);
  const ele25& b = tk::bsq_at(s, 2);
  EXPECT_EQ(sides(a), (std::array<int, 4>{2, 0, 0, 0}));
  EXPECT_EQ(sides(b), (std::array<int, 4>{1, 0, 0, 0}));
  EXPECT_EQ(nodes(a), (std::array<int, 12>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(nodes(b), (std::array<int, 12>{2, 1, 5, 6, 3, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.si(1).p, nullptr);
  EXPECT_EQ(b.si(1).p, nullptr);
}

TEST_F(BsqTopology, ActivationTouchesOnlyOwnNodesWithTheFirstCodeOne) {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}});
  ctrl_db::ndofn = 3;
  npo_db::ifpre(1, 5) = -10000000;  // a fixed node keeps its codes
  npo_db::ifpre(2, 5) = 1;
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
  acvd25(s.head.get(), s.lside, s.nelem, npo_db::ifpre, s.nbs, s.bhead, s.btail);
  EXPECT_TRUE(s.lside);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    if (n == 5) {
      EXPECT_EQ(npo_db::ifpre(1, n), -10000000);
      EXPECT_EQ(npo_db::ifpre(2, n), 1);
      EXPECT_EQ(npo_db::ifpre(3, n), 1);
    } else {
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(npo_db::ifpre(d, n), n == 7 ? 1 : 0);
    }
  }
  // A second call searches nothing (lside) and activates again.
  tk::bsq_at(s, 1).lnods(7) = 99;
  npo_db::ifpre(1, 1) = 1;
  acvd25(s.head.get(), s.lside, s.nelem, npo_db::ifpre, s.nbs, s.bhead, s.btail);
  EXPECT_EQ(tk::bsq_at(s, 1).lnods(7), 99);
  EXPECT_EQ(npo_db::ifpre(1, 1), 0);
}
