// QUAD4 set input from the data file: the option card, the element cards
// in any order with their section codes, the requested points after
// END_ELEMENTS, the arrays and the state of a new set, and the stops of bad
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;

namespace {

// A strip of three unit squares: nodes 11-14 along y = 0, 15-18 along
// y = 1; sections 1 and 2 (position 2), plane strain unless told.
void si_model(int ntype = 2) {
  std::vector<int> labels;
  std::vector<tk::point2> pts;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) {
      labels.push_back(11 + 4 * row + i);
      pts.push_back({double(i), double(row)});
    }
  tk::quad4_nodes(labels, pts, ntype);
  tk::quad4_section(1, 1000.0, 0.3, 2.0);
  tk::quad4_section(2, 500.0, 0.2, 1.0);
}

tk::stop_info si_read(int nelem, int iwrit, int ntype = 2) {
  si_model(ntype);
  return tk::catch_stop([&] {
    int nelms = esets_db::nelms(3);
    int n = nelem;
    inpda3("INPUT", 2, 2, n, iwrit, "STRIP", nelms);
    esets_db::nelms(3) = nelms;
  });
}

const char* const si_cards =
    "NGAUS = 4, NREQS = 2\n"
    "2 1 12 13 17 16 1\n"
    "1 2 11 12 16 15\n"
    "3 1 13 14 18 17 0\n"
    "END_ELEMENTS\n"
    "GAUSSP\n"
    "1 12\n"
    "NEXT_CARD\n";

}  // namespace

// The element number places the card; the code of the card that ends in 1
// carries the +1000; the labels become internal numbers; the echo shows the
// section number of the card in the card's order; NGAUS 4 is the 2 x 2 rule;
// the requested points follow END_ELEMENTS and the card after them is the
// next reader's.
TEST(Quad4SetInput, ElementCardsSectionCodesAndRequestedPoints) {
  tk::card_deck deck(si_cards);
  const tk::stop_info s = si_read(3, 1);
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(head);
  const ele03_set& set = *head;
  EXPECT_EQ(set.sname, "STRIP");
  EXPECT_EQ(set.nelem, 3);
  EXPECT_EQ(set.ngaus, 2);
  EXPECT_EQ(set.nreqs, 2);
  EXPECT_EQ(set.narch, 0);
  EXPECT_EQ(set.stabs, 0.0);
  EXPECT_FALSE(set.origl);
  EXPECT_EQ(esets_db::nelms(3), 1);
  EXPECT_EQ(set.matno(1), 2);
  EXPECT_EQ(set.matno(2), 1001);
  EXPECT_EQ(set.matno(3), 1);
  const int nodes[3][4] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}};
  for (int e = 1; e <= 3; ++e)
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(set.lnods(k, e), nodes[e - 1][k - 1]) << e << " " << k;
  EXPECT_EQ(set.ngrqs(1), 1);
  EXPECT_EQ(set.ngrqs(2), 12);
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXTCA"));

  const std::vector<std::string> l = deck.listing();
  const int h = tk::line_at(l, " Element   Property      Node Numbers");
  ASSERT_GE(h, 1);
  EXPECT_EQ(l[std::size_t(h - 1)], "");
  const std::vector<std::string> after = {"          2        1         12   13   17   16",
                                          "          1        2         11   12   16   15",
                                          "          3        1         13   14   18   17",
                                          "",
                                          "  Requested Gauss points for output",
                                          "",
                                          "       1      12"};
  ASSERT_GE(l.size(), std::size_t(h) + 1 + after.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(l[std::size_t(h) + 1 + k], after[k]) << k;
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (1 OR 2)..", "NGAUS", "           4")));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Gauss pt for stress time history..", "NREQS", "           2")));
}

