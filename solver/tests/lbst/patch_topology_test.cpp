// Patch topology of LBST sets against tables worked out by hand: neighbours
// and opposite nodes, the side-division code carried across a side, the
// orientation repair with its messages, pieces, branched sides, and the
// activation of the degrees of freedom on every call.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lbst/elem14.h"
#include "lbst_patch_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

using i3 = std::array<int, 3>;
using i6 = std::array<int, 6>;

struct elem_out {
  i6 lnods;
  i3 lside;
  i3 ldv2sd = {1, 1, 1};
};

// Square 1(0,0) 2(1,0) 3(1,1) 4(0,1); a second square 5..8 beside it; a
// node 9 above the diagonal 1-3 and a node 10 below it for branched sides.
const std::vector<std::array<double, 3>> lbst_points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0},
                                                        {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {0.5, 0.5, 1},
                                                        {0.5, 0.5, -1}};

void lbst_run(etask task) {
  ivec nelms(28);
  elem14(task, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
}

std::string lbst_listing_text(tk::card_deck& deck) {
  std::string s;
  for (const std::string& l : deck.listing()) s += l + "\n";
  return s;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(LbstPatchTopology, MatchesTheHandWorkedTables) {
  struct mesh_case {
    std::string what;
    std::vector<tk::lbst_elem> in;
    std::vector<elem_out> out;
    std::string listing;  // lines the pass writes to the listing
  };
  const std::string warning = "  WARNING, non-orientated surface found \n";
  const std::vector<mesh_case> cases = {
      {"one element", {{11, {1, 2, 3}}}, {{{1, 2, 3, 0, 0, 0}, {0, 0, 0}}}, ""},
      // Side 1-3 is side 2 of the first element (run 3 -> 1) and side 3 of
      // the second (run 1 -> 3).
      {"consistent pair",
       {{11, {1, 2, 3}}, {12, {1, 3, 4}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}}, {{1, 3, 4, 0, 0, 2}, {0, 0, 1}}},
       ""},
      // The second element runs the side 3 -> 1 too (its side 2): the pair is
      // reported, then the second element is turned over: vertices 2-3,
      // opposite nodes 5-6, side codes 2-3 and sides 2-3 exchanged.
      {"turned pair",
       {{11, {1, 2, 3}}, {12, {1, 4, 3}, {1, 1, 2}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}}, {{1, 3, 4, 0, 0, 2}, {0, 0, 1}, {1, 2, 1}}},
       warning + "  Elements      11 and     12\n"},
      // Code 2 on one element of the shared side only: both end with 2.
      {"code 2 from the first",
       {{11, {1, 2, 3}, {1, 2, 1}}, {12, {1, 3, 4}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}, {1, 2, 1}}, {{1, 3, 4, 0, 0, 2}, {0, 0, 1}, {1, 1, 2}}},
       ""},
      {"code 2 from the second",
       {{11, {1, 2, 3}}, {12, {1, 3, 4}, {1, 1, 2}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}, {1, 2, 1}}, {{1, 3, 4, 0, 0, 2}, {0, 0, 1}, {1, 1, 2}}},
       ""},
      // Two consistently orientated pieces are accepted as they are.
      {"two pieces",
       {{11, {1, 2, 3}}, {12, {1, 3, 4}}, {13, {5, 6, 7}}, {14, {5, 7, 8}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}},
        {{1, 3, 4, 0, 0, 2}, {0, 0, 1}},
        {{5, 6, 7, 0, 8, 0}, {0, 4, 0}},
        {{5, 7, 8, 0, 0, 6}, {0, 0, 3}}},
       ""},
      // A strip of three: the middle element is reached from element 1 and
      // turned; the third is reached through it (negative entry, turned sign)
      // and keeps its orientation.
      {"strip with a turned middle",
       {{11, {1, 2, 3}}, {12, {1, 4, 3}}, {13, {9, 4, 3}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}}, {{1, 3, 4, 9, 0, 2}, {3, 0, 1}}, {{9, 4, 3, 1, 0, 0}, {2, 0, 0}}},
       warning + "  Elements      11 and     12\n  Elements      12 and     13\n"},
  };
  for (const mesh_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes(lbst_points);
    ele14_set& set = tk::lbst_set("S", c.in);
    const tk::stop_info st = tk::catch_stop([] { lbst_run(etask::NSTRA1); });
    ASSERT_FALSE(st.stopped) << c.what << ": " << st.message;
    EXPECT_TRUE(set.lside) << c.what;
    for (std::size_t k = 0; k < c.out.size(); ++k) {
      const ele14& e = *set.pelems(int(k) + 1).p;
      const elem_out& w = c.out[k];
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(e.lnods(i), w.lnods[std::size_t(i - 1)]) << c.what << " " << k << " " << i;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(e.lside(i), w.lside[std::size_t(i - 1)]) << c.what << " " << k << " " << i;
        EXPECT_EQ(e.ldv2sd(i), w.ldv2sd[std::size_t(i - 1)]) << c.what << " " << k << " " << i;
      }
    }
    EXPECT_EQ(lbst_listing_text(deck), c.listing) << c.what;
    const bool warned = !c.listing.empty();
    EXPECT_EQ(count_of(st.screen, "  WARNING, non-orientated surface found \n"), warned ? 1 : 0) << c.what;
    EXPECT_EQ(count_of(deck.run_log(), "  WARNING, non-orientated surface found \n"), warned ? 1 : 0) << c.what;
  }
}

