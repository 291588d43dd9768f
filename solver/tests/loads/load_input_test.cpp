// The LOAD_DATA block: load sets with their title, curve, gravity, point
// loads, edge and surface loads; DELETE and MODIFY on the sets of an earlier
// strategy; the errors that stop the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "loads/loa_db.h"
#include "loads/loadpl.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/esets_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using vosk::testkit::has_line;

// Reads a LOAD_DATA block as the strategy input does.
void read_loads(int ndime, int ndofn, int iwrit = 1) {
  // The reader takes the model size and the echo level from these globals, so they are set before
  // loadpl runs. Nothing else is cleared here: sets, curves and counts stay as the previous call
  // left them, which the test of several strategies relies on.
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  outp_db::iwrit = iwrit;
  loadpl();
}

// Walks the owning next pointers from headls, so the labels come out in list order and a set that
// was deleted and read again shows up at its new place. An empty list gives an empty vector.
std::vector<std::string> set_labels() {
  std::vector<std::string> v;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s; s = s->next.get()) v.push_back(s->lbl);
  return v;
}

// Same walk over the curve list. Its order can differ from that of the sets, because a curve
// replaced by MODIFY moves to the end while its set stays in place.
std::vector<std::string> curve_names() {
  std::vector<std::string> v;
  for (const curv_db::curpar* p = curv_db::headcp.get(); p; p = p->next.get()) v.push_back(p->name);
  return v;
}

// The search takes the kind from a variable, here 7, the kind that goes with the names of load
// sets. The flag starts false, so a true result can only come from the search.
bool registered(const std::string& name) {
  bool found = false;
  int kind = 7;
  esets_db::search_name(name, found, kind);
  return found;
}

// A complete LOAD_SET block that several decks reuse. Both point cards name node 7, and the second
// gives one number only, so the block covers repeated nodes and missing values together. The line
// after LOAD_SET is free text, the title.
const std::string set_l1 =
    "LOAD_SET 'L1', FACTOR = 2.5\n"
    "Tip load case\n"
    "CURVE_DATA, LTYPE = 1\n"
    "POINT_LOAD\n"
    "7 1.0 0.0 -3.0\n"
    "7 0.5\n"
    "END_POINT_LOAD\n"
    "END_SET\n";

}  // namespace

// The deck goes on with END_STRATEGY after the block, so the end of the test can check that the
// reader consumed END_LOAD_DATA and nothing beyond it.
TEST(LoadInput, OneSetWithTitleCurveAndPointLoads) {
  tk::card_deck deck("LOAD_DATA\n" + set_l1 + "END_LOAD_DATA\nEND_STRATEGY\n");
  // catch_stop turns a stop of the input into a result with a flag and the message. The assertion
  // after it prints that message and leaves the test before headls is dereferenced.
  const auto st = tk::catch_stop([] { read_loads(3, 3); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(ctrl_db::nload, 1);
  EXPECT_EQ(set_labels(), std::vector<std::string>{"L1"});
  EXPECT_EQ(curve_names(), std::vector<std::string>{"L1"});
  EXPECT_TRUE(registered("L1"));
  const loa_db::loa_set& s = *loa_db::headls;
  EXPECT_EQ(s.factor, 2.5);
  EXPECT_EQ(s.igrav, 0);
  EXPECT_EQ(s.icent, 0);
  // Two cards on one node stay two records; the reader does not add them up, that happens when
  // loaini builds the load vector. It is an assertion because headn and tailn are dereferenced
  // below.
  ASSERT_EQ(s.iplod, 2);
  EXPECT_EQ(s.headn->node, 7);
  EXPECT_EQ(s.headn->forc[0], 1.0);
  EXPECT_EQ(s.headn->forc[2], -3.0);
  EXPECT_EQ(s.tailn->forc[0], 0.5);
  EXPECT_EQ(s.tailn->forc[1], 0.0);  // absent numbers are 0
  EXPECT_EQ(s.nedge, 0);
  EXPECT_EQ(s.nsurf, 0);
  EXPECT_EQ(s.fltype, "");
  EXPECT_EQ(loa_db::ifloa, 0);
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "  L O A D   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y"));
  EXPECT_TRUE(has_line(l, "======== Reference Load Set No. L1  ========"));
  EXPECT_TRUE(has_line(l, "Load Case  -Tip load case"));
  EXPECT_TRUE(has_line(l, " Nodes with concentrated forces "));
  // The block is closed: the next card is the strategy's own.
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("ENDSTR"));
}

