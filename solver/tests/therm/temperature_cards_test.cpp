// The fixed and prescribed temperature cards read through the TEMPERATURE
// block of the strategy input, over two strategies, with their listing
// lines and their stops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/inpdat.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/test_element.h"
#include "therm/ift_db.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

// Nodes 10, 20, 30 in the node set BLANK, one set of the test element.
const std::string geometry =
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
    "END_SECTION\n"
    "SET_DEFINITION\n"
    "ELM_TYPE: BST, NELEM = 1\n"
    "1 10 20 30\n"
    "END_ELEMENTS\n"
    "END_SET\n";

// Sets the problem size that the strategy input relies on, so it must run before inpdat. ndoft
// fixes how many codes and values a temperature card carries.
void control(int ndoft) {
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::ndoft = ndoft;
  ctrl_db::memo = 1000;
  ctrl_db::ifunc = 1;
  testkit::test_element::route(12);
}

// inpdat may change actio, so it is passed by reference and checked by the callers. After a good
// read the END_STRATEGY card is consumed, which lets the next call begin at the following
// strategy; after a stop nothing more is read.
tk::stop_info read_strategy(std::string& actio) {
  auto st = tk::catch_stop([&] { inpdat(actio); });
  if (!st.stopped) c_input::listen("TEST");  // END_STRATEGY
  return st;
}

// The first entry of ifix is the node label and the codes follow it. The labels come back in list
// order, so the tests see where a repeated node ends up.
std::vector<int> fixed_labels() {
  std::vector<int> v;
  for (const ift_db::ift_nod* p = ift_db::head.get(); p; p = p->next.get()) v.push_back(p->ifix(1));
  return v;
}

// Labels and first values of a set's nodes.
std::vector<std::pair<int, double>> set_nodes(const ift_db::rpt_set& s) {
  // Records are returned in input order and repeated nodes are kept, since a set may hold the same
  // node more than once.
  std::vector<std::pair<int, double>> v;
  for (const ift_db::rpt_nod* p = s.head.get(); p; p = p->next.get()) v.emplace_back(p->node, p->v(1));
  return v;
}

// A temperature set's CURVE_DATA card carries no name; the curve is filed under the name of the
// set, so the tests look for HOT here.
bool has_curve(const std::string& name) {
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get())
    if (c->name == name) return true;
  return false;
}

// Strategy 1: a set HOT over BLANK (100) and node 20 again (50), then fixed
// lines for 10, 20 and 10 again, which cancel the values of the first
// records of 10 and 20 in HOT.
const std::string first_strategy = geometry +
                                   "TEMPERATURE\n"
                                   "PRESCRIBED\n"
                                   "TEMSET 'HOT', FACTOR=2\n"
                                   "CURVE_DATA, LTYPE=1\n"
                                   "SET 'BLANK' 100\n"
                                   "20 50\n"
                                   "END_TEMSET\n"
                                   "END_PRESCRIBED\n"
                                   "FIXED_CONDITIONS\n"
                                   "10 1 5.0\n"
                                   "20 0 0.0\n"
                                   "10 1 6.0\n"
                                   "END_FIXED\n"
                                   "END_TEMPERATURE\n"
                                   "END_STRATEGY\n";

}  // namespace

