// QUADL set input from the data file: the options card with its echo, the
// element cards with their section positions and angles, more cards for an
// existing set, the requested points, the activation, and the stops of bad
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "quadl/ele17_db.h"
#include "quadl/quadl_fixture.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

// A strip of two unit squares: nodes 11-13 along y = 0, 14-16 along y = 1,
// plane strain unless told.
void si_nodes(int ntype = 2) {
  tk::quad4_nodes({11, 12, 13, 14, 15, 16}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, ntype);
}

}  // namespace

// The only section, numbered 7, is position 1; the angle is read; NREQS is
// read (and echoed) twice; the listing heading; the
// requested points follow ENDELE; a plastic material gets five variables a
// point, an elastic one a single value.
TEST(QuadlSetInput, OptionsElementCardsAndRequests) {
  tk::card_deck deck(
      "NGAUS = 1, STABS = 0.02, NREQS = 2, ANGLE = 30.0\n"
      "4 7 11 12 15 14 15.0\n"
      "9 7 12 13 16 15\n"
      "END_ELEMENTS\n"
      "GAUSS_POINTS\n"
      "4 9\n");
  si_nodes();
  tk::quadl_section_on(7, tk::add_plastic1(3, 1000.0, 0.3));
  const tk::stop_info s = tk::quadl_read("STRIP");
  ASSERT_FALSE(s.stopped) << s.message;
  const ele17_set& set = tk::quadl_first();
  EXPECT_EQ(set.sname, "STRIP");
  EXPECT_EQ(set.nelem, 2);
  EXPECT_EQ(set.ngaus, 1);
  EXPECT_EQ(set.nreqs, 2);
  EXPECT_DOUBLE_EQ(set.stabs, 0.02);
  EXPECT_DOUBLE_EQ(set.angdf, 30.0);
  EXPECT_FALSE(set.gauss);
  EXPECT_EQ(esets_db::nelms(17), 1);
  ASSERT_EQ(set.elems.size(), 2u);
  EXPECT_EQ(set.elems[0].numel, 4);
  EXPECT_EQ(set.elems[0].matno, 1);
  EXPECT_DOUBLE_EQ(set.elems[0].angle, 15.0);
  EXPECT_DOUBLE_EQ(set.elems[1].angle, 0.0);
  const int nodes[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(set.elems[std::size_t(e)].lnods[k], nodes[e][k]);
  EXPECT_TRUE(set.elems[0].plast);
  EXPECT_EQ(set.gausv.size(), 10u);
  EXPECT_EQ(set.cartd.size(), 32u);  // (4, 2, 2) a one-point element
  EXPECT_EQ(set.ngrqs(1), 4);
  EXPECT_EQ(set.ngrqs(2), 9);

  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" GAUSS PT FOR STRESS TIME HISTORY..", "NREQS", "           2")));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Gauss pt for stress time history..", "NREQS", "           2")));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Stabilization coefficient ........", "STABS", "   0.20000E-01")));
  const int h = tk::line_at(l, "     CONTROL PARAMETERS FOR QUADL ELEMENT");
  ASSERT_GE(h, 1);
  EXPECT_EQ(l[std::size_t(h - 1)], "");
  EXPECT_EQ(l[std::size_t(h + 1)], "");
  EXPECT_EQ(l[std::size_t(h + 2)], "     REQUIRED STRESS (NREQS) =         2");
  const int c = tk::line_at(l, "      ELEMENT     MAT       NODE NUMBERS           angle");
  ASSERT_GT(c, h);
  EXPECT_EQ(l[std::size_t(c + 1)], "            4       7     11     12     15     14   0.15000000E+02");
  EXPECT_EQ(l[std::size_t(c + 2)], "            9       7     12     13     16     15   0.00000000E+00");
}

// NGAUS 2 is four points and reads no STABS; an elastic material keeps one
// variable an element; a second block for the same set reads element
// cards at once, appends them and reads no requests again; nelms stays.
TEST(QuadlSetInput, FourPointSetsAndMoreCardsForAnExistingSet) {
  tk::card_deck deck(
      "NGAUS = 2, STABS = 0.3, NREQS = 1\n"
      "1 1 11 12 15 14\n"
      "END_ELEMENTS\n"
      "GAUSS_POINTS\n"
      "3\n"
      "2 1 12 13 16 15 45.0\n"
      "END_ELEMENTS\n"
      "NEXT_CARD\n");
  si_nodes();
  tk::quadl_section(1, 1000.0, 0.3, 1.0);
  ASSERT_FALSE(tk::quadl_read("S").stopped);
  ASSERT_FALSE(tk::quadl_read("S").stopped);
  const ele17_set& set = tk::quadl_first();
  EXPECT_EQ(set.ngaus, 4);
  EXPECT_EQ(set.stabs, 0.0);
  EXPECT_EQ(set.nelem, 2);
  EXPECT_EQ(set.nreqs, 1);
  EXPECT_EQ(set.ngrqs(1), 3);
  EXPECT_EQ(esets_db::nelms(17), 1);
  EXPECT_FALSE(set.next);
  ASSERT_EQ(set.elems.size(), 2u);
  EXPECT_EQ(set.elems[1].numel, 2);
  EXPECT_DOUBLE_EQ(set.elems[1].angle, 45.0);
  EXPECT_FALSE(set.elems[1].plast);
  EXPECT_EQ(set.gausv.size(), 2u);
  EXPECT_EQ(set.dvol.size(), 8u);
  EXPECT_EQ(set.stint.size(), 32u);
  EXPECT_EQ(set.cartd.size(), 64u);
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXTCA"));
}

