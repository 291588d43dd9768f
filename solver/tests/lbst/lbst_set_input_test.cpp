// Input of LBST sets: the control card with its defaults and its echo, the
// element cards of three and six nodes with the layer state they allocate,
// the section, material and node checks, a set continued by a second block,
// the restart set records, the task words, and the check of the element
// sizes against the sheet thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

// Nodes with the given labels and (x, y) coordinates, z = 0.
void nodes(const std::vector<int>& labels, const std::vector<std::pair<double, double>>& xy) {
  ctrl_db::npoin = int(labels.size());
  npo_db::label = ivec(ctrl_db::npoin);
  npo_db::coord = rmat(3, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::label(n) = labels[std::size_t(n - 1)];
    npo_db::coord(1, n) = xy[std::size_t(n - 1)].first;
    npo_db::coord(2, n) = xy[std::size_t(n - 1)].second;
  }
}

// A section of type secty with nlayr layers and thickness thick on the
// material.
mat_dba::section& section(int secno, int secty, int nlayr, double thick, mat_dba::mater& m) {
  return tk::lbst_section(m, secty, nlayr, thick, secno);
}

ele14_set* find_set(const std::string& name) {
  ele14_set *anter = nullptr, *posic = nullptr;
  return srch_ele14(head, anter, posic, name) ? posic : nullptr;
}

