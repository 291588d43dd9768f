// SOLID set input from the data file: the options card, the element lines
// with their section codes, the requested points, the arrays of a new set
// and the stops of bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;

namespace {

// Three boxes of nodes 101-108, 201-208, 301-308; sections 1 and 2 (section
// 2 at position 2).
void in_input_model() {
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int b = 1; b <= 3; ++b) {
    const std::vector<tk::point3> x = tk::solid_box({10.0 * b, 0, 0}, 1, 1, 1);
    for (int k = 1; k <= 8; ++k) {
      labels.push_back(100 * b + k);
      pts.push_back(x[std::size_t(k - 1)]);
    }
  }
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, 1000.0, 0.3, 2.0);
  tk::solid_section(2, 500.0, 0.2, 1.0);
}

std::string in_element_line(int e, int sec, int box, const std::string& tail = "") {
  std::string s = std::to_string(e) + " " + std::to_string(sec);
  for (int k = 1; k <= 8; ++k) s += " " + std::to_string(100 * box + k);
  return s + tail + "\n";
}

tk::stop_info in_read_set(int nelem, int iwrit, const std::string& name = "BLOCK") {
  in_input_model();
  return tk::catch_stop([&] {
    int nelms = esets_db::nelms(5);
    inpda5("INPUT", 3, 3, nelem, iwrit, name, nelms);
    esets_db::nelms(5) = nelms;
  });
}

}  // namespace

// The listing holds the heading and, with iwrit 1, one echo line an element
// and the requested points; the code of the line that ends in 1 carries the
// +1000 and no other line's does; the labels become internal numbers.
TEST(SolidSetInput, ElementLinesSectionCodesAndRequestedPoints) {
  tk::card_deck deck("NGAUS = 4, NREQS = 2\n" + in_element_line(7, 1, 1) + in_element_line(8, 1, 2, " 1") +
                     in_element_line(9, 2, 3, " 0") + "GAUSSP\n9 4\nEND_ELEMENTS\nNEXT_CARD\n");
  const tk::stop_info s = in_read_set(3, 1);
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(head);
  const ele05_set& set = *head;
  EXPECT_EQ(set.sname, "BLOCK");
  EXPECT_EQ(set.nelem, 3);
  EXPECT_EQ(set.ngaus, 4);
  EXPECT_EQ(set.nreqs, 2);
  EXPECT_EQ(set.narch, 0);
  EXPECT_EQ(set.btscal, 1.0);
  EXPECT_EQ(esets_db::nelms(5), 1);
  EXPECT_EQ(set.matno(1), 1);
  EXPECT_EQ(set.matno(2), 1001);
  EXPECT_EQ(set.matno(3), 2);
  for (int e = 1; e <= 3; ++e)
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(set.lnods(k, e), 8 * (e - 1) + k) << e << " " << k;
  EXPECT_EQ(set.ngrqs(1), 9);
  EXPECT_EQ(set.ngrqs(2), 4);
  // The card after END_ELEMENTS is still to be read.
  EXPECT_FALSE(c_input::exists("NEXTCA"));
  EXPECT_TRUE(c_input::exists("ENDELE"));

  const std::vector<std::string> l = deck.listing();
  const int h = tk::line_at(l, "      Element   Property      Node Numbers");
  ASSERT_GE(h, 2);
  EXPECT_EQ(l[std::size_t(h - 1)], "");
  EXPECT_EQ(l[std::size_t(h - 2)], "");
  ASSERT_GE(int(l.size()), h + 10);
  EXPECT_EQ(l[std::size_t(h + 1)], "           7       1         101   102   103   104   105   106   107   108");
  EXPECT_EQ(l[std::size_t(h + 2)], "           8       1         201   202   203   204   205   206   207   208");
  EXPECT_EQ(l[std::size_t(h + 3)], "           9       2         301   302   303   304   305   306   307   308");
  const std::vector<std::string> req = {"", "", "  Requested Gauss points for output ", "", "", "         9         4"};
  for (std::size_t k = 0; k < req.size(); ++k) EXPECT_EQ(l[std::size_t(h + 4) + k], req[k]) << k;
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (4/8  ONLY)", "NGAUS", "           4")));

  // Each line starts from a cleared buffer: a line of ten integers after one
  // whose eleventh is 1 keeps the plain position.
  tk::card_deck again("NREQS = 0\n" + in_element_line(1, 1, 1, " 1") + in_element_line(2, 1, 2) + "END_ELEMENTS\n");
  ASSERT_FALSE(in_read_set(2, 0).stopped);
  EXPECT_EQ(head->matno(1), 1001);
  EXPECT_EQ(head->matno(2), 1);
}

