// The restart section of BST sets: the records against their layout, a
// dump read back through the restart reader and dumped again byte for byte,
// a set without elements, elements without Gauss-point values and with
// sections of different layer counts, the flags that the section carries
// beyond the set's card values, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst/resv12.h"
#include "bst_fixture.h"
#include "input/fio.h"
#include "mainp/esets_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;
namespace bt = vosk::bst_test;

namespace {

class BstRestart : public ::testing::Test {
 public:
  tk::card_deck deck{""};
  void SetUp() override {
    bt::nodes({10, 20, 30, 40});
    mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
    bt::section(7, 11, 3, m);  // position 1: three layers
    bt::section(9, 15, 2, m);  // position 2: two layers
  }

  // A set of three elements: one on each section, one without Gauss-point
  // values; every value distinct.
  ele12_set& plate() {
    std::vector<ele12> el;
    el.push_back(bt::element(101, 1, {1, 2, 3, 4, 0, 0}, 4, 3));
    el.push_back(bt::element(102, 2, {1, 3, 4, 0, 2, 0}, 4, 2));
    el.push_back(bt::element(103, 2, {2, 4, 3, 0, 0, 1}, 0, 2));
    double x = 0.5;
    for (ele12& e : el) {
      e.lside = fvec<int, 3>{{e.numel - 100, 0, 3}};
      e.ldv2sd = fvec<int, 3>{{1, 2, e.numel - 100}};
      for (int k = 1; k <= 12; ++k) e.elvar(k) = (x += 0.25);
      for (std::ptrdiff_t k = 0; k < e.gausv.size(); ++k) e.gausv.data()[k] = (x += 1.0 / 3.0);
    }
    ele12_set& s = bt::add_set("PLATE", std::move(el));
    s.nreqs = 0;
    s.narch = 21;
    s.plasf = 3;
    s.lside = true;
    s.quad = true;
    s.origl = true;
    s.angdf = 30.0;
    s.nx = fvec<double, 3>{{0.0, 0.6, 0.8}};
    resv12_count(s) = 5;
    return s;
  }

  // Dumps the sets (as the restart writer does: every set, then ENDSET).
  std::string dump(const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    for (auto& s : sets) dump12(*s);
    fio::record r;
    r.text("ENDSET", 6);
    EXPECT_EQ(fio::write_record(50, r), 0);
    fio::close(50);
    return path;
  }

  // Reads the sets back through the restart reader of the element sets.
  tk::stop_info restore(const std::string& path) {
    ele12_db::reset();
    ele12_db::reset_resv12();  // nothing left of the dumped run
    EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
    auto st = tk::catch_stop([] { rest_el(); });
    fio::close(51);
    return st;
  }
};

}  // namespace

TEST_F(BstRestart, RecordsFollowTheLayout) {
  plate();
  auto recs = bt::records(dump("a.rst"));
  ASSERT_EQ(recs.size(), 4u + 3 * 3 + 1);
  EXPECT_EQ(recs[0].length(), 6u);
  EXPECT_EQ(recs[0].text(6), "ELSET");
  EXPECT_EQ(recs[1].length(), 36u);
  EXPECT_EQ(recs[1].text(6), "BST");
  EXPECT_EQ(recs[1].text(30), "PLATE");
  EXPECT_EQ(recs[2].length(), 4u);
  EXPECT_EQ(recs[2].i4(), 3);
  // S4: five integers, lside, angdf, nx, then quad, origl and the count.
  fio::record_in& s4 = recs[3];
  ASSERT_EQ(s4.length(), 5 * 4 + 4 + 4 * 8 + 4 + 4 + 4u);
  const int head[] = {3, 0, 21, 3, 0};
  for (int v : head) EXPECT_EQ(s4.i4(), v);
  EXPECT_TRUE(s4.l4());
  EXPECT_EQ(s4.r8(), 30.0);
  EXPECT_EQ(s4.r8(), 0.0);
  EXPECT_EQ(s4.r8(), 0.6);
  EXPECT_EQ(s4.r8(), 0.8);
  EXPECT_TRUE(s4.l4());  // quad
  EXPECT_TRUE(s4.l4());  // origl
  EXPECT_EQ(s4.i4(), 5);  // the set's internal-force evaluations

  const ele12_set& s = *sets[0];
  const std::size_t values[3] = {4 * 3, 4 * 2, 0};
  for (int k = 0; k < 3; ++k) {
    const ele12& e = s.elems[std::size_t(k)];
    fio::record_in& e1 = recs[std::size_t(4 + 3 * k)];
    ASSERT_EQ(e1.length(), 12u);
    EXPECT_EQ(e1.i4(), e.numel);
    EXPECT_EQ(e1.i4(), e.nvare);
    EXPECT_EQ(e1.i4(), e.matno);
    fio::record_in& e2 = recs[std::size_t(5 + 3 * k)];
    ASSERT_EQ(e2.length(), 12 * 4 + (12 + values[k]) * 8) << k;
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(e2.i4(), e.lnods(j));
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(e2.i4(), e.lside(j));
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(e2.i4(), e.ldv2sd(j));
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(e2.r8(), e.elvar(j));
    // By layers: all variables of layer 1, then of layer 2, ...
    for (int l = 1; l <= e.gausv.size(2); ++l)
      for (int v = 1; v <= e.nvare; ++v) EXPECT_EQ(e2.r8(), e.gausv(v, l));
    fio::record_in& e3 = recs[std::size_t(6 + 3 * k)];
    ASSERT_EQ(e3.length(), 4u);
    EXPECT_EQ(e3.i4(), 0);
  }
  EXPECT_EQ(recs.back().text(6), "ENDSET");
}

