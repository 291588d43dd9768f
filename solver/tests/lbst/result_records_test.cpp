// The records of LBST sets in the post-processing files: the mesh block and
// the history header, the history and result records with and without
// logarithmic strains (the transformed values from hencky_resultants.py and
// by hand), the plastic strains, the damage and composite values of a
// layered section (by hand), the listing and the write failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Nodes labelled 10, 20, 30, 40; section position 1 (number 7, SHELL2 on a
// Mises material, two layers, no groups); position 2 (number 9, a layered
// section of two layers, a fibre composite (type 92) under a damage
// material (type 7), with one group of five output values).
class LbstResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (int k = 1; k <= 4; ++k) npo_db::label(k) = 10 * k;
    mat_dba::mater& mises = tk::add_plastic1(1, 210000, 0.3);
    tk::lbst_section(mises, 12, 2, 1.0, 7);
    mat_dba::mater& fibre = tk::add_material(2, 92, {{6, 2}}, {1, 0.3, 0, 0, 0, 0.5, 0.25});
    tk::add_material(3, 7, {}, {1, 0.3});
    mat_dba::section& s = tk::lbst_section(fibre, 13, 2, 2.0, 9);
    s.iprop = ivec(8);
    s.iprop = 0;
    s.iprop(1) = 2;
    s.iprop(5) = 2;   // layer 1: the fibre composite
    s.iprop(6) = 3;   // layer 2: the damage material
    s.iprop(7) = 1;   // first variable of layer 1
    s.iprop(8) = 31;  // first variable of layer 2
    s.rprop = rvec(28);
    s.rprop = 0.0;
    s.rprop(1) = 2.0;
    s.rprop(27) = 0.5;  // layer weights
    s.rprop(28) = 1.5;
    s.secdef(4) = 1;
    s.secdef(5) = 5;
    s.postp = std::make_unique<mat_dba::postv>();
    s.postp->type = 1;
    s.postp->dim = 5;
    s.postp->name = {"DAMAGE", "D1", "D2", "D3", "D4", "D5", ""};
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  // An element of the set with its resultants 1..10 set to base + k.
  static ele14& element(ele14_set& s, int k, double base) {
    ele14& e = *s.pelems(k).p;
    for (int i = 1; i <= 10; ++i) e.stint(i) = base + i;
    e.lb = 0.9;
    return e;
  }
};

std::vector<double> reals(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

// n characters of the record, without trailing blanks.
std::string text(rs::rec& r, int n) {
  std::string t = r.s(n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * (1 + std::abs(want[k]))) << k;
}

}  // namespace

TEST_F(LbstResults, MeshBlockAndHistoryHeader) {
  const std::string path = open(17, "m.f17");
  ele14_set& s = tk::lbst_set("PLATE", {{1, {1, 2, 3}}, {2, {1, 3, 4}}});
  s.pelems(1).p->lnods(4) = 4;  // element 1: a neighbour across side 1 only
  s.pelems(2).p->lnods(6) = 2;
  s.pelems(2).p->angle = 30.0;
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 2;
  s.ngrqs(2) = 1;
  s.locax = 2;
  int narch = 0;
  mase14(s.nreqs, s.nelem, s.head.get(), s.ngrqs, narch, 15.0, s.sname, s.locax);
  fio::close(17);
  EXPECT_EQ(narch, 21);
  fio::close(narch);

  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 6u);  // M1, M2, two of M5, two of M6
  EXPECT_EQ(recs[0].i4(), 14);
  EXPECT_EQ(recs[0].i4(), 2);
  EXPECT_EQ(text(recs[0], 30), "PLATE");
  ASSERT_EQ(recs[1].size(), 16u);
  for (int v : {3, 1, 13, 2}) EXPECT_EQ(recs[1].i4(), v);
  const int conn[2][7] = {{7, 10, 20, 30, 40, 0, 0}, {7, 10, 30, 40, 0, 0, 20}};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(recs[2 + k].size(), 28u);
    for (int v : conn[k]) EXPECT_EQ(recs[2 + k].i4(), v);
  }
  EXPECT_EQ(recs[4].r8(), 15.0);  // the element's angle plus the set's
  EXPECT_EQ(recs[5].r8(), 45.0);

  auto hist = rs::records(deck.dir().file("m.p21"));
  ASSERT_EQ(hist.size(), 2u);
  ASSERT_EQ(hist[0].size(), 16u);
  for (int v : {2, 8, 2, 1}) EXPECT_EQ(hist[0].i4(), v);
  ASSERT_EQ(hist[1].size(), 74u);
  EXPECT_EQ(hist[1].i4(), 14);
  EXPECT_EQ(text(hist[1], 30), "PLATE");
  std::string names;
  for (int k = 0; k < 8; ++k) names += text(hist[1], 5) + "|";
  EXPECT_EQ(names, "N_xx|N_yy|N_xy|M_xx|M_yy|M_xy|Q_x|Q_y|");
}

