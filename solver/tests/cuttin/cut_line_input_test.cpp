// The cutting data of a trimming strategy: the options card, the cutting
// line from its segment cards, the side to remove, the element set, and the
// errors that stop the input. The three-dimensional reading runs as in a
// data check, which ends after the element-set lookup; the model is the
// 4 x 3 grid of cut_model.h (labels 10 to 120) with two nodes off the sheet,
// labels 130 at (1.25, -1) and 140 at (1.25, 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cuttin/cut2_db.h"
#include "cuttin/cut3d.h"
#include "cuttin/cut_model.h"
#include "mainp/gvar_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace cm = vosk::testkit::cutting;

namespace {

tk::stop_info cut_input_read(bool three, std::string* name = nullptr) {
  return tk::catch_stop([three, name] {
    gvar_db::actchk = true;
    std::string actio = "NSTRA0", sname;
    if (three)
      cut3d(actio, 1, sname);
    else
      cut2d(actio, 1, sname);
    if (name) *name = sname;
  });
}

std::vector<int> cut_input_points() {
  std::vector<int> v;
  for (const cut_db::node* p = cut_db::headn.get(); p; p = p->next.get()) v.push_back(p->node);
  return v;
}

std::string cut_input_deck(const std::string& options, const std::string& segments,
                           const std::string& set = "SURFACE = 'SHEET'\n") {
  return options + "\nCUT_LINE\n" + segments + "END_CUT_LINE\n" + set;
}

}  // namespace

TEST(CutLineInput, TheSegmentCardsMakeOneChain) {
  struct row {
    std::string segments;
    std::vector<int> points;  // internal node numbers in line order
  };
  const std::vector<row> rows = {
      {"10 20\n30 10\n20 30\n", {1, 2, 3}},  // closed: three points
      {"20 30\n10 20\n", {1, 2, 3}},         // open: the end of the last segment too
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.segments);
    tk::card_deck deck(cut_input_deck("CUTTING: TRIM", r.segments));
    cm::grid(4, 3);
    std::string name;
    const tk::stop_info st = cut_input_read(true, &name);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(cut_input_points(), r.points);
    EXPECT_EQ(cut_db::npoic, 3);
    EXPECT_EQ(name, "SHEET");
    const std::vector<std::string> listing = deck.listing();
    EXPECT_TRUE(tk::has_line(listing, "  Direction of stamping:  Z"));
    EXPECT_TRUE(tk::has_line(listing, "  Part of the blank to remove: OUTSID"));
    EXPECT_TRUE(tk::has_line(listing, "Surface (element set) name to cut:SHEET"));
  }
}

TEST(CutLineInput, TheOptionsDecideTheAxesAndTheSideToRemove) {
  struct row {
    std::string options;
    std::string remove_before;  // left by an earlier trimming strategy
    int ix, iy, iz;
    std::string letter, remove;
  };
  // The line 130-140 runs up x = 1.25: node 10 (0, 0) lies left of it,
  // node 40 (3, 0) right.
  const std::vector<row> rows = {
      {"CUTTING: DIREC = -y", "INSIDE", 3, 1, 2, "Y", "INSIDE"},
      {"CUTTING: DIREC = X, RELIEF", "INSIDE", 2, 3, 1, "X", "INSIDE"},
      {"CUTTING: DIREC = z", "OUTSID", 1, 2, 3, "Z", "INSIDE"},
      {"CUTTING: HOLE, TRIM", "OUTSID", 1, 2, 3, "Z", "INSIDE"},
      {"CUTTING: TRIM", "INSIDE", 1, 2, 3, "Z", "OUTSID"},
      {"CUTTING: NODERM = 10, HOLE", "INSIDE", 1, 2, 3, "Z", "OUTSID"},
      {"CUTTING: NODERM = 40, TRIM", "OUTSID", 1, 2, 3, "Z", "INSIDE"},
      {"CUTTING: NODERM = 999, TRIM", "OUTSID", 1, 2, 3, "Z", "OUTSID"},  // no such node: no side decided
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    // The stamping axes along x and y see the line from node 10 (0, 0, 0) to
    // node 60 (1, 1, 0); the others the line 130-140.
    const bool along_z = r.iz == 3;
    tk::card_deck deck(cut_input_deck(r.options + ", PHIMIN = 90", along_z ? "130 140\n" : "10 60\n"));
    cm::grid(4, 3, {{1.25, -1.0}, {1.25, 3.0}});
    cut_db::remove = r.remove_before;
    const tk::stop_info st = cut_input_read(true);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(cut_db::ix, r.ix);
    EXPECT_EQ(cut_db::iy, r.iy);
    EXPECT_EQ(cut_db::iz, r.iz);
    EXPECT_EQ(cut_db::relief, r.options.find("RELIEF") != std::string::npos);
    EXPECT_EQ(cut_db::remove, r.remove);
    EXPECT_EQ(cut_db::ir, r.remove == "OUTSID" ? -1 : 1);
    EXPECT_DOUBLE_EQ(cut_db::phimin, 3.14159265358979323846 / 2.0);
    EXPECT_TRUE(tk::has_line(deck.listing(), "  Direction of stamping:  " + r.letter));
  }
}

