// The records of BST sets in the complete-result files: the mesh block with
// and without user groups, the element records of every kind of section, the
// listing lines, the thickness extremes and the write failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst_fixture.h"
#include "input/fio.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;

namespace {

// Nodes labelled 10, 20, 30, 40; sections at positions 1 (number 7, SHELL1,
// three layers, Mises), 2 (number 9, SHELL5, two layers), 3 (number 4,
// SHELL1 with one layer), 4 (number 5, SHELL1 on a user material with one
// group of two output values).
class BstResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    bt::nodes({10, 20, 30, 40});
    mat_dba::mater& plastic = tk::add_plastic1(1, 210000, 0.3);
    bt::section(7, 11, 3, plastic);
    bt::section(9, 15, 2, plastic);
    bt::section(4, 11, 1, plastic);
    mat_dba::mater& user = tk::add_material(2, 30, {}, {210000, 0.3}, {0.0}, {1.5, 2.5});
    mat_dba::section& s = bt::section(5, 11, 2, user);
    s.secdef(4) = 1;
    s.secdef(5) = 2;
    s.postp = std::make_unique<mat_dba::postv>();
    s.postp->type = 1;
    s.postp->dim = 2;
    s.postp->name = {"DAMAGE", "D1", "D2", "", "", "", ""};
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
};

std::vector<double> reals(fio::record_in& r) {
  std::vector<double> v(r.length() / 8);
  r.reals(v.data(), std::ptrdiff_t(v.size()));
  return v;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * (1 + std::abs(want[k]))) << k;
}

}  // namespace

TEST_F(BstResults, MeshBlockWithoutUserGroups) {
  const std::string path = open(17, "m.f17");
  ele12_set& s = bt::add_set("PLATE", {bt::element(1, 1, {1, 2, 3, 4, 0, 0}), bt::element(2, 2, {1, 3, 4, 0, 2, 0})});
  mase12(s, 0.0);
  fio::close(17);
  auto recs = bt::records(path);
  ASSERT_EQ(recs.size(), 6u);  // records 1, 2, two of 5, two of 6
  EXPECT_EQ(recs[0].i4(), 12);
  EXPECT_EQ(recs[0].i4(), 2);
  EXPECT_EQ(recs[0].length(), 38u);
  EXPECT_EQ(recs[0].text(30), "PLATE");
  const int head[] = {3, 1, 13, 0};
  ASSERT_EQ(recs[1].length(), 16u);
  for (int v : head) EXPECT_EQ(recs[1].i4(), v);
  const int conn[2][7] = {{7, 10, 20, 30, 40, 0, 0}, {9, 10, 30, 40, 0, 20, 0}};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(recs[2 + k].length(), 28u);
    for (int v : conn[k]) EXPECT_EQ(recs[2 + k].i4(), v);
    ASSERT_EQ(recs[4 + k].length(), 8u);
    EXPECT_EQ(recs[4 + k].r8(), 0.0);
  }
}

TEST_F(BstResults, MeshBlockWithUserGroupsAndAnEmptySet) {
  const std::string path = open(17, "m.f17");
  ele12_set& s = bt::add_set("USER", {bt::element(3, 4, {1, 2, 3, 0, 0, 0}), bt::element(4, 1, {2, 4, 3, 0, 0, 0})});
  mase12(s, 0.0);
  ele12_set& empty = bt::add_set("EMPTY", {});
  mase12(empty, 0.0);
  fio::close(17);
  auto recs = bt::records(path);
  ASSERT_EQ(recs.size(), 8u + 2u);
  recs[0].i4();
  EXPECT_EQ(recs[0].i4(), 2);
  const int head[] = {3, 1, 15, 0};  // 13 + the two user values
  for (int v : head) EXPECT_EQ(recs[1].i4(), v);
  ASSERT_EQ(recs[2].length(), 4u);
  EXPECT_EQ(recs[2].i4(), 1);
  ASSERT_EQ(recs[3].length(), 8u + 7 * 15);
  EXPECT_EQ(recs[3].i4(), 1);
  EXPECT_EQ(recs[3].i4(), 2);
  std::string names;
  for (int k = 0; k < 7; ++k) names += recs[3].text(15) + "|";
  EXPECT_EQ(names, "DAMAGE|D1|D2|||||");
  EXPECT_EQ(recs[4].i4(), 5);  // section numbers, not positions
  EXPECT_EQ(recs[5].i4(), 7);
  // The set without elements: its first record and (3, 1, 13, 0).
  EXPECT_EQ(recs[8].i4(), 12);
  EXPECT_EQ(recs[8].i4(), 0);
  const int plain[] = {3, 1, 13, 0};
  for (int v : plain) EXPECT_EQ(recs[9].i4(), v);
}