// The position and the plastic flag follow the section of each card, also
// when the number comes back after another (positions differ from numbers).
TEST(QuadlSetInput, SectionPositionsAndPlasticFlagsFollowTheCards) {
  tk::card_deck deck(
      "NREQS = 0\n"
      "1 3 11 12 15 14\n"
      "2 3 12 13 16 15\n"
      "3 7 11 12 15 14\n"
      "4 3 12 13 16 15\n"
      "END_ELEMENTS\n");
  si_nodes();
  tk::quadl_section_on(7, tk::add_plastic1(7, 1000.0, 0.3));
  tk::quadl_section(3, 1000.0, 0.3, 1.0);
  ASSERT_FALSE(tk::quadl_read("S").stopped);
  const ele17_set& set = tk::quadl_first();
  ASSERT_EQ(set.elems.size(), 4u);
  const int pos[4] = {2, 2, 1, 2};
  for (int e = 0; e < 4; ++e) {
    EXPECT_EQ(set.elems[std::size_t(e)].matno, pos[e]) << e;
    EXPECT_EQ(set.elems[std::size_t(e)].plast, e == 2) << e;
  }
  // 1 + 1 + 20 + 1 values
  EXPECT_EQ(set.gausv.size(), 23u);
  EXPECT_EQ(set.elems[3].gvoff, 22u);
}

// NEW: both codes of a node whose first code is 1 become 0, others stay.
TEST(QuadlSetInput, ActivationFreesTheNodesOfTheSet) {
  tk::card_deck deck("NREQS = 0\n1 1 11 12 15 14\nEND_ELEMENTS\n");
  si_nodes();
  tk::quadl_section(1, 1000.0, 0.3, 1.0);
  ASSERT_FALSE(tk::quadl_read("S").stopped);
  npo_db::ifpre(1, 2) = -1;
  npo_db::ifpre(2, 2) = -1;
  acvd17(npo_db::ifpre, tk::quadl_first());
  const int want[6][2] = {{0, 0}, {-1, -1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}};
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 2; ++d) EXPECT_EQ(npo_db::ifpre(d, n), want[n - 1][d - 1]) << n << " " << d;
}

// Every stop of bad input, with its message (the stop drops trailing
// blanks).
TEST(QuadlSetInput, BadInputStops) {
  struct row {
    std::string cards;
    int mat;  // 1 elastic type 1, 2 shell section, 3 type 3, 5 orthotropic plastic
    int ntype;
    int ndime;
    std::string message;
  };
  const std::string ok = "1 1 11 12 15 14\nEND_ELEMENTS\n";
  const std::vector<row> table = {
      {"NNODE = 3\n" + ok, 1, 2, 2, "QUADL:  NNODE must be 4"},
      {"NGAUS = 3\n" + ok, 1, 2, 2, "QUADL:  NGAUS must be 1 or 4"},
      {"NREQS = 0\n1 4 11 12 15 14\nEND_ELEMENTS\n", 1, 2, 2, "ELMD17: Invalid Section Number used"},
      {"NREQS = 0\n" + ok, 2, 2, 2, "ELMD17: Invalid sect. type for SOLID"},
      {"NREQS = 0\n" + ok, 3, 2, 2, "ELMD17: Invalid Mat. type for QUADL"},
      {"NREQS = 0\n" + ok, 5, 2, 2, "QUADL: Orthotropic and plastic Not possible"},
      {"NREQS = 0\n1 1 11 12 99 14\nEND_ELEMENTS\n", 1, 2, 2, "ELMD17: ELEMENT 1 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 11 12 0 14\nEND_ELEMENTS\n", 1, 2, 2, "ELMD17: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n" + ok, 1, 2, 3, "ELMD17: QUADL ELEMENTS NEED TWO COORDINATE DIMENSIONS (NDIME = 2)"},
      {"NGAUS = 1, STABS = -0.1\n" + ok, 1, 2, 2, "INPD17: STABS MUST NOT BE NEGATIVE"},
      {"NREQS = 0\n" + ok, 6, 1, 2, "ELMD17: SECTION 1 NEEDS A POSITIVE THICKNESS (THICK) IN PLANE STRESS"},
  };
  for (const row& r : table) {
    tk::card_deck deck(r.cards);
    si_nodes(r.ntype);
    if (r.ndime == 3) {
      npo_db::coord = rmat(3, 6);
      ctrl_db::ndime = 3;
    }
    switch (r.mat) {
      case 1: tk::quadl_section(1, 1000.0, 0.3, 1.0); break;
      case 2: tk::quadl_section(1, 1000.0, 0.3, 1.0).secty = 1; break;
      case 3: tk::quadl_section_on(1, tk::add_material(1, 3, {{3, 1}}, {1000.0, 0.3, 0, 0, 1.0})); break;
      case 5: tk::quadl_section_on(1, tk::add_material(1, 5, {{3, 2}}, std::vector<double>(30, 1.0))); break;
      case 6: tk::quadl_section(1, 1000.0, 0.3, 1.0, 0.0); break;
    }
    const tk::stop_info s = tk::quadl_read("S");
    EXPECT_TRUE(s.stopped) << r.message;
    EXPECT_EQ(s.message, r.message);
  }
  tk::card_deck deck("");
  const tk::stop_info s = tk::catch_stop([] {
    int n = 0;
    inpd17("EXPORT", 0, "S", n);
  });
  EXPECT_EQ(s.message, "INPD17: NON-EXISTENT TASK .");
}
