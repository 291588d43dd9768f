// The strategy input driver: the model part of a first strategy read block by
// block (with the history and initial-condition blocks after it, as the
// strategy reader calls them), the action word after each kind of block of a
// later strategy, the names of unnamed element sets, the deletion of sets,
// the dispatch of the kinematic and temperature blocks, and every stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/histor.h"
#include "mainp/ifx_db.h"
#include "mainp/inpdat.h"
#include "mainp/intime.h"
#include "mainp/kinc_db.h"
#include "mainp/nes_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/rve_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/test_element.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace te = vosk::testkit::test_element;

namespace {

using strings = std::vector<std::string>;

// Geometry and materials of a first strategy: nodes 10, 20, 30 in the node
// set BLANK, one material, an empty section block.
const std::string geometry_and_materials =
    "GEOMETRY_DEFINITION\n"
    "GENERAL\n"
    "SET 'BLANK'\n"
    "10 0.0 0.0 0.0\n"
    "20 1.0 0.0 0.0\n"
    "30 0.0 1.0 0.0\n"
    "END_SET\n"
    "END_GEOMETRY_DEFINITION\n"
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 20\n"
    "YOUNG = 1000\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "END_SECTION\n";

// The element sets of the first strategy: two unnamed BST sets.
const std::string two_unnamed_sets =
    "SET_DEFINITION\n"
    "ELM_TYPE: BST, NELEM = 2\n"
    "1 10 20 30\n"
    "2 30 20 10\n"
    "END_ELEMENTS\n"
    "ELM_TYPE: BST\n"
    "3 10 20 30\n"
    "END_ELEMENTS\n"
    "END_SET\n";

const std::string first_model = geometry_and_materials + two_unnamed_sets;

// The dimensions the control cards give; no base excitation.
void control() {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::ndoft = 1;
  ctrl_db::memo = 1000;
  ctrl_db::ifunc = 1;
}

tk::stop_info run_inpdat(std::string& actio) {
  return tk::catch_stop([&] { inpdat(actio); });
}

std::string strategy_input_test_next_card() {
  c_input::listen("TEST");
  return lispa0::words(1);
}

// The first strategy of the deck read, its END_STRATEGY card taken, then the
// second strategy's model part read with "NSTRA0".
struct later_strategy {
  tk::stop_info stop;
  std::string actio = "NSTRA0";
};
later_strategy read_later() {
  control();
  te::route(12);
  std::string actio = "NEW";
  auto s = run_inpdat(actio);
  EXPECT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(strategy_input_test_next_card(), "ENDSTRATEGY");
  later_strategy l;
  l.stop = run_inpdat(l.actio);
  return l;
}

std::vector<std::string> registry() {
  std::vector<std::string> r;
  for (const auto& e : esets_db::registry) r.push_back(std::to_string(e.stype) + " " + e.sname);
  return r;
}

}  // namespace

