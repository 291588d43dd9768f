// Hanging nodes: the NARISN block in both card forms with ADD, the slave
// equations of fixed and sliding nodes at the numbering, and the step
// update that keeps a fixed node at its fraction of the edge, moves a
// sliding node's free axis when its edge turns, and gives up after too
// many out-of-bound warnings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/arisfi.h"
#include "mainp/arisin.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "slave_tables.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::slave_tables;
namespace tk = vosk::testkit;

namespace {

using column = std::array<int, 3>;

std::vector<column> table() {
  std::vector<column> v;
  for (int i = 1; i <= kinc_db::naris; ++i) v.push_back({nar_db::nardat(1, i), nar_db::nardat(2, i), nar_db::nardat(3, i)});
  EXPECT_EQ(nar_db::nardat.allocated() ? nar_db::nardat.size(2) : 0, kinc_db::naris);
  return v;
}

void hanging(const std::vector<column>& cols) {
  kinc_db::naris = int(cols.size());
  nar_db::nardat.allocate(3, kinc_db::naris);
  for (int i = 1; i <= kinc_db::naris; ++i)
    for (int r = 1; r <= 3; ++r) nar_db::nardat(r, i) = cols[std::size_t(i) - 1][std::size_t(r) - 1];
}

void step() {
  arisfi(kinc_db::naris, npo_db::coora, kinc_db::nndpd.ptr(1, kinc_db::ndepd + 1), npo_db::euler);
}

void place(int n, std::array<double, 3> x) {
  for (int a = 1; a <= ctrl_db::ndime; ++a) npo_db::coora(a, n) = x[std::size_t(a) - 1];
}

}  // namespace

TEST(HangingNodes, BlockInBothCardFormsWithAdd) {
  tk::card_deck deck(
      "NARISN\n"
      "SLAVE=5 MAST01=1 MAST02=2 SLIDE\n"
      "6 1 2 1.7\n"
      "7 1 2 2\n"
      "8 3 4\n"
      "END_NARISN\n"
      "NARISN ADD\n"
      "9 1 2 0\n"
      "END_NARISN\n"
      "NARISN\n"
      "SLAVE=4 MAST01=2 MAST02=3\n"
      "END_NARISN\n");
  std::string actio = "NSTRA0";
  c_input::listen("INPDAT");
  arisi0(kinc_db::naris, 1, actio);
  EXPECT_EQ(actio, "NSTRA1");
  // A sliding node is stored negated: SLIDE, or a fourth number that
  // truncates to 1.
  const std::vector<column> first{{-5, 1, 2}, {-6, 1, 2}, {7, 1, 2}, {8, 3, 4}};
  EXPECT_EQ(table(), first);
  const auto l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, "   Slave Nodes Data"));
  EXPECT_TRUE(tk::has_line(l, "         5         1         2     T"));
  EXPECT_TRUE(tk::has_line(l, "         7         1         2     F"));

  c_input::listen("INPDAT");
  arisi0(kinc_db::naris, 0, actio);
  std::vector<column> added = first;
  added.push_back({9, 1, 2});
  EXPECT_EQ(table(), added);
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Kept from the previous strategy nodes slaved to arista."));

  c_input::listen("INPDAT");
  arisi0(kinc_db::naris, 0, actio);
  EXPECT_EQ(table(), (std::vector<column>{{4, 2, 3}}));
}

// A card without SLAVE gives its four numbers by position: a word among
// them (here a SLIDE the card's form does not take) stops the block.
TEST(HangingNodes, APositionalCardHoldsNumbersOnly) {
  tk::card_deck deck("NARISN\n6 1 2 SLIDE\nEND_NARISN\n");
  std::string actio = "NSTRA0";
  const tk::stop_info st = tk::catch_stop([&] {
    c_input::listen("INPDAT");
    arisi0(kinc_db::naris, 1, actio);
  });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "ARISI0: NODE 6 HOLDS NUMBERS ONLY, NOT SLIDE");
}

