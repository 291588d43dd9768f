// Input of BSQ sets: the control card with its defaults, options and echo,
// the element cards and their echo, a set continued by a second block, and
// the stops of the input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 10, 20, 30, 40, 50, 60 (internal 1 to 6); section 1 SHELL2 on an
// elastic material, section 2 SHELL3, section 3 of another type, section 4
// SHELL2 on a material of type 4, section 5 SHELL2 on a user material with
// two internal variables and three layers, section 6 SHELL2 on a material of
// type 2, which gives no layer stress.
class BsqSetInput : public ::testing::Test {
 protected:
  // Prepares a fresh model for one deck of cards, so a test may call it once per row. The old deck
  // is dropped first, since make_unique alone would build the new one while the old one still
  // exists.
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 6;
    ctrl_db::ndime = 3;
    npo_db::label = ivec(6);
    npo_db::coord = rmat(3, 6);
    // Labels are ten times the internal number, so a label stored where a number belongs is seen
    // at once: card node 50 must become 5.
    for (int n = 1; n <= 6; ++n) npo_db::label(n) = 10 * n;
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
    tk::lbst_section(m, 12, 5, 0.1, 1);
    tk::lbst_section(m, 13, 1, 0.1, 2);
    tk::lbst_section(m, 14, 1, 0.1, 3);
    tk::lbst_section(tk::add_material(2, 4, {}, {1.0}), 12, 1, 0.1, 4);
    mat_dba::mater& user = tk::add_material(3, 30, {{7, 2}}, {1.0});
    mat_dba::section& s5 = tk::lbst_section(user, 12, 3, 0.1, 5);
    s5.secdef(4) = 1;
    s5.secdef(5) = 7;
    tk::lbst_section(tk::add_material(4, 2, {}, {1.0}), 12, 1, 0.1, 6);
    // The set count is the fixture's own and has to start again with each deck.
    nelms = 0;
  }
  // Runs the set input on the next cards of the open deck and returns the stop, if there was one.
  // Calls in a row go on where the last one ended, and nelms carries the set count between them.
  tk::stop_info run(const std::string& task, const std::string& name = "SHEET", int iwrit = 0) {
    return tk::catch_stop([&] { inpd25(task, iwrit, name, nelms); });
  }
  // The set of that name in the module's list, or null when there is none.
  static ele25_set* find(const std::string& name) {
    ele25_set *anter = nullptr, *posic = nullptr;
    return srch_ele25(head, anter, posic, name) ? posic : nullptr;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

const std::string hencky = "     Large Strain formulation (Hencky) Will be used";
const std::string axis_error = "     Error in the definition of local system";

}  // namespace

// The first card holds a word that is no option, so the set's fields show their defaults. Element
// 8 gives no angle and gets 0.
TEST_F(BsqSetInput, ACardWithoutOptionsGivesTheDefaults) {
  open("DEFAULTS\n7 1 10 20 30 40 15.0\n8 2 20 50 60 30\nENDELE\nNEXT\n");
  ASSERT_FALSE(run("INPUT").stopped);
  EXPECT_EQ(nelms, 1);
  const ele25_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->angdf, 0.0);
  EXPECT_EQ(s->locax, 3);
  EXPECT_EQ(s->stabs, 0.15);
  EXPECT_EQ(s->stabb, 0.05);
  EXPECT_TRUE(s->logst);
  EXPECT_FALSE(s->lside || s->gauss);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_FALSE(s->ngrqs.allocated());
  ASSERT_EQ(s->pelems.size(), 2);
  const ele25& e1 = *s->pelems(1).p;
  const ele25& e2 = *s->pelems(2).p;
  // The pointer array refers to the list's own elements, not to copies.
  EXPECT_EQ(s->pelems(2).p, s->tail);
  EXPECT_EQ(e1.numel, 7);
  EXPECT_EQ(e1.matno, 1);
  EXPECT_EQ(e2.matno, 2);
  EXPECT_EQ(e1.angle, 15.0);
  EXPECT_EQ(e2.angle, 0.0);
  // Places 1 to 4 are the element's own nodes as internal numbers (20 50 60 30 become 2 5 6 3).
  // Places 5 to 12 are for the patch nodes and stay 0, since the input does no patch search.
  const std::array<int, 12> n1 = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::array<int, 12> n2 = {2, 5, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(e1.lnods(i), n1[std::size_t(i - 1)]) << i;
    EXPECT_EQ(e2.lnods(i), n2[std::size_t(i - 1)]) << i;
  }
  EXPECT_FALSE(e1.gausv.allocated());
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(e1.si(j).p, nullptr);

  // Without SMALL the listing names the large-strain formulation; with
  // iwrit 0 neither the title nor the element cards are listed.
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, hencky));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Membrane Stabilization coeff. ... ", "STABS", "   0.15000    ")));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Bending Stabilization coeff. .... ", "STABB", "   0.50000E-01")));
  EXPECT_FALSE(tk::has_line(l, "     CONTROL PARAMETERS FOR SHELL ELEMENT"));
  c_input::listen("TEST");  // the card after ENDELE belongs to the next reader
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

