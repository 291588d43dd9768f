// Input of BST sets: the header card and its options, the short and long
// element cards with the element values they give, the section checks, a set
// read again in a later strategy, the restart header; the rule for the
// Gauss-point rows of a section.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 10, 20, 30, 40 at (0,0), (1,1), (0,1), (1,0).
void nodes() {
  // Labels differ from positions on purpose: cards name nodes by label, elements store positions,
  // so a mix-up shows (label 40 is position 4). The model arrays count from 1, the plain tables
  // here from 0.
  const int labels[4] = {10, 20, 30, 40};
  const double xy[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
  ctrl_db::npoin = 4;
  npo_db::label = ivec(4);
  npo_db::coord = rmat(3, 4);
  for (int n = 1; n <= 4; ++n) {
    npo_db::label(n) = labels[n - 1];
    npo_db::coord(1, n) = xy[n - 1][0];
    npo_db::coord(2, n) = xy[n - 1][1];
  }
}

// A section of type secty with nlayr layers on material 1 (elastic);
// iprop(2) = aniso.
mat_dba::section& section(int secno, int secty, int nlayr, int aniso = 0) {
  // The first call makes material 1 and later ones find it again, so the sections of one deck
  // share a single material.
  bool found = false;
  mat_dba::mater* m = nullptr;
  mat_dba::mat_search(1, found, m);
  if (!found) m = &tk::add_elastic1(1, 210000, 0.3);
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = 1;
  s->mtbas = m;
  s->iprop = ivec(4);
  s->iprop(1) = nlayr;
  s->iprop(2) = aniso;
  s->rprop = rvec(3);
  // The thickness that the elements are expected to start with in ev_thick.
  s->rprop(1) = 1.0;
  // Taken before the move, since s is empty afterwards while the section itself lives on in the
  // list.
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  // Runs last, when the list and its count both include the new section.
  mat_dba::set_psecs();
  return r;
}

// Compares whole lines, leading blanks included, and gives the 0-based index of the first match at
// or after from, or -1 if there is none.
int find(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  for (int i = from; i < int(lines.size()); ++i)
    if (lines[std::size_t(i)] == line) return i;
  return -1;
}

// Each test calls open() with its cards and then read(), which hands back a stop as a value so
// that the test can go on and check the message.
class BstSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    // The old deck is destroyed before the next is built; assignment alone would build the new one
    // first and have both alive for a moment.
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    nodes();
    // Sections 1 to 3 are added in order, so number and position agree: isotropic with five
    // layers, anisotropic with three, and one of type 0, which BST elements must refuse.
    section(1, 11, 5);
    section(2, 11, 3, 1);
    section(3, 0, 1);
  }
  tk::stop_info read(const std::string& name = "SHEET", int iwrit = 1) {
    return tk::catch_stop([&] { inpd12("INPUT", iwrit, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  // Passed to every read and not cleared by open(), so it adds up over all reads of one test.
  int nelms = 0;
};

}  // namespace

TEST_F(BstSetInput, TheHeaderCardSetsTheOptionsAndEchoesThemInOrder) {
  open(
      "NREQS = 0, QUAD, PLASF = 3, NX = 0.5, NY = 0, NZ = 2, ANGDF = 30\n"
      "1 1 10 40 20\n2 1 10 20 30\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  // Sets are counted here, not elements: two element cards, one set.
  EXPECT_EQ(nelms, 1);
  ele12_set* s = srch_ele12("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sname, "SHEET");
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(int(s->elems.size()), 2);
  EXPECT_EQ(s->plasf, 3);
  EXPECT_TRUE(s->quad);
  EXPECT_FALSE(s->lside);
  EXPECT_FALSE(s->origl);
  EXPECT_EQ(s->nreqs, 0);
  // The normal is stored as the card gives it, not scaled to unit length: (0.5, 0, 2).
  EXPECT_EQ(s->nx(1), 0.5);
  EXPECT_EQ(s->nx(2), 0.0);
  EXPECT_EQ(s->nx(3), 2.0);
  EXPECT_EQ(s->angdf, 30.0);

  const std::vector<std::string> l = deck->listing();
  int at = find(l, "     CONTROL PARAMETERS FOR SHELL ELEMENT");
  ASSERT_GE(at, 0);
  for (const std::string& part :
       {std::string(" Gauss pt for stress time history.."), std::string("  Quadratic approach will be used "),
        std::string(" Plasticity switch-on frequency ..."), std::string(" X COMP. OF VEC NORM TO REF PLANE ."),
        std::string(" Y COMP. OF VEC NORM TO REF PLANE ."), std::string(" Z COMP. OF VEC NORM TO REF PLANE ."),
        std::string(" Default angle between X1 and Ort_1"), std::string(" ELEMENT    MAT       NODE NUMBERS")}) {
    // Each search starts on the line after the previous hit, so a part that is listed too early
    // counts as missing. Part matches are enough here, because values follow the texts.
    int k = at + 1;
    while (k < int(l.size()) && l[std::size_t(k)].find(part) == std::string::npos) ++k;
    ASSERT_LT(k, int(l.size())) << "missing or out of order: " << part;
    at = k;
  }
  // The card after END_ELEMENTS belongs to the next reader.
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

// NX is the key to the whole vector: without it the NY = 0.3 and NZ = 0.7 on the card are ignored
// and the normal stays (0, 1, 0). PLASF, also left out, comes out as 1.
TEST_F(BstSetInput, WithoutNxTheReferenceNormalStaysY) {
  open("NY = 0.3, NZ = 0.7\n1 1 10 40 20\nEND_ELEMENTS\n");
  ASSERT_FALSE(read("SHEET", 0).stopped);
  const ele12_set* s = srch_ele12("SHEET");
  EXPECT_EQ(s->nx(1), 0.0);
  EXPECT_EQ(s->nx(2), 1.0);
  EXPECT_EQ(s->nx(3), 0.0);
  EXPECT_FALSE(s->quad);
  EXPECT_EQ(s->plasf, 1);
  const std::vector<std::string> l = deck->listing();
  EXPECT_GE(find(l, "  Standard linear approach will be used "), 0);
  EXPECT_EQ(find(l, " ELEMENT    MAT       NODE NUMBERS"), -1);  // no echo without iwrit
}

TEST_F(BstSetInput, InputErrorsStopTheRun) {
  struct row {
    std::string cards, message;
  };
  // One fault per row, the rest of the cards being valid: section 9 is not defined, section 3 has
  // type 0, no node has label 21, and the last row names node 10 twice.
  const row rows[] = {
      {"NREQS = 1\n1 1 10 40 20\nEND_ELEMENTS\n", "INPD12: ELE12 DOES NOT ACCEPT NREQS"},
      {"PLASF = 0\n1 1 10 40 20\nEND_ELEMENTS\n", "INPD12: PLASF MUST BE 1 OR MORE"},
      {"PLASF = -5\n1 1 10 40 20\nEND_ELEMENTS\n", "INPD12: PLASF MUST BE 1 OR MORE"},
      {"PLASF = 1\n1 9 10 40 20\nEND_ELEMENTS\n", "ELMBST: Invalid Section Number used"},
      {"PLASF = 1\n1 3 10 40 20\nEND_ELEMENTS\n", "ELMBST: Invalid sect. type for BST"},
      {"PLASF = 1\n1 1 10 40 21\nEND_ELEMENTS\n", "ELMD12: NODE LABEL OF AN ELEMENT NOT FOUND: 21"},
      {"PLASF = 1\n1 1 10 40 10\nEND_ELEMENTS\n", "ELMD12: ELEMENT 1 OF SET SHEET REPEATS NODE 10"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    // A fresh deck for each row, so that what a stopped read leaves behind does not reach the
    // next.
    open(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
  }
  open("");
  const tk::stop_info s = tk::catch_stop([&] { inpd12("OUTPUT", 0, "SHEET", nelms); });
  EXPECT_EQ(s.message, "INPD12: NON-EXISTENT TASK .");  // the stop keeps the significant characters
  const tk::stop_info imp = tk::catch_stop([&] { inpd12("IMPORT", 0, "SHEET", nelms); });
  EXPECT_TRUE(imp.stopped);
  // None of the stopped reads or refused tasks has counted a set.
  EXPECT_EQ(nelms, 0);
}

TEST_F(BstSetInput, ShortAndLongElementCardsGiveTheElementValues) {
  // Element 1 isotropic; elements 2-3 on the anisotropic section: side 1->2
  // at 45 degrees to X, corner angle 45 degrees, area 1/2; the card angle 60
  // plus ANGDF 30 puts the material axis at 90 degrees to X.
  open(
      "ANGDF = 30\n"
      "1 1 10 40 20 60\n"
      "2 2 10 20 30 60\n"
      "3 2 10 20 30 60\n"
      "4 2 10 20 30 0.25 0.7 0.9\n"
      "5 1 10 40 20 0.25 0.7\n"
      "END_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  const ele12_set* s = srch_ele12("SHEET");
  ASSERT_EQ(s->nelem, 5);
  const double pi = std::numbers::pi;
  struct row {
    int numel, matno, nvare, nlayr;
    int v1, v2, v3;
    double area, angle, corner;
  };
  // One value after the nodes is the angle in degrees, and area and angles are computed: on the
  // anisotropic section 60 + 30 - 45 = 45 degrees, or pi/4, while the isotropic element 1 gets 0.
  // With two or more values they are angle, area and corner angle, taken as they stand: 0.25 stays
  // 0.25 without ANGDF, even on the isotropic element 5, whose absent corner angle is 0.
  const row rows[] = {
      {1, 1, 4, 5, 1, 4, 2, 0.5, 0.0, 0.0},       {2, 2, 4, 3, 1, 2, 3, 0.5, pi / 4, pi / 4},
      {3, 2, 4, 3, 1, 2, 3, 0.5, pi / 4, pi / 4}, {4, 2, 4, 3, 1, 2, 3, 0.7, 0.25, 0.9},
      {5, 1, 4, 5, 1, 4, 2, 0.7, 0.25, 0.0},
  };
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const ele12& e = s->elem(k);
    const row& r = rows[k - 1];
    EXPECT_EQ(e.numel, r.numel);
    EXPECT_EQ(e.matno, r.matno);
    EXPECT_EQ(e.nvare, r.nvare);
    EXPECT_EQ(e.gausv.size(1), r.nvare);
    EXPECT_EQ(e.gausv.size(2), r.nlayr);
    for (double g : e.gausv) EXPECT_EQ(g, 0.0);
    // Labels 10 40 20 of element 1 become positions 1, 4, 2.
    EXPECT_EQ(e.lnods(1), r.v1);
    EXPECT_EQ(e.lnods(2), r.v2);
    EXPECT_EQ(e.lnods(3), r.v3);
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(e.lnods(i), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(e.ldv2sd(i), 1);
    EXPECT_NEAR(e.elvar(ev_area), r.area, 1e-15);
    EXPECT_NEAR(e.elvar(ev_angle), r.angle, 1e-12);
    EXPECT_NEAR(e.elvar(ev_corner), r.corner, 1e-14);
    EXPECT_EQ(e.elvar(ev_thick), 1.0);
    for (int i = 7; i <= 12; ++i) EXPECT_EQ(e.elvar(i), 0.0);
  }
}

TEST_F(BstSetInput, ASetReadAgainTakesNoHeaderAndAppendsItsElements) {
  // The second block starts straight with an element card; a reader that expected a header there
  // would consume element 2.
  open("PLASF = 2\n1 1 10 40 20\nEND_ELEMENTS\n2 1 10 20 30\nEND_ELEMENTS\n");
  ASSERT_FALSE(read("SHEET", 0).stopped);
  ele12_set* s = srch_ele12("SHEET");
  // Set by hand so that the second read has something to clear: with elements added, the neighbour
  // data no longer cover the set.
  s->lside = true;
  ASSERT_FALSE(read("SHEET   ", 0).stopped);  // the name without trailing blanks
  // Still 1, because the second read extends the set that it finds instead of adding another.
  EXPECT_EQ(nelms, 1);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->elem(2).numel, 2);
  EXPECT_EQ(s->plasf, 2);
  EXPECT_FALSE(s->lside);
}

TEST_F(BstSetInput, ARestartedSetTakesItsHeaderRecord) {
  open("");
  const std::string path = deck->dir().file("restart.bin");
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted}), 0);
  fio::record r;
  // In order: five integers, with narch 7 third and plasf 4 fourth, then lside, angdf, the three
  // parts of nx and quad. The record ends there, without the origl flag and the count that a full
  // dump carries after quad; the read must accept this and leave origl false.
  r.i4(0).i4(0).i4(7).i4(4).i4(0).l4(true).r8(15.0).r8(0.0).r8(0.0).r8(1.0).l4(true);
  ASSERT_EQ(fio::write_record(50, r), 0);
  fio::close(50);
  // The restart task takes the record from unit 51, so the file has to be open there before the
  // call.
  ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  ASSERT_FALSE(tk::catch_stop([&] { inpd12("RESTAR", 0, "PLATE", nelms); }).stopped);
  fio::close(51);
  EXPECT_EQ(nelms, 0);  // the caller counts restarted sets
  const ele12_set* s = srch_ele12("PLATE");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->narch, 7);
  EXPECT_EQ(s->plasf, 4);
  EXPECT_TRUE(s->lside);
  EXPECT_EQ(s->angdf, 15.0);
  EXPECT_EQ(s->nx(3), 1.0);
  EXPECT_TRUE(s->quad);  // the flag past the reference normal
  EXPECT_FALSE(s->origl);
}

TEST(BstRecords, GaussPointRowsFollowTheSectionAndMaterial) {
  struct row {
    int secty, mtype, hard, kin, user;
    int nvare;
  };
  // Four rows are the base. Hardening 5 adds one and kinematic codes 2 and 3 add three, so both
  // together give 4 + 1 + 3 = 8. The user material gets 9 with the same codes, and section type 15
  // stays at 4 whatever the material says.
  const row rows[] = {
      {11, 1, 2, 1, 0, 4}, {11, 1, 5, 1, 0, 5},  {11, 1, 2, 2, 0, 7},
      {11, 1, 5, 3, 0, 8}, {11, 30, 5, 3, 6, 9}, {15, 1, 5, 3, 0, 4},
  };
  for (const row& r : rows) {
    mat_dba::mater m;
    m.mtype = r.mtype;
    m.matdef(4) = r.hard;
    m.matdef(5) = r.kin;
    m.matdef(7) = r.user;
    mat_dba::section s;
    s.secty = r.secty;
    s.mtbas = &m;
    EXPECT_EQ(nvare12(s), r.nvare) << r.secty << " " << r.mtype << " " << r.hard << " " << r.kin;
  }
}

TEST(BstRecords, ListOperations) {
  // There is no fixture or deck here, so sets left by earlier tests are cleared by hand.
  tk::reset_all();
  EXPECT_EQ(srch_ele12("SHEET"), nullptr);
  for (const char* n : {"A", "SHEET", "B"}) {
    auto s = std::make_unique<ele12_set>();
    s->sname = n;
    add_ele12(std::move(s));
  }
  int pos = 0;
  ele12_set* s = srch_ele12("SHEET   ", &pos);
  ASSERT_NE(s, nullptr);
  // Positions count from 1, and 0 stands for not found in the element searches below.
  EXPECT_EQ(pos, 2);
  del_ele12(s);
  // The caller's pointer is taken by reference and nulled, so it does not dangle after the set is
  // gone.
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1]->sname, "B");

  const ele12 fresh = new_ele12();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(fresh.ldv2sd(i), 1);
  EXPECT_FALSE(fresh.gausv.allocated());

  ele12_list l;
  for (int k = 1; k <= 3; ++k) {
    ele12 e = new_ele12();
    e.numel = 10 * k;
    // Vertices are 1 2 3, 2 3 4 and 3 4 5; the patch slots hold 99, 98, 97 in all three elements.
    e.lnods = {{k, k + 1, k + 2, 99, 98, 97}};
    add_ele12e(std::move(e), l);
  }
  ele12 e = new_ele12();
  e.numel = 15;
  ins_ele12e(std::move(e), 1, l);  // 10 15 20 30
  EXPECT_EQ(srch_ele12e(l, 15), 2);
  EXPECT_EQ(srch_ele12e(l, 16), 0);
  // Nodes 3 and 5 meet only in element 30, which the insertion has moved to position 4.
  EXPECT_EQ(srch2_ele12e(l, 5, 3), 4);   // either order
  EXPECT_EQ(srch2_ele12e(l, 99, 2), 0);  // patch nodes are not vertices
  int at = 1;
  del_ele12e(l, at);  // the first: nothing before it to go on from
  EXPECT_EQ(at, 0);
  at = 2;
  del_ele12e(l, at);  // 15 20 30 -> 15 30, the walk goes on at 30
  EXPECT_EQ(at, 2);
  // The vector index is 0-based: l[1] is position 2, where 30 has moved up.
  EXPECT_EQ(l[1].numel, 30);
  at = 2;
  del_ele12e(l, at);  // the last
  // Nothing follows the removed element, so the position is 0 although 15 is still in the list.
  EXPECT_EQ(at, 0);
  at = 1;
  cut_ele12e(l, at);
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(l.empty());
}