std::vector<const ele14*> elements(const ele14_set& s) {
  std::vector<const ele14*> out;
  for (const ele14* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

// Nodes 10, 20, 30, 40 on a unit square; section 1 SHELL2 (5 layers,
// thickness 0.1) on an elastic material, section 2 SHELL3 (3 layers) on a
// user material with 2 extra variables, section 3 SHELL1, section 4 SHELL2 on
// a material of type 4, section 6 SHELL2 on Yoshida-Uemori hardening with
// the Hill 1979 yield function.
class LbstSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    nodes({10, 20, 30, 40}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& user = tk::add_material(2, 30, {{7, 2}}, {210000, 0.3});
    mat_dba::mater& four = tk::add_material(3, 4, {}, {210000, 0.3});
    section(1, 12, 5, 0.1, elastic);
    section(2, 13, 3, 0.1, user);
    section(3, 11, 3, 0.1, elastic);
    section(4, 12, 3, 0.1, four);
    // Yoshida-Uemori hardening on the Hill 1979 function
    section(6, 12, 3, 0.1, tk::add_plastic1(4, 210000, 0.3, {}, {{3, 4}, {5, 6}}));
  }
  tk::stop_info read(const std::string& name = "SHEET", int iwrit = 1) {
    return tk::catch_stop([&] { inpd14("INPUT", iwrit, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(LbstSetInput, AControlCardWithoutKeywordsGivesTheDefaults) {
  open("DEFAULTS\n7 1 10 20 30\n8 2 10 30 40 15\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  const ele14_set* s = find_set("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->nnode, 3);
  EXPECT_EQ(s->angdf, 0.0);
  EXPECT_EQ(s->locax, 3);
  EXPECT_TRUE(s->logst);
  EXPECT_TRUE(s->nonrg);
  EXPECT_FALSE(s->lside || s->gauss || s->origl);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_FALSE(s->ngrqs.allocated());
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(2).p->numel, 8);

  // Elements: vertices as internal numbers, layer state zeroed, gausv only
  // for the user material (matdef(7) + 3 = 5 rows).
  const std::vector<const ele14*> e = elements(*s);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0]->numel, 7);
  EXPECT_EQ(e[0]->matno, 1);
  EXPECT_EQ(e[0]->lnods, (fvec<int, 6>{{1, 2, 3, 0, 0, 0}}));
  EXPECT_EQ(e[0]->stres.size(1), 3);
  EXPECT_EQ(e[0]->stres.size(2), 5);
  for (double v : e[0]->stres) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(e[0]->gausv.allocated());
  EXPECT_EQ(e[1]->matno, 2);
  EXPECT_EQ(e[1]->angle, 15.0);
  EXPECT_EQ(e[1]->lnods, (fvec<int, 6>{{1, 3, 4, 0, 0, 0}}));
  EXPECT_EQ(e[1]->stres.size(2), 3);
  ASSERT_TRUE(e[1]->gausv.allocated());
  EXPECT_EQ(e[1]->gausv.size(1), 5);
  EXPECT_EQ(e[1]->gausv.size(2), 3);

  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> block = {"",
                                          "     CONTROL PARAMETERS FOR SHELL ELEMENT",
                                          "",
                                          "     REQUIRED STRESS (NREQS) =         0",
                                          "",
                                          "     NODES in CONNS  (NNODE) =         3",
                                          "",
                                          "     USE G-L strains (SMALL) =         F",
                                          "",
                                          "     Mesh is regular (REGUL) =         F",
                                          "",
                                          "",
                                          "",
                                          "      ELEMENT     MAT       NODE NUMBERS           angle",
                                          "            7       1     10     20     30        0.0000",
                                          "            8       2     10     30     40       15.0000"};
  std::size_t at = 0;
  while (at < l.size() && l[at] != block[1]) ++at;
  ASSERT_GT(at, 0u);
  --at;
  ASSERT_LE(at + block.size(), l.size());
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(l[at + k], block[k]) << k;
  EXPECT_FALSE(tk::has_line(l, "     Error in the definition of local system"));
  c_input::listen("TEST");  // the card after END_ELEMENTS belongs to the next reader
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(LbstSetInput, KeywordsOfTheControlCard) {
  struct row {
    std::string card;
    int locax;
    bool message;
    std::string axis;
  };
  const row rows[] = {
      {"LOCAL = 1", 1, false, ""},
      {"LOCAL = 2.7", 2, false, ""},
      // The letters the set's card export writes.
      {"LOCAL = X", 1, false, ""},
      {"LOCAL = Y", 2, false, ""},
      {"LOCAL = Z", 3, false, ""},
      {"LOCAL = W", 3, true, "     Invalid axis:   0 Default value used (3)"},
      {"LOCAL = 4", 3, true, "     Invalid axis:   4 Default value used (3)"},
      {"LOCAL = 0", 3, true, "     Invalid axis:   0 Default value used (3)"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n1 1 10 20 30\nEND_ELEMENTS\n");
    ASSERT_FALSE(read("SHEET", 0).stopped);
    EXPECT_EQ(find_set("SHEET")->locax, r.locax);
    const std::vector<std::string> l = deck->listing();
    EXPECT_EQ(tk::has_line(l, "     Error in the definition of local system"), r.message);
    if (r.message) {
      EXPECT_TRUE(tk::has_line(l, r.axis));
    }
    EXPECT_FALSE(tk::has_line(l, "      ELEMENT     MAT       NODE NUMBERS           angle"));  // no echo with iwrit 0
  }

  open("SMALL, REGULA, ANGLE = 30, NNODE = 6\n1 1 10 20 30 40 0 -5 12.5\nEND_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  const ele14_set* s = find_set("SHEET");
  EXPECT_FALSE(s->logst);
  EXPECT_FALSE(s->nonrg);
  EXPECT_EQ(s->angdf, 30.0);
  EXPECT_EQ(s->nnode, 6);
  const ele14& e = *s->head;
  EXPECT_EQ(e.lnods, (fvec<int, 6>{{1, 2, 3, 4, 0, -5}}));  // 0 and negative labels kept
  EXPECT_EQ(e.angle, 12.5);
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "     NODES in CONNS  (NNODE) =         6"));
  EXPECT_TRUE(tk::has_line(l, "     USE G-L strains (SMALL) =         T"));
  EXPECT_TRUE(tk::has_line(l, "     Mesh is regular (REGUL) =         T"));
  EXPECT_TRUE(tk::has_line(l, "       1   1    10    20    30    40     0    -5       12.5000"));
}

TEST_F(LbstSetInput, ASecondBlockContinuesTheSet) {
  open(
      "NNODE = 6\n1 1 10 20 30 0 0 0\nEND_ELEMENTS\n"
      "2 1 10 30 40 20 0 0 45\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read("SHEET", 0).stopped);
  ele14_set* s = find_set("SHEET");
  s->lside = true;
  s->origl = true;
  ASSERT_FALSE(read("SHEET  ", 0).stopped);  // no control card: the next card is an element
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_FALSE(s->lside);
  EXPECT_FALSE(s->origl);
  const std::vector<const ele14*> e = elements(*s);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1]->numel, 2);
  EXPECT_EQ(e[1]->lnods, (fvec<int, 6>{{1, 3, 4, 2, 0, 0}}));  // six labels, as the first block
  EXPECT_EQ(e[1]->angle, 45.0);
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(2).p, e[1]);
}

TEST_F(LbstSetInput, InputErrorsStopTheRunWithTheErrorBlock) {
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"NREQS = 0\n1 9 10 20 30\nEND_ELEMENTS\n", "ELBSTL: Invalid Section Number used"},
      {"NREQS = 0\n1 3 10 20 30\nEND_ELEMENTS\n", "ELBSTL: Invalid sect. type for LBST"},
      {"NREQS = 0\n1 4 10 20 30\nEND_ELEMENTS\n", "ELLBST: Invalid mater type for LBST"},
      {"NREQS = 0\n1 6 10 20 30\nEND_ELEMENTS\n",
       "ELLBST: SECTION 6: MATERIAL 4: YOSUEM IS INTEGRATED WITH THE MISES OR HILL48 YIELD FUNCTION ONLY"},
      {"NREQS = 0\n1 1 10 20 30\n5 1 10 99 30\nEND_ELEMENTS\n",
       "ELMD14: ELEMENT 5 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 30\n5 1 10 0 30\nEND_ELEMENTS\n", "ELMD14: ELEMENT 5 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 30\n5 1 30 10 30\nEND_ELEMENTS\n", "ELMD14: ELEMENT 5 NAMES NODE 30 TWICE"},
      {"NNODE = 4\n1 1 10 20 30 40\nEND_ELEMENTS\n", "INPD14: NNODE MUST BE 3 OR 6"},
      {"NREQS = 2\n1 1 10 20 30\n5 1 10 30 40\nEND_ELEMENTS\nGAUSS_POINTS\n5 6\n",
       "INPD14: REQUESTED ELEMENT 6 IS NOT IN SET SHEET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    const std::string log = deck->run_log();
    EXPECT_NE(log.find("AN ERROR HAS BEEN DETECTED:\n\n " + r.message + "\n     LAST CARD READ : \n"),
              std::string::npos)
        << log;
    EXPECT_EQ(head, nullptr);
  }

  open("");
  const tk::stop_info task = tk::catch_stop([&] { inpd14("OUTPUT", 0, "SHEET", nelms); });
  EXPECT_EQ(task.message, "INPD14: NON-EXISTENT TASK .");
  EXPECT_NE(deck->run_log().find(" INPD14: NON-EXISTENT TASK .\n"), std::string::npos);

  gvar_db::overw = true;
  const tk::stop_info over = tk::catch_stop([&] { inpd14("IMPORT", 0, "SHEET", nelms); });
  gvar_db::overw = false;
  EXPECT_EQ(over.message, " Old set to overwrite does not exist");
  EXPECT_NE(deck->run_log().find("\n  Old set to overwrite does not exist\n"), std::string::npos);
  EXPECT_EQ(nelms, 0);
}

TEST_F(LbstSetInput, AUserMaterialInAShell2SectionNeedsSevenOutputValues) {
  // A user material in a SHELL2 section: its output hook fills seven
  // additional values, which the section must declare.
  for (int nvalues : {0, 6, 7}) {
    open("NREQS = 0\n1 5 10 20 30\nEND_ELEMENTS\n");
    mat_dba::section& sec = section(5, 12, 3, 0.1, tk::add_material(5, 30, {{7, 4}}, {210000, 0.3}));
    sec.secdef(4) = nvalues > 0 ? 1 : 0;
    sec.secdef(5) = nvalues;
    const tk::stop_info s = read();
    EXPECT_EQ(s.stopped, nvalues < 7) << nvalues;
    if (nvalues < 7) {
      EXPECT_EQ(s.message, "ELLBST: SECTION 5: A USER MATERIAL NEEDS 7 ADDITIONAL OUTPUT VALUES");
    }
  }
}

TEST_F(LbstSetInput, ARestartedSetTakesItsSetRecords) {
  open("");
  const std::string path = deck->dir().file("restart.bin");
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted}), 0);
  fio::record s4, s5;
  s4.i4(0).i4(0).i4(23).l4(false).l4(true).l4(true).i4(2).r8(15.0).l4(false).i4(1);
  s5.r8(0.75).l4(true).i4(6);
  ASSERT_EQ(fio::write_record(50, s4), 0);
  ASSERT_EQ(fio::write_record(50, s5), 0);
  fio::close(50);
  ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  inpd14("RESTAR", 0, "PLATE", nelms);
  fio::close(51);
  ASSERT_TRUE(head);
  const ele14_set& s = *head;
  EXPECT_EQ(s.sname, "PLATE");
  EXPECT_EQ(s.nelem, 0);
  EXPECT_EQ(s.narch, 23);
  EXPECT_TRUE(s.lside);
  EXPECT_TRUE(s.gauss);
  EXPECT_EQ(s.plstr, 2);
  EXPECT_EQ(s.angdf, 15.0);
  EXPECT_EQ(s.locax, 1);
  EXPECT_EQ(s.initialminthickness, 0.75);
  EXPECT_TRUE(s.iscomputedinitialminthickness);
  EXPECT_EQ(s.nnode, 6);
  EXPECT_EQ(nelms, 0);
}

