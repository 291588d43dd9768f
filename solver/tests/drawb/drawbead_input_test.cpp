// The DRAWBEAD block: a pair on an element set, a pair on element cards,
// the punch-travel filter, DELETE and the count of pairs across blocks, and
// the errors that stop the input. The model is the 3 x 3 grid of
// drawb/drawbead_model.h (labels 10 to 90, internal numbers 1 to 9).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawb/db3_db.h"
#include "drawb/drawbead_model.h"
#include "input/c_input.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace dm = vosk::testkit::drawbeads;

namespace {

std::vector<int> column_ints(const imat& a, int j) {
  std::vector<int> v;
  for (int i = 1; i <= a.size(1); ++i) v.push_back(a(i, j));
  return v;
}

std::vector<int> all_ints(const ivec& a) { return std::vector<int>(a.begin(), a.end()); }

std::vector<std::string> pair_names() {
  std::vector<std::string> v;
  for (const db3pair_db* p = db3_db::headp.get(); p; p = p->next.get()) v.push_back(p->pname);
  return v;
}

bool registered(const std::string& name) {
  bool found = false;
  int kind = 6;
  esets_db::search_name(name, found, kind);
  return found;
}

}  // namespace

TEST(DrawbeadInput, APairOnAnElementSetWithItsLineGivenOutOfOrder) {
  tk::card_deck deck("DRAWBEAD\nPUNCHT = 2.0\nINTERFACE\n" + dm::pair_card("DB1", 1) +
                     "END_INTERFACE\nSEGMENT\n" + dm::segment_group("DB1", "50 60\n40 50\n") +
                     "END_SEGMENT\nEND_DRAWBEAD\nEND_CONTACT\n");
  dm::grid_model();
  const tk::stop_info st = dm::read_block();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(db3_db::puncht, 2.0);
  EXPECT_EQ(db3_db::ndbea, 1);
  EXPECT_EQ(ctrl_db::nconp(4), 1);
  ASSERT_EQ(pair_names(), std::vector<std::string>{"DB1"});
  EXPECT_TRUE(registered("DB1"));
  const db3pair_db& p = *db3_db::headp;
  EXPECT_EQ(p.sname, "SHEET");
  // Three line points, the eight elements, the nine nodes, no node-to-element
  // list yet, three nodes, IDBFOU 1, nothing crossed yet, an element set.
  EXPECT_EQ(std::vector<int>(p.iparm.begin(), p.iparm.end()), (std::vector<int>{3, 8, 9, 0, 3, 1, 0, 1}));
  EXPECT_EQ(p.rparm(1), 50.0);
  EXPECT_EQ(p.rparm(2), 1000.0);
  // The line in its order: internal nodes 4, 5, 6 at y = 0.5.
  ASSERT_EQ(p.lnd.size(2), 2);
  EXPECT_EQ(column_ints(p.lnd, 1), (std::vector<int>{4, 5}));
  EXPECT_EQ(column_ints(p.lnd, 2), (std::vector<int>{5, 6}));
  ASSERT_EQ(p.xl.size(2), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(p.xl(1, i), 0.5 * (i - 1));
    EXPECT_EQ(p.xl(2, i), 0.5);
  }
  ASSERT_EQ(p.irect.size(1), 4);
  ASSERT_EQ(p.irect.size(2), 8);
  for (int e = 1; e <= 8; ++e) {
    const auto& n = dm::sheet_elements[std::size_t(e - 1)];
    EXPECT_EQ(column_ints(p.irect, e), (std::vector<int>{n[0], n[1], n[2], n[2]})) << e;
  }
  // The state arrays of the elements, all zero; the node tables sized.
  EXPECT_EQ(all_ints(p.nstnew), std::vector<int>(8, 0));
  EXPECT_EQ(all_ints(p.nstold), std::vector<int>(8, 0));
  EXPECT_EQ(p.ldbs.size(1), 2);
  EXPECT_EQ(p.ldbs.size(2), 8);
  EXPECT_EQ(p.fdat.size(1), 3);
  EXPECT_EQ(p.fdat.size(2), 8);
  EXPECT_EQ(p.daz.size(), 8);
  EXPECT_EQ(p.nseg.size(), 10);
  EXPECT_EQ(p.msr.size(), 9);
  // The reader stopped after END_DRAWBEAD.
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("ENDCON"));

  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, "Drawbead pair: DB1"));
  EXPECT_TRUE(tk::has_line(l, "Surface (element set) name ass. with db_line: SHEET"));
  EXPECT_TRUE(tk::has_line(l, " Number of drawbead line nodes ...       3"));
  // The line nodes are listed by label, in line order.
  const int at = tk::line_at(l, " List of drawbead line nodes ");
  ASSERT_GE(at, 0);
  EXPECT_EQ(l[std::size_t(at + 2)], "      40      50");
  EXPECT_EQ(l[std::size_t(at + 3)], "      50      60");
  EXPECT_TRUE(tk::has_line(l, "      8     5     9     8     8"));
}