TEST(TemperatureCards, FixedAndPrescribedOverTwoStrategies) {
  struct row {
    const char* second;
    std::vector<int> labels;
    int npret;
    strings lines;
  };
  // The first row adds to the fixed conditions with ADD and deletes a set that does not exist,
  // which only gives a warning. The second row leaves out ADD, so the earlier fixed nodes are
  // dropped, and deletes HOT, so no set remains.
  const std::vector<row> rows = {
      {"FIXED_CONDITIONS, ADD\n30 1 3.0\nEND_FIXED\n"
       "PRESCRIBED\nDELETE\nTEMSET 'NOPE'\nEND_DELETE\nEND_PRESCRIBED\n",
       {20, 10, 30},
       1,
       {" Kept Temperature Conditions from the previous strategy.", " Warning. Node:        30, DOF: 1 fixed.",
        " Warning! Temperature set using curptNOPE does not exist"}},
      {"FIXED_CONDITIONS\n30 1 3.0\nEND_FIXED\n"
       "PRESCRIBED\nDELETE\nTEMSET 'HOT'\nEND_DELETE\nEND_PRESCRIBED\n",
       {30},
       0,
       {" Deleting prescribed temperature sets "}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.second);
    // The second strategy has only a TEMPERATURE block; the geometry and the node set come from
    // the first.
    tk::card_deck deck(first_strategy + "TEMPERATURE\n" + r.second + "END_TEMPERATURE\nEND_STRATEGY\n");
    control(1);
    std::string actio = "NEW";
    tk::stop_info st = read_strategy(actio);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(actio, "NEW");
    // The second line for node 10 replaces the first and moves to the end: 10, then 10 20, then 20
    // 10. Node 20 stays in the list although its code 0 releases it, so nift is 2.
    EXPECT_EQ(fixed_labels(), (std::vector<int>{20, 10}));
    EXPECT_EQ(ift_db::nift, 2);
    EXPECT_EQ(ift_db::tail->val(1), 6.0);
    ASSERT_EQ(ift_db::npret, 1);
    EXPECT_EQ(ift_db::headv->lc, "HOT");
    EXPECT_EQ(ift_db::headv->factor, 2.0);
    // SET 'BLANK' expands to one record for each of its three nodes and the line for node 20 adds
    // a fourth.
    EXPECT_EQ(ift_db::headv->nrv, 4);
    // A fixed line, even a releasing one, sets the first record of its node to 0: 10 and 20 fall
    // from 100 to 0, while the later record of 20 keeps its 50 and node 30 its 100.
    EXPECT_EQ(set_nodes(*ift_db::headv), (std::vector<std::pair<int, double>>{{10, 0}, {20, 0}, {30, 100}, {20, 50}}));
    strings l = deck.listing();
    for (const char* line : {" Fixed Temperature Conditions", " PRESCRIBED TEMPERATURES IN TIME ",
                             " Warning. Node:        10, DOF: 1 fixed.", " Warning. Node:        20, DOF: 1 released.",
                             " Previously prescribed temperature cancelled.",
                             " Warning. At node        10 previously prescribed ", "boundary conditions overwritten."})
      EXPECT_TRUE(tk::has_line(l, line)) << line;
    // The echo table depends on iwrit, which this test does not set; the next test sets it to 1
    // and expects a table.
    EXPECT_FALSE(tk::has_line(l, "   Node    TN   value"));  // no echo

    // The listing keeps growing over both strategies. Its present length is remembered so that the
    // lines expected from the second strategy cannot be matched by output of the first.
    const std::size_t seen = l.size();
    // The strategy counter in the action text goes up by one, from NSTRA0 to NSTRA1, while NEW is
    // left as it is in the first strategy.
    actio = "NSTRA0";
    st = read_strategy(actio);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(actio, "NSTRA1");
    EXPECT_EQ(fixed_labels(), r.labels);
    EXPECT_EQ(ift_db::nift, int(r.labels.size()));
    EXPECT_EQ(ift_db::npret, r.npret);
    // The curve goes with its set: it must still exist after the delete of NOPE and be gone after
    // the delete of HOT.
    EXPECT_EQ(has_curve("HOT"), r.npret == 1);
    // Fixing node 30 in the second strategy also cancels its value in the kept set, so the third
    // record goes from 100 to 0. In the other row HOT is deleted, and there is no head set to look
    // at.
    if (r.npret == 1) {
      EXPECT_EQ(set_nodes(*ift_db::headv)[2], (std::pair<int, double>{30, 0}));
    }
    l = deck.listing();
    const strings later(l.begin() + std::ptrdiff_t(seen), l.end());
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(later, line)) << line;
  }
}