// Equilateral triangles: the element size is the inradius a / (2 sqrt 3)
// and the limit thickness / (2 sqrt 3), so a side of 0.99 t is counted and
// one of 1.01 t is not. A strip of triangles of side a along x, alternately
// pointing up and down: n triangles on n + 2 nodes.
class LbstThicknessCheck : public LbstSetInput {
 protected:
  // Cards of nelem triangles labelled from label0 on consecutive node
  // triples of a strip starting at node first.
  static std::string strip(int label0, int first, int nelem) {
    std::string c;
    for (int k = 0; k < nelem; ++k)
      c += std::to_string(label0 + k) + " 1 " + std::to_string(first + k) + " " + std::to_string(first + k + 1) +
           " " + std::to_string(first + k + 2) + "\n";
    return c;
  }
  // Nodes 1..na of a strip of side a, then na + 1.. of a strip of side b
  // above it (labels = internal numbers).
  static void strips(double a, int na, double b, int nb) {
    std::vector<int> labels;
    std::vector<std::pair<double, double>> xy;
    const double h = std::sqrt(3.0) / 2.0;
    for (int k = 0; k < na; ++k) {
      labels.push_back(k + 1);
      xy.push_back({k * a / 2.0, k % 2 == 0 ? 0.0 : a * h});
    }
    for (int k = 0; k < nb; ++k) {
      labels.push_back(na + k + 1);
      xy.push_back({k * b / 2.0, 10.0 + (k % 2 == 0 ? 0.0 : b * h)});
    }
    nodes(labels, xy);
  }
};

