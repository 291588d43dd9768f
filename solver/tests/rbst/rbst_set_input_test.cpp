// Input and activation of RBST sets: the control card and its listing, the
// element and reinforcement cards, the errors that stop the input, the side
// neighbours and the bars' attachment codes found at the start of a
// strategy.
//
// The strip: nodes 10 (0,0), 20 (1,0), 30 (1,1), 40 (0,1), 50 (2,0), 60
// (2,1), internal numbers 1 to 6, and the triangles 1 (10 20 30), 2 (10 30
// 40), 3 (20 50 60), 4 (20 60 30). Shared sides: 20-30 (side 1 of element 1,
// side 2 of element 4), 30-10 (side 2 of 1, side 3 of 2), 60-20 (side 2 of 3,
// side 3 of 4).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../lbst/lbst_patch_fixture.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "rbst/elem15.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;

namespace {

using vosk::testkit::has_line;

const std::string strip = "1 1 10 20 30\n2 1 10 30 40 15\n3 1 20 50 60\n4 1 20 60 30\nEND_ELEMENTS\n";

// Sections: 1 SHELL2 on an elastic material, 2 BEAM, 3 SHELL1, 4 SHELL2 on
// a material of type 4, 5 SHELL2 without stiffness slots, 6 SHELL2 on a
// plastic (Mises) material 3.
class RbstSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 6;
    npo_db::label = ivec(6);
    npo_db::coord = rmat(3, 6);
    const double xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    for (int n = 1; n <= 6; ++n) {
      npo_db::label(n) = 10 * n;
      npo_db::coord(1, n) = xy[n - 1][0];
      npo_db::coord(2, n) = xy[n - 1][1];
    }
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& four = tk::add_material(2, 4, {}, {210000, 0.3});
    mat_dba::section& shell = tk::lbst_section(elastic, 12, 5, 0.1, 1);
    shell.rprop = rvec(12);  // the stiffness slots the RBST sets need
    shell.rprop(1) = 0.1;
    shell.rprop(5) = 1.0;
    tk::lbst_section(elastic, 42, 1, 0.1, 2);
    tk::lbst_section(elastic, 11, 3, 0.1, 3);
    tk::lbst_section(four, 12, 3, 0.1, 4);
    tk::lbst_section(elastic, 12, 3, 0.1, 5);
    mat_dba::section& plastic = tk::lbst_section(tk::add_plastic1(3, 210000, 0.3), 12, 5, 0.1, 6);
    plastic.rprop = shell.rprop;
    nelms = 0;
  }
  tk::stop_info read(int iwrit = 1) { return tk::catch_stop([&] { inpd15("INPUT", iwrit, "SHEET", nelms); }); }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(RbstSetInput, ControlCardElementsAndBars) {
  open("NREQS = 1, ANGLE = 30, SMALL, GSHEAR, NSHEAR\n" + strip +
       "GAUSS_POINTS\n3\nREINFORCEMENT\n100 2 20 30\n200 2 20 10\nEND_REINFORCEMENT\nNEXT\n");
  const auto st = read();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  const ele15_set* s = srch_ele15("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 4);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(s->ngrqs(1), 3);
  EXPECT_EQ(s->angdf, 30.0);
  EXPECT_FALSE(s->logst);
  EXPECT_EQ(s->shear, -1);  // NSHEAR wins over GSHEAR
  EXPECT_FALSE(s->lside || s->gauss);
  ASSERT_EQ(s->elems.size(), 4u);
  const ele15& e2 = s->elems[1];
  EXPECT_EQ(e2.numel, 2);
  EXPECT_EQ(e2.matno, 1);
  EXPECT_EQ(e2.lnods, (fvec<int, 6>{{1, 3, 4, 0, 0, 0}}));
  EXPECT_EQ(e2.angle, 15.0);
  EXPECT_EQ(e2.mems, (fvec<bool, 3>{}));
  EXPECT_FALSE(e2.gausv.allocated());
  EXPECT_EQ(s->nrf, 2);
  ASSERT_EQ(s->bars.size(), 2u);
  EXPECT_EQ(s->bars[1]->numel, 200);
  EXPECT_EQ(s->bars[1]->secno, 2);
  EXPECT_EQ(s->bars[1]->lnods, (fvec<int, 4>{{2, 1, 0, 0}}));

  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> block = {"",
                                          "     CONTROL PARAMETERS FOR SHELL ELEMENT",
                                          "",
                                          "     REQUIRED STRESS (NREQS) =         1",
                                          "",
                                          "     USE G-L strains (SMALL) =         T",
                                          "",
                                          "",
                                          "",
                                          "      ELEMENT     MAT       NODE NUMBERS           angle",
                                          "              1       1     10     20     30        0.0000",
                                          "              2       1     10     30     40       15.0000"};
  const int at = tk::line_at(l, block[1]);
  ASSERT_GT(at, 0);
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(l[std::size_t(at) - 1 + k], block[k]) << k;
  EXPECT_TRUE(has_line(l, "      ELEMENT   MAT    NODE NUMBERS "));
  EXPECT_TRUE(has_line(l, "            200    2     20     10"));
  // The card after the block is left for the next reader.
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(RbstSetInput, WithoutReinforcementTheCardIsReadAgain) {
  open("DEFAULTS\n" + strip + "NEXT\n");
  ASSERT_FALSE(read(0).stopped);
  const ele15_set* s = srch_ele15("SHEET");
  EXPECT_TRUE(s->logst);
  EXPECT_EQ(s->shear, 0);
  EXPECT_EQ(s->nrf, 0);
  EXPECT_TRUE(has_line(deck->listing(), "  No reinforcement for the set of elements "));
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(RbstSetInput, InputErrorsStop) {
  struct row {
    std::string cards, message;
  };
  const std::string reinf = "REINFORCEMENT\n";
  const std::vector<row> rows = {
      {"X\n1 9 10 20 30\n", "ELRBST: Invalid Section Number used"},
      {"X\n1 3 10 20 30\n", "ELRBST: Invalid sect. type for RBST"},
      {"X\n1 4 10 20 30\n", "ELRBST: Invalid mater type for RBST"},
      {"X\n1 5 10 20 30\n", "ELRBST: SHELL2 section 5 has no stiffness for RBST"},
      {"X\n1 1 10 20 30\n2 6 10 30 40\n", "ELRBST: SET SHEET: MATERIAL 3 IS PLASTIC, RBST SETS ARE ELASTIC"},
      {"X\n1 1 10 20 70\n", "ELMD15: NODE LABEL OF AN ELEMENT NOT FOUND: 70"},
      {"NREQS = 1\n" + strip + "GAUSS_POINTS\n9\n", "INPD15: GAUSS POINT REQUESTED FOR ELEMENT 9 NOT IN THE SET"},
      {"X\n" + strip + reinf + "100 7 20 30\n", "ELRBST: Invalid Section Number used for reinforcement"},
      {"X\n" + strip + reinf + "100 1 20 30\n", "ELBSTL: Invalid sect. type for reinforcement"},
      {"X\n" + strip + reinf + "100 2 10 50\n", "ELMD15: REINFORCEMENT BAR 100 LIES ON NO ELEMENT SIDE OF THE SET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    open(r.cards);
    const auto st = read();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
  open("");
  const auto st = tk::catch_stop([&] { inpd15("OTHER", 0, "SHEET", nelms); });
  EXPECT_EQ(st.message, "INPD15: NON-EXISTENT TASK .");
}

TEST_F(RbstSetInput, ActivationFindsNeighboursAndAttachesTheBars) {
  open("X\n" + strip + "REINFORCEMENT\n100 2 20 30\n200 2 20 10\nEND_REINFORCEMENT\n");
  ASSERT_FALSE(read().stopped);
  ele15_set& s = *srch_ele15("SHEET");
  imat& ifpre = npo_db::ifpre;
  ifpre.allocate(3, 6);
  ifpre.fill(1);
  ifpre(1, 5) = 2;  // a node some other set or condition holds stays as it is
  ifpre(2, 5) = 2;
  elem15(etask::NEW, ivec(28), "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(s.lside);
  // Patch nodes and neighbours, worked out from the shared sides.
  const std::vector<fvec<int, 6>> lnods = {
      {{1, 2, 3, 6, 4, 0}}, {{1, 3, 4, 0, 0, 2}}, {{2, 5, 6, 0, 3, 0}}, {{2, 6, 3, 0, 1, 5}}};
  const std::vector<fvec<int, 3>> lside = {{{4, 2, 0}}, {{0, 0, 1}}, {{0, 4, 0}}, {{0, 1, 3}}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s.elems[std::size_t(k)].lnods, lnods[std::size_t(k)]) << k + 1;
    EXPECT_EQ(s.elems[std::size_t(k)].lside, lside[std::size_t(k)]) << k + 1;
  }
  // Bar 100 runs 20 -> 30 along side 1 of element 1 and against side 2 of
  // element 4; bar 200 runs 20 -> 10 against side 3 of element 1, a free side.
  const reinf& b1 = *s.bars[0];
  const reinf& b2 = *s.bars[1];
  EXPECT_EQ(b1.lnods, (fvec<int, 4>{{2, 3, 11, 42}}));
  EXPECT_EQ(b2.lnods, (fvec<int, 4>{{2, 1, 0, 13}}));
  EXPECT_EQ(s.elems[0].si(1), &b1);
  EXPECT_EQ(s.elems[3].si(2), &b1);
  EXPECT_EQ(s.elems[0].si(3), &b2);
  EXPECT_EQ(s.elems[1].si(1), nullptr);
  // One listing line for every element but the last.
  const std::vector<std::string> l = deck->listing();
  const int at = tk::line_at(l, " Extended nodal connectivities for Element type RBST");
  ASSERT_GE(at, 0);
  ASSERT_GE(l.size(), std::size_t(at) + 4);
  EXPECT_EQ(l[std::size_t(at) + 1], "      1   1    10    20    30   100     0   200");
  EXPECT_EQ(l[std::size_t(at) + 2], "      2   1    10    30    40     0     0     0");
  EXPECT_EQ(l[std::size_t(at) + 3], "      3   1    20    50    60     0     0     0");
  EXPECT_EQ(l.size(), std::size_t(at) + 4);
  // The three translations of the nodes with code 1 become active.
  for (int n = 1; n <= 6; ++n) {
    const int want = n == 5 ? 2 : 0;
    EXPECT_EQ(ifpre(1, n), want) << n;
    EXPECT_EQ(ifpre(3, n), n == 5 ? 1 : 0) << n;
  }
}

TEST_F(RbstSetInput, ASecondBlockAppendsElementsThatFindTheirNeighbours) {
  // The first read hands the card after its elements back: the second
  // block starts there.
  open("X\n1 1 10 20 30\n2 1 10 30 40\nEND_ELEMENTS\n3 1 20 50 60\n4 1 20 60 30\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  ele15_set& s = *srch_ele15("SHEET");
  imat ifpre(3, 6);
  ele15_db::acvd15(ifpre, s);
  EXPECT_TRUE(s.lside);
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s.nelem, 4);
  EXPECT_FALSE(s.lside);
  ele15_db::acvd15(ifpre, s);
  EXPECT_EQ(s.elems[0].lnods, (fvec<int, 6>{{1, 2, 3, 6, 4, 0}}));
  EXPECT_EQ(s.elems[3].lside, (fvec<int, 3>{{0, 1, 3}}));
}