TEST_F(BstRestart, ADumpReadBackDumpsTheSameBytes) {
  plate();
  bt::add_set("EMPTY", {});
  const std::string first = dump("a.rst");
  ASSERT_FALSE(restore(first).stopped);

  ASSERT_EQ(sets.size(), 2u);
  const ele12_set& s = *sets[0];
  EXPECT_EQ(s.sname, "PLATE");
  EXPECT_EQ(s.nelem, 3);
  EXPECT_EQ(s.plasf, 3);
  EXPECT_TRUE(s.lside);  // the patch data survive: no new neighbour search
  EXPECT_TRUE(s.quad);   // the set keeps its approach
  EXPECT_TRUE(s.origl);
  EXPECT_EQ(resv12_count(s), 5);  // plasticity switches on at the same calls
  ASSERT_EQ(s.elems.size(), 3u);
  EXPECT_EQ(s.elem(1).gausv.size(1), 4);
  EXPECT_EQ(s.elem(1).gausv.size(2), 3);  // as many layers as its own section
  EXPECT_EQ(s.elem(2).gausv.size(2), 2);
  EXPECT_EQ(s.elem(3).gausv.size(), 0);
  EXPECT_EQ(s.elem(3).lnods(6), 1);
  EXPECT_EQ(sets[1]->nelem, 0);
  EXPECT_TRUE(sets[1]->elems.empty());

  const std::string second = dump("b.rst");
  EXPECT_EQ(tk::slurp(second), tk::slurp(first));
}

// The dump of plate() with record k replaced by bad, read back.
tk::stop_info damaged(BstRestart& t, std::size_t k, const fio::record& bad) {
  t.plate();
  auto recs = bt::records(t.dump("a.rst"));
  const std::string p = t.deck.dir().file("bad.rst");
  EXPECT_EQ(fio::open(50, p, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  for (std::size_t j = 0; j < recs.size(); ++j) {
    if (j == k) {
      EXPECT_EQ(fio::write_record(50, bad), 0);
      continue;
    }
    std::vector<unsigned char> b(recs[j].length());
    recs[j].bytes(b.data(), b.size());
    fio::record r;
    r.bytes(b.data(), b.size());
    EXPECT_EQ(fio::write_record(50, r), 0);
  }
  fio::close(50);
  return t.restore(p);
}

TEST_F(BstRestart, ASectionPositionBeyondTheSectionsStops) {
  fio::record e1;
  e1.i4(101).i4(4).i4(5);
  const auto st = damaged(*this, 4, e1);
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("REST12: SECTION POSITION 5"), std::string::npos) << st.message;
}

TEST_F(BstRestart, AnElementRecordCutShortStops) {
  fio::record e2;
  e2.i4(1).i4(2);
  const auto st = damaged(*this, 5, e2);
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("REST12: ELEMENT RECORD OF ELEMENT 101"), std::string::npos) << st.message;
}
