// Initial conditions: the INITIAL_CONDITIONS block with displacements, local
// systems, velocities and temperatures given by node and by node set, the
// Gauss-point request, their listing echo, labels that are not nodes, and
// the stops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/intime.h"
#include "mainp/npo_db.h"
#include "mainp/nsets_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace np = vosk::npo_db;

namespace {

using reals = std::vector<double>;

// Nodes 10, 20, 30 (internal 1, 2, 3), the node set TOP = {30, 10}, every
// nodal value 7 before the block.
void model(int ndime = 3, int ndofn = 3, int neulr = 0) {
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::neulr = neulr;
  ctrl_db::npoin = 3;
  np::label.allocate(3);
  // Labels and internal numbers differ on purpose: a value given for label 20 must arrive in
  // column 2, so code that used the label as an index would show up here.
  for (int i = 1; i <= 3; ++i) np::label(i) = 10 * i;
  // The fill of 7 appears in no deck below, so an entry still 7 was left alone, a 0 was cleared or
  // given as zero, and other values come from a card.
  for (rmat* a : {&np::coord, &np::coora, &np::coorc}) {
    a->allocate(ndime, 3);
    a->fill(7.0);
  }
  np::velnp.allocate(ndofn, 3);
  np::velnp.fill(7.0);
  // Without nodal systems (neulr 0) the array still gets one row, so the fill and the column
  // checks have something to work on.
  np::euler.allocate(std::max(neulr, 1), 3);
  np::euler.fill(7.0);
  auto ns = std::make_unique<nsets_db::nset>();
  nsets_db::put_nsname(*ns, "TOP");
  // Label 30 goes in before 10, against the internal order, so the listing checks can tell that a
  // set is echoed in its own order.
  nsets_db::add_at_end(*ns, 30);
  nsets_db::add_at_end(*ns, 10);
  // The database takes ownership here; ns is empty afterwards and must not be used again.
  nsets_db::add_ns_at_end(std::move(ns));
}

// Copies column n of a 1-based array into a 0-based vector, so row 1 is element 0 of the result.
reals column(const rmat& a, int n) {
  reals v;
  for (int i = 1; i <= a.size(1); ++i) v.push_back(a(i, n));
  return v;
}

// A stop inside intime() comes back as data instead of ending the test program. One call handles
// at most one INITIAL_CONDITIONS block, so a deck with two blocks needs two calls.
tk::stop_info read() {
  return tk::catch_stop([] { intime(); });
}

// Shows where intime() left the reader. It consumes the card it returns, so a call placed between
// two reads also moves the deck forward.
std::string next_card() {
  c_input::listen("TEST");
  return lispa0::words(1);
}

// The NEXT card behind the block lets a test check that intime() read up to the end of the block
// and not beyond it.
std::string block(const std::string& cards) { return "INITIAL_CONDITIONS\n" + cards + "END_INITIAL_CONDITIONS\nNEXT\n"; }

}  // namespace

TEST(InitialConditions, WithoutABlockTheCardIsHandedOnAndNothingChanges) {
  tk::card_deck deck("HISTORY\n");
  model();
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(next_card(), "HISTORY");
  EXPECT_EQ(column(np::coorc, 1), (reals{7, 7, 7}));
  EXPECT_FALSE(ctrl_db::initial_displacements);
}

TEST(InitialConditions, DisplacementsBySetAndNodeTheFirstBlockClearingTheRest) {
  tk::card_deck deck(block("DISPLACEMENTS\nSET 'TOP' 1.0 2.0 3.0\n10 -1.0 -2.0 -3.0\nEND_DISPLACEMENTS\n") +
                     block("DISPLACEMENTS\n20 5.0 5.0 5.0\nEND_DISPLACEMENTS\n"));
  model();
  outp_db::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_TRUE(ctrl_db::initial_displacements);
  EXPECT_EQ(column(np::coorc, 1), (reals{-1, -2, -3}));  // the node card after the set wins
  EXPECT_EQ(column(np::coorc, 2), (reals{0, 0, 0}));     // cleared by the first block
  EXPECT_EQ(column(np::coorc, 3), (reals{1, 2, 3}));
  // This call is also a needed step: it takes the NEXT card that stands between the two blocks, so
  // that the second read() below begins at INITIAL_CONDITIONS.
  EXPECT_EQ(next_card(), "NEXT");
  const auto l = deck.listing();
  // The two lines before the header are indexed below, so at least 2 is required here, where the
  // other tests need only 0.
  const int h = tk::line_at(l, "      Node   Initial X-disp.   Initial Y-disp.   Initial Z-disp.");
  ASSERT_GE(h, 2);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h - 2], "");
  EXPECT_EQ(l[h + 1], "");
  // The echo follows the cards, not the final state: the set gives one line per member, then node
  // 10 is listed again with the values that replace those of the set.
  EXPECT_EQ(l[h + 2], "        30    0.10000E+01    0.20000E+01    0.30000E+01");
  EXPECT_EQ(l[h + 3], "        10    0.10000E+01    0.20000E+01    0.30000E+01");
  EXPECT_EQ(l[h + 4], "        10   -0.10000E+01   -0.20000E+01   -0.30000E+01");

  // A second block overwrites only the nodes it names.
  s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(column(np::coorc, 1), (reals{-1, -2, -3}));
  EXPECT_EQ(column(np::coorc, 2), (reals{5, 5, 5}));
}