// LOCAL is cut to an integer, so 2.7 gives axis 2. A value outside 1 to 3 does not stop the input
// but is listed and replaced by 3. STABB = 0 must stay 0 and not be taken for an option left out.
TEST_F(BsqSetInput, OptionsOfTheControlCard) {
  struct row {
    std::string card;
    int locax;
    bool logst;
    double angdf, stabs, stabb;
    bool axis_warning;
  };
  const row rows[] = {
      {"LOCAL = 1", 1, true, 0.0, 0.15, 0.05, false},
      {"LOCAL = 2.7", 2, true, 0.0, 0.15, 0.05, false},
      {"LOCAL = 4", 3, true, 0.0, 0.15, 0.05, true},
      {"LOCAL = 0", 3, true, 0.0, 0.15, 0.05, true},
      {"SMALL, ANGLE = 30", 3, false, 30.0, 0.15, 0.05, false},
      {"STABS = 0.3, STABB = 0", 3, true, 0.0, 0.3, 0.0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n1 1 10 20 30 40\nENDELE\n");
    ASSERT_FALSE(run("INPUT").stopped);
    const ele25_set* s = find("SHEET");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->logst, r.logst);
    EXPECT_EQ(s->angdf, r.angdf);
    EXPECT_EQ(s->stabs, r.stabs);
    EXPECT_EQ(s->stabb, r.stabb);
    const std::vector<std::string> l = deck->listing();
    EXPECT_EQ(tk::has_line(l, hencky), r.logst);
    EXPECT_EQ(tk::has_line(l, axis_error), r.axis_warning);
    if (r.axis_warning) {
      // The last character of the card is the axis given, which holds because the refused values
      // have one digit.
      const std::string v = r.card.substr(r.card.size() - 1);
      EXPECT_TRUE(tk::has_line(l, "     Invalid axis:   " + v + " Default value used (3)"));
    }
  }
}

// Requests name element labels and keep the order of their card, so 2 1 is stored as 2, 1 and not
// sorted.
TEST_F(BsqSetInput, TheListingOfASetWithRequests) {
  open("NREQS = 2\n1 1 10 20 30 40 12.5\n2 1 20 50 60 30\nENDELE\nGAUSS_POINTS\n2 1\nNEXT\n");
  ASSERT_FALSE(run("INPUT", "SHEET", 1).stopped);
  const ele25_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nreqs, 2);
  ASSERT_EQ(s->ngrqs.size(), 2);
  EXPECT_EQ(s->ngrqs(1), 2);
  EXPECT_EQ(s->ngrqs(2), 1);
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, "     CONTROL PARAMETERS FOR SHELL ELEMENT");
  ASSERT_GE(at, 1);
  EXPECT_EQ(l[std::size_t(at) + 2], "     REQUIRED STRESS (NREQS) =         2");
  // Label (13), section (8), four node labels (7 each), angle (F14.4).
  EXPECT_TRUE(tk::has_line(l, "      ELEMENT     MAT       NODE NUMBERS                  angle"));
  EXPECT_TRUE(tk::has_line(l, "            1       1     10     20     30     40       12.5000"));
  EXPECT_TRUE(tk::has_line(l, "            2       1     20     50     60     30        0.0000"));
}

