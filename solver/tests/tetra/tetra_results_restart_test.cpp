// Results and restart of TETRA sets on hand-set element state: the mesh
// records and the history header (read with the test reader of result
// files), the history and result records with the rules of the equivalent
// plastic strain (one material, damage, layers, the nodes of a nodal set),
// the additional values of a section with post-process groups, a request
// of an element the set does not hold, and the restart section written and
// read back, with the nodal arrays built again after it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "tetra/ele04_db.h"
#include "tetra/elem04.h"
#include "tetra_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// von Mises stress of (100, 40, 10, 5, 0, -3): p = 50, deviators 50, -10,
// -40; 1.5 (2500 + 100 + 1600 + 2 (25 + 9)) = 6402.
const double vm_sample = std::sqrt(6402.0);

// The cube of six tetrahedra (labels 10 .. 80) and four sections:
//   position 1, number 7: a Mises material (type 1, yielding)
//   position 2, number 8: a damage material (type 7)
//   position 3, number 9: two layers, the Mises material (variables 1 to
//     7) and the damage material (from 8), no post-process groups
//   position 4, number 11: the same layers with two post-process groups
class TetraResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  const tk::tetra_block cube{1, 1, 1};
  void SetUp() override {
    cube.make_nodes();
    mat_dba::mater& mises = tk::add_plastic1(1, 210000, 0.3);
    mat_dba::mater& damage = tk::add_material(2, 7, {{3, 2}}, {1000, 0.25});
    tk::tetra_section(7, &mises);
    tk::tetra_section(8, &damage);
    for (int secno : {9, 11}) {
      mat_dba::section& s = tk::tetra_section(secno, nullptr);
      s.iprop = ivec(8);
      const int ip[8] = {2, 10, 1, 0, 1, 2, 1, 8};
      for (int k = 1; k <= 8; ++k) s.iprop(k) = ip[k - 1];
      s.rprop = rvec(41);
      if (secno == 11) sec_util::attach_groups(s, {{"A", "A"}, {"B", "B"}});
    }
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  // The cube as a set of the sections given, labels 1 to 6.
  ele04_set& set(const std::string& name, const std::vector<int>& secs, bool nodvo = false) {
    ele04_set& s = tk::tetra_set(name, cube.elems, nodvo);
    for (int k = 1; k <= 6; ++k) s.elem(k).matno = secs[std::size_t(k - 1)];
    return s;
  }
  static void vars(ele04& e, std::initializer_list<std::pair<int, double>> v, int n = 10) {
    e.gausv.allocate(n);
    for (const auto& [k, x] : v) e.gausv(k) = x;
  }
  static void sample(ele04& e) {
    const double st[6] = {100, 40, 10, 5, 0, -3};
    for (int k = 1; k <= 6; ++k) e.stint(k) = st[k - 1];
  }
};

}  // namespace