TEST_F(LbstThicknessCheck, SmallElementsAreCountedAndReported) {
  // 12 elements of side 0.099 (counted) and 4 of side 0.101 (not) in PLATE;
  // the section thickness is 0.1.
  open("NREQS = 0\n" + strip(1, 1, 12) + strip(101, 15, 4) + "END_ELEMENTS\n");
  strips(0.099, 14, 0.101, 6);
  const tk::stop_info s = tk::catch_stop([&] { inpd14("INPUT", 0, "PLATE", nelms); });
  ASSERT_FALSE(s.stopped) << s.message;
  const std::string warning =
      " WARNING: The size of 12 elements in set PLATE is close to or smaller than the sheet thickness.";
  EXPECT_NE(s.screen.find(warning + "\n"), std::string::npos) << s.screen;
  EXPECT_NE(deck->run_log().find(warning + "\n"), std::string::npos);
  EXPECT_TRUE(ctrl_db::thick_sheet);
}

TEST_F(LbstThicknessCheck, TheFlagDescribesTheSetExaminedLast) {
  open("NREQS = 0\n" + strip(1, 1, 2) + "END_ELEMENTS\nNREQS = 0\n" + strip(11, 5, 2) + "END_ELEMENTS\n");
  strips(0.099, 4, 0.101, 4);
  ASSERT_FALSE(read("THICK", 0).stopped);
  EXPECT_TRUE(ctrl_db::thick_sheet);
  const tk::stop_info s = tk::catch_stop([&] { inpd14("INPUT", 0, "THIN", nelms); });
  ASSERT_FALSE(s.stopped);
  EXPECT_FALSE(ctrl_db::thick_sheet);
  EXPECT_EQ(s.screen.find("WARNING"), std::string::npos);  // nothing counted, nothing written
  EXPECT_EQ(nelms, 2);

  // A degenerate element (collinear vertices) is never counted.
  open("NREQS = 0\n1 1 10 20 30\nEND_ELEMENTS\n");
  nodes({10, 20, 30}, {{0, 0}, {0.01, 0}, {0.02, 0}});
  ASSERT_FALSE(read("LINE", 0).stopped);
  EXPECT_FALSE(ctrl_db::thick_sheet);
}