TEST(LoadInput, GravityAndCentrifugalKeywords) {
  // 3-D defaults: 9.81 along -z; 2-D: along -y.
  for (int ndime : {2, 3}) {
    // Both passes read a set called 'G', and a name that is already in the list stops the input.
    // The loop therefore depends on a new deck starting without the sets of the previous pass.
    tk::card_deck deck("LOAD_DATA\nLOAD_SET 'G'\nweight\nCURVE_DATA, LTYPE = 1\nGRAVITY, IGRAV = 1\nEND_SET\n"
                       "END_LOAD_DATA\n");
    const auto st = tk::catch_stop([&] { read_loads(ndime, ndime); });
    ASSERT_FALSE(st.stopped) << st.message;
    const loa_db::loa_set& s = *loa_db::headls;
    EXPECT_EQ(s.igrav, 1);
    EXPECT_EQ(s.gravy, 9.81);
    EXPECT_EQ(s.factor, 1.0);
    // gvect has three components in 2-D as well; the -1 sits on the last axis of the model, and
    // the third entry stays 0 in 2-D.
    const std::array<double, 3> down = ndime == 3 ? std::array<double, 3>{0, 0, -1} : std::array<double, 3>{0, -1, 0};
    EXPECT_EQ(s.gvect, down);
  }
  // A direction given is made a unit vector.
  tk::card_deck deck("LOAD_DATA\nLOAD_SET 'G'\nweight\nCURVE_DATA, LTYPE = 1\n"
                     "GRAVITY, IGRAV = 1, GCON = 2.0, GVECTX = 3.0, GVECTY = 4.0, GVECTZ = 0.0\nEND_SET\n"
                     "END_LOAD_DATA\n");
  ASSERT_FALSE(tk::catch_stop([] { read_loads(3, 3); }).stopped);
  EXPECT_EQ(loa_db::headls->gravy, 2.0);
  // The vector (3, 4, 0) has length 5, which gives 0.6 and 0.8. GVECTZ = 0.0 must be on the card,
  // because in 3-D that component defaults to -1 and would tilt the direction. The tolerance
  // allows for rounding in the division.
  EXPECT_NEAR(loa_db::headls->gvect[0], 0.6, 1e-15);
  EXPECT_NEAR(loa_db::headls->gvect[1], 0.8, 1e-15);
}