TEST_F(LbstResults, MeshBlockOfASetWhoseFirstSectionHasGroupsAndNoRequests) {
  const std::string path = open(17, "m.f17");
  ele14_set& s = tk::lbst_set("LAYERS", {{1, {1, 2, 3}}, {2, {1, 3, 4}}}, 2);
  s.pelems(2).p->matno = 1;
  int narch = 0;
  mase14(0, s.nelem, s.head.get(), s.ngrqs, narch, 0.0, s.sname, 3);
  fio::close(17);
  EXPECT_EQ(narch, 0);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("m.p21")));
  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 8u);
  for (int v : {3, 1, 18, 3}) EXPECT_EQ(recs[1].i4(), v);
  ASSERT_EQ(recs[2].size(), 4u);
  EXPECT_EQ(recs[2].i4(), 1);
  ASSERT_EQ(recs[3].size(), 8u + 7 * 15);
  EXPECT_EQ(recs[3].i4(), 1);
  EXPECT_EQ(recs[3].i4(), 5);
  std::string names;
  for (int k = 0; k < 7; ++k) names += text(recs[3], 15) + "|";
  EXPECT_EQ(names, "DAMAGE|D1|D2|D3|D4|D5||");
  EXPECT_EQ(recs[4].i4(), 9);  // section numbers, not positions
  EXPECT_EQ(recs[5].i4(), 7);
}

TEST_F(LbstResults, HistoryAndResultRecordsWithoutLogarithmicStrains) {
  open(16, "r.f16");
  open(21, "h.p21");
  ele14_set& s = tk::lbst_set("PLATE", {{1, {1, 2, 3}}, {2, {1, 3, 4}}});
  element(s, 1, 10.0);
  ele14& plastic = element(s, 2, 20.0);
  plastic.gausv.allocate(5, 2);
  plastic.gausv.fill(0.0);
  plastic.gausv(4, 1) = 0.01;
  plastic.gausv(4, 2) = 0.03;
  ivec req(3);
  req(1) = 2, req(2) = 99, req(3) = 1;  // 99: no element carries it
  outd14(true, true, false, 0, s.head.get(), 3, 21, req, 0.5);
  fio::close(16);
  fio::close(21);

  auto hist = rs::records(deck.dir().file("h.p21"));
  ASSERT_EQ(hist.size(), 4u);
  expect_near(reals(hist[0]), {0.5});
  expect_near(reals(hist[1]), {21, 22, 23, 24, 25, 26, 27, 28});
  expect_near(reals(hist[2]), std::vector<double>(8, 0.0));
  expect_near(reals(hist[3]), {11, 12, 13, 14, 15, 16, 17, 18});
  // No internal variables: both plastic strains 0.
  auto recs = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(recs.size(), 2u);
  expect_near(reals(recs[0]), {11, 12, 13, 14, 15, 16, 17, 18, 0.9, 0, 0, 19, 20});
  expect_near(reals(recs[1]), {21, 22, 23, 24, 25, 26, 27, 28, 0.9, 0.01, 0.03, 29, 30});
  EXPECT_TRUE(deck.listing().empty());
}

TEST_F(LbstResults, LogarithmicStrainsTurnTheForcesAndMomentsOnly) {
  open(16, "r.f16");
  open(21, "h.p21");
  ele14_set& s = tk::lbst_set("PLATE", {{1, {1, 2, 3}}, {2, {1, 3, 4}}});
  // Element 1: stretches 1.1 and 0.95 along 25 degrees; element 2: equal
  // stretches 1.1, whose terms all scale by 1.21.
  const double forces[3] = {100.0, 40.0, 30.0}, moments[3] = {-5.0, 2.0, 1.5};
  for (int k = 1; k <= 2; ++k) {
    ele14& e = element(s, k, 0.0);
    for (int i = 0; i < 3; ++i) e.stint(1 + i) = forces[i], e.stint(4 + i) = moments[i];
  }
  ele14& e1 = *s.pelems(1).p;
  e1.stra1(1) = 1.1550785949893057;
  e1.stra1(2) = 0.9574214050106945;
  e1.stra1(3) = 0.11777933312954295;
  ele14& e2 = *s.pelems(2).p;
  e2.stra1(1) = e2.stra1(2) = 1.21;
  ivec req(1);
  req(1) = 1;
  outd14(true, true, true, 0, s.head.get(), 1, 21, req, 0.25);
  fio::close(16);
  fio::close(21);

  const std::vector<double> first = {119.01998734087846, 41.851488346252424, 39.949885991921192,
                                     -5.5777728028374627, 2.0705606373009537, 1.3901258792597373, 7, 8};
  auto hist = rs::records(deck.dir().file("h.p21"));
  ASSERT_EQ(hist.size(), 2u);
  expect_near(reals(hist[1]), first);
  auto recs = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(recs.size(), 2u);
  std::vector<double> want = first;
  want.insert(want.end(), {0.9, 0, 0, 9, 10});
  expect_near(reals(recs[0]), want);
  expect_near(reals(recs[1]), {121, 48.4, 36.3, -6.05, 2.42, 1.815, 7, 8, 0.9, 0, 0, 9, 10});
  // The element records keep their Hencky values.
  EXPECT_EQ(e1.stint(1), 100.0);
}

