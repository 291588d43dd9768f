// The records of NBST sets in the post-processing files: the mesh block
// (a branching entry written as 0) and the history header with the NBST
// code, the result records with the usage factor and the composite values
// as additional values (by hand), and the vertex labels of a set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "lbst/lbst_patch_fixture.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Nodes labelled 10, 20, 30, 40, 50; section position 1 (number 7, SHELL2,
// no groups); position 2 (number 9, a layered section of two layers, a
// fibre composite (type 92) under a damage material (type 7), with one
// group of five output values).
class NbstResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    for (int k = 1; k <= 5; ++k) npo_db::label(k) = 10 * k;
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
};

std::vector<double> r13reals(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

}  // namespace

TEST_F(NbstResults, MeshBlockAndHistoryHeader) {
  const std::string path = open(17, "m.f17");
  // Element 2 has a branching side (entry -2) and a neighbour across its
  // third side.
  ele13_set& s = tk::nbst_set("PLATE", {{1, {1, 2, 3, 4, 0, 0}}, {2, {1, 3, 4, 0, -2, 2}}});
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 2;
  s.locax = 1;
  int narch = 0;
  mase13(s.nreqs, s.nelem, s.head.get(), s.ngrqs, narch, 5.0, s.sname, s.locax);
  fio::close(17);
  EXPECT_EQ(narch, 21);
  fio::close(narch);

  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 6u);  // M1, M2, two of M5, two of M6
  EXPECT_EQ(recs[0].i4(), 14);  // the post-processor's code of both families
  EXPECT_EQ(recs[0].i4(), 2);
  EXPECT_EQ(recs[0].s(30), "PLATE" + std::string(25, ' '));
  ASSERT_EQ(recs[1].size(), 16u);
  for (int v : {3, 1, 13, 1}) EXPECT_EQ(recs[1].i4(), v);
  const int conn[2][7] = {{7, 10, 20, 30, 40, 0, 0}, {7, 10, 30, 40, 0, 0, 20}};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(recs[2 + k].size(), 28u);
    for (int v : conn[k]) EXPECT_EQ(recs[2 + k].i4(), v) << k;
  }
  EXPECT_EQ(recs[4].r8(), 5.0);

  auto hist = rs::records(deck.dir().file("m.p21"));
  ASSERT_EQ(hist.size(), 2u);
  for (int v : {1, 8, 2}) EXPECT_EQ(hist[0].i4(), v);
  ASSERT_EQ(hist[1].size(), 74u);
  EXPECT_EQ(hist[1].i4(), 13);
  EXPECT_EQ(hist[1].s(30), "PLATE" + std::string(25, ' '));
  EXPECT_EQ(hist[1].s(40), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  ");
}

TEST_F(NbstResults, ResultRecordsCarryTheUsageFactor) {
  // A set on the section without groups: 13 reals per element. A set on
  // the layered section of five values: value 1 the fibre layer's
  // prope(6) g26 + prope(7) g28 weighted by 0.5, 4 and 5 its g26 and g28
  // weighted, all over the thickness 2; the damage layer adds nothing;
  // value 2 usage(2), value 3 usage(1).
  const std::string path = open(16, "m.f16");
  ele13_set& a = tk::nbst_set("A", {{1, {1, 2, 3, 0, 0, 0}}});
  ele13_set& b = tk::nbst_set("B", {{2, {1, 3, 4, 0, 0, 0}, 2}});
  for (ele13_set* s : {&a, &b}) {
    ele13& e = *s->pelems(1).p;
    for (int i = 1; i <= 10; ++i) e.stint(i) = 10.0 * s->nelem + i;
    e.lb = 0.9;
    e.usage(1) = 0.75;
    e.usage(2) = 3002.5;
  }
  ele13& eb = *b.pelems(1).p;
  eb.gausv = rmat(40, 1);
  eb.gausv = 0.0;
  eb.gausv(4, 1) = 0.125;   // layer 1's plastic strain
  eb.gausv(26, 1) = 0.4;    // g26
  eb.gausv(28, 1) = 0.8;    // g26 + matdef(6)
  eb.gausv(34, 1) = 0.375;  // layer 2's plastic strain
  eb.gausv(32, 1) = 0.9;    // layer 2's damage: not counted
  outd13(false, true, false, 0, a.head.get(), 0, 0, a.ngrqs, 0.0);
  outd13(false, true, false, 0, b.head.get(), 0, 0, b.ngrqs, 0.0);
  fio::close(16);

  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 2u);
  const std::vector<double> want_a = {11, 12, 13, 14, 15, 16, 17, 18, 0.9, 0, 0, 19, 20};
  const double v1 = 0.5 * (0.5 * 0.4 + 0.25 * 0.8) / 2.0;
  const std::vector<double> want_b = {11,   12,   13, 14, 15, 16, 17, 18, 0.9, 0.125, 0.375, 19, 20,
                                      v1, 3002.5, 0.75, 0.5 * 0.4 / 2.0, 0.5 * 0.8 / 2.0};
  const std::vector<double> got_a = r13reals(recs[0]), got_b = r13reals(recs[1]);
  ASSERT_EQ(got_a.size(), want_a.size());
  ASSERT_EQ(got_b.size(), want_b.size());
  for (std::size_t k = 0; k < want_a.size(); ++k) EXPECT_DOUBLE_EQ(got_a[k], want_a[k]) << k;
  for (std::size_t k = 0; k < want_b.size(); ++k) EXPECT_DOUBLE_EQ(got_b[k], want_b[k]) << k;
}

TEST_F(NbstResults, NodeSetListsEachVertexOnce) {
  // Nodes used in the order 3, 1, 2, 4 and again; node 5 only as a patch
  // node: labels 10, 20, 30, 40 in ascending internal order.
  ele13_set& s = tk::nbst_set("S", {{1, {3, 1, 2, 5, 0, 0}}, {2, {1, 3, 4, 0, 0, 0}}, {3, {4, 2, 3, 0, 0, 0}}});
  nods13(s.nelem, s.head.get(), npo_db::label);
  ASSERT_EQ(meshmo_db::numpo, 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(meshmo_db::nodset(k), 10 * k);
}