// Without NGAUS and BTSCAL the set has eight points and factor 1; without
// iwrit the heading is written all the same, the elements are not; a new
// point is undeformed and unstressed.
TEST(SolidSetInput, DefaultsHeadingAndTheStateOfNewPoints) {
  tk::card_deck deck("NREQS = 0\n" + in_element_line(1, 2, 2) + "END_ELEMENTS\n");
  const tk::stop_info s = in_read_set(1, 0);
  ASSERT_FALSE(s.stopped) << s.message;
  const ele05_set& set = *head;
  EXPECT_EQ(set.ngaus, 8);
  EXPECT_EQ(set.btscal, 1.0);
  EXPECT_EQ(set.matno(1), 2);
  ASSERT_EQ(set.strsg.size(1), 25);
  ASSERT_EQ(set.strsg.size(2), 8);
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 25; ++r) {
      const bool one = (r >= 7 && r <= 9) || (r >= 19 && r <= 21) || r == 25;
      EXPECT_EQ(set.strsg(r, c), one ? 1.0 : 0.0) << r << " " << c;
    }
  const std::vector<std::string> l = deck.listing();
  const int h = tk::line_at(l, "      Element   Property      Node Numbers");
  ASSERT_GE(h, 0);
  EXPECT_FALSE(tk::has_line(l, "           1       2         201   202   203   204   205   206   207   208"));
}

// Two sets read under one name are two sets.
TEST(SolidSetInput, TwoSetsOfOneName) {
  tk::card_deck deck("NREQS = 0\n" + in_element_line(1, 1, 1) + "END_ELEMENTS\nNREQS = 0, BTSCAL = 0.5\n" +
                     in_element_line(1, 1, 2) + "END_ELEMENTS\n");
  in_input_model();
  int nelms = 0;
  inpda5("INPUT", 3, 3, 1, 0, "BLOCK", nelms);
  inpda5("INPUT", 3, 3, 1, 0, "BLOCK", nelms);
  EXPECT_EQ(nelms, 2);
  const std::vector<ele05_set*> sets = tk::solid_sets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1]->sname, "BLOCK");
  EXPECT_EQ(sets[0]->btscal, 1.0);
  EXPECT_EQ(sets[1]->btscal, 0.5);
  EXPECT_EQ(sets[1]->lnods(1, 1), 9);
}

