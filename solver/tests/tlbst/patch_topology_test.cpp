// Patch topology and reference geometry of TLBST sets: the neighbours of a
// pair in TLBST's convention (lside(k) across the side from vertex k to
// k + 1), the orientation repaired without a message, each piece oriented
// by its own first element, a branched side stopping the run, the listing
// of the extended connectivities in node labels, the activation of the
// translations and temperature codes, and the initial geometry with its
// clamped sides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "tlbst/elem24.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 1 to 9: a unit square 1 2 3 4 with node 5 at (2, 0.5), and a
// second square 6 7 8 9 away from it.
void two_pieces_nodes() {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}, {5, 0, 0}, {5, 1, 0}, {6, 0, 0}, {6, 1, 0}});
}

void one_section() {
  tk::lbst_section(tk::add_thermal4(1, 210000, 0.3, 7.8e-9), 12, 3, 0.1, 1);
}

// The nodes of the pair A (1, 2, 3), B (3, 2, 5).
bool vertex(int n) { return n == 1 || n == 2 || n == 3 || n == 5; }

struct expected {
  fvec<int, 6> lnods;
  fvec<int, 3> lside;
};

void check(const ele24& e, const expected& x) {
  SCOPED_TRACE(e.numel);
  EXPECT_EQ(e.lnods, x.lnods);
  EXPECT_EQ(e.lside, x.lside);
}

}  // namespace

TEST(TlbstPatchTopology, APairTakesItsNeighboursAndIsRepairedWithoutAMessage) {
  // A = (1, 2, 3) runs its side 1 from node 2 to node 3; B = (3, 2, 5) runs
  // it back (its side 3, from its vertex 1 to its vertex 2). The flipped B
  // (3, 5, 2) runs it the same way as A and is turned back into B.
  for (const std::array<int, 3> b : {std::array<int, 3>{3, 2, 5}, std::array<int, 3>{3, 5, 2}}) {
    SCOPED_TRACE(b[1]);
    tk::card_deck deck("");
    two_pieces_nodes();
    one_section();
    ele24_set& s = tk::tlbst_set("PAIR", {{1, {1, 2, 3}}, {2, b}});
    acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside);
    EXPECT_TRUE(s.lside);
    check(*s.pelems(1).p, {{{1, 2, 3, 5, 0, 0}}, {{0, 2, 0}}});
    check(*s.pelems(2).p, {{{3, 2, 5, 0, 0, 1}}, {{1, 0, 0}}});
    for (int n = 1; n <= 9; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(npo_db::ifpre(d, n), vertex(n) ? 0 : 1) << n;
    const std::vector<std::string> l = deck.listing();
    for (const std::string& line : l) EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
    EXPECT_EQ(deck.run_log().find("WARNING"), std::string::npos);
  }
}

TEST(TlbstPatchTopology, EachPieceTakesTheOrientationOfItsFirstElement) {
  // In list order: A (1, 2, 3), C (6, 7, 8) turned clockwise, B flipped
  // (3, 5, 2), D (8, 9, 7) counterclockwise, which runs the side 7-8 as C
  // does. B follows A and D follows C: D turns into (8, 7, 9), clockwise
  // like the first element of its piece.
  tk::card_deck deck("");
  two_pieces_nodes();
  one_section();
  ele24_set& s = tk::tlbst_set("TWO", {{1, {1, 2, 3}}, {3, {6, 7, 8}}, {2, {3, 5, 2}}, {4, {8, 9, 7}}});
  nghb24(s.lside, s.nelem, s.head.get());
  check(*s.pelems(1).p, {{{1, 2, 3, 5, 0, 0}}, {{0, 3, 0}}});
  check(*s.pelems(2).p, {{{6, 7, 8, 9, 0, 0}}, {{0, 4, 0}}});
  check(*s.pelems(3).p, {{{3, 2, 5, 0, 0, 1}}, {{1, 0, 0}}});
  check(*s.pelems(4).p, {{{8, 7, 9, 0, 0, 6}}, {{2, 0, 0}}});
}

TEST(TlbstPatchTopology, TheListingGivesTheExtendedConnectivitiesInLabels) {
  for (int iwrit : {0, 1}) {
    SCOPED_TRACE(iwrit);
    tk::card_deck deck("");
    two_pieces_nodes();
    for (int n = 1; n <= 9; ++n) npo_db::label(n) = 100 + n;
    one_section();
    outp_db::iwrit = iwrit;
    ele24_set& s = tk::tlbst_set("PAIR", {{11, {1, 2, 3}}, {12, {3, 2, 5}}});
    nghb24(s.lside, s.nelem, s.head.get());
    outp_db::iwrit = 0;
    const std::vector<std::string> l = deck.listing();
    EXPECT_EQ(tk::has_line(l, " Extended nodal connectivities for Element type LBST"), iwrit > 0);
    EXPECT_EQ(tk::has_line(l, "     11   1   101   102   103   105     0     0"), iwrit > 0);
    EXPECT_EQ(tk::has_line(l, "     12   1   103   102   105     0     0   101"), iwrit > 0);
  }
}

