// Results and restart of PRISM sets on hand-set element state: the mesh
// records and the history header (read with the test reader of result
// files), the history and result records, a request of an element the set
// does not hold, and the restart section written, read back and written
// again byte for byte, with a damaged section stopping the restart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "prism_fixture.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// von Mises stress of (100, 40, 10, 5, 0, -3): p = 50, deviators 50, -10,
// -40; 1.5 (2500 + 100 + 1600 + 2 (25 + 9)) = 6402.
const double vm_sample = std::sqrt(6402.0);

// One cell of two prisms on section 2 (the Mises material, number 2).
struct PrismResults : tk::prism_forces_fixture {
  const tk::prism_block cell{1, 1, 1};
  ele16_set* s = nullptr;
  PrismResults() {
    s = &block(cell, 2);
    // without post-process groups: eight values a point
    mat_dba::psecs(2).p->secdef(4) = 0;
    mat_dba::psecs(2).p->secdef(5) = 0;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
    const double st[6] = {100, 40, 10, 5, 0, -3};
    for (ele16* e = s->head.get(); e; e = e->next.get())
      for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= 6; ++k) e->stint(k, g) = st[k - 1] * g;
    s->head->gausv.allocate(7, 2);
    s->head->gausv(7, 1) = 0.05;
    s->head->gausv(7, 2) = 0.07;
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  static std::string bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

}  // namespace

TEST_F(PrismResults, MeshRecordsHistoriesAndResults) {
  s->angdf = fvec<double, 3>{{10, 20, 30}};
  s->locax = 2;
  s->tail->angle = fvec<double, 3>{{1, 2, 3}};
  s->nreqs = 2;
  s->ngrqs = ivec(2);
  s->ngrqs(1) = 3;  // element 2, point 1
  s->ngrqs(2) = 2;  // element 1, point 2
  const std::string mesh = open(17, "m.f17");
  mase16(*s);
  fio::close(17);
  ASSERT_GE(s->narch, 21);

  rs::cursor c(mesh);
  rs::rec& m1 = c.next();
  EXPECT_EQ(m1.i4(), 16);
  EXPECT_EQ(m1.i4(), 2);
  EXPECT_EQ(m1.s(30), "BLOCK" + std::string(25, ' '));
  c.end_of(m1);
  rs::rec& m2 = c.next();
  EXPECT_EQ((std::vector<int>{m2.i4(), m2.i4(), m2.i4(), m2.i4()}), (std::vector<int>{2, 6, 8, 2}));
  c.end_of(m2);
  for (int k = 1; k <= 2; ++k) {
    rs::rec& m5 = c.next();
    EXPECT_EQ(m5.i4(), k);
    EXPECT_EQ(m5.i4(), 2);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(m5.i4(), 10 * cell.elems[std::size_t(k - 1)][std::size_t(i - 1)]);
    c.end_of(m5);
  }
  rs::rec& m6 = c.next();
  EXPECT_EQ((std::vector<double>{m6.r8(), m6.r8(), m6.r8()}), (std::vector<double>{10, 20, 30}));
  for (int k = 1; k <= 2; ++k) {
    rs::rec& m7 = c.next();
    EXPECT_EQ(m7.r8(), k == 2 ? 1.0 : 0.0);
    m7.r8();
    m7.r8();
    c.end_of(m7);
  }
  EXPECT_TRUE(c.done());

  const std::string results = open(16, "m.f16");
  outd16(true, false, 0, *s, 0.5);
  outd16(true, true, 0, *s, 0.75);
  fio::close(16);
  const std::string hist = fio::name_of(s->narch);
  fio::close(s->narch);
  rs::cursor h(hist);
  rs::rec& h1 = h.next();
  EXPECT_EQ((std::vector<int>{h1.i4(), h1.i4(), h1.i4(), h1.i4()}), (std::vector<int>{2, 9, 3, 2}));
  rs::rec& h2 = h.next();
  EXPECT_EQ(h2.i4(), 16);
  EXPECT_EQ(h2.s(30), "BLOCK" + std::string(25, ' '));
  EXPECT_EQ(h2.s(45), "S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ");
  for (const double t : {0.5, 0.75}) {
    EXPECT_EQ(h.next().r8(), t);
    // element 2 point 1: no internal variables; element 1 point 2: row 7
    for (const auto& [g, eps] : {std::pair{1, 0.0}, std::pair{2, 0.07}}) {
      rs::rec& p = h.next();
      for (double want : {100.0, 40.0, 10.0, 5.0, 0.0, -3.0}) EXPECT_EQ(p.r8(), want * g);
      EXPECT_EQ(p.r8(), eps);
      EXPECT_NEAR(p.r8(), g * vm_sample, 1e-12 * vm_sample);
      EXPECT_EQ(p.r8(), 0.0);
      h.end_of(p);
    }
  }
  EXPECT_TRUE(h.done());

  // results: eight values per point, element by element
  rs::cursor r(results);
  const double eps[4] = {0.05, 0.07, 0, 0};
  for (int k = 0; k < 4; ++k) {
    rs::rec& v = r.next();
    EXPECT_EQ(v.size(), 64u);
    const int g = k % 2 + 1;
    EXPECT_EQ(v.r8(), 100.0 * g);
    for (int i = 0; i < 5; ++i) v.r8();
    EXPECT_EQ(v.r8(), eps[k]) << k;
    EXPECT_NEAR(v.r8(), g * vm_sample, 1e-12 * vm_sample);
  }
  EXPECT_TRUE(r.done());

  // A request of an element the set does not hold stops with the header.
  s->ngrqs(1) = 99;
  open(17, "n.f17");
  const tk::stop_info st = tk::catch_stop([&] { mase16(*s); });
  EXPECT_EQ(st.message, "MASE16: THE STRESS HISTORY OF ELEMENT 50 IS REQUESTED, BUT THE PRISM SET BLOCK HOLDS NO SUCH "
                        "ELEMENT");
}

