// The restart section of a BSQ set: the records of a T-junction (a
// branching side of three elements, one element with internal variables,
// two history requests) and their lengths from the layout; dump, read and
// dump again give the same bytes, the elements point back to their side;
// a damaged file (a variable count larger than its record, a branching
// index beyond the set's sides, one far node across a side) stops the read
// naming the BSQ set; the derivatives from across the sides, which live
// apart from the element records, reach the file in their place and come
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

class BsqRestart : public ::testing::Test {
 protected:
  void TearDown() override { tk::reset_all(); }
  tk::tmpdir dir;

  // Three unit squares on the side from node 1 to node 2, reaching to +x,
  // +z and -x; element 2 holds internal variables (4 x 3).
  ele25_set& t_junction() {
    const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
    tk::lbst_shell2(m, 3, 1.0, 4, 0.0).rprop(3) = 1000.0;
    tk::lbst_nodes({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, {-1, 1, 0}, {-1, 0, 0}});
    ele25_set& s = tk::bsq_set("TEE", {{1, {1, 4, 3, 2}, 1}, {2, {2, 5, 6, 1}, 1}, {3, {2, 1, 8, 7}, 1}});
    tk::bsq_geometry(s);
    s.gauss = true;
    s.nreqs = 2;
    s.ngrqs = ivec(2);
    s.ngrqs(1) = 3;
    s.ngrqs(2) = 1;
    s.narch = 24;
    s.angdf = 12.5;
    s.locax = 2;
    ele25& e2 = tk::bsq_at(s, 2);
    e2.gausv.allocate(4, 3);
    double x = 0.0;
    for (double& v : e2.gausv) v = x += 0.01;
    for (int k = 1; k <= 3; ++k)
      for (int i = 1; i <= 10; ++i) tk::bsq_at(s, k).stint(i) = 0.5 * i + k;
    return s;
  }
  std::string dump(const ele25_set& s, const std::string& file) {
    const std::string path = dir.file(file);
    EXPECT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    dump25(s);
    fio::close(50);
    return path;
  }
  // The set of the dump at path read back under the name as, after the
  // three records that the restart driver reads.
  tk::stop_info read(const std::string& path, const std::string& as) {
    EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old, .act = fio::action::read}), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fio::skip_record(51), 0);
    int nelms = 1;
    const tk::stop_info st = tk::catch_stop([&] { inpd25("RESTAR", 0, as, nelms); });
    fio::close(51);
    EXPECT_EQ(nelms, 1);
    return st;
  }
  ele25_set* find(const std::string& name) {
    for (ele25_set* s = ele25_db::head.get(); s; s = s->next.get())
      if (s->sname == name) return s;
    return nullptr;
  }
  // Record k of a dump rewritten by change (a copy of the file).
  template <class F>
  std::string damaged(const std::string& path, std::size_t k, F change) {
    std::vector<std::string> recs = tk::dump_records(path);
    change(recs[k]);
    const std::string out = dir.file("damaged.rst");
    fio::open(50, out, {.f = fio::form::unformatted, .st = fio::status::replace});
    for (const std::string& r : recs) {
      fio::record w;
      w.bytes(r.data(), r.size());
      wrec(50, w);
    }
    fio::close(50);
    return out;
  }
};

}  // namespace

TEST_F(BsqRestart, TheRecordsOfATJunction) {
  ele25_set& s = t_junction();
  ASSERT_EQ(s.nbs, 1);
  const std::vector<std::string> r = tk::dump_records(dump(s, "a.rst"));
  // 1-4, the side (2), three elements (2 each, 3 for the one with
  // variables), the requests.
  ASSERT_EQ(r.size(), 4u + 2u + 7u + 1u);
  EXPECT_EQ(r[0], "ELSET ");
  EXPECT_EQ(r[1].substr(0, 9), "BSQ   TEE");
  EXPECT_EQ(r[1].size(), 36u);
  EXPECT_EQ(r[3].size(), 9u * 4u + 3u * 8u);
  int nn = 0;
  std::memcpy(&nn, r[4].data(), 4);
  EXPECT_EQ(nn, 3);
  EXPECT_EQ(r[5].size(), 8u * 4u + (3u + 9u + 36u) * 8u);  // 8 node entries, 3 angles, 9 and 36 reals
  const std::size_t sizes[7] = {80, 182 * 8, 80, 182 * 8, 12 * 8, 80, 182 * 8};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(r[6 + std::size_t(k)].size(), sizes[k]) << k;
  EXPECT_EQ(r[13].size(), 8u);
}

TEST_F(BsqRestart, DumpReadDumpGivesTheSameBytes) {
  tk::card_deck deck("");
  ele25_set& s = t_junction();
  const std::string a = dump(s, "a.rst");
  ASSERT_FALSE(read(a, "TEE2").stopped);
  ele25_set* c = find("TEE2");
  ASSERT_NE(c, nullptr);
  c->sname = "TEE";
  EXPECT_EQ(tk::slurp(dump(*c, "b.rst")), tk::slurp(a));
  // Each element of the side points back to it; sf comes back 0.
  ASSERT_EQ(c->nbs, 1);
  for (int k = 1; k <= 3; ++k) {
    const ele25& e = tk::bsq_at(*c, k);
    int linked = 0;
    for (int j = 1; j <= 4; ++j)
      if (e.lnods(fn(j)) < 0) {
        EXPECT_EQ(e.si(j).p, c->bhead.get()) << k;
        ++linked;
      } else {
        EXPECT_EQ(e.si(j).p, nullptr);
      }
    EXPECT_EQ(linked, 1) << k;
    EXPECT_EQ(e.sf, 0.0);
  }
  EXPECT_TRUE(tk::bsq_at(*c, 2).gausv.allocated());
  EXPECT_FALSE(tk::bsq_at(*c, 1).gausv.allocated());
}

