// TR2D and TTR2D set input and dispatch: the options card and its listing
// block, the QUAD2T split, a second block of element cards for a set, the
// internal variables of new elements, the stops of bad cards, and the set
// tasks built so far (SEARCH, SECDAT, the activation with the neighbours,
// the renumbering).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "tr2d/elem20.h"
#include "tr2d/ele20_db.h"
#include "ttr2d/elem19.h"
#include "ttr2d/ele19_db.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Nodes labelled 10 to 15 on two unit squares, and sections: 1 elastic
// type 1, 2 von Mises type 1, 3 a shell section, 4 elastic type 4, 5
// type 5 plastic, 6 von Mises type 4, 7 type 3, 8 type 4 with Hill's yield
// function.
void si_model_sections() {
  struct m {
    int secno, mtype, yield, secty;
  };
  for (const m& d : {m{1, 1, 1, 0}, m{2, 1, 2, 0}, m{3, 1, 1, 12}, m{4, 4, 1, 0}, m{5, 5, 2, 0}, m{6, 4, 2, 0},
                     m{7, 3, 1, 0}, m{8, 4, 3, 0}}) {
    mat_dba::mater& mt = tk::add_material(d.secno, d.mtype, {{3, d.yield}}, {100.0, 0.3, 38.5, 83.3, 1.0, 0.0});
    auto s = mat_dba::ini_sect();
    s->secno = d.secno;
    s->secty = d.secty;
    s->mabas = d.secno;
    s->mtbas = &mt;
    s->rprop = rvec(1);
    s->rprop(1) = 1.0;
    tk::add_section(std::move(s));
  }
}

void si_model(int ntype = 2) {
  tk::quad4_nodes({10, 11, 12, 13, 14, 15}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, ntype);
  si_model_sections();
}

int si_input20(const std::string& name) {
  int& nelms = esets_db::nelms(20);
  inpd20("INPUT", 0, name, nelms);
  return nelms;
}

// One task of the TR2D dispatcher.
void si_task(etask t, std::string_view name = "", bool* found = nullptr, ivec* ivect = nullptr) {
  elem20(t, esets_db::nelms, name, nullptr, nullptr, nullptr, ivect, nullptr, nullptr, nullptr, found, nullptr);
}

}  // namespace

// QUAD2T: the card 5 1 10 11 12 13 30.0 gives the triangles (10 11 12) and
// (10 12 13), labelled 1 and 2, section 1, angle 30; a second set without
// QUAD2T reads three-node cards; a second block for the first set adds its
// cards and keeps the first block's options.
TEST(Tr2dSetInput, Quad2tSplitSecondSetAndSecondBlock) {
  tk::card_deck deck(
      "QUAD2T, ANGLE = 15, NOSWAP, NREQS = 0\n5 1 10 11 12 13 30.0\nEND_ELEMENTS\n"
      "EULFRM\n7 2 11 14 15 45.0\nEND_ELEMENTS\n"
      "9 1 11 15 12\nEND_ELEMENTS\n");
  si_model();
  EXPECT_EQ(si_input20("A"), 1);
  EXPECT_EQ(si_input20("B"), 2);
  EXPECT_EQ(si_input20("A"), 2);  // no new set
  const ele20_db::ele20_set& a = *ele20_db::head;
  const ele20_db::ele20_set& b = *a.next;
  ASSERT_EQ(a.nelem, 3);
  ASSERT_EQ(a.elems.size(), 3u);
  EXPECT_EQ(a.angdf, 15.0);
  EXPECT_FALSE(a.swapc);
  EXPECT_FALSE(a.eulrf);
  EXPECT_EQ(a.eside.size(2), 3);
  const std::array<int, 3> want[3] = {{1, 2, 3}, {1, 3, 4}, {2, 6, 3}};  // internal numbers of 10.., 13, 11 15 12
  const int labels[3] = {1, 2, 9};
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(a.elems[std::size_t(e)].numel, labels[e]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.elems[std::size_t(e)].lnods[std::size_t(k)], want[e][std::size_t(k)]);
    EXPECT_EQ(a.elems[std::size_t(e)].matno, 1);
  }
  EXPECT_EQ(a.elems[0].angle, 30.0);
  EXPECT_EQ(a.elems[1].angle, 30.0);
  EXPECT_FALSE(a.elems[0].gausv.allocated());
  // the von Mises element of the Eulerian set: six variables, b^-1 = I
  ASSERT_EQ(b.nelem, 1);
  EXPECT_TRUE(b.eulrf);
  EXPECT_EQ(b.elems[0].numel, 7);
  ASSERT_EQ(b.elems[0].gausv.size(), 6);
  const double start[6] = {1, 1, 0, 1, 0, 0};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(b.elems[0].gausv(k), start[k - 1]);
  // the listing block of each new set, whatever iwrit
  const std::vector<std::string> l = deck.listing();
  int blocks = 0;
  for (const std::string& s : l) blocks += s == "     CONTROL PARAMETERS FOR 2-D TRIANGLE ";
  EXPECT_EQ(blocks, 2);
  EXPECT_TRUE(tk::has_line(l, "     REQUIRED STRESS (NREQS) =         0"));
}