// The deck holds three blocks for three calls: a new set with control card and requests, a lone
// element card that continues it, and a control card with an element for another name.
TEST_F(BsqSetInput, ASecondBlockOfTheSameNameContinuesTheSet) {
  open(
      "NREQS = 1, SMALL, LOCAL = 1, STABS = 0.2\n1 1 10 20 30 40\nENDELE\nGAUSS_POINTS\n1\n"
      "2 1 20 50 60 30\nENDELE\nNREQS = 0\n3 1 10 20 50 60\nENDELE\nNEXT\n");
  ASSERT_FALSE(run("INPUT").stopped);
  ele25_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  // Set by hand, as if a patch search had run and a history unit were open. The new element makes
  // the patches out of date, so lside must be cleared, while the history unit must survive.
  s->lside = true;
  s->narch = 33;
  // No control card and no requests: the next card is an element card.
  ASSERT_FALSE(run("INPUT", "SHEET   ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_FALSE(s->lside);
  EXPECT_EQ(s->narch, 33);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_FALSE(s->logst);
  EXPECT_EQ(s->locax, 1);
  EXPECT_EQ(s->stabs, 0.2);
  // The pointer array has to be made anew with the added element, in list order and ending at the
  // tail.
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(1).p->numel, 1);
  EXPECT_EQ(s->pelems(2).p->numel, 2);
  EXPECT_EQ(s->pelems(2).p, s->tail);

  // Another name makes a second set.
  ASSERT_FALSE(run("INPUT", "OTHER").stopped);
  EXPECT_EQ(nelms, 2);
  ASSERT_EQ(tail, find("OTHER"));
  EXPECT_EQ(tail->nelem, 1);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

// Section 5 has three layers, hence one column for each with 2 + 3 = 5 values, all zero at the
// start. Element 2 is on the elastic section 1 and gets no array.
TEST_F(BsqSetInput, AUserMaterialGivesEveryElementItsInternalVariables) {
  open("NREQS = 0\n1 5 10 20 30 40\n2 1 20 50 60 30\nENDELE\n");
  ASSERT_FALSE(run("INPUT").stopped);
  const ele25_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  const rmat& g = s->pelems(1).p->gausv;
  ASSERT_TRUE(g.allocated());
  EXPECT_EQ(g.size(1), 2 + 3);  // matdef(7) + 3 per layer
  EXPECT_EQ(g.size(2), 3);
  for (double v : g) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(s->pelems(2).p->gausv.allocated());
}

// Some rows fail late: after a good first element, or after the whole element list when the
// request is wrong. The last row has no cards at all, because an unknown task must stop before one
// is needed. The limit of 7 numbers is label, section, four nodes and angle.
TEST_F(BsqSetInput, TheStopsOfTheInput) {
  struct row {
    std::string cards, task, message;
  };
  const row rows[] = {
      {"NREQS = 0\n1 1 10 20 30 45\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 NAMES NODE 45, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 0 40\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 30 -40\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 NAMES NODE -40, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 9 10 20 30 40\nENDELE\n", "INPUT", "EL_BSQ : Invalid Section Number used"},
      {"NREQS = 0\n1 1 10 20 30 40\n2 3 10 20 30 40\nENDELE\n", "INPUT", "EL_BSQ : Invalid sect. type for  BSQ "},
      {"NREQS = 0\n1 4 10 20 30 40\nENDELE\n", "INPUT", "EL_BSQ: Invalid mater type for BSQ "},
      {"NREQS = 0\n1 6 10 20 30 40\nENDELE\n", "INPUT", "EL_BSQ: SECTION 6: MATERIAL TYPE 2 HAS NO SHELL LAYER STRESS"},
      {"NREQS = -1\n1 1 10 20 30 40\nENDELE\n", "INPUT", "INPD25: NREQS MUST NOT BE NEGATIVE"},
      {"NREQS = 1\n1 1 10 20 30 40\nENDELE\n2\n", "INPUT", "RDREQS: GAUSS_POINTS card expected "},
      {"NREQS = 1\n1 1 10 20 30 40\nENDELE\nGAUSS_POINTS\n2\n", "INPUT", "INPD25: REQUESTED ELEMENT 2 IS NOT IN SET SHEET"},
      {"NREQS = 0\n1 1 10 20 30 40 0 5\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 HOLDS 8 NUMBERS, AT MOST 7"},
      {"NREQS = 0\n1 1 10 SECNO = 20 30 40\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 HOLDS NUMBERS ONLY, NOT SECNO"},
      {"NREQS = 0\n1 1 10 20 30 @../x\nENDELE\n", "INPUT", "ELMD25: ELEMENT 1 HOLDS NUMBERS ONLY, NOT @.."},
      {"", "OUTPUT", "INPD25: NON-EXISTENT TASK .        "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    open(r.cards);
    const tk::stop_info st = run(r.task);
    EXPECT_TRUE(st.stopped);
    // The stop keeps the message without its trailing blanks.
    const std::string want(trim(r.message));
    EXPECT_EQ(st.message, want);
    // The message must reach the run log too, not just the caller that catches the stop.
    EXPECT_NE(deck->run_log().find(want), std::string::npos);
    // The count may rise just when the set is complete, so it has to agree with the empty list.
    EXPECT_EQ(nelms, 0);
    EXPECT_EQ(head, nullptr);  // no half-read set joins the list
  }
}