TEST(DrawbeadInput, ElementCardsAndThePunchTravelFilter) {
  struct row {
    std::string what;
    int nnode;
    std::string surface;  // what follows the SURFACE card
    std::string line;
    std::string puncht;
    std::vector<std::vector<int>> irect;
    int nmn;
    int from_set;
  };
  const std::string cards = "ELEMENT_DESCRIPTION\n10 20 50 40\n20 30 60\nEND_ELEMENTS\nEND_SURFACE\n";
  const row rows[] = {
      // NNODE 4: a card of three numbers is a triangle.
      {"quadrilateral and triangle", 4, cards, "10 20\n20 30\n", "", {{1, 2, 5, 4}, {2, 3, 6, 6}}, 6, 0},
      // NNODE 3 reads three numbers and repeats the third.
      {"three-node cards", 3, cards, "10 20\n20 30\n", "", {{1, 2, 5, 5}, {2, 3, 6, 6}}, 5, 0},
      // The line along y = 0: nodes 7, 8, 9 lie 1.0 from it, beyond a punch
      // travel of 0.6, and every element touching them is left out.
      {"filter", 3, "END_SURFACE\n", "10 20\n20 30\n", "PUNCHT = 0.6\n",
       {{1, 2, 5, 5}, {1, 5, 4, 4}, {2, 3, 6, 6}, {2, 6, 5, 5}}, 6, 1},
      // A travel equal to the largest distance keeps every node.
      {"filter at its bound", 3, "END_SURFACE\n", "10 20\n20 30\n", "PUNCHT = 1.0\n", {}, 9, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string surface_card = r.surface == cards ? "SURFACE = 'CARDS'\n" : "SURFACE = 'SHEET'\n";
    tk::card_deck deck("DRAWBEAD\n" + r.puncht + "INTERFACE\n" + dm::pair_card("DB1", 0, r.nnode) +
                       "END_INTERFACE\nSEGMENT\n'DB1'\nDRAWBEAD_LINE\n" + r.line + "END_DRAWBEAD_LINE\n" +
                       surface_card + r.surface + "END_SEGMENT\nEND_DRAWBEAD\n");
    dm::grid_model();
    const tk::stop_info st = dm::read_block();
    ASSERT_FALSE(st.stopped) << st.message;
    const db3pair_db& p = *db3_db::headp;
    EXPECT_EQ(p.iparm(8), r.from_set);
    EXPECT_EQ(p.iparm(3), r.nmn);
    const int nrtm = r.irect.empty() ? 8 : int(r.irect.size());
    ASSERT_EQ(p.iparm(2), nrtm);
    ASSERT_EQ(p.irect.size(2), nrtm);
    for (int e = 1; e <= int(r.irect.size()); ++e) EXPECT_EQ(column_ints(p.irect, e), r.irect[std::size_t(e - 1)]);
    EXPECT_EQ(p.sname, r.surface == cards ? "CARDS" : "SHEET");
  }
}

TEST(DrawbeadInput, DeleteFreesANameAndTheCountIsThatOfTheList) {
  const std::string line = "10 20\n20 30\n";
  tk::card_deck deck("DRAWBEAD\nPUNCHT = 0.6\nINTERFACE\n" + dm::pair_card("A", 0) + dm::pair_card("B", 1) +
                     "END_INTERFACE\nSEGMENT\n" + dm::segment_group("A", line) + dm::segment_group("B", line) +
                     "END_SEGMENT\nEND_DRAWBEAD\n"
                     // The second block: no PUNCHT card.
                     "DRAWBEAD\nDELETE\n'A'\n'NOPE'\nEND_DELETE\nINTERFACE\n" +
                     dm::pair_card("A", 1) + dm::pair_card("C", 0) + "END_INTERFACE\nSEGMENT\n" +
                     dm::segment_group("C", line) + dm::segment_group("A", line) + "END_SEGMENT\nEND_DRAWBEAD\n");
  dm::grid_model();
  ASSERT_FALSE(dm::read_block().stopped);
  EXPECT_EQ(db3_db::puncht, 0.6);
  EXPECT_EQ(db3_db::ndbea, 2);
  const tk::stop_info st = dm::read_block(ctask::NSTRA1);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(db3_db::puncht, 1.0e10);
  // B stays from the first block; A is a new pair of the same name.
  EXPECT_EQ(pair_names(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(db3_db::ndbea, 3);
  EXPECT_EQ(ctrl_db::nconp(4), 3);
  EXPECT_EQ(db3_db::headp->next->iparm(6), 1);
  EXPECT_EQ(db3_db::headp->next->iparm(2), 8);  // no filter in the second block
  EXPECT_EQ(db3_db::headp->iparm(2), 4);        // B keeps what the first block's filter gave
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, " Deleted drawbead pairs "));
  EXPECT_TRUE(tk::has_line(l, "Pair to delete: A"));
  EXPECT_TRUE(tk::has_line(l, "WARNING while deleting drawbeads: Specified pair does not exist: NOPE"));
  EXPECT_NE(st.screen.find("WARNING while deleting drawbeads: Specified pair does not exist: NOPE"),
            std::string::npos);
}

TEST(DrawbeadInput, FaultsStopTheInput) {
  struct row {
    std::string what;
    std::string interface;  // pair cards
    std::string segment;    // the SEGMENT part's groups
    std::string message;
  };
  const std::string p1 = dm::pair_card("DB1", 0);
  const std::string surface = "SURFACE = 'SHEET'\nEND_SURFACE\n";
  const std::string line = "'DB1'\nDRAWBEAD_LINE\n";
  const row rows[] = {
      {"unknown pair", p1, dm::segment_group("DB1", "10 20\n") + dm::segment_group("DB9", "10 20\n"),
       "Dbea3d: Unknown drawbead pair !"},
      {"no line card", p1, "'DB1'\n10 20\n", "Inidb0:DRAWBEAD_LINE card expected"},
      {"line not joined", p1, dm::segment_group("DB1", "10 20\n50 60\n"), "SORT_LSG: Line not continous."},
      {"no segment", p1, dm::segment_group("DB1", ""), "Inidb0:Check the drawbead line nums"},
      {"closed line", p1, dm::segment_group("DB1", "10 20\n20 50\n50 10\n"), "Inidb0:Closed line given for drawbe"},
      {"no surface", p1, line + "10 20\nEND_DRAWBEAD_LINE\nEND_SURFACE\n", "Inidb0:Surface name expected"},
      {"set without END_SURFACE", p1, line + "10 20\nEND_DRAWBEAD_LINE\nSURFACE = 'SHEET'\nEND_SEGMENT\n",
       "RDSURF:END_SURFACE EXPECTED"},
      {"no set, no element cards", p1, line + "10 20\nEND_DRAWBEAD_LINE\nSURFACE = 'NONE'\nEND_SURFACE\n",
       "Inidb0:ELEMENT_DESCRIPTION expected"},
      {"element cards without END_SURFACE", p1,
       line + "10 20\nEND_DRAWBEAD_LINE\nSURFACE = 'NONE'\nELEMENT_DESCRIPTION\n10 20 50\nEND_ELEMENTS\nEND_SEGMENT\n",
       "RDSEGS:END_SURFACE CARD EXPECTED"},
      {"name taken", p1 + p1, "", "same name used for different objects"},
      {"missing IDBFOU", "PAIR = 'DB1', TMAX = 1, ELMOD = 1\n", "", "GETINT: COMPULSORY PARAM. NOT FOUND: IDBFOU (Control code of history output) ON THE CARD \"PAIR = 'DB1', TMAX = 1, ELMOD = 1\""},
      {"NNODE 5", dm::pair_card("DB1", 0, 5), "", "DB3CON: NNODE MUST BE 3 OR 4"},
      {"negative TMAX", "PAIR = 'DB1', TMAX = -25, ELMOD = 1, IDBFOU = 0\n", "",
       "DB3CON: DRAWBEAD DB1: TMAX MUST NOT BE NEGATIVE, NOT -25.000"},
      {"line node", p1, dm::segment_group("DB1", "10 15\n"), "DB3LIN: DRAWBEAD LINE NODE 15 DOES NOT EXIST"},
      {"sheet node", p1,
       line + "10 20\nEND_DRAWBEAD_LINE\nSURFACE = 'NONE'\nELEMENT_DESCRIPTION\n10 20 99\nEND_ELEMENTS\nEND_SURFACE\n",
       "INIDB0A: SHEET NODE 99 DOES NOT EXIST"},
      {"pair without segments", p1 + dm::pair_card("DB2", 0), dm::segment_group("DB1", "10 20\n"),
       "Dbea3d: No SEGMENT group given for drawbead pair DB2"},
      {"two segment groups", p1, dm::segment_group("DB1", "10 20\n") + dm::segment_group("DB1", "20 30\n"),
       "Dbea3d: Second SEGMENT group given for drawbead pair DB1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("DRAWBEAD\nINTERFACE\n" + r.interface + "END_INTERFACE\nSEGMENT\n" + r.segment +
                       "END_SEGMENT\nEND_DRAWBEAD\n");
    dm::grid_model();
    const tk::stop_info st = dm::read_block();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
}

TEST(DrawbeadInput, TwoLinePointsWithTheSamePlanPositionStopTheRun) {
  // Node 50 lifted onto node 40's plan position: points 1 and 2 of the line
  // 40 - 50 - 60 differ in z only.
  tk::card_deck deck("DRAWBEAD\nINTERFACE\n" + dm::pair_card("DB1", 0) + "END_INTERFACE\nSEGMENT\n" +
                     dm::segment_group("DB1", "40 50\n50 60\n") + "END_SEGMENT\nEND_DRAWBEAD\n");
  dm::grid_model();
  npo_db::coora(1, 5) = 0.0;
  npo_db::coora(3, 5) = 1.0;
  const tk::stop_info st = dm::read_block();
  EXPECT_TRUE(st.stopped);
  const std::vector<std::string> l = deck.listing();
  const int at = tk::line_at(l, "        **********  Fatal error ********** ");
  ASSERT_GE(at, 2);
  EXPECT_EQ(l[std::size_t(at - 1)], "");
  EXPECT_EQ(l[std::size_t(at - 2)], "");
  ASSERT_GT(int(l.size()), at + 1);
  EXPECT_EQ(l[std::size_t(at + 1)], " Nodes       1 and       2 have the same coordinates.");
}
