// The restart section of LBST sets: the records a dump writes (their
// lengths from the layout: 16 integers in E1, 105 reals in E2, E4 only for an
// element with internal variables, H1 only with history requests), the set
// read back by the set input and dumped again giving the same bytes, the
// flags that a restart does not carry coming back as for a new set, a
// damaged element record stopping the read, an element record written
// without the curvature's mending read and going on without it, and one
// written before the free sides' form going on with the projection it held.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

// A set of two elements on a two-layer section, every field set to a value
// of its own; element 1 holds internal variables (5 per layer), element 2
// none.
ele14_set& lbst_dump_set(int nreqs) {
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const mat_dba::mater& m = tk::add_plastic1(1, 210000, 0.3);
  tk::lbst_shell2(m, 2, 1.0, 5, 0.0);
  ele14_set& s = tk::lbst_set("PLATE", {{11, {1, 2, 3}}, {12, {1, 3, 4}}});
  double x = 0.5;
  for (int k = 1; k <= 2; ++k) {
    ele14& e = *s.pelems(k).p;
    e.lnods(3 + k) = 4 - k;
    e.lside(k) = 3 - k;
    e.ldv2sd(k) = 2;
    e.area1 = x += 1.0;
    e.lb = x += 1.0;
    e.angle = x += 1.0;
    for (double* v : {e.a.data(), e.b.data()})
      for (int i = 0; i < 12; ++i) v[i] = x += 0.25;
    for (int i = 1; i <= 3; ++i) e.ci(i) = x += 0.5, e.stra0(i) = x += 0.5;
    for (int i = 1; i <= 6; ++i) e.stra1(i) = x += 0.125;
    for (int i = 1; i <= 10; ++i) e.stint(i) = x -= 3.0;
    for (double& v : e.bend.q) v = x += 0.0625;
    for (double& v : e.bend.own) v = x -= 0.75;
    for (double& v : e.bend.nbr) v = x += 0.03125;
    e.bend.form = k;
    e.stres.allocate(3, 2);
    for (double& v : e.stres) v = x += 1.5;
  }
  ele14& e = *s.pelems(1).p;
  e.gausv.allocate(5, 2);
  for (double& v : e.gausv) v = x += 0.01;
  s.nreqs = nreqs;
  s.ngrqs = ivec(nreqs);
  for (int i = 1; i <= nreqs; ++i) s.ngrqs(i) = 10 + i;
  s.narch = 22;
  s.logst = true;
  s.lside = true;
  s.gauss = true;
  s.plstr = 1;
  s.angdf = 12.5;
  s.locax = 2;
  s.initialminthickness = 0.7;
  s.iscomputedinitialminthickness = true;
  s.nnode = 6;
  s.gpcut = true;
  s.origl = true;
  return s;
}

void lbst_dump_to(const std::string& path, const ele14_set& s) {
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  dump14(s);
  fio::close(50);
}

// The set input reads the set back, after the driver's three records.
void lbst_read_back(const std::string& path) {
  ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) fio::skip_record(51);
  int nelms = 0;
  inpd14("RESTAR", 0, "PLATE", nelms);
  fio::close(51);
}

}  // namespace