// A set written without its options card: its first card is an element
// card (or END_ELEMENTS), which stays an element card; the set takes the
// default options. Four cards give four elements, the first one too.
TEST(Tr2dSetInput, SetWithoutOptionsCard) {
  tk::card_deck deck(
      "1 2 10 11 12\n2 1 10 12 13\n3 2 11 14 15 20.0\n4 2 11 15 12\nEND_ELEMENTS\n"
      "END_ELEMENTS\n"
      "NOSWAP\n5 1 10 11 12\nEND_ELEMENTS\n");
  si_model();
  EXPECT_EQ(si_input20("A"), 1);
  const ele20_db::ele20_set& a = *ele20_db::head;
  ASSERT_EQ(a.nelem, 4);
  ASSERT_EQ(a.elems.size(), 4u);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(a.elems[std::size_t(e)].numel, e + 1);
  EXPECT_EQ(a.elems[0].lnods[0], 1);  // node 10
  EXPECT_EQ(a.elems[0].matno, 2);
  EXPECT_EQ(a.elems[2].angle, 20.0);
  EXPECT_EQ(a.angdf, 0.0);
  EXPECT_TRUE(a.swapc);
  EXPECT_EQ(a.eside.size(2), 4);
  // an empty set closed at once, then a set with its options card
  EXPECT_EQ(si_input20("E"), 2);
  EXPECT_EQ(a.next->nelem, 0);
  EXPECT_EQ(si_input20("B"), 3);
  const ele20_db::ele20_set& b = *a.next->next;
  ASSERT_EQ(b.nelem, 1);
  EXPECT_EQ(b.elems[0].numel, 5);
  EXPECT_FALSE(b.swapc);
}

// TTR2D: a von Mises type-4 element of an Eulerian set gets six variables
// and five plastic strain increments.
TEST(Tr2dSetInput, Ttr2dElementsAndTheirVariables) {
  tk::card_deck deck("EULFRM, NREQS = 0\n1 6 10 11 12 0.0\nEND_ELEMENTS\n");
  si_model();
  int& nelms = esets_db::nelms(19);
  inpd19("INPUT", 0, "T", nelms);
  EXPECT_EQ(nelms, 1);
  const ele19_db::ele19_set& t = *ele19_db::head;
  ASSERT_EQ(t.nelem, 1);
  ASSERT_EQ(t.elems[0].gausv.size(), 6);
  ASSERT_EQ(t.elems[0].strpl.size(), 5);
  EXPECT_EQ(t.elems[0].gausv(2), 1.0);
}