// Each row is a whole deck with one error, read from the start. The reader must stop, and with
// exactly the message of that error, so a different stop on the way counts as a failure.
TEST(LoadInput, InputErrorsStop) {
  // The message is compared character by character; its spelling, spaces and punctuation must
  // match what the reader writes.
  struct row {
    std::string deck;
    const char* message;
  };
  // Leaves set 'A' open after its title and curve, so that a row adds just the block under test
  // and then the closing cards itself. The row for the missing END_SET depends on this.
  const std::string open = "LOAD_DATA\nLOAD_SET 'A'\nsome case\nCURVE_DATA, LTYPE = 1\n";
  // GVECTZ = 0.0 alone makes the direction null because x and y default to 0 in 3-D. The first
  // CENTRIFUGAL row lacks a speed; the second gives RPM, so the check of the axis is reached. The
  // two THERMAL rows with one face temperature cover both ways of leaving out its partner, and the
  // message names the element set.
  const std::vector<row> rows = {
      {"LOAD_DATA\n" + set_l1 + "END_STRATEGY\n", "LOADPL: END_LOAD_DATA CARD EXPECTED"},
      {"LOAD_DATA\n" + set_l1 + set_l1 + "END_LOAD_DATA\n", "RDLOAD: LOAD Set using this name already"},
      {open + "GRAVITY, IGRAV = 1, GVECTZ = 0.0\nEND_SET\nEND_LOAD_DATA\n", "RDLOAD:GRAVITATIONAL DIREC. IS NULL"},
      {open + "CENTRIFUGAL, ICENT = 1\nEND_SET\nEND_LOAD_DATA\n", "RDLOAD: ANGULAR VELOCITY MUST NOT BE NULL."},
      {open + "CENTRIFUGAL, ICENT = 1, RPM = 60, BPOINX = 0.0\nEND_SET\nEND_LOAD_DATA\n",
       "RDLOAD: CENTRIFUGAL AXIS NOT WELL DEFINED."},
      {open + "POINT_LOAD\n1 1.0\nEND_POINT_LOAD\nEND_LOAD_DATA\n", "RDLOAD: END_SET CARD EXPECTED"},
      {open + "THERMAL, NODES\nSET 'S' 20.0\nEND_THERMAL\nEND_SET\nEND_LOAD_DATA\n",
       "RDLOAD: \"SET\" READ NOT IMPLEMENTED YET"},
      {open + "THERMAL, ELSET\nELSNAM = 'RIM', TOPTEM = 150.0\nEND_THERMAL\nEND_SET\nEND_LOAD_DATA\n",
       "RDLOAD: ELEMENT SET RIM: TOPTEM WITHOUT BOTTOM: THE TWO FACE TEMPERATURES GO TOGETHER"},
      {open + "THERMAL, ELSET\nELSNAM = 'RIM', BOTTOM = 50.0\nEND_THERMAL\nEND_SET\nEND_LOAD_DATA\n",
       "RDLOAD: ELEMENT SET RIM: BOTTOM WITHOUT TOPTEM: THE TWO FACE TEMPERATURES GO TOGETHER"},
      // Without load sets a DELETE card is not looked for: it ends the block.
      {"LOAD_DATA\nDELETE\nLOAD_SET 'A'\nEND_DELETE\nEND_LOAD_DATA\n", "LOADPL: END_LOAD_DATA CARD EXPECTED"},
      // A DELETE part after a LOAD_SET block is out of order.
      {"LOAD_DATA\n" + set_l1 + "DELETE\nLOAD_SET 'L1'\nEND_DELETE\nEND_LOAD_DATA\n",
       "LOADPL: END_LOAD_DATA CARD EXPECTED"},
      {open + "EDGE_LOAD\nN1 = 1, 1.0 0.0 0.0\nEND_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\n",
       "DEDGE0: Specifiy Second node N2"},
      {open + "SURFACE_LOAD\nNN = 3, 1 2 X 1.0\nEND_SURFACE_LOAD\nEND_SET\nEND_LOAD_DATA\n",
       "DSURF0: ERROR reading face nodes"},
      {open + "SURFACE_LOAD\nNN = 8, 1 2 3 4 5 6 7 8 1.0\nEND_SURFACE_LOAD\nEND_SET\nEND_LOAD_DATA\n",
       "DSURF0: A FACE HAS AT MOST 6 NODES"},
      {open + "EDGE_LOAD, NNODE = 4\nEND_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\n", "DEDGE0: AN EDGE HAS 2 OR 3 NODES"},
  };
  for (const row& r : rows) {
    // All rows share the same two expectations, so the deck is added to the output to tell which
    // row failed.
    SCOPED_TRACE(r.deck);
    tk::card_deck deck(r.deck);
    const auto st = tk::catch_stop([] { read_loads(3, 3, 0); });
    // An expectation, not an assertion: a row that does not stop is reported and the remaining
    // rows still run.
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
  // A surface load in a 2-D model.
  tk::card_deck deck(open + "SURFACE_LOAD\n1 2 3 1.0\nEND_SURFACE_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  // The rows above are read as a 3-D model, so this case makes its own call with ndime = 2.
  const auto st = tk::catch_stop([] { read_loads(2, 2, 0); });
  EXPECT_EQ(st.message, "DSURF0: SURFACE LOADS NEED A 3-D MODEL");
}

// The three kinds of THERMAL block become the set's temperature records
// (top and bottom; one value stands for both), listed with their headings,
// and mark the model as carrying temperatures.
TEST(LoadInput, TemperatureBlocksAreKeptWithTheSet) {
  // The part common to the rows. The set stays open, and the loop appends the THERMAL block and
  // the closing cards.
  const std::string head = "LOAD_DATA\nLOAD_SET 'T'\nheating\nCURVE_DATA, LTYPE = 1\n";
  // entty tells what the labels of the records are: 2 for nodes, 1 for elements, 0 when the
  // temperatures are given by element set. tmlod counts the records by label and tmsld those by
  // element set; in each row one of the two is 0. tempe holds the expected pairs, top first.
  struct row {
    std::string block, heading;
    int entty, tmlod, tmsld;
    std::vector<std::array<double, 2>> tempe;
  };
  // The card "3 20.0" gives {20, 20}, while "7 30.0 10.0" gives {30, 10}. With ELSET, TEMPER fills
  // both faces, and TOPTEM with BOTTOM sets them apart, as in {150, 50}.
  const std::vector<row> rows = {
      {"THERMAL, NODES\n3 20.0\n7 30.0 10.0\nEND_THERMAL\n", " Nodes with defined temperatures ", 2, 2, 0,
       {{20.0, 20.0}, {30.0, 10.0}}},
      {"THERMAL, ELEMENTS\n12 -5.0\nEND_THERMAL\n", " Elements with defined temperatures ", 1, 1, 0,
       {{-5.0, -5.0}}},
      {"THERMAL, ELSET\nELSNAM = 'SHEET', TEMPER = 100.0\nELSNAM = 'RIM', TOPTEM = 150.0, BOTTOM = 50.0\n"
       "END_THERMAL\n",
       " Elements sets with defined temperatures ", 0, 0, 2, {{100.0, 100.0}, {150.0, 50.0}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.block);
    // Every row reads a set named 'T' and expects nload to be 1, so the databases are emptied
    // before the next deck is made.
    tk::reset_all();
    tk::card_deck deck(head + r.block + "END_SET\nEND_LOAD_DATA\n");
    const auto st = tk::catch_stop([] { read_loads(3, 3); });
    ASSERT_FALSE(st.stopped) << st.message;
    ASSERT_EQ(ctrl_db::nload, 1);
    // The flag is set for element-set temperatures too, although tmlod is 0 in that row.
    EXPECT_EQ(loa_db::itloa, 1);
    const loa_db::loa_set& s = *loa_db::headls;
    EXPECT_EQ(s.entty, r.entty);
    EXPECT_EQ(s.tmlod, r.tmlod);
    EXPECT_EQ(s.tmsld, r.tmsld);
    // Records by label and records by element set live in two lists. Joining them in one vector
    // lets the rows share a comparison, since a row fills just one of the lists.
    std::vector<std::array<double, 2>> got;
    for (const loa_db::loa_tmp* t = s.headt.get(); t; t = t->next.get()) got.push_back(t->tempe);
    for (const loa_db::loa_tms* t = s.headv.get(); t; t = t->next.get()) got.push_back(t->tempe);
    EXPECT_EQ(got, r.tempe);
    // The guard is needed because headv is empty in the rows for nodes and elements. The second
    // record is checked, which shows that the names follow the order of the cards.
    if (r.tmsld > 0) {
      EXPECT_EQ(s.headv->next->setna, "RIM");
    }
    EXPECT_TRUE(has_line(deck.listing(), r.heading));
  }
}

// One deck holds three strategies, and three calls of read_loads take them in turn. The deck and
// the databases must live on between the calls, so nothing is reset here.
TEST(LoadInput, LaterStrategiesDeleteModifyAndKeepSets) {
  tk::card_deck deck("LOAD_DATA\n" + set_l1 +
                     "LOAD_SET 'L2', FACTOR = 3.0\nsecond\nCURVE_DATA, LTYPE = 1\nEND_SET\n"
                     "LOAD_SET 'L3'\nthird\nCURVE_DATA, LTYPE = 1\nEND_SET\nEND_LOAD_DATA\n"
                     // A strategy without LOAD_DATA keeps them.
                     "END_STRATEGY\n"
                     // The next deletes L1 and a set that does not exist,
                     // gives L2 a new curve without FACTOR, and adds L1 again.
                     "LOAD_DATA\nDELETE\nLOAD_SET 'L1'\nLOAD_SET 'NONE'\nEND_DELETE\n"
                     "MODIFY\nLOAD_SET 'L2'\nCURVE_DATA, LTYPE = 12\nLOAD_SET 'NONE'\nEND_MODIFY\n" +
                     set_l1 + "END_LOAD_DATA\n");
  ASSERT_FALSE(tk::catch_stop([] { read_loads(3, 3); }).stopped);
  ASSERT_EQ(ctrl_db::nload, 3);
  // This call meets END_STRATEGY where a LOAD_DATA card could stand. It keeps the three sets,
  // writes a notice and gives the card back, so it has to be read once more before the third call
  // can start at LOAD_DATA.
  ASSERT_FALSE(tk::catch_stop([] { read_loads(3, 3); }).stopped);
  EXPECT_TRUE(has_line(deck.listing(), "Load from the previous strategy used."));
  c_input::listen("TEST");  // the END_STRATEGY card, handed back
  const auto st = tk::catch_stop([] { read_loads(3, 3); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(ctrl_db::nload, 3);
  // L1, L2, L3 becomes L2, L3 after DELETE, and the L1 read again is appended at the end. MODIFY
  // leaves L2 in its place.
  EXPECT_EQ(set_labels(), (std::vector<std::string>{"L2", "L3", "L1"}));
  // Deleting L1 leaves the curves L2, L3. MODIFY removes the curve of L2 and appends the new one,
  // giving L3, L2, and the new L1 follows.
  EXPECT_EQ(curve_names(), (std::vector<std::string>{"L3", "L2", "L1"}));
  const loa_db::loa_set& l2 = *loa_db::headls;
  // The factor was 3.0 before. A MODIFY card without FACTOR does not keep the old value but goes
  // back to the default.
  EXPECT_EQ(l2.factor, 1.0);  // MODIFY without FACTOR
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "RDLOAD: Info: Load set L1 was deleted"));
  // An unknown name in DELETE or MODIFY writes a line to the listing and the input goes on; it is
  // not a stop.
  EXPECT_TRUE(has_line(l, " Load set NONE does not exist"));
  EXPECT_TRUE(has_line(l, " ERROR! Applied LOADS Set nameNONE does not exist"));
  // DELETE must have released the name as well as the set. Otherwise reading L1 again would have
  // stopped on a name already in use.
  EXPECT_TRUE(registered("L1"));
}

TEST(LoadInput, EdgeCards) {
  // 2-D, NNODE 2: numbers only; N1, N2, N3 make a 3-node edge; one vector
  // for all nodes or one per node; values on the next line.
  tk::card_deck deck(
      "LOAD_DATA\nLOAD_SET 'E'\nedges\nCURVE_DATA, LTYPE = 1\n"
      "EDGE_LOAD\n"
      "12 13 1.0 0.0\n"
      "N1 = 1, N2 = 2, N3 = 3, G, 1.0 2.0 3.0 4.0 5.0 6.0\n"
      "N1 = 4, N2 = 5\n"
      "7.0 8.0 9.0 10.0\n"
      "END_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  const auto st = tk::catch_stop([] { read_loads(2, 2); });
  ASSERT_FALSE(st.stopped) << st.message;
  const loa_db::loa_set& s = *loa_db::headls;
  ASSERT_EQ(s.nedge, 3);
  const loa_db::edg_nod& a = *s.heade;
  EXPECT_EQ(a.systm2, 'L');  // the default system without G on the EDGE card
  EXPECT_EQ(a.nn2, 2);
  // A 2-node edge leaves the third place at 0, so nn2 must be used to tell how many entries count.
  EXPECT_EQ(a.lnod2, (std::array<int, 3>{12, 13, 0}));
  EXPECT_EQ(a.press2[0][0], 1.0);
  // The card has two numbers, one vector in 2-D, and it is copied to both nodes.
  EXPECT_EQ(a.press2[1][0], 1.0);
  EXPECT_EQ(a.press2[1][1], 0.0);
  const loa_db::edg_nod& b = *a.next;
  EXPECT_EQ(b.systm2, 'G');
  EXPECT_EQ(b.nn2, 3);
  EXPECT_EQ(b.lnod2, (std::array<int, 3>{1, 2, 3}));
  // Six numbers for three nodes in 2-D are one vector per node: (1, 2), (3, 4), (5, 6). The y
  // value of the third node is therefore 6.
  EXPECT_EQ(b.press2[2][1], 6.0);
  EXPECT_EQ(b.xa, (std::array<double, 3>{}));
  const loa_db::edg_nod& c = *b.next;
  EXPECT_EQ(c.lnod2, (std::array<int, 3>{4, 5, 0}));
  // No numbers follow N2 on this card, so the four values come from the next one: (7, 8) for the
  // first node and (9, 10) for the second.
  EXPECT_EQ(c.press2[0][0], 7.0);
  EXPECT_EQ(c.press2[1][1], 10.0);
  EXPECT_TRUE(has_line(deck.listing(), "List of Loaded Edges and Applied Loads"));

  // 3-D local edge with its reference point.
  tk::card_deck d3("LOAD_DATA\nLOAD_SET 'E'\nedges\nCURVE_DATA, LTYPE = 1\n"
                   "EDGE_LOAD, GLOBAL\nN1 = 1, N2 = 2, LOCAL, X = 1.0, Y = 2.0, Z = 3.0, 0.0 0.0 5.0\n"
                   "N1 = 1, N2 = 2, X = 1.0, 0.0 0.0 5.0\n"
                   "END_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  // The references taken above belong to the sets of the first deck and are not used past this
  // point.
  ASSERT_FALSE(tk::catch_stop([] { read_loads(3, 3); }).stopped);
  const loa_db::edg_nod& e = *loa_db::headls->heade;
  // LOCAL on the card of one edge overrides GLOBAL on the EDGE_LOAD card, for that edge alone.
  EXPECT_EQ(e.systm2, 'L');
  EXPECT_EQ(e.xa, (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_EQ(e.press2[1][2], 5.0);
  const loa_db::edg_nod& f = *e.next;
  EXPECT_EQ(f.systm2, 'G');  // the EDGE card's default
  // The card gives X = 1.0, but the reference point is kept for local edges only, so it stays zero
  // on this global one.
  EXPECT_EQ(f.xa, (std::array<double, 3>{}));
}

TEST(LoadInput, FaceCards) {
  tk::card_deck deck(
      "LOAD_DATA\nLOAD_SET 'S'\nfaces\nCURVE_DATA, LTYPE = 1\n"
      "SURFACE_LOAD, NNODE = 4\n"
      "NN = 6, 1 2 3 4 5 6 1.0 2.0 3.0\n"
      "NN = 6, 1 2 3 4 5 6 7.0\n"
      "1 2 3 4\n"
      "1.0 2.0 3.0 4.0\n"
      "NN = 3, 1 2 3, DX = 1.0, DY = 1.0, 2.0\n"
      "END_SURFACE_LOAD\nEND_SET\nEND_LOAD_DATA\n");
  const auto st = tk::catch_stop([] { read_loads(3, 3); });
  ASSERT_FALSE(st.stopped) << st.message;
  const loa_db::loa_set& s = *loa_db::headls;
  ASSERT_EQ(s.nsurf, 4);
  const loa_db::srf_nod& a = *s.heads;
  EXPECT_EQ(a.nn3, 6);
  EXPECT_EQ(a.lnod3, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  // Three values on a 6-node face belong to the corners, and the nodes between them get the means:
  // (1+2)/2 = 1.5, (2+3)/2 = 2.5 and (3+1)/2 = 2.0.
  EXPECT_EQ(a.press3, (std::array<double, 6>{1.0, 2.0, 3.0, 1.5, 2.5, 2.0}));
  // The direction used when the card has none of DX, DY and DZ.
  EXPECT_EQ(a.direc3, (std::array<double, 3>{0.0, 0.0, 1.0}));
  const loa_db::srf_nod& b = *a.next;
  // A single value is spread over all six nodes of the face.
  EXPECT_EQ(b.press3, (std::array<double, 6>{7, 7, 7, 7, 7, 7}));
  const loa_db::srf_nod& c = *b.next;
  EXPECT_EQ(c.nn3, 4);  // NNODE of the SURFACE_LOAD card
  // The values stand on the line after the nodes, one per node; places beyond nn3 stay 0.
  EXPECT_EQ(c.press3, (std::array<double, 6>{1, 2, 3, 4, 0, 0}));
  const loa_db::srf_nod& d = *c.next;
  EXPECT_EQ(d.nn3, 3);
  EXPECT_EQ(d.press3, (std::array<double, 6>{2, 2, 2, 0, 0, 0}));
  // Giving DX and DY replaces the default direction as a whole: (1, 1, 0) is made a unit vector,
  // and the default z of 1 does not enter. With it, both components would be 1/sqrt(3).
  EXPECT_NEAR(d.direc3[0], 1.0 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(d.direc3[1], 1.0 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(d.systm3, 'L');
  EXPECT_TRUE(has_line(deck.listing(), "List of loaded Faces read in this strategy"));
}
