// QUADL relabelling and the queries about a named set: the boundary chain
// of one element, of two elements sharing a side and of two separate ones
// (traced by hand), the connectivity with and without the turn of an
// element whose side 1-2 is not longer than its diagonal 1-3, and UPDLON.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "quadl/ele17_db.h"
#include "quadl/elem17.h"
#include "quadl/quadl_fixture.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

using segs = std::vector<std::pair<int, int>>;
const ivec qu_nelms;

// Nodes 1-8: the unit squares (1 2 3 4) and (2 5 6 3) side by side, and
// (7 8 ...) further right; the set's element cards as given.
void qu_set(const std::string& elems) {
  (void)elems;
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {3, 0}, {4, 0}, {4, 1}, {3, 1}}, 2);
  tk::quadl_section(1, 1.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("Q", 0).stopped);
}

segs qu_boundary(etask task) {
  bool found = false;
  elem17(task, qu_nelms, "Q", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
  EXPECT_TRUE(found);
  segs s;
  for (const srf_seg* p = surf_db::surfa->head.get(); p; p = p->next.get()) s.emplace_back(p->nodes(1), p->nodes(2));
  EXPECT_EQ(surf_db::surfa->nelem, int(s.size()));
  return s;
}

}  // namespace

TEST(QuadlQueries, BoundaryChains) {
  struct row {
    std::string cards;
    etask task;
    segs want;
  };
  const std::vector<row> table = {
      {"1 1 1 2 3 4\n", etask::SURFAC, {{2, 1}, {1, 4}, {4, 3}, {3, 2}}},
      {"1 1 1 2 3 4\n2 1 2 5 6 3\n", etask::BOUNDA, {{2, 1}, {1, 4}, {4, 3}, {3, 6}, {6, 5}, {5, 2}}},
      {"1 1 1 2 3 4\n2 1 7 8 9 10\n", etask::SURFAC,
       {{2, 1}, {1, 4}, {4, 3}, {3, 2}, {8, 7}, {7, 10}, {10, 9}, {9, 8}}},
  };
  for (const row& r : table) {
    tk::card_deck deck("NREQS = 0\n" + r.cards + "END_ELEMENTS\n");
    qu_set(r.cards);
    EXPECT_EQ(qu_boundary(r.task), r.want) << r.cards;
  }
}

// The unit squares (L12 = 1 <= L13 = 2) turn by one node with reorder, in
// the set too; without flag1 or with reorder false nothing turns; a flat
// parallelogram whose diagonal 1-3 is shorter than its side 1-2 keeps its
// order.
TEST(QuadlQueries, ConnectivityAndItsReorder) {
  const std::string cards = "1 1 1 2 3 4\n2 1 8 9 10 7\n";
  for (const int mode : {0, 1, 2}) {  // no flag1, reorder false, reorder true
    tk::card_deck deck("NREQS = 0\n" + cards + "END_ELEMENTS\n");
    qu_set(cards);
    imat conn;
    imat* table = &conn;
    bool reorder = mode == 2, found = false;
    elem17(etask::SLNODS, qu_nelms, "Q", nullptr, nullptr, nullptr, nullptr, &table, mode == 0 ? nullptr : &reorder,
           &found, nullptr);
    ASSERT_TRUE(found);
    ASSERT_EQ(conn.size(2), 2);
    // element 2 (8 9 10 7): L12 = |(4,1) - (4,0)|^2 = 1, L13 = |(3,1) - (4,0)|^2 = 2
    const int want[2][2][4] = {{{1, 2, 3, 4}, {8, 9, 10, 7}}, {{2, 3, 4, 1}, {9, 10, 7, 8}}};
    for (int e = 0; e < 2; ++e)
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(conn(k + 1, e + 1), want[mode == 2][e][k]) << mode << " " << e << " " << k;
        EXPECT_EQ(tk::quadl_first().elems[std::size_t(e)].lnods[k], want[mode == 2][e][k]);
      }
  }
  // a flat parallelogram: L13 = 0.5 < L12 = 4 keeps its order
  tk::card_deck deck("NREQS = 0\n1 1 1 2 3 4\nEND_ELEMENTS\n");
  tk::quad4_nodes({{0, 0}, {2, 0}, {0.5, 0.5}, {-1.5, 0.5}}, 2);
  tk::quadl_section(1, 1.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("Q", 0).stopped);
  imat conn;
  slnods17(tk::quadl_first(), conn, 1, true);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(conn(k, 1), k);
}

// UPDLON: the nodes go through their old labels to the new internal
// numbers.
TEST(QuadlQueries, RelabellingAfterARenumbering) {
  tk::card_deck deck("NREQS = 0\n1 1 11 12 13 14\nEND_ELEMENTS\n");
  tk::quad4_nodes({11, 12, 13, 14}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2);
  tk::quadl_section(1, 1.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("Q", 0).stopped);
  // the old internal numbers 1..4 had the labels 11..14; a node labelled
  // 5 now comes first
  npo_db::oldlb = ivec(4);
  for (int n = 1; n <= 4; ++n) npo_db::oldlb(n) = 10 + n;
  ctrl_db::npoin = 5;
  npo_db::label = ivec(5);
  npo_db::label(1) = 5;
  for (int n = 2; n <= 5; ++n) npo_db::label(n) = 9 + n;
  bool f = false;
  elem17(etask::UPDLON, qu_nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &f, nullptr);
  const int want[4] = {2, 3, 4, 5};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tk::quadl_first().elems[0].lnods[k], want[k]);
}