TEST(CutLineInput, ErrorsStopTheInputWithTheirMessages) {
  struct row {
    std::string deck, message;
  };
  const std::vector<row> rows = {
      {cut_input_deck("CUTTING", "10 20\n30 20\n"), "SORT_LSG: Line not continous."},
      {cut_input_deck("CUTTING: RELIEF", "10 20\n30 10\n20 30\n"), "CUTTING: Relief cut must be open line!"},
      {cut_input_deck("CUTTING", ""), "CUTTING: Erroneous cutting line definition!"},
      {cut_input_deck("CUTTING", "10 20\n", "END_STRATEGY\n"), "Cuttin: Surface name expected."},
      {cut_input_deck("CUTTING", "10 20\n", "SURFACE = 'PLATE'\n"), "CUTTIN:ELEMENT SET NOT FOUND "},
      {"CUTTING\nEND_CUT_LINE\n", "CUTTING: CUT_LINE DEF expected!"},
      {cut_input_deck("CUTTING: NODERM = -10", "10 20\n"), "CUTTING: NODERM must be a node label"},
      // A stamping direction that is no axis is refused, not taken for Z.
      {cut_input_deck("CUTTING: DIREC = W", "10 20\n"), "CUTTING: DIREC must be X, Y or Z (the stamping axis), not 'W'"},
      {cut_input_deck("CUTTING: DIREC = XY", "10 20\n"), "CUTTING: DIREC must be X, Y or Z (the stamping axis), not 'XY'"},
      {cut_input_deck("CUTTING", "10 25\n"), "CUTTING: Node of the cutting line not found: 25"},
      {cut_input_deck("CUTTING", "10 10\n"), "CUTTING: The cutting line needs two distinct points!"},
      // Node 60 (1, 1) is nearest to the last point, which repeats node 20:
      // its cutting segment has no length.
      {cut_input_deck("CUTTING: NODERM = 60", "10 20\n20 20\n"), "Auxiliary node on the cutting line"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck(r.deck);
    cm::grid(4, 3);
    const tk::stop_info st = cut_input_read(true);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(trim(st.message), trim(r.message));
  }
}

TEST(CutLineInput, ThePlaneCutKeepsItsLineAndAsksTheSetToCut) {
  struct row {
    std::string options;
    int ir;
  };
  // The line from node 10 (0, 0) to node 40 (3, 0): node 50 (0, 1) lies
  // left of it, a node at (1, -1) right.
  for (const row& r : std::vector<row>{{"CUTTING: NODERM = 50", 1}, {"CUTTING: NODERM = 130", -1}}) {
    SCOPED_TRACE(r.options);
    tk::card_deck deck(r.options + "\nCUT_LINE, ICLINE = 'EDGE_LINE'\n10 40\nEND_CUT_LINE\nSURFACE = 'SHEET'\n");
    cm::grid(4, 3, {{1.0, -1.0}});
    ctrl_db::ndime = 3;  // the plane cut reads x and y of three-dimensional coordinates the same way
    elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
      if (t == etask::CUTTIN && trim(a.name) == "SHEET" && a.flag2) *a.flag2 = true;
    };
    std::string name;
    const tk::stop_info st = cut_input_read(false, &name);
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(cut2_db::ir, r.ir);
    EXPECT_EQ(cut2_db::xl, (fvec<double, 2>{{0.0, 3.0}}));
    EXPECT_EQ(cut2_db::yl, (fvec<double, 2>{{0.0, 0.0}}));
    EXPECT_EQ(name, "SHEET");
    const std::vector<std::string> listing = deck.listing();
    EXPECT_TRUE(tk::has_line(listing, "Cutting line name:EDGE_L"));
    EXPECT_TRUE(tk::has_line(listing, "Element set name to cut:SHEET"));
  }
}

TEST(CutLineInput, ThePlaneCutStopsOnItsErrors) {
  struct row {
    std::string deck, message;
  };
  const std::string line = "CUT_LINE\n10 40\nEND_CUT_LINE\n";
  const std::vector<row> rows = {
      {"CUTTING: NODERM = 20\n" + line + "SURFACE = 'SHEET'\n",
       "Cut2d: Node indicating removed part lies on the cutting line"},
      {"CUTTING: NODERM = 50\n" + line + "SURFACE = 'PLATE'\n", "CUTTIN: Element set not found."},
      {"CUTTING: NODERM = 50\n" + line + "END_STRATEGY\n", "Cut2d: Surface name expected."},
      {"CUTTING: NODERM = 50\nEND_CUT_LINE\n", "Cut2d: CUT_LINE DEFINITION expectd"},
      {"CUTTING: NODERM = 50\nCUT_LINE\n10 40\nSURFACE = 'SHEET'\n", "Cut2d: END_CUT_LINE expectd"},
      {"CUTTING\n" + line, "GETINT: COMPULSORY PARAM. NOT FOUND: NODERM (Node indicating removed part) ON THE CARD \"CUTTING\""},
      {"CUTTING: NODERM = 55\n" + line, "Cut2d: Node indicating removed part not found: 55"},
      {"CUTTING: NODERM = 50\nCUT_LINE\n10 45\nEND_CUT_LINE\n", "Cut2d: Node of the cutting line not found: 45"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck(r.deck);
    cm::grid(4, 3);
    elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
      if (t == etask::CUTTIN && trim(a.name) == "SHEET" && a.flag2) *a.flag2 = true;
    };
    const tk::stop_info st = cut_input_read(false);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(trim(st.message), trim(r.message));
  }
}