// The stops of bad input, each with its message.
TEST(Tr2dSetInput, BadInputStops) {
  struct bad {
    std::string cards, message;
    int type = 20, ntype = 2;
    std::string task = "INPUT";
  };
  const std::vector<bad> table = {
      {"NREQS = 0\n1 1 10 11 0\nEND_ELEMENTS\n", "ELMD20: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 11 12\nEND_ELEMENTS\n", "ELMD20: TR2D ELEMENTS NEED TWO COORDINATE DIMENSIONS (NDIME = 2)",
       20, 0},
      {"EULFRM\n1 1 10 11 12\nEND_ELEMENTS\n", "RESV20: EULER FORMULATION not allowed in plane stress", 20, 1},
      {"EULFRM\n1 4 10 11 12\nEND_ELEMENTS\n", "RESV19: EULER FORMULATION not allowed in plane stress", 19, 1},
      {"NREQS = 0\n1 99 10 11 12\nEND_ELEMENTS\n", "ELMD20: Invalid Section Number used"},
      {"NREQS = 0\n1 3 10 11 12\nEND_ELEMENTS\n", "ELMD20: Invalid sect. type for SOLID"},
      {"NREQS = 0\n1 7 10 11 12\nEND_ELEMENTS\n", "ELMD20: Invalid Mat. type for TR2D"},
      {"NREQS = 0\n1 5 10 11 12\nEND_ELEMENTS\n", "TR2D : Orthotropic and plastic Not possible"},
      {"EULFRM\n1 99 10 11 12\nEND_ELEMENTS\n", "ELMD19: Invalid Section Number used", 19},
      {"EULFRM\n1 3 10 11 12\nEND_ELEMENTS\n", "ELMD19: Invalid sect. type for SOLID", 19},
      {"EULFRM\n1 1 10 11 12\nEND_ELEMENTS\n", "ELTTR2D: Only Material 4 can be used", 19},
      {"EULFRM\n1 8 10 11 12\nEND_ELEMENTS\n", "ELMD19: ONLY THE VON MISES YIELD FUNCTION (MISES) CAN BE USED", 19},
      {"EULFRM\n1 4 10 11 12\nEND_ELEMENTS\n", "ELMD19: ONLY THE VON MISES YIELD FUNCTION (MISES) CAN BE USED", 19},
      {"NREQS = 0\n1 4 10 11 12\nEND_ELEMENTS\n", "ELMD19: TTR2D SETS NEED THE EULERIAN FORMULATION (EULFRM)", 19},
      {"NREQS = 0\n1 4 10 11 12\nEND_ELEMENTS\n", "ELMD19: TTR2D SETS ARE NOT AVAILABLE IN PLANE STRESS", 19, 1},
      {"", "INPD19: NON-EXISTENT TASK .", 19, 2, "IMPORT"},
      {"", "INPD20: NON-EXISTENT TASK .", 20, 2, "INPUTS"},
  };
  for (const bad& b : table) {
    SCOPED_TRACE(b.cards + " " + b.message);
    tk::card_deck deck(b.cards);
    si_model(b.ntype == 0 ? 2 : b.ntype);
    if (b.ntype == 0) npo_db::coord = rmat(3, ctrl_db::npoin);  // a model in space
    const tk::stop_info s = tk::catch_stop([&] {
      int nelms = 0;
      if (b.type == 20)
        inpd20(b.task, 0, "S", nelms);
      else
        inpd19(b.task, 0, "S", nelms);
    });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, b.message);
  }
}