// Three temperatures a node: seven numbers on a fixed line, three values on
// a prescribed one, and the echo of both.
TEST(TemperatureCards, ThreeTemperaturesWithTheEcho) {
  // A fixed line holds 1 label, 3 codes and 3 values, which gives the seven numbers; a prescribed
  // line has no codes, just three values after the set name or label.
  tk::card_deck deck(geometry +
                     "TEMPERATURE\n"
                     "FIXED_CONDITIONS\n"
                     "10 1 0 1 20.0 0.0 30.0\n"
                     "END_FIXED\n"
                     "PRESCRIBED\n"
                     "TEMSET 'HOT'\n"
                     "CURVE_DATA, LTYPE=1\n"
                     "SET 'BLANK' 1.0 2.0 3.0\n"
                     "END_TEMSET\n"
                     "END_PRESCRIBED\n"
                     "END_TEMPERATURE\n"
                     "END_STRATEGY\n");
  control(3);
  // Turns on the echo, and has to be set before the cards are read because the tables are written
  // during input.
  outp_db::iwrit = 1;
  std::string actio = "NEW";
  const tk::stop_info st = read_strategy(actio);
  ASSERT_FALSE(st.stopped) << st.message;
  ASSERT_EQ(ift_db::nift, 1);
  const ift_db::ift_nod& f = *ift_db::head;
  // The label takes ifix(1), so the code of degree k is ifix(k + 1) while its value is val(k):
  // degree 3 has code ifix(4) = 1 and value 30.
  EXPECT_EQ((std::vector<int>{f.ifix(1), f.ifix(2), f.ifix(3), f.ifix(4)}), (std::vector<int>{10, 1, 0, 1}));
  EXPECT_EQ((std::vector<double>{f.val(1), f.val(2), f.val(3)}), (std::vector<double>{20, 0, 30}));
  ASSERT_EQ(ift_db::npret, 1);
  // The TEMSET card has no FACTOR, so the factor is 1.
  EXPECT_EQ(ift_db::headv->factor, 1.0);
  EXPECT_EQ(ift_db::headv->nrv, 3);
  for (const ift_db::rpt_nod* p = ift_db::headv->head.get(); p; p = p->next.get())
    EXPECT_EQ((std::vector<double>{p->v(1), p->v(2), p->v(3)}), (std::vector<double>{1, 2, 3}));

  const strings l = deck.listing();
  const int h = tk::line_at(l, "   Node    TN TI TS  val TN  val TI  Val TS");
  // The assertion ends the test when the heading is missing, before its index is used to reach the
  // rows below.
  ASSERT_GE(h, 0);
  EXPECT_EQ(l[h + 1], "     10  1  0  1   20.00    0.00   30.00");
  const int p = tk::line_at(l, "      NODE        TEMP-N        TEMP-I        TEMP-S");
  ASSERT_GE(p, 0);
  // The title stands two lines above the column heading. Below the heading the nodes follow in set
  // order, so the third row, p + 3, belongs to node 30.
  EXPECT_EQ(l[p - 2], " PRESCRIBED TEMPERATURES");
  EXPECT_EQ(l[p + 1], "        10   1.00000E+00   2.00000E+00   3.00000E+00");
  EXPECT_EQ(l[p + 3], "        30   1.00000E+00   2.00000E+00   3.00000E+00");
}

TEST(TemperatureCards, InputErrorsStop) {
  struct row {
    const char* cards;
    const char* message;
  };
  // Besides the unknown node set and the repeated set name, the rows put a card where another is
  // required: FIXED_CONDITIONS for the end of the prescribed block, a node line for CURVE_DATA,
  // END_PRESCRIBED for END_TEMSET, and END_TEMPERATURE, appended below, for END_FIXED.
  const std::vector<row> rows = {
      {"FIXED_CONDITIONS\nSET 'NONE' 1 5.0\nEND_FIXED\n", "Intime: Set not found"},
      {"PRESCRIBED\nTEMSET 'HOT'\nCURVE_DATA, LTYPE=1\n10 1\nEND_TEMSET\n"
       "TEMSET 'HOT'\nCURVE_DATA, LTYPE=1\nEND_TEMSET\nEND_PRESCRIBED\n",
       "RDTEMP: Set using this name already"},
      {"PRESCRIBED\nFIXED_CONDITIONS\n", "RDTEMP:end_prescribed_temper expc."},
      {"PRESCRIBED\nTEMSET 'HOT'\n10 1\nEND_TEMSET\nEND_PRESCRIBED\n", "RDCUR1: CURVE_DATA CARD EXPECTED"},
      {"PRESCRIBED\nTEMSET 'HOT'\nCURVE_DATA, LTYPE=1\n10 1\nEND_PRESCRIBED\n", "RDPRET: END_TEMSET CARD EXPECTED"},
      {"FIXED_CONDITIONS\n10 1 5.0\n", "RDTEMP: END_FIXED_CONDITIONS CARD EXPECTED"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(geometry + "TEMPERATURE\n" + r.cards + "END_TEMPERATURE\nEND_STRATEGY\n");
    control(1);
    std::string actio = "NEW";
    const tk::stop_info st = read_strategy(actio);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    // The message does not name the missing set, so the listing is checked for NONE as well.
    // Making a std::string compares the text; two plain char pointers would be compared by
    // address.
    if (std::string(r.message) == "Intime: Set not found") {
      EXPECT_TRUE(tk::has_line(deck.listing(), " Set NONE  not found"));
    }
  }
}