// Two fixed nodes on the edge from (0, 0) to (4, 0): one placed off the
// edge at (1, 0.5) goes to its projection, t = 1/4; one at (5, 1) beyond
// the second side node gets t = 5/4. The first has a nodal system of its
// own, whose rotation follows the edge's.
TEST(HangingNodes, FixedNodeKeepsItsFractionOfTheEdge) {
  tk::card_deck deck("");
  mesh({1, 2, 3, 4}, {{0, 0, 0}, {4, 0, 0}, {1, 0.5, 0}, {5, 1, 0}}, 2, 3);
  ctrl_db::neulr = 1;
  npo_db::euler.allocate(1, 4);
  element_activity_hook = [](std::string_view) {
    for (int& c : npo_db::ifpre)
      if (c == 1) c = 0;
    npo_db::naeul(3) = true;
  };
  hanging({{3, 1, 2}, {4, 1, 2}});
  numbered();

  EXPECT_EQ(kinc_db::nndpd(1, 1), 3);
  EXPECT_EQ(kinc_db::nndpd(2, 1), 1);
  EXPECT_EQ(kinc_db::nndpd(3, 1), 2);
  EXPECT_EQ(npo_db::coora(1, 3), 1.0);
  EXPECT_EQ(npo_db::coora(2, 3), 0.0);
  EXPECT_EQ(npo_db::coora(1, 4), 5.0);
  EXPECT_EQ(npo_db::coora(2, 4), 0.0);
  // Equations: node 1 has 1..3, node 2 has 4..6.
  EXPECT_EQ(node_codes(3), (std::vector<int>{-1, -2, -3}));
  EXPECT_EQ(node_codes(4), (std::vector<int>{-4, -5, 0}));  // no system: no rotation
  EXPECT_EQ(masters(1), (std::vector<int>{1, 4}));
  EXPECT_EQ(masters(2), (std::vector<int>{2, 5}));
  expect_near(factors(1), {0.75, 0.25}, "x");
  expect_near(factors(2), {0.75, 0.25}, "y");
  expect_near(factors(4), {-0.25, 1.25}, "beyond x");
  // The edge runs along x: its rotation is (v2 - v1) / L.
  EXPECT_NEAR(npo_db::euler(1, 3), -std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(masters(3), (std::vector<int>{1, 2, 4, 5}));
  expect_near(factors(3), {0, -0.25, 0, 0.25}, "rotation");

  // The edge moves up and turns to run along y from (0, 2) to (0, 6).
  place(1, {0, 2});
  place(2, {0, 6});
  place(3, {9, 9});
  step();
  EXPECT_EQ(npo_db::coora(1, 3), 0.0);
  EXPECT_EQ(npo_db::coora(2, 3), 3.0);
  EXPECT_EQ(npo_db::coora(1, 4), 0.0);
  EXPECT_EQ(npo_db::coora(2, 4), 7.0);
  expect_near(factors(1), {0.75, 0.25}, "x after");
  expect_near(factors(4), {-0.25, 1.25}, "beyond x after");
  // Now the rotation is (u1 - u2) / L.
  EXPECT_NEAR(npo_db::euler(1, 3), 0.0, 1e-15);
  expect_near(factors(3), {0.25, 0, -0.25, 0}, "rotation after");
}

// A sliding node on the edge from (0, 0) to (2, 1) is free along x. When the
// second side node goes to (0.5, 2) the edge's x component falls to 0.24:
// the free axis becomes y, the equation moves with it, and the next step
// keeps it there.
TEST(HangingNodes, SlidingNodeSwitchesItsFreeAxisOnce) {
  tk::card_deck deck("");
  mesh({1, 2, 3}, {{0, 0, 0}, {2, 1, 0}, {1, 0.5, 0}}, 2, 2);
  hanging({{-3, 1, 2}});
  numbered();
  EXPECT_EQ(kinc_db::nndpd(1, 1), -3);
  EXPECT_EQ(node_codes(3), (std::vector<int>{5, -1}));
  // y on the side nodes' y, its own x and the side nodes' x; t = 1/2, r = 1/2.
  EXPECT_EQ(masters(1), (std::vector<int>{2, 4, 5, 1, 3}));
  expect_near(factors(1), {0.5, 0.5, 0.5, -0.25, -0.25}, "numbered");

  place(2, {0.5, 2});
  const double t = 6.0 / 17.0;  // (1, 0.5) . (0.5, 2) / 4.25
  for (int s = 1; s <= 2; ++s) {
    step();
    EXPECT_EQ(node_codes(3), (std::vector<int>{-1, 5})) << s;
    EXPECT_EQ(masters(1), (std::vector<int>{1, 3, 5, 2, 4})) << s;
    expect_near(factors(1), {1 - t, t, 0.25, -(1 - t) * 0.25, -t * 0.25}, "turned " + std::to_string(s));
    EXPECT_NEAR(npo_db::coora(1, 3), 0.5 * t, 1e-15) << s;
    EXPECT_NEAR(npo_db::coora(2, 3), 2.0 * t, 1e-15) << s;
  }
  EXPECT_EQ(node_codes(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(node_codes(2), (std::vector<int>{3, 4}));
}

// In 3-D the new free axis is the later axis of the pair whose component
// exceeds the old one: free along x, then for d = (0.3, 0.9, 0.316) z, and
// at the next step, z being still below 0.5, y.
TEST(HangingNodes, SlidingNodeInThreeDimensionsTakesTheLaterAxis) {
  tk::card_deck deck("");
  mesh({1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}, 3, 3);
  hanging({{-3, 1, 2}});
  numbered();
  EXPECT_EQ(node_codes(3), (std::vector<int>{7, -1, -2}));
  place(2, {0.3, 0.9, 0.316});
  step();
  EXPECT_EQ(node_codes(3), (std::vector<int>{-1, -2, 7}));
  step();
  EXPECT_EQ(node_codes(3), (std::vector<int>{-1, 7, -2}));
  EXPECT_EQ(masters(2), (std::vector<int>{3, 6, 7, 2, 5}));
  EXPECT_NEAR(factors(1)[2], 0.3 / 0.9, 1e-14);
  EXPECT_NEAR(factors(2)[2], 0.316 / 0.9, 1e-14);
  step();
  EXPECT_EQ(node_codes(3), (std::vector<int>{-1, 7, -2}));
}

TEST(HangingNodes, NumberingErrorsStop) {
  struct row {
    column col;
    bool tied;  // node 3's x already a slave of a linear constraint
    const char* message;
    const char* listed;
  };
  const row rows[] = {
      {{3, 1, 2}, true, "ARISIN: Inconsistent Input Data", " slave DOF already declared Node         3 dof 1"},
      {{3, 1, 99}, false, "ARISIN: side node 99 not found", nullptr},
      {{98, 1, 2}, false, "ARISIN: hanging node 98 not found", nullptr},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    mesh({1, 2, 3}, {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}, 2, 2);
    if (r.tied) {
      nes_db::nnes = 2;
      nes_db::nesdat.allocate(2);
      nes_db::nesdat(1) = {3, 1, 0.0};
      nes_db::nesdat(2) = {2, 1, 1.0};
    }
    hanging({r.col});
    const auto st = tk::catch_stop([] { eqnums("NEW"); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, r.message);
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed));
    }
  }
}

// A fixed node with a nodal system whose rotation is no slave of the
// tables: each step warns, and the 101st warning ends the run.
TEST(HangingNodes, TooManyOutOfBoundWarningsStop) {
  tk::card_deck deck("");
  mesh({1, 2, 3}, {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}}, 3, 6);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 3);
  element_activity_hook = [](std::string_view) {
    for (int& c : npo_db::ifpre)
      if (c == 1) c = 0;
    npo_db::naeul(3) = true;
  };
  hanging({{3, 1, 2}});
  numbered();
  EXPECT_EQ(node_codes(3), (std::vector<int>{-1, -2, -3, -4, -5, 13}));  // rotation 3 keeps its equation
  npo_db::ifpre(4, 3) = 0;
  for (int i = 1; i <= 100; ++i) {
    const auto st = tk::catch_stop(step);
    ASSERT_FALSE(st.stopped) << i;
  }
  EXPECT_NE(deck.run_log().find(" Warning: in ARISFI function, possible out of bound detected: j ="), std::string::npos);
  const auto st = tk::catch_stop(step);
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "ARISFI: too many out-of-bound warnings");
}