TEST(SolidSetInput, BadInputStopsWithItsMessage) {
  struct bad {
    std::string cards;
    std::string message;
  };
  const std::string ok = in_element_line(1, 1, 1);
  const std::vector<bad> table = {
      {"NGAUS = 8\n" + ok, "GETINT: COMPULSORY PARAM. NOT FOUND: NREQS (GAUSS PT FOR STRESS TIME HISTORY) ON THE CARD \"NGAUS = 8\""},
      {"NREQS = 0\n" + ok + "GAUSSP\n\nEND_ELEMENTS\n", "ELMDA5: NREQS EQUAL TO 0"},
      {"NREQS = 0\n" + in_element_line(1, 5, 1), "ELSOLID: Invalid Section Number used"},
      {"NREQS = 0\n" + in_element_line(1, 3, 1), "ELSOLID: Invalid sect. type for SOLID"},
      {"NREQS = 0\n" + in_element_line(1, 4, 1), "ELSOLID: Invalid material type for SOLID"},
      {"NREQS = 0\n" + in_element_line(1, 6, 1),
       "ELSOLID: MATERIAL 6 OF SECTION 6 NEEDS A POSITIVE DENSITY AND YOUNG MODULUS AND -1 < POISS < 0.5"},
      {"NGAUS = 6, NREQS = 0\n" + ok, "INPDA5: NGAUS MUST BE 4 OR 8"},
      {"NREQS = 41\n" + ok, "INPDA5: NREQS MUST BE 0 TO 40"},
      {"NREQS = 0, BTSCAL = 0\n" + ok, "INPDA5: BTSCAL MUST BE POSITIVE"},
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107\n",
       "ELMDA5: ELEMENT LINE 1 NEEDS TEN INTEGERS (ELEMENT, SECTION AND EIGHT NODES)"},
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107 999\n",
       "ELMDA5: NODE LABEL 999 OF ELEMENT LINE 1 IS NOT A NODE OF THE MODEL"},
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107 0\n",
       "ELMDA5: NODE LABEL 0 OF ELEMENT LINE 1 IS NOT A NODE OF THE MODEL"},
      {"NREQS = 1\n" + ok + "GAUSSP\n9\n", "ELMDA5: REQUESTED GAUSS POINT 9 IS NOT IN 1 TO 8"},
      {"NREQS = 2\n" + ok + "GAUSSP\n3\n", "ELMDA5: NREQS = 2 BUT THE GAUSS_POINTS LIST GIVES 1"},
      {"NREQS = 1\n" + ok + "GAUSSP\n3 4\n", "ELMDA5: NREQS = 1 BUT THE GAUSS_POINTS LIST GIVES 2"},
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107 108 1 5\n", "ELMDA5: ELEMENT 1 HOLDS 12 NUMBERS, AT MOST 11"},
  };
  for (const bad& b : table) {
    tk::card_deck deck(b.cards + "END_ELEMENTS\n");
    // section 3 of another type, 4 on a material of type 1, 6 without density
    const tk::stop_info s = [&] {
      in_input_model();
      mat_dba::section& s3 = tk::solid_section(3, 100.0, 0.3, 1.0);
      s3.secty = 11;
      tk::solid_section(4, 100.0, 0.3, 1.0, 1);
      tk::solid_section(6, 100.0, 0.3, 0.0);
      return tk::catch_stop([] {
        int nelms = 0;
        inpda5("INPUT", 3, 3, 1, 0, "BLOCK", nelms);
      });
    }();
    EXPECT_TRUE(s.stopped) << b.cards;
    EXPECT_EQ(s.message, b.message) << b.cards;  // (the stop drops trailing blanks)
  }
  // A set of no elements, a task that is none of the three.
  tk::card_deck deck("NREQS = 0\nEND_ELEMENTS\n");
  in_input_model();
  int nelms = 0;
  EXPECT_EQ(tk::catch_stop([&] { inpda5("INPUT", 3, 3, 0, 0, "B", nelms); }).message,
            "INPDA5: NELEM > 0 PARAMETER EXPECTED");
  EXPECT_EQ(tk::catch_stop([&] { inpda5("INPUTS", 3, 3, 1, 0, "B", nelms); }).message, "INPDA5: NON-EXISTENT TASK .");
  // more element lines announced than the data file can hold
  tk::card_deck big("NREQS = 0\n" + in_element_line(1, 1, 1) + "END_ELEMENTS\n");
  in_input_model();
  EXPECT_EQ(tk::catch_stop([&] { inpda5("INPUT", 3, 3, 1000000, 0, "B", nelms); }).message,
            "INPDA5: THE DATA FILE CANNOT HOLD NELEM = 1000000 ELEMENT LINES");
  // a model of two coordinates
  tk::card_deck flat("NREQS = 0\n" + in_element_line(1, 1, 1) + "END_ELEMENTS\n");
  in_input_model();
  npo_db::coord = rmat(2, ctrl_db::npoin);
  EXPECT_EQ(tk::catch_stop([&] { inpda5("INPUT", 3, 3, 1, 0, "B", nelms); }).message,
            "ELMDA5: SOLID ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)");
}