TEST(StrategyInput, AFirstStrategyIsReadBlockByBlock) {
  tk::card_deck deck(
      first_model +
      "KINEMATIC_CONDITIONS\n"
      "BOUNDARY_CONDITIONS\n"
      "10 1 1 1\n"
      "END_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\n"
      "VEL_SET 'PULL'\n"
      "CURVE_DATA, LTYPE=1\n"
      "30 1.0 0.0 0.0\n"
      "END_VEL_SET\n"
      "END_PRESCRIBED_VELOCITIES\n"
      "NESCVN\n"
      "CONNOD=20 CONDOF=3 INDNOD=30\n"
      "END_NESCVN\n"
      "END_KINEMATIC_CONDITIONS\n"
      "HISTORY\n"
      "DISPLACEMENTS\n"
      "30 20\n"
      "END_DISPLACEMENTS\n"
      "END_HISTORY\n"
      "INITIAL_CONDITIONS\n"
      "VELOCITIES\n"
      "20 0.5 -1.0 2.0\n"
      "END_VELOCITIES\n"
      "END_INITIAL_CONDITIONS\n"
      "END_STRATEGY\n");
  control();
  te::route(12);
  std::string actio = "NEW";
  auto s = tk::catch_stop([&] {
    inpdat(actio);
    histor();
    intime();
  });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(actio, "NEW");  // a new problem keeps its word
  EXPECT_EQ(strategy_input_test_next_card(), "ENDSTRATEGY");

  // The registry: the node set, then the two generated set names.
  EXPECT_EQ(registry(), (strings{"1 BLANK", "2 ES1200", "2 ES1201"}));
  EXPECT_EQ(esets_db::nelms(12), 2);
  EXPECT_EQ(esets_db::esets, 1);
  EXPECT_EQ(esets_db::eset(1), 12);
  EXPECT_TRUE(esets_db::rot_free);
  ASSERT_EQ(te::calls.size(), 2u);
  EXPECT_EQ(te::calls[0].task, "INPUT");
  EXPECT_EQ(te::calls[0].elsnam, "ES1200");
  EXPECT_EQ(te::calls[0].nelem, 2);
  EXPECT_EQ(te::calls[0].cards, 2);
  EXPECT_EQ(te::calls[1].elsnam, "ES1201");
  EXPECT_EQ(te::calls[1].nelem, 0);  // no NELEM on the card
  EXPECT_EQ(te::calls[1].cards, 1);

  // Every block reached its reader.
  EXPECT_EQ(ctrl_db::npoin, 3);
  EXPECT_EQ(mat_dba::numats, 1);
  EXPECT_EQ(ifx_db::nifx, 1);
  EXPECT_EQ(kinc_db::nvelr, 1);
  EXPECT_EQ(nes_db::nnes, 2);  // one slave, one master
  EXPECT_EQ(outp_db::nreqd, 2);
  EXPECT_EQ(outp_db::nprqd(1), 3);  // label 30
  EXPECT_EQ(outp_db::nprqd(2), 2);  // label 20
  EXPECT_EQ(npo_db::velnp(1, 2), 0.5);
  EXPECT_EQ(npo_db::velnp(2, 2), -1.0);
  EXPECT_EQ(npo_db::velnp(3, 2), 2.0);

  // The listing: the set-definition heading, one warning and type line per
  // unnamed set, the kinematic heading.
  const strings l = deck.listing();
  const int h = tk::line_at(l, " ELEMENT SETS DEFINITION");
  ASSERT_GE(h, 3);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h - 2], std::string(80, '-'));
  EXPECT_EQ(l[h - 3], "");
  EXPECT_EQ(l[h + 1], "");
  int at = h;
  for (const std::string name : {"ES1200", "ES1201"}) {
    const int w = tk::line_at(l, " Warning:", at);
    ASSERT_GT(w, at) << name;
    EXPECT_EQ(l[w + 1],
              " An element set without name has been defined. Name " + name + " will be used for future reference");
    EXPECT_EQ(l[w + 2], "");
    EXPECT_EQ(l[w + 3], "   Elements type (BST)");
    EXPECT_EQ(l[w + 4], "");
    at = w + 1;
  }
  const int k = tk::line_at(l, " KINEMATIC CONDITIONS read in this strategy", at);
  ASSERT_GE(k, 2);
  EXPECT_EQ(l[k - 1], "");
  EXPECT_EQ(l[k - 2], "");
  EXPECT_EQ(l[k + 1], "");
}

TEST(StrategyInput, TheActionWordOfALaterStrategyFollowsItsBlocks) {
  struct word_case {
    std::string cards;  // the second strategy's model part
    std::string actio;  // its action word after inpdat
  };
  const std::vector<word_case> table = {
      {"", "NSTRA0"},
      {"DEL_SET\nELSNAM = 'ES1201'\nEND_DEL_SET\n", "NSTRA2"},
      {"KINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n", "NSTRA1"},
      {"KINEMATIC_CONDITIONS\nNESCVN\nCONNOD=20 CONDOF=1 INDNOD=10\nEND_NESCVN\nEND_KINEMATIC_CONDITIONS\n", "NSTRA1"},
      {"KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n20 0 1 0\nEND_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n",
       "NSTRA1"},
      {"TEMPERATURE\nEND_TEMPERATURE\n", "NSTRA0"},
      {"SET_DEFINITION\nELM_TYPE: BST\nEND_ELEMENTS\nEND_SET\n", "NSTRA2"},
      // Redefined sets and conditions: the sets win.
      {"SET_DEFINITION\nELM_TYPE: BST\nEND_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n",
       "NSTRA2"},
      // A new geometry block renumbers the nodes.
      {"GEOMETRY_DEFINITION\nGENERAL\nSET 'MORE'\n40 2.0 0.0 0.0\nEND_SET\nEND_GEOMETRY_DEFINITION\n", "NSTRA2"},
  };
  for (const word_case& c : table) {
    tk::card_deck deck(first_model + "END_STRATEGY\n" + c.cards + "END_STRATEGY\n");
    later_strategy l = read_later();
    ASSERT_FALSE(l.stop.stopped) << c.cards << l.stop.message;
    EXPECT_EQ(l.actio, c.actio) << c.cards;
    EXPECT_EQ(strategy_input_test_next_card(), "ENDSTRATEGY") << c.cards;  // handed on to the next reader
  }
}