TEST_F(TetraResults, MeshRecordsHistoriesAndResults) {
  ele04_set& s = set("SOLID A", {1, 2, 3, 1, 1, 1});
  s.angdf = fvec<double, 3>{{10, 20, 30}};
  s.elem(2).angle = fvec<double, 3>{{1, 2, 3}};
  s.nreqs = 2;
  s.ngrqs = ivec(2);
  s.ngrqs(1) = 3;
  s.ngrqs(2) = 1;
  for (int k = 1; k <= 6; ++k) sample(s.elem(k));
  vars(s.elem(1), {{7, 0.05}}, 7);
  vars(s.elem(2), {{2, 0.3}});
  vars(s.elem(3), {{7, 0.2}, {9, 0.4}});
  const std::string mesh = open(17, "m.f17");
  mase04(s);
  fio::close(17);
  ASSERT_GE(s.narch, 21);

  rs::cursor c(mesh);
  rs::rec& m1 = c.next();
  EXPECT_EQ(m1.i4(), 5);
  EXPECT_EQ(m1.i4(), 6);
  EXPECT_EQ(m1.s(30), "SOLID A" + std::string(23, ' '));
  c.end_of(m1);
  rs::rec& m2 = c.next();
  EXPECT_EQ((std::vector<int>{m2.i4(), m2.i4(), m2.i4(), m2.i4()}), (std::vector<int>{1, 4, 8, 0}));
  c.end_of(m2);
  const int secno[6] = {7, 8, 9, 7, 7, 7};
  for (int k = 1; k <= 6; ++k) {
    rs::rec& m5 = c.next();
    EXPECT_EQ(m5.i4(), k);
    EXPECT_EQ(m5.i4(), secno[k - 1]);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(m5.i4(), 10 * cube.elems[std::size_t(k - 1)][std::size_t(i - 1)]);
    c.end_of(m5);
  }
  rs::rec& m6 = c.next();
  EXPECT_EQ((std::vector<double>{m6.r8(), m6.r8(), m6.r8()}), (std::vector<double>{10, 20, 30}));
  for (int k = 1; k <= 6; ++k) {
    rs::rec& m7 = c.next();
    EXPECT_EQ(m7.r8(), k == 2 ? 1.0 : 0.0);
    m7.r8();
    m7.r8();
    c.end_of(m7);
  }
  EXPECT_TRUE(c.done());

  // history: per output a time record, then one record per request
  const std::string results = open(16, "m.f16");
  outd04(true, false, 0, s, 0.5);
  outd04(true, true, 0, s, 0.75);
  fio::close(16);
  const std::string hist = fio::name_of(s.narch);
  fio::close(s.narch);
  rs::cursor h(hist);
  rs::rec& h1 = h.next();
  EXPECT_EQ((std::vector<int>{h1.i4(), h1.i4(), h1.i4(), h1.i4()}), (std::vector<int>{2, 9, 3, 1}));
  rs::rec& h2 = h.next();
  EXPECT_EQ(h2.i4(), 4);
  EXPECT_EQ(h2.s(30), "SOLID A" + std::string(23, ' '));
  EXPECT_EQ(h2.s(45), "S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ");
  for (const double t : {0.5, 0.75}) {
    EXPECT_EQ(h.next().r8(), t);
    // element 3, layered: no base material, eps 0; element 1: row 7
    for (const double eps : {0.0, 0.05}) {
      rs::rec& p = h.next();
      for (double want : {100.0, 40.0, 10.0, 5.0, 0.0, -3.0}) EXPECT_EQ(p.r8(), want);
      EXPECT_EQ(p.r8(), eps);
      EXPECT_NEAR(p.r8(), vm_sample, 1e-12 * vm_sample);
      EXPECT_EQ(p.r8(), 0.0);
      h.end_of(p);
    }
  }
  EXPECT_TRUE(h.done());

  // results: eight values per element; eps of Mises row 7, damage row 2,
  // the layers the mean of the Mises layer's row 7 (0.2 / 2), none without
  // internal variables
  rs::cursor r(results);
  const double eps[6] = {0.05, 0.3, 0.1, 0, 0, 0};
  for (int k = 0; k < 6; ++k) {
    rs::rec& v = r.next();
    EXPECT_EQ(v.size(), 64u);
    for (int i = 0; i < 6; ++i) v.r8();
    EXPECT_NEAR(v.r8(), eps[k], 1e-15) << k;
    EXPECT_NEAR(v.r8(), vm_sample, 1e-12 * vm_sample);
  }
  EXPECT_TRUE(r.done());
}

