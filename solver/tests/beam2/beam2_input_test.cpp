// BEAM2 sets from their cards: the options with their defaults, the shape
// values of the one- and two-point rules, the state sizes by problem type
// and plasticity, the echo, the stops of the input, and a second INPUT of
// a set's name adding elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "beam2/ele11_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;

namespace {

// A section secno of type secty with nlayr layers on material m.
void beam2_section(mat_dba::mater& m, int secno, int nlayr, int secty = 43) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(2);
  s->iprop(1) = nlayr;
  s->rprop = rvec(35);
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

// Nodes 10, 20, 30 on a line of a plane model of problem type ntype;
// section 1 elastic (3 layers), 2 plastic (5 layers), 3 of another type, 4
// on a material of type 3, 6 elastic with 8 layers.
class Beam2Input : public ::testing::Test {
 protected:
  void open(const std::string& cards, int ntype = 1, int ndime = 2) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::ndime = ndime;
    ctrl_db::ntype = ntype;
    ctrl_db::npoin = 3;
    npo_db::label = ivec(3);
    for (int n = 1; n <= 3; ++n) npo_db::label(n) = 10 * n;
    mat_dba::mater& elastic = tk::add_elastic1(1, 1000.0, 0.3);
    beam2_section(elastic, 1, 3);
    beam2_section(tk::add_plastic1(2, 1000.0, 0.3), 2, 5);
    beam2_section(tk::add_elastic1(3, 1000.0, 0.3), 3, 1, 1);
    mat_dba::mater& heat = tk::add_elastic1(4, 1000.0, 0.3);
    heat.mtype = 3;
    beam2_section(heat, 4, 1);
    beam2_section(elastic, 6, 8);
  }
  tk::stop_info input(const std::string& name, int iwrit = 0, const std::string& task = "INPUT") {
    return tk::catch_stop([&] { inpd11(task, iwrit, name, esets_db::nelms(11)); });
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(Beam2Input, TheOptionsFixTheRuleAndTheStateSizes) {
  struct row {
    const char* what;
    std::string options;
    int ntype, ngaus;
    double stabs, s11, s21;
    int nstre;
    bool strai;
  };
  const double a = 0.788675134, b = 0.211324866;
  const std::vector<row> rows = {
      {"defaults, plane stress", "NREQS = 0", 1, 2, 0.0, a, b, 2, false},
      {"one point, default stabilisation, plane strain", "NGAUS = 1", 2, 1, 0.15, 0.5, 0.5, 4, false},
      {"one point with STABS, axisymmetric, ZEROCU", "NGAUS = 1, STABS = 0.3, ZEROCU", 3, 1, 0.3, 0.5, 0.5, 4,
       true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open(r.options + "\n7 1 10 20\n8 2 20 30\nENDELE\n", r.ntype);
    ASSERT_FALSE(input("LINE").stopped);
    ASSERT_NE(head, nullptr);
    const ele11_set& s = *head;
    EXPECT_EQ(esets_db::nelms(11), 1);
    EXPECT_EQ(s.nelem, 2);
    EXPECT_EQ(s.ngaus, r.ngaus);
    EXPECT_EQ(s.nstre, r.nstre);
    EXPECT_EQ(s.stabs, r.stabs);
    EXPECT_EQ(s.shap[0][0], r.s11);
    EXPECT_EQ(s.shap[0][1], r.s21);
    EXPECT_EQ(s.shap[1][0], r.s21);
    EXPECT_EQ(s.shap[1][1], r.s11);
    EXPECT_EQ(s.strai, r.strai);
    EXPECT_FALSE(s.lside);
    EXPECT_FALSE(s.gauss);
    EXPECT_EQ(s.stint.size(1), (r.nstre + 1) * r.ngaus);
    EXPECT_EQ(s.stint.size(2), 2);
    const ele11& e = *s.head;
    const ele11& p = *s.tail;
    EXPECT_EQ(e.lnods, (std::array<int, 6>{0, 1, 2, 0, 0, 0}));
    EXPECT_EQ(p.lnods, (std::array<int, 6>{0, 2, 3, 0, 0, 0}));
    EXPECT_EQ(e.matno, 1);
    EXPECT_FALSE(e.gausv.allocated());  // elastic
    // Plastic: the plastic strains (1 in plane stress, 2 otherwise) and
    // the equivalent strain, per layer and point.
    ASSERT_TRUE(p.gausv.allocated());
    EXPECT_EQ(p.gausv.size(1), r.nstre / 2 + 1);
    EXPECT_EQ(p.gausv.size(2), 5);
    EXPECT_EQ(p.gausv.size(3), r.ngaus);
    EXPECT_EQ(e.ro.allocated(), r.ntype == 3);
  }
}

TEST_F(Beam2Input, TheEchoAndASecondInputOfTheName) {
  open("NREQS = 1\n7 1 10 20\nENDELE\nGAUSS_POINTS\n1\n9 1 20 30\nENDELE\n");
  ASSERT_FALSE(input("LINE", 1).stopped);
  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> want = {"", " ELEMENT  SECC      NODE NUMBERS ", "       7    1     10     20"};
  EXPECT_NE(std::search(l.begin(), l.end(), want.begin(), want.end()), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "     Control parameters for beam element"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "          Plane stress"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "          No of stresses  (NSTRE) =  2"), l.end());
  head->lside = head->gauss = true;
  head->stint = 5.0;
  // No options card: the elements are added, the neighbours and the
  // geometry will be built anew, the resultants start from zero.
  ASSERT_FALSE(input("LINE").stopped);
  EXPECT_EQ(esets_db::nelms(11), 1);
  const ele11_set& s = *head;
  EXPECT_EQ(s.nelem, 2);
  EXPECT_EQ(s.ngaus, 2);
  EXPECT_EQ(s.nreqs, 1);
  EXPECT_EQ(s.tail->numel, 9);
  EXPECT_FALSE(s.lside);
  EXPECT_FALSE(s.gauss);
  EXPECT_EQ(s.stint.size(2), 2);
  for (double v : s.stint) EXPECT_EQ(v, 0.0);
}

TEST_F(Beam2Input, BadCardsStopTheInput) {
  struct row {
    std::string cards, message;
    int ndime = 2;
  };
  const std::vector<row> rows = {
      {"NGAUS = 3\n", "INPD11, NGAUSS must be 1 or 2"},
      {"NREQS = 0\n7 5 10 20\nENDELE\n", "SHREV:  Invalid Section Number used"},
      {"NREQS = 0\n7 3 10 20\nENDELE\n", "SHREV : Invalid sect. type for SHREV"},
      {"NREQS = 0\n7 4 10 20\nENDELE\n", "ELMD11: MATERIAL TYPE 3 OF SECTION 4 HAS NO BEAM2 STRESS LAW"},
      {"NREQS = 0\n7 6 10 20\nENDELE\n", "ELMD11: SECTION 6 HAS 8 LAYERS, BEAM2 ELEMENTS TAKE 1 TO 7"},
      {"NREQS = 0\n7 1 10 40\nENDELE\n", "ELMD11: ELEMENT 7 NAMES NODE 40, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n7 1 -1 20\nENDELE\n", "ELMD11: ELEMENT 7 NAMES NODE -1, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n7 1 10 3E10\nENDELE\n", "ELMD11: NUMBER TOO LARGE FOR AN INTEGER"},
      {"NREQS = 0\n7 1 10 20 0.5\nENDELE\n", "ELMD11: ELEMENT 7 HOLDS 5 NUMBERS, AT MOST 4"},
      {"NREQS = 0\n7 1 SECNO = 10 20\nENDELE\n", "ELMD11: ELEMENT 7 HOLDS NUMBERS ONLY, NOT SECNO"},
      {"NREQS = 0\n7 1 10 20\nENDELE\n", "ELMD11: BEAM2 ELEMENTS NEED A PLANE MODEL (NDIME = 2)", 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards, 1, r.ndime);
    const tk::stop_info st = input("LINE");
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
  }
  open("");
  EXPECT_EQ(input("LINE", 0, "IMPORT").message, "INPD11: NON-EXISTENT TASK .");
}