TEST(InitialConditions, LocalSystemsAreStoredInRadians) {
  tk::card_deck deck(block("LOCAL_SYSTEMS\n20 30.0 0.0 0.0\nEND_LOCAL_SYSTEMS\n"));
  model(3, 6, 9);
  outp_db::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  const reals e = column(np::euler, 2);
  // The card gives degrees: 30 * pi / 180 = 0.5236. The three angles fill the first rows of the
  // nine, and the rest must be zero, not the old 7.
  EXPECT_DOUBLE_EQ(e[0], 0.52359877559829882);  // pi / 6
  for (int i = 1; i < 9; ++i) EXPECT_EQ(e[std::size_t(i)], 0.0) << i + 1;
  // Unlike the first displacement block, local systems leave the nodes they do not name as they
  // were.
  EXPECT_EQ(column(np::euler, 1)[0], 7.0);
  const auto l = deck.listing();
  const int h = tk::line_at(l, "   Node       Initial alpha      beta         gamma.");
  ASSERT_GE(h, 0);
  // The listing repeats the angle in degrees as it was given, although the stored value is in
  // radians.
  EXPECT_EQ(l[h + 2], "     20    30.0000000000000000  0.0000000000000000  0.0000000000000000");

  // Two dimensions: one angle.
  tk::card_deck plane(block("LOCAL_SYSTEMS\n30 -90.0\nEND_LOCAL_SYSTEMS\n"));
  // With neulr 1 each node has a single row, which takes -90 degrees as -pi / 2.
  model(2, 3, 1);
  outp_db::iwrit = 1;
  s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_DOUBLE_EQ(np::euler(1, 3), -1.5707963267948966);
  const auto p = plane.listing();
  const int h2 = tk::line_at(p, "   Node       ANGLE");
  ASSERT_GE(h2, 0);
  EXPECT_EQ(p[h2 + 2], "     30   -90.0000000000000000");
}