TEST(StrategyInput, AnEmptyTemperatureBlockSetsTheFlagAndMakesTheArrays) {
  tk::card_deck deck(first_model + "END_STRATEGY\nTEMPERATURE\nEND_TEMPERATURE\nEND_STRATEGY\n");
  later_strategy l = read_later();
  ASSERT_FALSE(l.stop.stopped) << l.stop.message;
  EXPECT_EQ(l.actio, "NSTRA0");
  EXPECT_TRUE(ctrl_db::itemp);
  for (const rmat* a : {&npo_db::tempe, &npo_db::dtemp}) {
    ASSERT_TRUE(a->allocated());
    EXPECT_EQ(a->size(1), 1);
    EXPECT_EQ(a->size(2), 3);
    for (double v : *a) EXPECT_EQ(v, 0.0);
  }
  ASSERT_TRUE(npo_db::iftmp.allocated());
  EXPECT_EQ(npo_db::iftmp.size(2), 3);
  const strings lines = deck.listing();
  const int h = tk::line_at(lines, " TEMPERATURE CONDITIONS read in this strategy");
  ASSERT_GE(h, 2);
  EXPECT_EQ(lines[h - 1], "");
  EXPECT_EQ(lines[h + 1], "");
}

TEST(StrategyInput, ANewThermalProblemStartsWithZeroTemperatures) {
  tk::card_deck deck(first_model + "END_STRATEGY\n");
  control();
  ctrl_db::therm = true;
  ctrl_db::ndoft = 2;
  te::route(12);
  std::string actio = "NEW";
  auto s = run_inpdat(actio);
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(npo_db::tempe.size(1), 2);
  EXPECT_EQ(npo_db::tempe.size(2), 3);
  EXPECT_EQ(npo_db::dtemp.size(2), 3);
  for (double v : npo_db::tempe) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(ctrl_db::itemp);  // no temperature conditions were read
}

TEST(StrategyInput, LaterSetsContinueTheNamesAndDeletedSetsAreReported) {
  tk::card_deck deck(first_model +
                     "END_STRATEGY\n"
                     "DEL_SET\n"
                     "ELSNAM = 'ES1200'\n"
                     "END_DEL_SET\n"
                     "SET_DEFINITION\n"
                     "ELM_TYPE: BST\n"
                     "END_ELEMENTS\n"
                     "ELM_TYPE: BST, ELSNAM = 'sheet'\n"
                     "END_ELEMENTS\n"
                     "END_SET\n"
                     "END_STRATEGY\n");
  later_strategy l = read_later();
  ASSERT_FALSE(l.stop.stopped) << l.stop.message;
  EXPECT_EQ(l.actio, "NSTRA2");
  // The deleted name left the registry; the counts go on from the two sets
  // of the first strategy (no element family deletes them here).
  EXPECT_EQ(registry(), (strings{"1 BLANK", "2 ES1201", "2 ES1202", "2 sheet"}));
  EXPECT_EQ(esets_db::nelms(12), 4);
  const strings lines = deck.listing();
  // The echo of the compulsory name, then the report of the missing set.
  EXPECT_TRUE(tk::has_line(lines, std::string(10, ' ') + "Element set to delete.... ELSNAM = ES1200"));
  const int d = tk::line_at(lines, " Set ES1200 to be deleted not found");
  ASSERT_GE(d, 1);
  EXPECT_EQ(lines[d - 1], "");
  EXPECT_TRUE(tk::has_line(lines, " Element set named: sheet  will be read"));
}