TEST_F(BstResults, ElementRecordsOfEveryKindOfSection) {
  const std::string path = open(16, "r.f16");
  std::vector<ele12> el;
  el.push_back(bt::element(11, 1, {1, 2, 3}, 4, 3));  // SHELL1, three layers
  el.push_back(bt::element(12, 2, {1, 3, 4}, 4, 2));  // SHELL5
  el.push_back(bt::element(13, 3, {2, 4, 3}, 4, 1));  // one layer
  el.push_back(bt::element(14, 4, {2, 4, 3}, 5, 2));  // user material
  for (ele12& e : el) {
    for (int k = 7; k <= 12; ++k) e.elvar(k) = 10.0 * e.numel + (k - 6);
    e.elvar(6) = 0.95;
  }
  // Layer 1 in uniaxial tension 100, layer 3 in pure shear 10.
  el[0].gausv(1, 1) = 100.0;
  el[0].gausv(4, 1) = 0.01;
  el[0].gausv(3, 3) = 10.0;
  el[0].gausv(4, 3) = 0.03;
  el[0].gausv(4, 2) = 0.5;
  el[1].gausv(1, 1) = 77.0;
  el[2].gausv(1, 1) = 30.0;  // sxx 30, syy 40
  el[2].gausv(2, 1) = 40.0;
  el[2].gausv(4, 1) = 0.2;
  ele12_set& s = bt::add_set("PLATE", std::move(el));
  outd12(s, false, true, 0.5, 0);
  fio::close(16);

  auto recs = bt::records(path);
  ASSERT_EQ(recs.size(), 4u);
  expect_near(reals(recs[0]), {111, 112, 113, 114, 115, 116, 0, 0, 0.95, 0.01, 0.03, 100.0, std::sqrt(300.0)});
  expect_near(reals(recs[1]), {121, 122, 123, 124, 125, 126, 0, 0, 0, 0, 0, 0, 0});
  // The one layer is first and last: sqrt(30^2 + 40^2 - 30 40) = sqrt(1300).
  expect_near(reals(recs[2]),
              {131, 132, 133, 134, 135, 136, 0, 0, 0.95, 0.2, 0.2, std::sqrt(1300.0), std::sqrt(1300.0)});
  // A user material gives 13 + 2 values; this build's hook holds no model.
  expect_near(reals(recs[3]), {141, 142, 143, 144, 145, 146, 0, 0, 0.95, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(deck.listing().empty());  // print code 0
}

TEST_F(BstResults, ListingLinesWithPrintCodeOne) {
  open(16, "r.f16");
  ele12 e = bt::element(5, 2, {1, 2, 3}, 4, 2);
  const double v[6] = {1.0, -2.5, 0.0, 12346.0, 0.001, -0.5};
  for (int k = 0; k < 6; ++k) e.elvar(7 + k) = v[k];
  std::vector<ele12> el;
  el.push_back(std::move(e));
  ele12_set& s = bt::add_set("PLATE", std::move(el));
  outd12(s, false, true, 0.5, 1);
  fio::close(16);
  const auto lines = deck.listing();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "      5   0.1000E+01  -0.2500E+01   0.0000E+00   0.1235E+05   0.1000E-02  -0.5000E+00");
}

TEST_F(BstResults, ThicknessExtremesAtHistoryOutputs) {
  std::vector<ele12> el;
  for (double t : {0.9, 1.0, 1.2}) {
    el.push_back(bt::element(1, 1, {1, 2, 3}, 4, 3));
    el.back().elvar(6) = t;
  }
  ele12_set& s = bt::add_set("PLATE", std::move(el));
  // Tracking off: nothing changes; nothing goes to the results file either
  // (unit 16 is not open, a write would stop the run).
  outd12(s, true, false, 0.5, 1);
  EXPECT_EQ(outp_db::thick1, 1.0);
  EXPECT_EQ(outp_db::thick2, 1.0);
  outp_db::thickc = true;
  outp_db::thick1 = 0.95;
  outd12(s, true, false, 0.5, 1);
  EXPECT_EQ(outp_db::thick1, 0.9);
  EXPECT_EQ(outp_db::thick2, 1.2);
  EXPECT_TRUE(deck.listing().empty());
}

TEST_F(BstResults, FailedWritesStopTheRun) {
  ele12_set& s = bt::add_set("PLATE", {bt::element(1, 1, {1, 2, 3}, 4, 3)});
  // Neither file is open.
  auto st = tk::catch_stop([&] { mase12(s, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " error while writing to the disk");
  st = tk::catch_stop([&] { outd12(s, false, true, 0.0, 0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "ERROR WHILE WRITING RESULTS");
}