TEST_F(LbstResults, DamageAndCompositeValuesOfALayeredSection) {
  open(16, "r.f16");
  ele14_set& s = tk::lbst_set("LAYERS", {{1, {1, 2, 3}}, {2, {1, 3, 4}}, {3, {2, 3, 4}}}, 2);
  ele14& e = element(s, 1, 0.0);
  e.gausv.allocate(40, 1);
  e.gausv.fill(0.0);
  e.gausv(4, 1) = 0.02;    // layer 1 effective plastic strain
  e.gausv(34, 1) = 0.04;   // layer 2
  e.gausv(26, 1) = 0.2;    // layer 1 composite variables 26 and 26 + 2
  e.gausv(28, 1) = 0.4;
  e.gausv(32, 1) = 0.3;    // layer 2 damage (its 2nd variable)
  // All composite and damage variables zero.
  ele14& zero = element(s, 2, 0.0);
  zero.gausv.allocate(40, 1);
  zero.gausv.fill(0.0);
  // A set's record length comes from its first section: an element on the
  // one-material section, without groups, still writes 13 + 5 values.
  ele14& plain = element(s, 3, 0.0);
  plain.matno = 1;
  ivec none;
  outd14(false, true, false, 0, s.head.get(), 0, 0, none, 0.0);
  fio::close(16);

  // Layer 1: d = 0.5 0.2 + 0.25 0.4 = 0.2, weight 0.5, damaged; layer 2:
  // d = 0.3, weight 1.5. Value 1 = (0.5 0.2 + 1.5 0.3)/2, value 2 = 0.3,
  // value 3 = 1, value 4 = 0.5 0.2/2, value 5 = 0.5 0.4/2.
  auto recs = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(recs.size(), 3u);
  expect_near(reals(recs[0]), {1, 2, 3, 4, 5, 6, 7, 8, 0.9, 0.02, 0.04, 9, 10, 0.275, 0.3, 1, 0.05, 0.1});
  expect_near(reals(recs[1]), {1, 2, 3, 4, 5, 6, 7, 8, 0.9, 0, 0, 9, 10, 0, 0, 0, 0, 0});
  expect_near(reals(recs[2]), {1, 2, 3, 4, 5, 6, 7, 8, 0.9, 0, 0, 9, 10, 0, 0, 0, 0, 0});
}

TEST_F(LbstResults, ListingWithPrintCodeOne) {
  open(16, "r.f16");
  ele14_set& s = tk::lbst_set("PLATE", {{5, {1, 2, 3}}});
  ele14& e = element(s, 1, 0.0);
  const double v[10] = {1.0, -2.5, 0.0, 12346.0, 0.001, -0.5, 3.0, 4.0, 250.0, 260.0};
  for (int k = 0; k < 10; ++k) e.stint(k + 1) = v[k];
  ivec none;
  outd14(false, true, false, 1, s.head.get(), 0, 0, none, 0.0);
  fio::close(16);
  const std::vector<std::string> want = {
      "     STRESSES FOR SHELL ELEMENTS",
      "",
      "   ELEM   N-XX         N-YY         N-XY         M-XX         M-YY         M-XY         Q-X          Q-Y   "
      "       Th-rat",
      "      5  0.1000E+01 -0.2500E+01  0.0000E+00  0.1235E+05  0.1000E-02 -0.5000E+00  0.3000E+01  0.4000E+01"
      "  0.9000E+00  0.2500E+03  0.2600E+03",
  };
  EXPECT_EQ(deck.listing(), want);
}

TEST_F(LbstResults, FailedWritesStopTheRun) {
  ele14_set& s = tk::lbst_set("PLATE", {{1, {1, 2, 3}}});
  ivec req(1);
  req(1) = 1;
  int narch = 0;
  // Neither file is open.
  auto st = tk::catch_stop([&] { mase14(0, s.nelem, s.head.get(), s.ngrqs, narch, 0.0, s.sname, 3); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " error while writing to the disk");
  st = tk::catch_stop([&] { outd14(false, true, false, 0, s.head.get(), 0, 0, req, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "");
  st = tk::catch_stop([&] { outd14(true, false, false, 0, s.head.get(), 1, 21, req, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "");
}