// An option card without keywords gives a 2 x 2 set without requests; a
// one-point set reads STABS (0.005 when absent); without GAUSSP the card
// after END_ELEMENTS is handed back; without iwrit nothing is echoed; every
// point starts undeformed and unstressed.
TEST(Quad4SetInput, DefaultsOnePointSetsAndTheStateOfNewPoints) {
  struct row {
    std::string options;
    int ngaus;
    double stabs;
  };
  const std::vector<row> table = {{"NOTHING\n", 2, 0.0}, {"NGAUS = 1\n", 1, 0.005}, {"NGAUS = 1, STABS = 0.02\n", 1, 0.02}};
  for (const row& r : table) {
    SCOPED_TRACE(r.options);
    tk::card_deck deck(r.options + "1 1 11 12 16 15\nEND_ELEMENTS\nNEXT_CARD\n");
    const tk::stop_info s = si_read(1, 0);
    ASSERT_FALSE(s.stopped) << s.message;
    const ele03_set& set = *head;
    EXPECT_EQ(set.ngaus, r.ngaus);
    EXPECT_EQ(set.nreqs, 0);
    EXPECT_EQ(set.stabs, r.stabs);
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("NEXTCA"));
    EXPECT_EQ(tk::line_at(deck.listing(), " Element   Property      Node Numbers"), -1);
    const int npts = r.ngaus * r.ngaus;
    ASSERT_EQ(set.strsg.size(1), 20);
    ASSERT_EQ(set.strsg.size(2), npts);
    const double fresh[20] = {0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1};
    for (int c = 1; c <= npts; ++c)
      for (int k = 1; k <= 20; ++k) EXPECT_EQ(set.strsg(k, c), fresh[k - 1]) << k << " " << c;
  }
  // a second set of the name is a second set
  tk::card_deck deck("NOTHING\n1 1 11 12 16 15\nEND_ELEMENTS\nNOTHING\n1 1 12 13 17 16\nEND_ELEMENTS\nNEXT\n");
  si_model();
  int nelms = 0;
  for (int k = 0; k < 2; ++k) {
    int n = 1;
    inpda3("INPUT", 2, 2, n, 0, "STRIP", nelms);
  }
  EXPECT_EQ(nelms, 2);
  EXPECT_EQ(tk::quad4_names(), (std::vector<std::string>{"STRIP", "STRIP"}));
  EXPECT_EQ(head->next->lnods(1, 1), 2);
}