TEST(LbstPatchTopology, APieceOutOfReachStopsWithANonOrientatedPair) {
  // Pieces are allowed only while no pair needs repair: the walk from
  // element 1 cannot reach the other piece. The warning is written once,
  // each pair listed.
  struct piece_case {
    std::string what;
    std::vector<tk::lbst_elem> in;
    std::string listing;
  };
  const std::string warning = "  WARNING, non-orientated surface found \n";
  const piece_case cases[] = {
      {"a turned pair in each piece",
       {{11, {1, 2, 3}}, {12, {1, 4, 3}}, {13, {5, 6, 7}}, {14, {5, 8, 7}}},
       warning + "  Elements      11 and     12\n  Elements      13 and     14\n"},
      {"the turned pair in the piece of element 1",
       {{11, {5, 6, 7}}, {12, {5, 8, 7}}, {13, {1, 2, 3}}, {14, {1, 3, 4}}},
       warning + "  Elements      11 and     12\n"},
  };
  for (const piece_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes(lbst_points);
    tk::lbst_set("S", c.in);
    const tk::stop_info st = tk::catch_stop([] { lbst_run(etask::NEW); });
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_EQ(st.message, "element not accessed") << c.what;
    EXPECT_NE(deck.run_log().find(" ERROR: element not accessed\n"), std::string::npos) << c.what;
    EXPECT_EQ(lbst_listing_text(deck), c.listing) << c.what;
    EXPECT_EQ(count_of(st.screen, "WARNING"), 1) << c.what;
  }
}

TEST(LbstPatchTopology, BranchedSidesAreListedThenStop) {
  struct branch_case {
    std::string what;
    std::vector<tk::lbst_elem> in;
    std::string listing;
  };
  const std::string header = " error in connectivities, more than 2 elements sharing a side (Branching)\n";
  const std::vector<branch_case> cases = {
      {"three on side 1-3",
       {{11, {1, 2, 3}}, {12, {1, 3, 4}}, {13, {1, 3, 9}}},
       header + " Side nodes:       1      3\n      1  2\n      2  3\n      3  3\n"},
      // Five elements on one side, and a second branched side (3-9) after
      // it: every element listed, the header once.
      {"five on one side, then another",
       {{11, {1, 2, 3}}, {12, {1, 3, 4}}, {13, {1, 3, 9}}, {14, {3, 1, 10}}, {15, {1, 3, 5}}, {16, {9, 3, 6}},
        {17, {3, 9, 7}}},
       header +
           " Side nodes:       1      3\n      1  2\n      2  3\n      3  3\n      4  3\n      5  3\n"
           " Side nodes:       3      9\n      3  1\n      6  3\n      7  3\n"},
  };
  for (const branch_case& c : cases) {
    tk::card_deck deck("");
    tk::lbst_nodes(lbst_points);
    tk::lbst_set("S", c.in);
    const tk::stop_info st = tk::catch_stop([] { lbst_run(etask::NSTRA1); });
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_EQ(st.message, "branched surface not allowed") << c.what;
    EXPECT_EQ(lbst_listing_text(deck), c.listing) << c.what;
    EXPECT_EQ(count_of(st.screen, header), 1) << c.what;
    const std::string log = deck.run_log();
    EXPECT_EQ(count_of(log, header), 1) << c.what;
    EXPECT_NE(log.find(" ERROR: branched surface not allowed\n"), std::string::npos) << c.what;
  }
}

TEST(LbstPatchTopology, EveryCallActivatesTheVerticesOnly) {
  tk::card_deck deck("");
  tk::lbst_nodes(lbst_points);
  ele14_set& set = tk::lbst_set("S", {{11, {1, 2, 3}}, {12, {1, 3, 4}}});
  npo_db::ifpre(1, 2) = -1;  // a fixed code is left alone, and so are its other components
  npo_db::ifpre(2, 2) = 7;
  lbst_run(etask::NSTRA1);
  for (int n = 1; n <= 10; ++n) {
    if (n == 2) continue;
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(npo_db::ifpre(d, n), n <= 4 ? 0 : 1) << n << " " << d;
  }
  EXPECT_EQ(npo_db::ifpre(1, 2), -1);
  EXPECT_EQ(npo_db::ifpre(2, 2), 7);
  EXPECT_EQ(npo_db::ifpre(3, 2), 1);

  // A second call with the flag true leaves the topology alone and activates
  // the vertices again.
  set.pelems(1).p->lside(2) = 99;
  npo_db::ifpre.fill(1);
  lbst_run(etask::NSTRA1);
  EXPECT_EQ(set.pelems(1).p->lside(2), 99);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(npo_db::ifpre(1, n), n <= 4 ? 0 : 1) << n;
}