TEST_F(TetraResults, ASectionWithTwoAdditionalValuesAnnouncesTenAndWritesTen) {
  // The layers with groups: the damage of the type-7 layer (row 8 + 1) as
  // the mean over the two layers and the largest; the Mises layer gives 0.
  ele04_set& s = set("B", {4, 1, 1, 1, 1, 1});
  vars(s.elem(1), {{7, 0.2}, {9, 0.4}});
  const std::string mesh = open(17, "m.f17");
  mase04(s);
  fio::close(17);
  rs::cursor c(mesh);
  c.next();
  rs::rec& m2 = c.next();
  EXPECT_EQ((std::vector<int>{m2.i4(), m2.i4(), m2.i4(), m2.i4()}), (std::vector<int>{1, 4, 10, 0}));
  rs::rec& m3 = c.next();
  EXPECT_EQ(m3.i4(), 2);
  rs::rec& m4 = c.next();
  EXPECT_EQ(m4.i4(), 0);
  EXPECT_EQ(m4.i4(), 1);
  EXPECT_EQ(m4.s(15), "A" + std::string(14, ' '));

  const std::string results = open(16, "m.f16");
  outd04(false, true, 0, s, 0.0);
  fio::close(16);
  rs::cursor r(results);
  rs::rec& v = r.next();
  ASSERT_EQ(v.size(), 80u);
  for (int i = 0; i < 6; ++i) v.r8();
  EXPECT_NEAR(v.r8(), 0.2, 1e-15);
  v.r8();
  EXPECT_NEAR(v.r8(), 0.2, 1e-15);
  EXPECT_EQ(v.r8(), 0.4);
  for (int k = 2; k <= 6; ++k) EXPECT_EQ(r.next().size(), 80u);  // the other sections' extra values are 0
}