TEST(Quad4SetInput, BadInputStopsWithItsMessage) {
  struct bad {
    std::string cards;
    std::string message;
    int nelem = 1;
    int ntype = 2;
  };
  const std::string ok = "1 1 11 12 16 15\n";
  const std::vector<bad> table = {
      {"NREQS = 0\n1 5 11 12 16 15\nEND_ELEMENTS\n", "ELQUAD: Invalid Section Number used"},
      {"NREQS = 0\n1 3 11 12 16 15\nEND_ELEMENTS\n", "ELQUAD: Invalid sect. type for QUAD4"},
      {"NREQS = 0\n1 4 11 12 16 15\nEND_ELEMENTS\n", "ELQUAD: Invalid material type for QUAD4"},
      {"NREQS = 0\n" + ok + "END_SET\n", "ENDELE expected"},
      {"NREQS = 0\n" + ok + "END_ELEMENTS\nGAUSSP\n1\n", "ELMDA3: NREQS EQUAL TO 0"},
      {"NREQS = 1\n" + ok + "END_ELEMENTS\nEND_SET\n", "ELMDA3: NREQS>0 - G.POINTS ARE expected"},
      {"NREQS = 2\n" + ok + "END_ELEMENTS\nGAUSSP\n3\n", "ELMDA3: NREQS = 2 BUT THE GAUSSP LINE GIVES 1 POINTS"},
      {"NREQS = 1\n" + ok + "END_ELEMENTS\nGAUSSP\n5\n", "ELMDA3: REQUESTED GAUSS POINT 5 IS NOT IN 1 TO 4"},
      {"NGAUS = 3\n" + ok + "END_ELEMENTS\n", "INPDA3: NGAUS MUST BE 1, 2 OR 4"},
      {"NREQS = 41\n" + ok + "END_ELEMENTS\n", "INPDA3: NREQS MUST BE 0 TO 40"},
      {"NGAUS = 1, STABS = -0.1\n" + ok + "END_ELEMENTS\n", "INPDA3: STABS MUST NOT BE NEGATIVE"},
      {"NREQS = 0\n2 1 11 12 16 15\nEND_ELEMENTS\n", "ELMDA3: ELEMENT NUMBER 2 IS NOT IN 1 TO 1"},
      {"NREQS = 0\n" + ok + ok + "END_ELEMENTS\n", "ELMDA3: ELEMENT 1 IS GIVEN TWICE", 2},
      {"NREQS = 0\n" + ok + "END_ELEMENTS\n", "ELMDA3: END_ELEMENTS AFTER 1 ELEMENT CARDS, NELEM = 2", 2},
      {"NREQS = 0\n1 1 11 12 16 99\nEND_ELEMENTS\n", "ELMDA3: ELEMENT 1 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 11 12 16 0\nEND_ELEMENTS\n", "ELMDA3: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 11 12 16 3.0E9\nEND_ELEMENTS\n", "ELMDA3: NUMBER TOO LARGE FOR AN INTEGER"},
      {"NREQS = 0\n1 1 11 12 16\nEND_ELEMENTS\n", "ELMDA3: ELEMENT 1 HOLDS 5 NUMBERS, AT LEAST 6"},
      {"NREQS = 0\n1 1 11 12 16 15 1 1\nEND_ELEMENTS\n", "ELMDA3: ELEMENT 1 HOLDS 8 NUMBERS, AT MOST 7"},
      {"NREQS = 0\n1 1 11 12 16 15 X\nEND_ELEMENTS\n", "ELMDA3: ELEMENT 1 HOLDS NUMBERS ONLY, NOT X"},
      {"NREQS = 0\n1 6 11 12 16 15\nEND_ELEMENTS\n", "ELQUAD: SECTION 6 NEEDS A POSITIVE THICKNESS (THICK) IN PLANE STRESS",
       1, 1},
      {"NREQS = 0\n" + ok + "END_ELEMENTS\n", "ELMDA3: QUAD4 ELEMENTS NEED TWO COORDINATE DIMENSIONS (NDIME = 2)", 1,
       0},
      {"NREQS = 0\n1 7 11 12 16 15\nEND_ELEMENTS\n", "ELQUAD: material type 12 not available in plane stress", 1, 1},
  };
  for (const bad& b : table) {
    SCOPED_TRACE(b.cards);
    tk::card_deck deck(b.cards);
    const tk::stop_info s = [&] {
      si_model(b.ntype == 0 ? 2 : b.ntype);
      // section 3 of another type, 4 on a material of type 1, 6 without a
      // thickness, 7 on a material of type 12
      tk::quad4_section(3, 100.0, 0.3, 1.0).secty = 11;
      tk::quad4_section(4, 100.0, 0.3, 1.0, 1.0, 1);
      tk::quad4_section(6, 100.0, 0.3, 1.0, 0.0);
      tk::quad4_section(7, 100.0, 0.3, 1.0, 1.0, 12);
      if (b.ntype == 0) npo_db::coord = rmat(3, ctrl_db::npoin);  // a model in space
      return tk::catch_stop([&] {
        int nelms = 0, n = b.nelem;
        inpda3("INPUT", 2, 2, n, 0, "STRIP", nelms);
      });
    }();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, b.message);
  }
  // a task that is none of the three, and a
  // count that no element card gave
  const std::vector<std::pair<std::string, std::string>> tasks = {
      {"INPUTS", "INPDA3: NON-EXISTENT TASK ."},
      {"INPUT", "INPDA3: THE DATA FILE CANNOT HOLD NELEM = 1000000 ELEMENT CARDS"}};
  for (const auto& [word, message] : tasks) {
    tk::card_deck deck("NREQS = 0\n1 1 11 12 16 15\nEND_ELEMENTS\n");
    si_model();
    int nelms = 0, n = 1000000;
    const std::string& task = word;
    EXPECT_EQ(tk::catch_stop([&] { inpda3(task, 2, 2, n, 0, "B", nelms); }).message, message);
    EXPECT_EQ(nelms, 0);
  }
}

// The section code carries the position of the section; a position that
// the +1000 mark would take for another section stops the input.
TEST(Quad4SetInput, SectionPositionsBeyond999Stop) {
  tk::card_deck deck("NREQS = 0\n1 1 11 12 16 15\n2 1000 12 13 17 16\nEND_ELEMENTS\n");
  si_model();  // sections 1 and 2
  for (int s = 3; s <= 1000; ++s) tk::quad4_section(s, 100.0, 0.3, 1.0);
  const tk::stop_info st = tk::catch_stop([] {
    int nelms = 0, n = 2;
    inpda3("INPUT", 2, 2, n, 0, "STRIP", nelms);
  });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "ELQUAD: more than 999 sections for QUAD4");
}