TEST_F(PrismResults, TheRestartSectionReadsBackWhatWasWritten) {
  s->gauss = true;
  s->small = true;
  s->btscal = 0.5;
  s->plstr = 1;
  s->narch = 23;
  s->locax = 3;
  s->angdf = fvec<double, 3>{{1, 2, 3}};
  s->nreqs = 1;
  s->ngrqs = ivec(1);
  s->ngrqs(1) = 2;
  s->tail->angle = fvec<double, 3>{{4, 5, 6}};
  const std::string dump = open(50, "m.dmp");
  dump16(*s);
  fio::close(50);
  // D1 to D4, per element D5, D6 and D7 when it has internal variables,
  // D8 for the request
  std::vector<std::size_t> sizes;
  for (const rs::rec& r : rs::records(dump)) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 36, 4, 64, 40, 424, 112, 40, 424, 4}));

  // Read back as the restart reader does (D1 to D3 by the driver), then
  // written again: the same bytes.
  int nelms = 0;
  auto restore = [&](const std::string& file) {
    ele16_db::reset();
    EXPECT_EQ(fio::open(51, file, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
    for (int j = 0; j < 3; ++j) rrec(51, "TEST");
    const tk::stop_info st = tk::catch_stop([&] { inpd16("RESTAR", 0, "BLOCK", nelms); });
    fio::close(51);
    return st;
  };
  ASSERT_FALSE(restore(dump).stopped);
  ASSERT_NE(ele16_db::head, nullptr);
  ele16_set& x = *ele16_db::head;
  EXPECT_EQ(x.sname, "BLOCK");
  EXPECT_EQ(x.locax, 3);
  EXPECT_TRUE(x.head->gausv.allocated());
  EXPECT_FALSE(x.tail->gausv.allocated());  // none written, none after
  const std::string again = open(50, "n.dmp");
  dump16(x);
  fio::close(50);
  EXPECT_EQ(bytes(again), bytes(dump));

  // A history unit that is none of the history files (21 to 40) would take
  // the records of another file.
  x.narch = 17;
  const std::string bad = open(50, "b.dmp");
  dump16(x);
  fio::close(50);
  const tk::stop_info su = restore(bad);
  EXPECT_TRUE(su.stopped);
  EXPECT_NE(su.screen.find("HISTORY UNIT 17 IN RECORD D4 OF THE PRISM SET BLOCK IS NOT 0 OR IN 21 TO 40"),
            std::string::npos)
      << su.screen;
  EXPECT_EQ(ele16_db::head, nullptr);

  // A section cut short meets the end of the file and stops the restart.
  const std::string cut = deck->dir().file("cut.dmp");
  std::filesystem::copy_file(dump, cut);
  std::filesystem::resize_file(cut, std::filesystem::file_size(dump) - 450);
  EXPECT_TRUE(restore(cut).stopped);
  EXPECT_EQ(ele16_db::head, nullptr);
}

TEST_F(PrismResults, ALaminateWritesTheMeanAndTheLargestDamageOfItsLayers) {
  // Section 13: two half layers of the damage material, with its damage
  // groups (two values a point more). The damage (a layer's second
  // variable) 0.1 in the first layer and 0.3 in the second: the mean 0.2
  // (also the equivalent plastic strain) and the largest 0.3.
  mat_dba::section& sec = *mat_dba::psecs(13).p;
  sec.postp.reset();
  sec.secdef(4) = 0;
  sec.secdef(5) = 0;
  sec_util::attach_groups(sec, {{"A", "A"}, {"B", "B"}});
  for (ele16* e = s->head.get(); e; e = e->next.get()) e->matno = 13;
  const int n = sec.iprop(1);
  ASSERT_EQ(n, 2);
  s->head->gausv.allocate(sec.iprop(2), 2);
  s->head->gausv(sec.iprop(4 + n + 1) + 1, 1) = 0.1;
  s->head->gausv(sec.iprop(4 + n + 2) + 1, 1) = 0.3;
  const std::string mesh = open(17, "m.f17");
  mase16(*s);
  fio::close(17);
  rs::cursor c(mesh);
  c.next();
  rs::rec& m2 = c.next();
  EXPECT_EQ((std::vector<int>{m2.i4(), m2.i4(), m2.i4(), m2.i4()}), (std::vector<int>{2, 6, 10, 0}));
  EXPECT_EQ(c.next().i4(), 2);

  const std::string results = open(16, "m.f16");
  outd16(false, true, 0, *s, 0.0);
  fio::close(16);
  rs::cursor r(results);
  rs::rec& v = r.next();
  ASSERT_EQ(v.size(), 80u);
  for (int i = 0; i < 6; ++i) v.r8();
  EXPECT_NEAR(v.r8(), 0.2, 1e-15);
  v.r8();
  EXPECT_NEAR(v.r8(), 0.2, 1e-15);
  EXPECT_EQ(v.r8(), 0.3);
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(r.next().size(), 80u);  // no damage: the values are 0
}