TEST(StrategyInput, SetDeletionIsNotReadInANewProblem) {
  tk::card_deck deck(geometry_and_materials + "DEL_SET\nELSNAM = 'A'\nEND_DEL_SET\n" + two_unnamed_sets);
  control();
  std::string actio = "NEW";
  auto s = run_inpdat(actio);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "INPDAT: SET_DEFINITION EXPECTED");
}

TEST(StrategyInput, TheKinematicAndTemperatureBlocksHandEachCardToItsReader) {
  struct reader_case {
    std::string block;  // the card inside the block
    std::string message;
    bool coupled = false;  // COUPLED on the control card
  };
  // The readers of the kinds not built yet stop with a message naming them;
  // a block whose reader is built is read to its end card, so the card after
  // it comes back to the driver; the built readers stop on an invalid card.
  const std::vector<reader_case> table = {
      {"KINEMATIC_CONDITIONS\nNDEPDN\nSLAVE=0 MASTER=3\n", "Kinematic constraints: invalid data"},
      {"KINEMATIC_CONDITIONS\nNDEPDN\n7 12\nEND_NDEPDN\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"KINEMATIC_CONDITIONS\nSLIDING\n0 1\n", "Kinematic constraints: invalid data"},
      {"KINEMATIC_CONDITIONS\nRFNDEP\nSLAVE=1 ELMSET='NONE'\n", "Kinematic constraints: invalid data"},
      {"KINEMATIC_CONDITIONS\nNARISN\n5 1 2\nEND_NARISN\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"KINEMATIC_CONDITIONS\nRIGID_BODIES\nSLAVE=0 MASTER=3\n", "Kinematic constraints: invalid data"},
      {"KINEMATIC_CONDITIONS\nRIGID_BODIES\n7 12\nEND_RIGID_BODIES\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"KINEMATIC_CONDITIONS\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"KINEMATIC_CONDITIONS\n10 1 1 1\n", "INPDAT: UNEXPECTED DATA READ."},
      {"TEMPERATURE\nFIXED_CONDITIONS\nEND_FIXED\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"TEMPERATURE\nPRESCRIBED_TEMPERATURES\nEND_PRESCRIBED\nNODES\n", "INPDAT: UNEXPECTED DATA READ."},
      {"TEMPERATURE\nCONVECTION\nEND_TEMPERATURE\n", "RDFSUR: ENDCON keyword expected", true},
      // surfaces exchange heat only in a coupled analysis
      {"TEMPERATURE\nCONVECTION\nEND_TEMPERATURE\n",
       "INPDAT: CONVECTION AND RADIATION SURFACES NEED A COUPLED ANALYSIS: COUPLED IS MISSING ON THE CONTROL CARD"},
      {"TEMPERATURE\nBOUNDARY\n", "INPDAT: UNEXPECTED DATA READ."},
      {"SELECTIVE_MASS_SCALING\nELSNAM = 'NONE', BETA = 100, THLAY = 1\nEND_SELECT\n", "SMS_INF: Elm set not found"},
  };
  for (const reader_case& c : table) {
    tk::card_deck deck(first_model + c.block);
    control();
    ctrl_db::therm = c.coupled;
    te::route(12);
    std::string actio = "NEW";
    auto s = run_inpdat(actio);
    EXPECT_TRUE(s.stopped) << c.block;
    EXPECT_EQ(s.message, c.message) << c.block;
  }
}

TEST(StrategyInput, TheNodalSystemsWarningCountsTheWholeKinematicBlock) {
  for (int neulr : {0, 9}) {
    tk::card_deck deck(first_model + "END_STRATEGY\nKINEMATIC_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\n");
    ctrl_db::neulr = neulr;
    kinc_db::nrign = 2;  // rigid-body nodes of an earlier strategy
    kinc_db::ndumn = 1;
    later_strategy l = read_later();
    ASSERT_FALSE(l.stop.stopped) << l.stop.message;
    EXPECT_EQ(kinc_db::ndepd, 3);
    const std::string w = " WARNING, set NEULR=1 if ndepd >0 or naris >0 ";
    EXPECT_EQ(tk::has_line(deck.listing(), w), neulr == 0);
    EXPECT_EQ(l.stop.screen.find(w) != std::string::npos, neulr == 0) << l.stop.screen;
  }
}

TEST(StrategyInput, EveryInputErrorStopsWithItsMessage) {
  struct error_case {
    std::string cards;  // after the geometry and materials of a first strategy
    std::string message;
    std::string listing;  // a line the listing must hold, when not empty
  };
  const std::vector<error_case> table = {
      {"END_STRATEGY\n", "INPDAT: SET_DEFINITION EXPECTED", ""},
      {"SET_DEFINITION\nNODES\n", "INPDAT: ELM_TYPE CARD EXPECTED", ""},
      {"SET_DEFINITION\nELM_TYPE: BST\nEND_ELEMENTS\nEND_STRATEGY\n", "INPDAT: ELM_TYPE CARD EXPECTED", ""},
      {"SET_DEFINITION\nELM_TYPE: QUAD4\n", "INPDAT: NELEM > 0 parameter expected", ""},
      {"SET_DEFINITION\nELM_TYPE: QUAD4, NELEM = 0\n", "INPDAT: NELEM > 0 parameter expected", ""},
      {"SET_DEFINITION\nELM_TYPE: BSTX\n", "INPDAT:A NON-VALID ELEMNT TYPE READ", "  Unrecognizable element type BSTX  "},
      {"SET_DEFINITION\nELM_TYPE\n", "INPDAT:A NON-VALID ELEMNT TYPE READ", "  Unrecognizable element type       "},
      {"SET_DEFINITION\nELM_TYPE: SHELQ\n", " *ERROR, set NEULR=1 if beam/shell elements",
       " *ERROR, set NEULR=1 if beam/shell elements"},
      {"SET_DEFINITION\nELM_TYPE: BEAM\n", " *ERROR, set NEULR=1 if beam/shell elements", ""},
      {"SET_DEFINITION\nELM_TYPE: BST ELSNAM='A'\nEND_ELEMENTS\nELM_TYPE: BST ELSNAM='A'\n",
       "same name used for different objects", ""},
      // An unnamed set whose generated name was given to an earlier set.
      {"SET_DEFINITION\nELM_TYPE: BST ELSNAM='ES1201'\nEND_ELEMENTS\nELM_TYPE: BST\n",
       "same name used for different objects", ""},
      // The set reader of the type takes the card after ELM_TYPE.
      {"SET_DEFINITION\nELM_TYPE: SPOT\nNNODE = 4\n", "SPOT must have 2 or 6 nodes", ""},
  };
  for (const error_case& c : table) {
    tk::card_deck deck(geometry_and_materials + c.cards);
    control();
    te::route(12);
    for (int t = 6; t <= 9; ++t) te::route(t);
    std::string actio = "NEW";
    auto s = run_inpdat(actio);
    EXPECT_TRUE(s.stopped) << c.cards;
    EXPECT_EQ(s.message, c.message) << c.cards;
    if (!c.listing.empty()) {
      EXPECT_TRUE(tk::has_line(deck.listing(), c.listing)) << c.cards;
    }
    if (c.message.find("NEULR") != std::string::npos) {
      EXPECT_TRUE(te::calls.empty()) << c.cards;  // the set is not read
    }
  }
}

TEST(StrategyInput, AShellSetWithNodalSystemsIsRead) {
  tk::card_deck deck(geometry_and_materials + "SET_DEFINITION\nELM_TYPE: SHELQ\nEND_ELEMENTS\nEND_SET\nEND_STRATEGY\n");
  control();
  ctrl_db::neulr = 9;
  te::route(6);
  std::string actio = "NEW";
  auto s = run_inpdat(actio);
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_EQ(te::calls.size(), 1u);
  EXPECT_EQ(te::calls[0].itype, 6);
  EXPECT_EQ(te::calls[0].elsnam, "ES0600");
  EXPECT_FALSE(esets_db::rot_free);
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Elements type (SHELQ)"));
}
