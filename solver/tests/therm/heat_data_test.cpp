// The heat-data block over several strategies: heat sets with point
// sources, edge flows in both forms and face flows, the deletion group, the
// block kept without its opening card, and the stops of the readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "therm/heat_db.h"
#include "therm/heatpl.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using heat_db::heat_set;

// Set H1: one point source, a positional edge whose flows come from the next
// line, a keyword edge with three nodes, a bottom face with one flow value
// and a top face with three.
const std::string heat_set_h1 =
    "HEAT_SET 'H1', FACTOR = 2.5\n"
    "first heat case\n"
    "CURVE_DATA, LTYPE=1\n"
    "POINTS\n"
    "10 5.0 6.0\n"
    "END_POINTS\n"
    "EDGE\n"
    "10 20\n"
    "7.5\n"
    "N1=20 N2=30 N3=40 1.0 2.0 3.0\n"
    "END_EDGE\n"
    "SURF\n"
    "NN=3 10 20 30 BOTTOM\n"
    "4.0\n"
    "NN=3 20 30 40 TOP\n"
    "1.0 2.0 3.0\n"
    "END_SURF\n"
    "END_SET\n";

// No FACTOR and no flow groups, so this set shows the defaults: factor 1.0, zero counts and null
// lists.
const std::string set_h2 =
    "HEAT_SET 'H2'\n"
    "nothing but a curve\n"
    "CURVE_DATA, LTYPE=1\n"
    "END_SET\n";

// Labels in list order, which is the order of definition; a set deleted and read again therefore
// moves to the end.
std::vector<std::string> set_labels() {
  std::vector<std::string> v;
  for (const heat_set* s = heat_db::headhs.get(); s; s = s->next.get()) v.push_back(s->lbl);
  return v;
}

// A set's curve carries the set's label as its name, so the label is what is looked up here.
bool heat_curve(const std::string& name) {
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get())
    if (c->name == name) return true;
  return false;
}

// With ndoft 2 a point source has two values, as in the card "10 5.0 6.0"; ntype 3 is the value
// check_h1 expects to find in the set.
void thermal_control() {
  ctrl_db::ndime = 3;
  ctrl_db::ndoft = 2;
  ctrl_db::ntype = 3;
  ctrl_db::ifunc = 1;
}

// actio goes in by reference because heatpl may change it, and the callers check what it became.
tk::stop_info read_heat(std::string& actio) {
  return tk::catch_stop([&] { heatpl(actio); });
}

// Runs after the first definition of H1 and again after its deletion and second reading, so both
// readings must give the same set.
void check_h1(const heat_set& s) {
  EXPECT_EQ(s.lbl, "H1");
  EXPECT_EQ(s.factor, 2.5);
  EXPECT_EQ(s.ntype, 3);
  ASSERT_EQ(s.ipsour, 1);
  EXPECT_EQ(s.headn->node, 10);
  EXPECT_EQ(s.headn->source(1), 5.0);
  EXPECT_EQ(s.headn->source(2), 6.0);

  ASSERT_EQ(s.nedge, 2);
  const heat_db::edg_nod& e1 = *s.heade;
  EXPECT_EQ(e1.nn2, 2);
  EXPECT_EQ((std::vector<int>{e1.lnod2(1), e1.lnod2(2)}), (std::vector<int>{10, 20}));
  // A single value on the flow line of an edge stays on its first node and the rest are zero; it
  // is not spread as it is on a face.
  EXPECT_EQ((std::vector<double>{e1.flow2(1), e1.flow2(2), e1.flow2(3)}), (std::vector<double>{7.5, 0, 0}));
  const heat_db::edg_nod& e2 = *e1.next;
  // The tail must be the very node reached through next, since further edges are appended there.
  EXPECT_EQ(s.taile, &e2);
  EXPECT_EQ(e2.nn2, 3);
  EXPECT_EQ((std::vector<int>{e2.lnod2(1), e2.lnod2(2), e2.lnod2(3)}), (std::vector<int>{20, 30, 40}));
  EXPECT_EQ((std::vector<double>{e2.flow2(1), e2.flow2(2), e2.flow2(3)}), (std::vector<double>{1, 2, 3}));

  ASSERT_EQ(s.nsurf, 2);
  const heat_db::srf_nod& f1 = *s.heads;
  EXPECT_FALSE(f1.pos);
  EXPECT_EQ(f1.nn3, 3);
  EXPECT_EQ((std::vector<int>{f1.lnod3(1), f1.lnod3(2), f1.lnod3(3)}), (std::vector<int>{10, 20, 30}));
  // The one value 4.0 is copied to the three nodes of the face, and the unused fourth place stays
  // 0.
  EXPECT_EQ((std::vector<double>{f1.flow(1), f1.flow(2), f1.flow(3), f1.flow(4)}),
            (std::vector<double>{4, 4, 4, 0}));
  const heat_db::srf_nod& f2 = *f1.next;
  EXPECT_TRUE(f2.pos);
  EXPECT_EQ((std::vector<double>{f2.flow(1), f2.flow(2), f2.flow(3)}), (std::vector<double>{1, 2, 3}));
}

}  // namespace