TEST(LbstRestartRecords, ADumpReadBackAndDumpedAgainGivesTheSameRecords) {
  for (int nreqs : {2, 0}) {
    SCOPED_TRACE(nreqs);
    tk::card_deck deck("");
    ele14_set& s = lbst_dump_set(nreqs);
    const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
    lbst_dump_to(a, s);
    const std::vector<std::string> recs = tk::dump_records(a);
    // S1 to S5, E1 to E4 of element 1, E1 to E3 of element 2, H1.
    std::vector<std::size_t> sizes = {6, 36, 4, 44, 16, 64, 840, 48, 80, 64, 840, 48};
    if (nreqs > 0) sizes.push_back(4 * std::size_t(nreqs));
    ASSERT_EQ(recs.size(), sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(recs[k].size(), sizes[k]) << k;
    EXPECT_EQ(recs[0], "ELSET ");
    EXPECT_EQ(recs[1], "LBST  PLATE" + std::string(25, ' '));
    int e1[16];
    std::memcpy(e1, recs[5].data(), sizeof e1);
    EXPECT_EQ(std::vector<int>(e1, e1 + 16), (std::vector<int>{11, 1, 1, 2, 3, 3, 0, 0, 2, 0, 0, 2, 1, 1, 5, 2}));
    std::memcpy(e1, recs[9].data(), sizeof e1);
    EXPECT_EQ(e1[14], 0);  // no internal variables
    EXPECT_EQ(e1[15], 2);  // the layers of its section

    ele14_db::reset();
    lbst_read_back(a);
    ASSERT_TRUE(ele14_db::head);
    const ele14_set& r = *ele14_db::head;
    EXPECT_FALSE(r.gpcut);
    EXPECT_FALSE(r.origl);
    EXPECT_EQ(r.nelem, 2);
    ASSERT_EQ(r.pelems.size(), 2);
    EXPECT_FALSE(r.pelems(2).p->gausv.allocated());
    EXPECT_EQ(r.pelems(1).p->gausv.size(1), 5);
    lbst_dump_to(b, r);
    EXPECT_TRUE(tk::slurp(a) == tk::slurp(b));
  }
}

TEST(LbstRestartRecords, ADamagedElementRecordStopsTheRead) {
  struct row {
    std::size_t record, offset;
    int value;
    std::string message;
  };
  // Offsets within the payload; records 5, 6 and 8 are E1, E2 and E4 of
  // element 1.
  const row rows[] = {
      {5, 4, 9, "REST14: THE RESTART FILE IS DAMAGED: SECTION POSITION 9 IN RECORD E1 OF ELEMENT 1 OF THE LBST SET "
                "IS NOT IN 1 TO 1"},
      {5, 8, 5, "REST14: THE RESTART FILE IS DAMAGED: NODE 5 IN RECORD E1 OF ELEMENT 1 OF THE LBST SET IS NOT IN 1 TO 4"},
      {5, 56, 6, "REST14: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD E4 OF ELEMENT 11 OF THE "
                 "LBST SET"},
      // The free sides' form, the last real of E2, turned from 1 to 0.
      {6, 104 * 8 + 4, 0, "REST14: THE RESTART FILE IS DAMAGED: A FREE-SIDE PROJECTION OF NO KNOWN FORM IN RECORD E2 "
                          "OF ELEMENT 11 OF THE LBST SET"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.message);
    tk::card_deck deck("");
    const std::string a = deck.dir().file("a.rst");
    lbst_dump_to(a, lbst_dump_set(0));
    std::string bytes = tk::slurp(a);
    // The payload of record k starts after k framed records and its own
    // length field.
    std::size_t at = 0;
    for (std::size_t k = 0; k < w.record; ++k) {
      int n = 0;
      std::memcpy(&n, bytes.data() + at, 4);
      at += 8 + std::size_t(n);
    }
    std::memcpy(bytes.data() + at + 4 + w.offset, &w.value, 4);
    tk::spit(a, bytes);
    ele14_db::reset();
    const tk::stop_info st = tk::catch_stop([&] { lbst_read_back(a); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, w.message);
  }
}

namespace {

// The dump of lbst_dump_set(0) with the E2 records (6 and 10) cut to n
// reals, their frames mended.
std::string lbst_cut_e2(const std::string& bytes, std::size_t n) {
  std::string cut;
  std::size_t at = 0;
  for (std::size_t k = 0; at < bytes.size(); ++k) {
    int len = 0;
    std::memcpy(&len, bytes.data() + at, 4);
    std::string payload = bytes.substr(at + 4, std::size_t(len));
    if (k == 6 || k == 10) payload.resize(n * 8);
    const int m = int(payload.size());
    cut.append(reinterpret_cast<const char*>(&m), 4).append(payload).append(reinterpret_cast<const char*>(&m), 4);
    at += 8 + std::size_t(len);
  }
  return cut;
}

}  // namespace

TEST(LbstRestartRecords, AnOlderElementRecordIsReadAndGoesOnWithoutTheMending) {
  tk::card_deck deck("");
  const std::string a = deck.dir().file("a.rst");
  lbst_dump_to(a, lbst_dump_set(0));
  // E2 of both elements cut to the 49 reals of the older layout.
  tk::spit(a, lbst_cut_e2(tk::slurp(a), 49));
  ele14_db::reset();
  lbst_read_back(a);
  ASSERT_TRUE(ele14_db::head);
  const ele14_set& r = *ele14_db::head;
  ASSERT_EQ(r.nelem, 2);
  for (int k = 1; k <= 2; ++k) {
    const ele14& e = *r.pelems(k).p;
    EXPECT_EQ(e.bend.form, 0) << k;
    for (double v : e.bend.own) EXPECT_EQ(v, 0.0) << k;
    for (double v : e.bend.nbr) EXPECT_EQ(v, 0.0) << k;
  }
}

// Written before the free sides' form, a single free side held its
// projection m (removing the normal curvature across it) as the rows (a1,
// a2, a3/2), (a2, b1, b2/2), (a3, b2, b3) of its slots: read back (from a
// record with the mending and from one without), the element projects as
// it did. Slots of another form (element 2's) are left as they are.
TEST(LbstRestartRecords, AnElementWrittenBeforeTheFreeSidesFormKeepsItsProjection) {
  for (std::size_t reals : {104u, 49u}) {
    SCOPED_TRACE(reals);
    tk::card_deck deck("");
    const std::string a = deck.dir().file("a.rst");
    ele14_set& s = lbst_dump_set(0);
    ele14& e = *s.pelems(1).p;
    e.a(2, 0) = 0.6;  // side 2 of element 1: outward normal (b, -a) / l = (0.8, -0.6)
    e.b(2, 0) = 0.8;
    const double nx = 0.8, ny = -0.6, nx2 = nx * nx, ny2 = ny * ny;
    const double held[2][3] = {{1 - nx2 * nx2, -nx2 * ny2, -2 * nx2 * nx * ny},
                               {1 - ny2 * ny2, -2 * nx * ny2 * ny, 1 - 2 * nx2 * ny2}};
    for (int i = 1; i <= 3; ++i) {
      e.a(i, 2) = held[0][i - 1];
      e.b(i, 2) = held[1][i - 1];
    }
    const std::array<double, 12> other_a = [&] {
      std::array<double, 12> v{};
      std::memcpy(v.data(), s.pelems(2).p->a.data(), sizeof v);
      return v;
    }();
    lbst_dump_to(a, s);
    tk::spit(a, lbst_cut_e2(tk::slurp(a), reals));
    ele14_db::reset();
    lbst_read_back(a);
    ASSERT_TRUE(ele14_db::head);
    const ele14& r = *ele14_db::head->pelems(1).p;
    const fvec<bool, 3> sides{{true, false, true}}, is{{false, false, false}};
    double m[9];
    ASSERT_EQ(free_edge14(r.a, r.b, sides, is, m), 1);
    const double rows[3][3] = {{held[0][0], held[0][1], held[0][2] / 2},
                               {held[0][1], held[1][0], held[1][1] / 2},
                               {held[0][2], held[1][1], held[1][2]}};
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[i + 3 * c], rows[i][c], 1e-15) << i << " " << c;
    // The curvature state (nx^2, ny^2, 2 nx ny) of unit normal curvature goes.
    const double g[3] = {nx2, ny2, 2 * nx * ny};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i] * g[0] + m[i + 3] * g[1] + m[i + 6] * g[2], 0.0, 1e-15) << i;
    const ele14& r2 = *ele14_db::head->pelems(2).p;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r2.a.data()[i], other_a[std::size_t(i)]) << i;
  }
}