TEST_F(TetraResults, ANodalSetTakesTheMeanOfItsNodes) {
  ele04_set& s = set("N", {1, 1, 1, 1, 1, 1}, true);
  int istop = 0;
  elem04(etask::NEW, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  // nodes of element 1 with internal variables: the first two, eps 0.4 and 0.2
  const ele04& e = s.elem(1);
  for (int a : {1, 2}) {
    const int n = e.lnods(a);
    ngset(n) = 1;
    ngauv(ngptr(n) + 6) = a == 1 ? 0.4 : 0.2;
  }
  const std::string results = open(16, "m.f16");
  outd04(false, true, 0, s, 0.0);
  fio::close(16);
  rs::cursor r(results);
  rs::rec& v = r.next();
  for (int i = 0; i < 6; ++i) v.r8();
  EXPECT_NEAR(v.r8(), 0.25 * (0.4 + 0.2), 1e-15);
}

TEST_F(TetraResults, ARequestOfAnElementTheSetDoesNotHoldStops) {
  ele04_set& s = set("SOLID A", {1, 1, 1, 1, 1, 1});
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 99;
  open(17, "m.f17");
  const tk::stop_info st = tk::catch_stop([&] { mase04(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE04: THE STRESS HISTORY OF ELEMENT 99 IS REQUESTED, BUT THE TETRA SET SOLID A HOLDS NO SUCH ELEMENT");
}

TEST_F(TetraResults, TheRestartSectionReadsBackWhatWasWritten) {
  // a nodal set with one plastic node and a standard set with requests,
  // one element with internal variables and one without
  ele04_set& a = set("NODAL", {1, 1, 1, 1, 1, 1}, true);
  ele04_set& b = set("STD", {1, 2, 3, 1, 1, 1});
  b.nodvo = false;
  b.lside = true;
  b.gauss = true;
  b.small = true;
  b.btscal = 0.5;
  b.plstr = 1;
  b.narch = 23;
  b.angdf = fvec<double, 3>{{1, 2, 3}};
  b.nreqs = 1;
  b.ngrqs = ivec(1);
  b.ngrqs(1) = 2;
  stab = 0.3;
  int istop = 0;
  elem04(etask::NEW, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  elem04(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  const int plastic = 3;
  ngset(plastic) = 1;
  for (int k = ngptr(plastic); k < ngptr(plastic + 1); ++k) ngauv(k) = 0.01 * k;
  const std::vector<double> card(ncard.begin(), ncard.end()), corr(varn.begin(), varn.end());
  for (ele04& e : b.elems) sample(e);
  vars(b.elem(2), {{7, 0.05}}, 7);
  b.elem(4).angle = fvec<double, 3>{{4, 5, 6}};
  (void)a;

  const std::string dump = open(50, "m.dmp");
  for (auto& s : sets) dump04(*s);
  fio::close(50);
  // the records and their sizes: R1 to R8 of each set, N1 after the first
  const std::vector<rs::rec> recs = rs::records(dump);
  std::vector<std::size_t> sizes;
  for (const rs::rec& r : recs) sizes.push_back(r.size());
  std::vector<std::size_t> want = {6, 36, 4, 60};
  for (int k = 0; k < 6; ++k) {
    want.push_back(28);
    want.push_back(176);
  }
  want.push_back(16 + 8 + 8 * std::size_t(ngptr(plastic + 1) - ngptr(plastic)));  // N1
  for (std::size_t s : {6, 36, 4, 60}) want.push_back(s);
  for (int k = 1; k <= 6; ++k) {
    want.push_back(28);
    want.push_back(176);
    if (k == 2) want.push_back(56);
  }
  want.push_back(4);
  EXPECT_EQ(sizes, want);

  // read back as the restart reader does
  const std::vector<std::unique_ptr<ele04_set>> before = [] {
    std::vector<std::unique_ptr<ele04_set>> v;
    for (auto& s : sets) v.push_back(std::make_unique<ele04_set>(*s));
    return v;
  }();
  sets.clear();
  built = false;
  ncc.deallocate();
  nodvo = false;
  stab = 0.25;
  ASSERT_EQ(fio::open(51, dump, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 2; ++k) {
    for (int j = 0; j < 3; ++j) rrec(51, "TEST");
    int nelms = 0;
    inpd04("RESTAR", 0, before[std::size_t(k)]->sname, nelms);
  }
  fio::close(51);
  EXPECT_TRUE(nodvo);
  EXPECT_EQ(stab, 0.3);
  ASSERT_EQ(sets.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const ele04_set& x = *sets[k];
    const ele04_set& y = *before[k];
    EXPECT_EQ(x.sname, y.sname);
    EXPECT_EQ(x.nelem, y.nelem);
    EXPECT_EQ(x.nreqs, y.nreqs);
    EXPECT_EQ(x.narch, y.narch);
    EXPECT_EQ(x.gauss, y.gauss);
    EXPECT_EQ(x.small, y.small);
    EXPECT_EQ(x.nodvo, y.nodvo);
    EXPECT_EQ(x.plstr, y.plstr);
    EXPECT_EQ(x.btscal, y.btscal);
    EXPECT_EQ(x.angdf, y.angdf);
    EXPECT_EQ(std::vector<int>(x.ngrqs.begin(), x.ngrqs.end()), std::vector<int>(y.ngrqs.begin(), y.ngrqs.end()));
    ASSERT_EQ(x.elems.size(), y.elems.size());
    for (std::size_t e = 0; e < x.elems.size(); ++e) {
      const ele04& p = x.elems[e];
      const ele04& q = y.elems[e];
      EXPECT_EQ(p.numel, q.numel);
      EXPECT_EQ(p.matno, q.matno);
      EXPECT_EQ(p.lnods, q.lnods);
      EXPECT_EQ(p.dvol, q.dvol);
      EXPECT_EQ(p.angle, q.angle);
      EXPECT_EQ(std::vector<double>(p.cd.v, p.cd.v + 12), std::vector<double>(q.cd.v, q.cd.v + 12));
      EXPECT_EQ(p.stint, q.stint);
      ASSERT_EQ(p.gausv.allocated(), q.gausv.allocated());
      if (p.gausv.allocated()) {
        EXPECT_EQ(std::vector<double>(p.gausv.begin(), p.gausv.end()),
                  std::vector<double>(q.gausv.begin(), q.gausv.end()));
      }
    }
  }
  // the first task after the restart builds the nodal arrays again, with
  // the node's internal variables
  EXPECT_TRUE(restored);
  elem04(etask::unknown, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(restored);
  EXPECT_EQ(std::vector<double>(ncard.begin(), ncard.end()), card);
  EXPECT_EQ(std::vector<double>(varn.begin(), varn.end()), corr);
  for (int i = 1; i <= ctrl_db::npoin; ++i) EXPECT_EQ(ngset(i), i == plastic ? 1 : 0);
  for (int k = ngptr(plastic); k < ngptr(plastic + 1); ++k) EXPECT_EQ(ngauv(k), 0.01 * k);
}