TEST(HeatData, SetsKeptDeletedAndRedefinedOverStrategies) {
  tk::card_deck deck("HEAT_DATA\n" + heat_set_h1 + set_h2 + "END_HEAT_DATA\n" +  // strategy 1
                     "NEXT_CARD\n" +                                         // strategy 2: no block
                     "HEAT_DATA\nDELETE\nHEAT_SET 'H1'\nEND_DELETE\n" + heat_set_h1 + "END_HEAT_DATA\n");
  // Comes after the deck is built, because building it resets the modules and would wipe these
  // settings.
  thermal_control();
  outp_db::iwrit = 1;
  std::string actio = "NEW";
  tk::stop_info st = read_heat(actio);
  ASSERT_FALSE(st.stopped) << st.message;
  // A new problem keeps its NEW even though sets were read; only a later strategy is marked as
  // changed, as the third read below shows.
  EXPECT_EQ(actio, "NEW");
  EXPECT_EQ(ctrl_db::nheat, 2);
  EXPECT_EQ(set_labels(), (std::vector<std::string>{"H1", "H2"}));
  check_h1(*heat_db::headhs);
  const heat_set& h2 = *heat_db::tailhs;
  EXPECT_EQ(h2.factor, 1.0);
  EXPECT_EQ(h2.ipsour + h2.nedge + h2.nsurf, 0);
  EXPECT_FALSE(h2.headn || h2.heade || h2.heads);
  EXPECT_TRUE(heat_curve("H1") && heat_curve("H2"));
  std::vector<std::string> l = deck.listing();
  for (const char* line : {"  H E A T   R E A D   I N   T H E   P R E S E N T   S T R A T E G Y ",
                           "======== Reference Heat Set No. H1  ========", "Heat Case  -first heat case",
                           "List of Edges and Applied Heat Flows", " EDGE    1 NN= 2 Nodes      10      20",
                           " Nodal p   7.5000E+00  0.0000E+00", "List of Faces read in this strategy",
                           "BOTTOM FACE    1 NN= 3 Nodes      10      20      30"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // No opening card: the sets stay and the card is handed back.
  actio = "NSTRA0";
  st = read_heat(actio);
  ASSERT_FALSE(st.stopped) << st.message;
  // Nothing was read, so the strategy is not marked as changed; with a block present the same
  // NSTRA0 becomes NSTRA1.
  EXPECT_EQ(actio, "NSTRA0");
  EXPECT_EQ(ctrl_db::nheat, 2);
  EXPECT_TRUE(tk::has_line(deck.listing(), "Heat from the previous strategy used."));
  // The card that was not HEAT_DATA must still be there for the next reader: listening again has
  // to return it, not the HEAT_DATA card after it.
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXTCARD");

  // H1 deleted with its curve and name, then defined again in the same block.
  actio = "NSTRA0";
  st = read_heat(actio);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(actio, "NSTRA1");
  // Two sets, less the deleted H1, plus the new H1 make 2 again, so the count alone proves little;
  // the order H2, H1 shows that the set was replaced.
  EXPECT_EQ(ctrl_db::nheat, 2);
  EXPECT_EQ(set_labels(), (std::vector<std::string>{"H2", "H1"}));
  check_h1(*heat_db::tailhs);
  int ncurves = 0;
  // Each match adds 1. If the deletion had left the old curve behind, the count would be 2.
  for (const curv_db::curpar* c = curv_db::headcp.get(); c; c = c->next.get()) ncurves += c->name == "H1";
  EXPECT_EQ(ncurves, 1);
  EXPECT_TRUE(tk::has_line(deck.listing(), " Deleting heat sets "));
}

TEST(HeatData, NewProblemWithoutBlockHasNoSets) {
  tk::card_deck deck("END_STRATEGY\n");
  thermal_control();
  ctrl_db::nheat = 4;  // left by an earlier problem
  std::string actio = "NEW";
  const tk::stop_info st = read_heat(actio);
  ASSERT_FALSE(st.stopped) << st.message;
  // The stale 4 must fall to 0 to agree with the empty list, or code that trusts the count would
  // look for sets that do not exist.
  EXPECT_EQ(ctrl_db::nheat, 0);
  EXPECT_FALSE(heat_db::headhs);
  EXPECT_FALSE(tk::has_line(deck.listing(), "Heat from the previous strategy used."));
}

// Each deck is read block after block (the first as a new problem) until it
// stops.
TEST(HeatData, Stops) {
  struct row {
    std::string deck;
    std::string message;
  };
  // Opens a set and leaves it open, so that each row can append its own faulty group; used alone
  // it gives the END_SET stop.
  const std::string set_head = "HEAT_SET 'S'\nno flows\nCURVE_DATA, LTYPE=1\n";
  // The first row deletes in a new problem, where the group is not accepted and the closing card
  // is expected instead. The rows that test the deletion itself therefore define H2 in a first
  // block and delete in a second.
  const std::vector<row> rows = {
      {"HEAT_DATA\nDELETE\nHEAT_SET 'H2'\nEND_DELETE\nEND_HEAT_DATA\n", "HEATPL: END_HEAT_DATA CARD EXPECTED"},
      {"HEAT_DATA\n" + set_h2 + "END_HEAT_DATA\nHEAT_DATA\nDELETE\nHEAT_SET 'NOPE'\nEND_DELETE\nEND_HEAT_DATA\n",
       "RDHEAT:Specified set does not exist"},
      {"HEAT_DATA\n" + set_head + "END_HEAT_DATA\n", "RDHEAT: END_SET CARD EXPECTED"},
      {"HEAT_DATA\n" + set_head + "EDGE\nN1=10 N3=30 1.0\nEND_EDGE\nEND_SET\nEND_HEAT_DATA\n",
       "RDHEDG: Specifiy Second node N2"},
      {"HEAT_DATA\n" + set_head + "EDGE, NNODE=4\n1 2 3 4\nEND_EDGE\nEND_SET\nEND_HEAT_DATA\n",
       "RDHEDG: NNODE MUST BE 2 OR 3"},
      {"HEAT_DATA\n" + set_head + "SURF\n10 20 30\n1.0\nEND_SURF\nEND_SET\nEND_HEAT_DATA\n",
       "DSURF0: Specifiy Number of nodes NN"},
      {"HEAT_DATA\n" + set_head + "SURF\nNN=4 10 20 30 40\n1.0\nEND_SURF\nEND_SET\nEND_HEAT_DATA\n",
       "NN must be three now"},
      {"HEAT_DATA\n" + set_head + "SURF\nNN=3 10 20 BOTTOM\n1.0\nEND_SURF\nEND_SET\nEND_HEAT_DATA\n",
       "RDHSUR: ERROR reading face nodes"},
      {"HEAT_DATA\n" + set_h2 + set_h2 + "END_HEAT_DATA\n", "same name used for different objects"},
      {"HEAT_DATA\n" + set_h2 + "END_HEAT_DATA\nHEAT_DATA\nDELETE\nSET 'H2'\nEND_DELETE\nEND_HEAT_DATA\n",
       "GET_NAME: COMPULSORY PARAM. NOT FOUND: HEATSE (HEAT SET LABEL TO DELETE) ON THE CARD \"SET 'H2'\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.deck);
    tk::card_deck deck(r.deck);
    thermal_control();
    std::string actio = "NEW";
    tk::stop_info st;
    // The rows stop in their first or second block; the bound of 3 ends the loop when a deck fails
    // to stop, and the assertion after it then reports that.
    for (int block = 0; block < 3 && !st.stopped; ++block) {
      st = read_heat(actio);
      // Only the first block is read as a new problem; from the second on, earlier sets are kept
      // and DELETE is accepted.
      actio = "NSTRA0";
    }
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
  {
    // The stop message for an unknown set does not name it, so this case looks for the name in the
    // listing. The deck needs no END_HEAT_DATA after the deletion, since the run stops before
    // reaching it.
    tk::card_deck deck("HEAT_DATA\n" + set_h2 + "END_HEAT_DATA\nHEAT_DATA\nDELETE\nHEAT_SET 'NOPE'\nEND_DELETE\n");
    thermal_control();
    std::string actio = "NEW";
    // The first block must succeed, otherwise the stop expected next could come from the
    // definition of H2 and not from the deletion.
    ASSERT_FALSE(read_heat(actio).stopped);
    actio = "NSTRA0";
    ASSERT_TRUE(read_heat(actio).stopped);
    EXPECT_TRUE(tk::has_line(deck.listing(), " Heat set NOPE does not exist"));
  }
}