TEST(InitialConditions, VelocitiesTakeEveryDegreeOfFreedom) {
  tk::card_deck deck(block("VELOCITIES\nSET 'TOP' 1 2 3 4 5 6\n20 0.5 0 0 0 0 -0.25\nEND_VELOCITIES\n"));
  model(3, 6);
  outp_db::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(column(np::velnp, 1), (reals{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(column(np::velnp, 2), (reals{0.5, 0, 0, 0, 0, -0.25}));
  EXPECT_EQ(column(np::velnp, 3), (reals{1, 2, 3, 4, 5, 6}));
  const auto l = deck.listing();
  const int h = tk::line_at(l, "   Node   Init X-velo.   Init Y-velo.   Init   Z-velo.");
  ASSERT_GE(h, 0);
  // Node 20 is at offset 4 because one line after the header and the two members of TOP come
  // first.
  EXPECT_EQ(l[h + 4], "      20  0.5000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00 -0.2500E+00");
}

TEST(InitialConditions, TemperaturesKeepTheOtherNodesAndClearTheIncrements) {
  tk::card_deck deck(block("TEMPERATURES\n10 300.0\nEND_TEMPERATURES\n"));
  model();
  ctrl_db::ndoft = 1;
  np::tempe.allocate(1, 3);
  // The 20 must survive on nodes without a card, while the 5 in the increments must vanish on
  // every node, named or not.
  np::tempe.fill(20.0);
  np::dtemp.allocate(1, 3);
  np::dtemp.fill(5.0);
  outp_db::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_TRUE(ctrl_db::itemp);
  EXPECT_EQ(column(np::tempe, 1), (reals{300}));
  EXPECT_EQ(column(np::tempe, 3), (reals{20}));
  for (double v : np::dtemp) EXPECT_EQ(v, 0.0);
  const auto l = deck.listing();
  const int h = tk::line_at(l, "      Node  Initial Temper.");
  ASSERT_GE(h, 0);
  EXPECT_EQ(l[h + 2], "        10  0.3000E+03");

  // Without temperature arrays they are made, zero where no value is given.
  tk::card_deck fresh(block("TEMPERATURES\nSET 'TOP' 1.0 2.0\nEND_TEMPERATURES\n"));
  model();
  ctrl_db::ndoft = 2;
  s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(column(np::tempe, 1), (reals{1, 2}));
  EXPECT_EQ(column(np::tempe, 2), (reals{0, 0}));
  // The new array takes its shape from the model: ndoft = 2 rows and npoin = 3 columns.
  EXPECT_EQ(np::dtemp.size(1), 2);
  EXPECT_EQ(np::dtemp.size(2), 3);
  EXPECT_FALSE(tk::has_line(fresh.listing(), "      Node  Initial TI  Initial TS "));  // echo off
}

TEST(InitialConditions, SeveralSubBlocksInOneBlock) {
  tk::card_deck deck(block("DISPLACEMENTS\n30 1 1 1\nEND_DISPLACEMENTS\nVELOCITIES\n30 2 2 2\nEND_VELOCITIES\n"));
  model();
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(column(np::coorc, 3), (reals{1, 1, 1}));
  EXPECT_EQ(column(np::velnp, 3), (reals{2, 2, 2}));
  EXPECT_EQ(next_card(), "NEXT");
}

TEST(InitialConditions, ALabelThatIsNoNodeIsPassedOverWithAWarning) {
  // The unknown label comes before the valid one, so the check on node 20 proves that reading goes
  // on after the warning.
  tk::card_deck deck(block("VELOCITIES\n99 1 1 1\n20 3 3 3\nEND_VELOCITIES\n"));
  model();
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(column(np::velnp, 2), (reals{3, 3, 3}));
  EXPECT_EQ(column(np::velnp, 1), (reals{7, 7, 7}));
  EXPECT_NE(deck.run_log().find(" WARNING, check node label:        99"), std::string::npos);
}

TEST(InitialConditions, GaussPointValuesOfASetThatDoesNotAnswer) {
  // The model has no element set, so nothing answers to the name. This is only reported and the
  // run continues, whereas a missing node set stops it.
  tk::card_deck deck(block("GAUSSIAN_VARIABLES 'sheet'\n"));
  model();
  outp_db::iwrit = 1;
  auto s = read();
  ASSERT_FALSE(s.stopped) << s.message;
  const auto l = deck.listing();
  const int h = tk::line_at(l, "  Initial Gaussian variables ");
  ASSERT_GE(h, 2);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h + 1], "    for element set: sheet");
  EXPECT_TRUE(tk::has_line(l, " Set sheet with Initial Internal Variables NOT FOUND"));
  EXPECT_EQ(column(np::coord, 1), (reals{7, 7, 7}));
  EXPECT_EQ(next_card(), "NEXT");
}

// A TTR2D set of the name answers the search but takes no initial values:
// its block would be passed over, so the run stops naming the set.
namespace {
void ttr2d_set_named_sheet(etask task, const elemnt_args& a) {
  // Only a search for this exact name raises the flag; other tasks do nothing. The pointer is
  // tested first because it is optional in the arguments.
  if (task == etask::SEARCH && a.flag2 && a.name == "sheet") *a.flag2 = true;
}
}  // namespace

TEST(InitialConditions, GaussPointValuesOfASetWhoseTypeTakesNoneStop) {
  tk::card_deck deck(block("GAUSSIAN_VARIABLES 'sheet'\nINTERNAL_VARIABLES\n 1\n 0 1.0\nEND_INTERNAL\n"));
  model();
  // The count is set before elsets(), which takes no arguments and so can learn of the set only
  // from the shared data.
  esets_db::nelms(19) = 1;
  esets_db::elsets();
  elemnt_table::elem(19) = &ttr2d_set_named_sheet;
  auto s = read();
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "INTIME: ELEMENT SET sheet (TTR2D) TAKES NO INITIAL INTERNAL VARIABLES");
}

TEST(InitialConditions, TheStops) {
  {
    tk::card_deck deck(block("VELOCITIES\nSET 'NOPE' 1 1 1\nEND_VELOCITIES\n"));
    model();
    auto s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "Intime: Set not found");
    EXPECT_TRUE(tk::has_line(deck.listing(), " Set NOPE  not found"));
  }
  // Neither value suits three dimensions, where the accepted case above uses 9. With 0 the angle
  // array has a single row; with 3 the angles would fit, yet the run must still stop.
  for (int neulr : {0, 3}) {
    tk::card_deck deck(block("LOCAL_SYSTEMS\n10 1 2 3\nEND_LOCAL_SYSTEMS\n"));
    model(3, 6, neulr);
    auto s = read();
    EXPECT_TRUE(s.stopped) << neulr;
    EXPECT_EQ(s.message, "INTIME: Check NEULR vs LOCAL_System") << neulr;
  }
}