TEST_F(BsqRestart, ADamagedFileStopsTheRead) {
  // An entry of a record replaced; a negative offset names element 1's
  // negative (branching) side code instead.
  struct row {
    std::size_t record;
    int offset, value;
    const char* says;
  };
  const row rows[] = {
      // element 2's variable count 4 -> 5: its record 6c is shorter
      {8, 18 * 4, 5, "RECORD 6C OF ELEMENT 2 OF THE BSQ SET"},
      // element 1's branching position -1 -> -2: beyond the set's one side
      {6, -1, -2, "RECORD 6A OF ELEMENT 1 OF THE BSQ SET"},
      // element 1's free side 1 gets a first far node and no second one
      {6, 6 * 4, 3, "ELEMENT 1 OF THE BSQ SET HOLDS HALF A NEIGHBOUR ACROSS ITS SIDE 1"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.says);
    tk::reset_all();
    tk::card_deck deck("");  // a stop ends the run's files: a fresh deck for each
    const std::string a = dump(t_junction(), "a.rst");
    const std::string bad = damaged(a, w.record, [&](std::string& rec) {
      int at = w.offset;
      for (int j = 0; at < 0 && j < 4; ++j) {
        int l = 0;
        std::memcpy(&l, rec.data() + 14 * 4 + 4 * j, 4);
        if (l < 0) at = 14 * 4 + 4 * j;
      }
      ASSERT_GE(at, 0);
      std::memcpy(rec.data() + at, &w.value, 4);
    });
    const tk::stop_info st = read(bad, "BAD");
    ASSERT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(w.says), std::string::npos) << st.message;
  }
}

// Two unit squares side by side, the first clamped along x = 0: the
// derivatives from across the sides (kept apart from the element records)
// reach the file where the element's 72 derivatives always had them, after
// those of its own five points, and come back from it.
TEST_F(BsqRestart, TheDerivativesFromAcrossTheSidesGoThroughTheFile) {
  tk::card_deck deck("");
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 1.0, 4, 0.0).rprop(3) = 1000.0;
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
  npo_db::iffix(1) = npo_db::iffix(4) = 1;
  ele25_set& s = tk::bsq_set("TWO", {{1, {1, 2, 5, 4}, 1}, {2, {2, 3, 6, 5}, 1}});
  tk::bsq_geometry(s);
  const ele25& e = tk::bsq_at(s, 1);
  ASSERT_TRUE(e.cartn);
  // Across side 2 the neighbour's nodes in its order are 5, 2, 3, 6, its
  // bilinear functions on [1, 2] x [0, 1] (2 - x) y, (2 - x)(1 - y),
  // (x - 1)(1 - y), (x - 1) y, their derivatives at the side's midpoint
  // (1, 0.5); across the clamped side 4 its length.
  const double dx[4] = {-0.5, -0.5, 0.5, 0.5}, dy[4] = {1.0, -1.0, 0.0, 0.0};
  for (int a = 1; a <= 4; ++a) {
    EXPECT_NEAR(cartn_at(e, a, 1, 2), dx[a - 1], 1e-14) << a;
    EXPECT_NEAR(cartn_at(e, a, 2, 2), dy[a - 1], 1e-14) << a;
  }
  EXPECT_DOUBLE_EQ(cartn_at(e, 4, 2, 4), 1.0);

  const std::string a = dump(s, "a.rst");
  const std::vector<std::string> r = tk::dump_records(a);
  ASSERT_EQ(r.size(), 4u + 4u);  // 1-4, two records of each element
  const std::string& rec = r[5];  // element 1's reals: area, lb, angle, cartd(4, 2, 0:8), ...
  ASSERT_EQ(rec.size(), 182u * 8u);
  const auto real = [&](int i) {
    double v = 0.0;
    std::memcpy(&v, rec.data() + 8 * i, 8);
    return v;
  };
  for (int a4 = 1; a4 <= 4; ++a4) {
    EXPECT_NEAR(real(7 + 8 * 6 + a4 - 1), dx[a4 - 1], 1e-14) << a4;  // cartd(a, 1, 6)
    EXPECT_NEAR(real(7 + 8 * 6 + 4 + a4 - 1), dy[a4 - 1], 1e-14) << a4;
  }
  EXPECT_DOUBLE_EQ(real(7 + 8 * 8 + 4 + 3), 1.0);  // cartd(4, 2, 8)

  ASSERT_FALSE(read(a, "TWO2").stopped);
  ele25_set* c = find("TWO2");
  ASSERT_NE(c, nullptr);
  for (int k = 1; k <= 2; ++k) {
    const ele25& o = tk::bsq_at(s, k);
    const ele25& b = tk::bsq_at(*c, k);
    ASSERT_TRUE(b.cartn) << k;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b.cartn->v[i], o.cartn->v[i]) << k << " " << i;
  }
  c->sname = "TWO";
  EXPECT_EQ(tk::slurp(dump(*c, "b.rst")), tk::slurp(a));
}