// SEARCH answers for the set's name only; SECDAT lists the sections in the
// order of first use; NEW frees both displacement codes of the vertices
// whose first code is 1 and builds the neighbours (no swap: NOSWAP);
// UPDLON renumbers the vertices and outer nodes through the old labels.
TEST(Tr2dSetInput, SetTasks) {
  tk::card_deck deck("NOSWAP\n1 2 10 11 12\n2 1 10 12 13\n3 2 11 14 15\n4 2 11 15 12\nEND_ELEMENTS\n");
  si_model();
  si_input20("S");
  ele20_db::ele20_set& s = *ele20_db::head;
  bool found = false;
  si_task(etask::SEARCH, "X", &found);
  EXPECT_FALSE(found);
  si_task(etask::SEARCH, "S", &found);
  EXPECT_TRUE(found);
  ivec secs(5);
  secs.fill(-1);
  found = false;
  si_task(etask::SECDAT, "S", &found, &secs);
  EXPECT_EQ(secs(1), 2);
  EXPECT_EQ(secs(2), 1);
  EXPECT_EQ(secs(3), -1);

  npo_db::ifpre(1, 5) = -1;  // a code other than 1 stays
  si_task(etask::NEW);
  EXPECT_TRUE(s.lside);
  for (int n : {1, 2, 3, 4, 6}) {
    EXPECT_EQ(npo_db::ifpre(1, n), 0) << n;
    EXPECT_EQ(npo_db::ifpre(2, n), 0) << n;
  }
  EXPECT_EQ(npo_db::ifpre(1, 5), -1);
  EXPECT_EQ(npo_db::ifpre(2, 5), 1);
  // (1 2 3) and (1 3 4) across 1-3; (2 3 ..) and (2 6 3) across 2-3
  EXPECT_EQ(s.elems[0].lnods, (std::array<int, 6>{1, 2, 3, 6, 4, 0}));
  EXPECT_EQ(s.eside(2, 1), 2);
  EXPECT_EQ(s.eside(1, 1), 4);

  // a node labelled 5 comes first in the new numbering: every internal
  // number grows by one, the outer nodes' too
  npo_db::oldlb = npo_db::label;
  tk::quad4_nodes({5, 10, 11, 12, 13, 14, 15}, {{-1, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
  si_task(etask::UPDLON);
  EXPECT_FALSE(s.lside);
  EXPECT_FALSE(s.origl);
  EXPECT_EQ(s.elems[0].lnods, (std::array<int, 6>{2, 3, 4, 7, 5, 0}));
}

// More element cards for a set whose neighbours and geometry were built:
// the next NEW builds the neighbours again without a second corner swap,
// and GAUSSC computes the geometry of the new elements only.
TEST(Tr2dSetInput, ElementCardsForABuiltSet) {
  // the square of 2 x 2 cells in 8 triangles, whose two corners are
  // swapped, then a triangle (3 10 6) beside it: a corner whose neighbour
  // (3 6 5) has three neighbours
  std::string first = "NREQS = 0\n";
  const int tris[8][3] = {{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}, {4, 5, 7}, {5, 8, 7}, {5, 6, 8}, {6, 9, 8}};
  for (int e = 0; e < 8; ++e)
    first += std::to_string(e + 1) + " 1 " + std::to_string(tris[e][0]) + " " + std::to_string(tris[e][1]) + " " +
             std::to_string(tris[e][2]) + "\n";
  tk::card_deck deck(first + "END_ELEMENTS\n9 1 3 10 6\nEND_ELEMENTS\n");
  std::vector<int> labels;
  std::vector<tk::point2> pts;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      labels.push_back(1 + i + 3 * j);
      pts.push_back({double(i), double(j)});
    }
  labels.push_back(10);
  pts.push_back({3.0, 0.5});
  tk::quad4_nodes(labels, pts);
  si_model_sections();
  si_input20("SQ");
  ele20_db::ele20_set& s = *ele20_db::head;
  si_task(etask::NEW);
  int istop = 0;
  bool yes = true;
  elem20(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, &yes, nullptr, nullptr);
  // the corner (1 2 4) was swapped into (1 2 5)
  EXPECT_EQ(s.elems[0].lnods[2], 5);
  const std::array<double, 18> cd0 = s.elems[0].cd;
  si_input20("SQ");
  ASSERT_EQ(s.nelem, 9);
  EXPECT_FALSE(s.lside);
  si_task(etask::NEW);
  // no second swap: the new triangle keeps its vertices and sees (3 6 5)
  // across 6-3
  EXPECT_EQ(s.elems[8].lnods, (std::array<int, 6>{3, 10, 6, 0, 5, 0}));
  elem20(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, &yes, nullptr, nullptr);
  EXPECT_EQ(s.elems[0].cd, cd0);
  EXPECT_GT(s.elems[8].area1, 0.0);
}