TEST(TlbstPatchTopology, ASideOfThreeElementsStopsTheRun) {
  tk::card_deck deck("");
  two_pieces_nodes();
  one_section();
  ele24_set& s = tk::tlbst_set("FAN", {{1, {1, 2, 3}}, {2, {2, 1, 4}}, {3, {1, 2, 5}}});
  const tk::stop_info st = tk::catch_stop([&] { acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "branched surface not allowed");
  EXPECT_FALSE(s.lside);
  EXPECT_EQ(s.pelems(1).p->lnods, (fvec<int, 6>{{1, 2, 3, 0, 0, 0}}));  // nothing changed
  const std::vector<std::string> l = deck.listing();
  const std::vector<std::string> block = {" error in connectivities, more than 2 elements sharing a side (Branching)",
                                          " Side nodes:       1      2", "      1  3", "      2  3", "      3  3"};
  std::size_t at = 0;
  while (at < l.size() && l[at] != block[0]) ++at;
  ASSERT_LE(at + block.size(), l.size());
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(l[at + k], block[k]) << k;
  EXPECT_NE(deck.run_log().find(block[0]), std::string::npos);
}

TEST(TlbstPatchTopology, EveryTopologyTaskZeroesTheTemperatureCodesOfTheVertices) {
  for (bool therm : {true, false}) {
    SCOPED_TRACE(therm);
    tk::card_deck deck("");
    two_pieces_nodes();
    one_section();
    ctrl_db::therm = therm;
    ctrl_db::ndoft = 2;
    ele24_set& s = tk::tlbst_set("PAIR", {{1, {1, 2, 3}}, {2, {3, 2, 5}}});
    for (etask t : {etask::NEW, etask::NSTRA1, etask::NSTRA2}) {
      npo_db::iftmp = imat(2, 9);
      npo_db::iftmp.fill(7);
      elem24(t, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      for (int n = 1; n <= 9; ++n)
        for (int j = 1; j <= 2; ++j) EXPECT_EQ(npo_db::iftmp(j, n), therm && vertex(n) ? 0 : 7) << n;
    }
    EXPECT_TRUE(s.lside);
    ctrl_db::therm = false;
  }
}

TEST(TlbstInitialGeometry, TheGeometryIsThatOfLbstWithSidesClampedOnlyByCodeOne) {
  // The pair A, B with nodes 1 and 2 (A's side 3) on boundary code 1 and
  // nodes 3 and 5 on code 2: TLBST clamps side 3 of A only, LBST would clamp
  // every free side. The same LBST pair with code 2 set to 0 gives the same
  // geometry.
  tk::card_deck deck("");
  two_pieces_nodes();
  one_section();
  ele24_set& s = tk::tlbst_set("PAIR", {{1, {1, 2, 3}}, {2, {3, 2, 5}}});
  s.angdf = 30.0;
  acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside);
  ivec iffix(9);
  iffix(1) = iffix(2) = 1;
  iffix(3) = iffix(5) = 2;
  int istop = 0;
  s.gpcut = true;
  s.plstr = 1;
  gaus24(s, npo_db::coord, iffix, istop);
  EXPECT_TRUE(s.gauss);
  EXPECT_FALSE(s.gpcut);
  EXPECT_EQ(s.plstr, 0);

  ele14_db::ele14_set& l = tk::lbst_set("PAIR", {{1, {1, 2, 3}}, {2, {3, 2, 5}}});
  l.angdf = 30.0;
  l.gpcut = true;
  ele14_db::acvd14(npo_db::ifpre, l.head.get(), l.nelem, l.lside);
  iffix(3) = iffix(5) = 0;
  ele14_db::gaus14(l, npo_db::coord, npo_db::coora, iffix, istop);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const ele24& t = *s.pelems(k).p;
    const ele14_db::ele14& e = *l.pelems(k).p;
    EXPECT_DOUBLE_EQ(t.area1, 0.5);
    EXPECT_EQ(t.area1, e.area1);
    for (int j = 0; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.a(i, j), e.a(i, j)) << i << " " << j;
        EXPECT_EQ(t.b(i, j), e.b(i, j)) << i << " " << j;
      }
    EXPECT_EQ(t.ci, e.ci);
    EXPECT_EQ(t.stra0, e.stra0);
    EXPECT_EQ(t.lb, 0.0);  // gpcut: the thickness ratio is kept
    EXPECT_EQ(e.lb, 0.0);
  }
  // Side 3 of A (length 1) clamped: b(1, 3) = 1/l; side 1 of B free.
  EXPECT_DOUBLE_EQ(s.pelems(1).p->b(1, 3), 1.0);

  // A second GAUSSC leaves every element as it is.
  ele24& a = *s.pelems(1).p;
  a.area1 = -7.0;
  a.stra0(1) = 9.0;
  gaus24(s, npo_db::coord, iffix, istop);
  EXPECT_EQ(a.area1, -7.0);
  EXPECT_EQ(a.stra0(1), 9.0);
}
