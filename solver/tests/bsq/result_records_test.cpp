// The records of BSQ sets in the post-processing files: the mesh block with
// type 25, four node labels and the header of 13 values (18 with a section
// of five additional values and its group), the history header naming six
// resultants and its records of eight; a requested label that no element
// carries; the result records with SMALL (the resultants unchanged, the
// plastic strains of the outer layers) and the five failure summaries of a
// layered section (by hand).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "lbst/lbst_patch_fixture.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Nodes labelled 10 .. 60; section position 1 (number 7, SHELL2 of two
// layers, no groups); position 2 (number 9, a layered section of two
// layers, a fibre composite (type 92) under a damage material (type 7),
// with one group of five output values).
class BsqResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    for (int k = 1; k <= 6; ++k) npo_db::label(k) = 10 * k;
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
  static void requests(ele25_set& s, std::vector<int> labels) {
    s.nreqs = int(labels.size());
    s.ngrqs = ivec(s.nreqs);
    for (int i = 1; i <= s.nreqs; ++i) s.ngrqs(i) = labels[std::size_t(i - 1)];
  }
};

std::vector<double> reals_of(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

}  // namespace

TEST_F(BsqResults, MeshBlocksAndHistoryHeaders) {
  const std::string path = open(17, "m.f17");
  ele25_set& a = tk::bsq_set("PLATE", {{1, {1, 2, 3, 4}}, {2, {2, 5, 6, 3}}});
  ele25_set& b = tk::bsq_set("LAYERED", {{3, {1, 2, 3, 4}, 2}});
  ele25_set& c = tk::bsq_set("QUIET", {{4, {1, 2, 3, 4}}});
  tk::bsq_at(a, 2).angle = 30.0;
  requests(a, {2});
  requests(b, {3, 3});
  for (ele25_set* s : {&a, &b, &c}) mase25(s->nreqs, s->nelem, s->head.get(), s->ngrqs, s->narch, 5.0, s->sname);
  fio::close(17);
  // Consecutive history units for the two sets with requests; none without.
  EXPECT_EQ(a.narch, 21);
  EXPECT_EQ(b.narch, 22);
  EXPECT_EQ(c.narch, 0);
  fio::close(a.narch);
  fio::close(b.narch);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("m.p23")));

  auto recs = rs::records(path);
  // PLATE: M1, M2, two M5, two M6; LAYERED: M1, M2, M3, M4, M5, M6; QUIET: 4.
  ASSERT_EQ(recs.size(), 6u + 6u + 4u);
  EXPECT_EQ(recs[0].i4(), 25);
  EXPECT_EQ(recs[0].i4(), 2);
  EXPECT_EQ(recs[0].s(30), "PLATE" + std::string(25, ' '));
  ASSERT_EQ(recs[1].size(), 16u);
  for (int v : {4, 1, 13, 3}) EXPECT_EQ(recs[1].i4(), v);
  const int conn[2][5] = {{7, 10, 20, 30, 40}, {7, 20, 50, 60, 30}};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(recs[2 + k].size(), 20u);
    for (int v : conn[k]) EXPECT_EQ(recs[2 + k].i4(), v) << k;
  }
  EXPECT_EQ(recs[4].r8(), 5.0);
  EXPECT_EQ(recs[5].r8(), 35.0);
  for (int v : {4, 1, 18, 3}) EXPECT_EQ(recs[7].i4(), v);
  EXPECT_EQ(recs[8].i4(), 1);
  EXPECT_EQ(recs[9].i4(), 1);
  EXPECT_EQ(recs[9].i4(), 5);
  EXPECT_EQ(recs[9].s(15), "DAMAGE" + std::string(9, ' '));
  EXPECT_EQ(recs[10].i4(), 9);

  auto hist = rs::records(deck.dir().file("m.p21"));
  ASSERT_EQ(hist.size(), 2u);
  for (int v : {1, 6, 2}) EXPECT_EQ(hist[0].i4(), v);
  ASSERT_EQ(hist[1].size(), 4u + 30u + 30u);
  EXPECT_EQ(hist[1].i4(), 25);
  EXPECT_EQ(hist[1].s(30), "PLATE" + std::string(25, ' '));
  EXPECT_EQ(hist[1].s(30), "N_xx N_yy N_xy M_xx M_yy M_xy ");

  // The history records carry the time and eight values of each request.
  for (int i = 1; i <= 8; ++i) tk::bsq_at(a, 2).stint(i) = i;
  fio::open(a.narch, deck.dir().file("m.p21"), {.f = fio::form::unformatted, .st = fio::status::replace});
  outd25(true, false, false, 0, a.head.get(), a.nreqs, a.narch, a.ngrqs, 0.25);
  fio::close(a.narch);
  hist = rs::records(deck.dir().file("m.p21"));
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(hist[0].r8(), 0.25);
  EXPECT_EQ(reals_of(hist[1]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BsqResults, ARequestForAnAbsentLabelStops) {
  open(17, "m.f17");
  ele25_set& s = tk::bsq_set("PLATE", {{1, {1, 2, 3, 4}}});
  requests(s, {1, 8});
  const tk::stop_info st =
      tk::catch_stop([&] { mase25(s.nreqs, s.nelem, s.head.get(), s.ngrqs, s.narch, 0.0, s.sname); });
  ASSERT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE25: SET PLATE: NO ELEMENT 8 FOR THE HISTORY REQUEST");
}

TEST_F(BsqResults, ResultRecordsWithPlasticStrainsAndFailureSummaries) {
  // SMALL: the resultants as stored; the plastic strains gausv(4, 1) and
  // gausv(4, nlayr). The layered section of five values: value 1 the fibre
  // layer's prope(6) g26 + prope(7) g28 weighted by 0.5, 2 its largest, 3
  // one layer with fibre values, 4 and 5 its g26 and g28 weighted, 1, 4
  // and 5 over the thickness 2; the damage layer's value (its variable 2)
  // weighted by 1.5 adds to 1 and competes for 2.
  const std::string path = open(16, "m.f16");
  ele25_set& a = tk::bsq_set("A", {{1, {1, 2, 3, 4}}});
  ele25_set& b = tk::bsq_set("B", {{2, {1, 2, 3, 4}, 2}});
  for (ele25_set* s : {&a, &b}) {
    ele25& e = tk::bsq_at(*s, 1);
    for (int i = 1; i <= 10; ++i) e.stint(i) = 10.0 + i;
    e.lb = 0.9;
  }
  ele25& ea = tk::bsq_at(a, 1);
  ea.gausv = rmat(4, 2);
  ea.gausv = 0.0;
  ea.gausv(4, 1) = 0.25;
  ea.gausv(4, 2) = 0.5;
  ele25& eb = tk::bsq_at(b, 1);
  eb.gausv = rmat(40, 1);
  eb.gausv = 0.0;
  eb.gausv(4, 1) = 0.125;   // layer 1's plastic strain
  eb.gausv(26, 1) = 0.4;    // g26
  eb.gausv(28, 1) = 0.8;    // g26 + matdef(6)
  eb.gausv(34, 1) = 0.375;  // layer 2's plastic strain
  eb.gausv(32, 1) = 0.9;    // layer 2's damage
  outd25(false, true, false, 0, a.head.get(), 0, 0, a.ngrqs, 0.0);
  outd25(false, true, false, 0, b.head.get(), 0, 0, b.ngrqs, 0.0);
  fio::close(16);

  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 2u);
  const std::vector<double> want_a = {11, 12, 13, 14, 15, 16, 17, 18, 0.9, 0.25, 0.5, 19, 20};
  const double f1 = 0.5 * 0.4 + 0.25 * 0.8;
  const std::vector<double> want_b = {11, 12, 13, 14,    15,    16, 17, 18, 0.9, 0.125, 0.375, 19, 20,
                                      (0.5 * f1 + 1.5 * 0.9) / 2.0,  0.9, 1.0, 0.5 * 0.4 / 2.0, 0.5 * 0.8 / 2.0};
  const std::vector<double> got_a = reals_of(recs[0]), got_b = reals_of(recs[1]);
  ASSERT_EQ(got_a.size(), want_a.size());
  ASSERT_EQ(got_b.size(), want_b.size());
  for (std::size_t k = 0; k < want_a.size(); ++k) EXPECT_DOUBLE_EQ(got_a[k], want_a[k]) << k;
  for (std::size_t k = 0; k < want_b.size(); ++k) EXPECT_DOUBLE_EQ(got_b[k], want_b[k]) << k;
}
