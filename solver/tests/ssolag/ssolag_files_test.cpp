// The files of SSOLAG sets on hand-set element state: the mesh block and the
// history header read with the test reader of result files, the history
// and face records (request decoding, plastic strain by material, face
// extrapolation) and the listing, the restart section (lengths, a dump read
// back through the restart driver and dumped again byte for byte, damaged
// values), and the export records with their import as a new set and over
// the set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "remesh/meshmo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "testkit/cards.h"
#include "testkit/dumps.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string ssf_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The von Mises stress of (10g+1, ..., 10g+6): mean 10g+2, deviators -1,
// 0, 1 and the shears 10g+4, 10g+5, 10g+6.
double ssf_vm_of_point(int g) {
  const double a = 10 * g + 4, b = 10 * g + 5, c = 10 * g + 6;
  return std::sqrt(1.5 * (2.0 + 2.0 * (a * a + b * b + c * c)));
}

// Nodes of three boxes (labels 101..108, 201..208, 301..308). Section
// position 1 (number 5) on a yielding type-1 material with one post-process
// group of three values; position 2 (number 6) on an elastic one. The set
// SHELL: elements 1, 2, 3 on the boxes, sections 5, 5, 6; stint(i, g) =
// 10 g + i, gausv (8, ngaus) with row 7 = k + g / 100 for element k, alpha
// k / 4, angle 10 k.
class SsolagFiles : public ::testing::Test {
 protected:
  std::unique_ptr<tk::card_deck> deck;
  void SetUp() override { model(); }
  void TearDown() override {
    for (int u : {10, 16, 17, 46, 50, 51, 47}) fio::close(u);
    gvar_db::overw = gvar_db::inter = gvar_db::renum = gvar_db::seque = false;
    gvar_db::lab1 = 0;
    deck.reset();
  }
  void model() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
    tk::solag_boxes b;
    for (int k = 0; k < 3; ++k) b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& plastic = tk::add_elastic1(1, 210000, 0.3);
    plastic.matdef(3) = 2;
    plastic.matdef(5) = 1;  // no kinematic hardening
    mat_dba::mater& elastic = tk::add_elastic1(2, 70000, 0.3);
    mat_dba::section& s5 = tk::solag_section(5, 0, &plastic);
    s5.iprop(2) = 8;
    sec_util::attach_groups(s5, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
    tk::solag_section(6, 0, &elastic).iprop(2) = 8;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  static ele23_set& make_set(int ngaus, const std::vector<int>& requests = {}) {
    auto s = std::make_unique<ele23_set>();
    s->sname = "SHELL";
    s->ngaus = ngaus;
    s->locax = 2;
    s->angdf = 30.0;
    s->btscal = 0.9;
    s->beta = {{0.15, 0.25, 0.5}};
    s->gauss = true;
    s->small = true;
    // Face 1 from points 1 and 2, face 2 from points 2 and 3 (or 1 and 2).
    s->isg(1, 1) = 1;
    s->isg(2, 1) = 2;
    s->isg(1, 2) = ngaus == 2 ? 1 : 2;
    s->isg(2, 2) = ngaus == 2 ? 2 : 3;
    s->psg(1, 1) = 1.5;
    s->psg(2, 1) = -0.5;
    s->psg(1, 2) = -0.5;
    s->psg(2, 2) = 1.5;
    for (int k = 1; k <= 3; ++k) {
      std::unique_ptr<ele23> e;
      new_ele23e(e);
      e->numel = k;
      e->matno = k == 3 ? 2 : 1;
      for (int i = 1; i <= 8; ++i) e->lnods(i) = 8 * (k - 1) + i;
      e->angle = 10.0 * k;
      e->alpha = 0.25 * k;
      e->gauss = true;
      for (int g = 1; g <= ngaus; ++g)
        for (int i = 1; i <= 6; ++i) e->stint(i, g) = 10 * g + i;
      e->gausv.allocate(8, ngaus);
      for (int g = 1; g <= ngaus; ++g) e->gausv(7, g) = k + g / 100.0;
      double x = 0.1 * k;
      for (double* v : {e->dvol.data(), e->cdq.data(), e->cartd.data(), e->nfdas.data(), e->jacin.data()})
        for (int n = 0; n < 3; ++n) v[n] = x += 0.37;
      e->area(2, 2) = x + 1.0;
      add_ele23e(std::move(e), s->head, s->tail);
    }
    s->nelem = 3;
    s->nreqs = int(requests.size());
    if (!requests.empty()) {
      s->ngrqs = ivec(s->nreqs);
      for (int k = 1; k <= s->nreqs; ++k) s->ngrqs(k) = requests[std::size_t(k - 1)];
    }
    ele23_set& r = *s;
    add_ele23(std::move(s), head, tail);
    return r;
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  std::string dump(const std::string& name) {
    const std::string path = open(50, name);
    for (const ele23_set* s = head.get(); s; s = s->next.get()) dump23(*s);
    wrec(50, fio::record().text("ENDSET", 6));
    fio::close(50);
    return path;
  }
  static tk::stop_info restart(const std::string& path) {
    ele23_db::reset();
    EXPECT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    tk::stop_info st = tk::catch_stop([] { rest_el(); });
    fio::close(51);
    return st;
  }
};

TEST_F(SsolagFiles, MeshBlockAndHistoryHeader) {
  ele23_set& s = make_set(3, {7, 2});
  const std::string path = open(17, "m.f17");
  tk::stop_info st = tk::catch_stop([&] { mase23(s); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(s.narch, 21);
  // The first history record, list-directed on the screen.
  EXPECT_NE(st.screen.find("           2           9           7           2"), std::string::npos) << st.screen;
  fio::close(17);
  fio::close(s.narch);

  std::vector<rs::rec> r = rs::records(path);
  // M1, M2, M3, three groups, three elements, M6, three angles.
  ASSERT_EQ(r.size(), 13u);
  EXPECT_EQ(r[0].i4(), 23);
  EXPECT_EQ(r[0].i4(), 3);
  EXPECT_EQ(r[0].s(30), "SHELL" + std::string(25, ' '));
  // Three values of the group announced beside the eight of a record.
  for (int v : {2, 8, 11, 2}) EXPECT_EQ(r[1].i4(), v);
  EXPECT_EQ(r[2].size(), 4u);
  EXPECT_EQ(r[2].i4(), 3);
  EXPECT_EQ(r[3].i4(), 0);  // the first group: a scalar of one value
  EXPECT_EQ(r[3].i4(), 1);
  EXPECT_EQ(r[3].s(15), "A" + std::string(14, ' '));
  EXPECT_EQ(r[3].s(15), "a" + std::string(14, ' '));
  const int secno[3] = {5, 5, 6};
  for (int k = 0; k < 3; ++k) {
    rs::rec& e = r[std::size_t(6 + k)];
    ASSERT_EQ(e.size(), 40u);
    EXPECT_EQ(e.i4(), k + 1);
    EXPECT_EQ(e.i4(), secno[k]);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(e.i4(), 100 * (k + 1) + i);
  }
  for (double v : {30.0, 0.0, 0.0}) EXPECT_EQ(r[9].r8(), v);
  for (int k = 0; k < 3; ++k)
    for (double v : {10.0 * (k + 1), 0.0, 0.0}) EXPECT_EQ(r[std::size_t(10 + k)].r8(), v);

  const rs::solag_history h = rs::read_solag_history(deck->dir().file("m.p21"));
  EXPECT_EQ(h.nreqs, 2);
  EXPECT_EQ(h.nvals, 9);
  EXPECT_EQ(h.requests, (std::vector<int>{7, 2}));
  EXPECT_EQ(h.code, 23);
  EXPECT_EQ(h.owner, "SHELL" + std::string(25, ' '));
  EXPECT_EQ(h.names, (std::vector<std::string>{"S_xx ", "S_yy ", "S_zz ", "S_xy ", "S_xz ", "S_yz ", "Eps  ",
                                               "Eqs  ", "S_y  "}));
  EXPECT_TRUE(h.times.empty());
}

TEST_F(SsolagFiles, AHistoryRequestOfNoElementStopsAtTheHeader) {
  ele23_set& s = make_set(3, {7, 10});  // 10: element 4, which the set does not hold
  open(17, "m.f17");
  const tk::stop_info st = tk::catch_stop([&] { mase23(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "MASE23: history request 2 names no element of set SHELL");
}

TEST_F(SsolagFiles, HistoryFaceRecordsAndListing) {
  // 7 is point 1 of element 3 (elastic: no plastic strain although it has
  // internal variables), 2 point 2 of element 1, 6 point 3 of element 2.
  ele23_set& s = make_set(3, {7, 2, 6});
  open(17, "m.f17");
  mase23(s);
  fio::close(17);
  const std::string f16 = open(16, "m.f16");
  outd23(s, true, true, 1, 0.125);
  fio::close(16);
  fio::close(s.narch);

  const rs::solag_history h = rs::read_solag_history(deck->dir().file("m.p21"));
  ASSERT_EQ(h.times, (std::vector<double>{0.125}));
  ASSERT_EQ(h.points[0].size(), 3u);
  const int point[3] = {1, 2, 3};
  const double eps[3] = {0.0, 1.02, 2.03};
  for (int k = 0; k < 3; ++k) {
    const std::vector<double>& v = h.points[0][std::size_t(k)];
    ASSERT_EQ(v.size(), 9u);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(v[std::size_t(i - 1)], 10 * point[k] + i);
    EXPECT_EQ(v[6], eps[k]);
    EXPECT_DOUBLE_EQ(v[7], ssf_vm_of_point(point[k]));
    EXPECT_EQ(v[8], 0.0);
  }

  // Faces: 1.5 V1 - 0.5 V2 and -0.5 V2 + 1.5 V3: stresses 5 + i and 35 + i.
  const std::vector<rs::rec> r = rs::records(f16);
  ASSERT_EQ(r.size(), 6u);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 2; ++j) {
      rs::rec f = r[std::size_t(2 * k + j)];
      ASSERT_EQ(f.size(), 64u);
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.r8(), (j == 0 ? 5 : 35) + i);
      // Face 1 from points 1 and 2 with weights 1.5, -0.5; face 2 from
      // points 2 and 3 with -0.5, 1.5.
      const int p1 = 1 + j, p2 = 2 + j;
      const double w1 = j == 0 ? 1.5 : -0.5, w2 = j == 0 ? -0.5 : 1.5;
      const double e1 = k == 2 ? 0.0 : k + 1 + 0.01 * p1, e2 = k == 2 ? 0.0 : k + 1 + 0.01 * p2;
      EXPECT_NEAR(f.r8(), w1 * e1 + w2 * e2, 1e-14);
      EXPECT_NEAR(f.r8(), w1 * ssf_vm_of_point(p1) + w2 * ssf_vm_of_point(p2), 1e-11);
    }

  const std::vector<std::string> l = deck->listing();
  std::size_t at = 0;
  while (at < l.size() && l[at] != "     STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES") ++at;
  ASSERT_LT(at + 12, l.size());
  EXPECT_EQ(l[at + 1], "");
  EXPECT_EQ(l[at + 2], "      G   S-XX         S-YY         S-ZZ         S-XY         S-XZ         S-YZ         EPST"
                       "         VMST");
  EXPECT_EQ(l[at + 3], "elem =     1 alpha=   0.2500E+00");
  EXPECT_EQ(l[at + 4].substr(0, 7 + 6 * 13), "      1   0.1100E+02   0.1200E+02   0.1300E+02   0.1400E+02   0.1500E+02"
                                             "   0.1600E+02");
  EXPECT_EQ(l[at + 4].substr(7 + 6 * 13, 13), "   0.1010E+01");
  // After the three points the two faces, in the same form.
  EXPECT_EQ(l[at + 7].substr(0, 20), "      1   0.6000E+01");
  EXPECT_EQ(l[at + 8].substr(0, 20), "      2   0.3600E+02");
  EXPECT_EQ(l[at + 9], "elem =     2 alpha=   0.5000E+00");
}

TEST_F(SsolagFiles, AUniformFieldGivesFacesEqualToThePoints) {
  // The rule of two points: psg (K, 1 - K; 1 - K, K), K = (1 + sqrt 3) / 2.
  ele23_set& s = make_set(2);
  int istop = 0;
  for (ele23* e = s.head.get(); e; e = e->next.get()) e->gauss = false;
  gaus23(s.head.get(), npo_db::coord, istop, s.angdf, s.locax, s.isg, s.psg, 2);
  ASSERT_EQ(istop, 0);
  EXPECT_NEAR(s.psg(1, 1), 1.366025403784438, 1e-15);
  const double uniform[6] = {120.0, -35.5, 7.25, 14.0, -3.0, 0.5};
  for (ele23* e = s.head.get(); e; e = e->next.get()) {
    for (int g = 1; g <= 2; ++g) {
      for (int i = 1; i <= 6; ++i) e->stint(i, g) = uniform[i - 1];
      e->gausv(7, g) = 0.04;
    }
  }
  const std::string f16 = open(16, "m.f16");
  outd23(s, false, true, 0, 0.0);
  fio::close(16);
  const std::vector<rs::rec> r = rs::records(f16);
  ASSERT_EQ(r.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    rs::rec f = r[k];
    for (double v : uniform) EXPECT_NEAR(f.r8(), v, 1e-12 * 120);
    EXPECT_NEAR(f.r8(), k < 4 ? 0.04 : 0.0, 1e-15);
  }
}

TEST_F(SsolagFiles, ADumpReadBackDumpsTheSameBytes) {
  ele23_set& s = make_set(3, {7, 2});
  s.narch = 21;
  s.initialminthickness = 0.75;
  s.iscomputedinitialminthickness = true;
  s.head->next->gausv.deallocate();  // element 2 without internal variables
  s.tail->gauss = false;
  const std::string first = dump("a.rst");
  // S1 to S5, per element E1 to E3 (and E4 with variables), R, the word.
  const std::vector<std::string> r = tk::dump_records(first);
  const std::vector<std::size_t> sizes = {6,    36,   4,   120, 12, 52, 1256, 144, 192, 52, 1256, 144,
                                          52, 1256, 144, 192, 8,   6};
  ASSERT_EQ(r.size(), sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(r[k].size(), sizes[k]) << "record " << k + 1;
  int e2[13];
  std::memcpy(e2, r[9].data(), sizeof e2);
  EXPECT_EQ(std::vector<int>(e2, e2 + 13), (std::vector<int>{2, 1, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, -1}));

  ASSERT_FALSE(restart(first).stopped);
  ASSERT_TRUE(head);
  const ele23_set& b = *head;
  EXPECT_EQ(b.sname, "SHELL");
  EXPECT_EQ(b.nelem, 3);
  EXPECT_EQ(b.ngrqs(1), 7);
  EXPECT_FALSE(b.head->next->gausv.allocated());
  EXPECT_EQ(b.head->gausv.size(1), 8);
  EXPECT_FALSE(b.tail->gauss);
  EXPECT_EQ(b.head->fac(1), 1.0);  // not in the file: its creation value
  EXPECT_EQ(ssf_bytes(dump("b.rst")), ssf_bytes(first));
}

TEST_F(SsolagFiles, ADamagedSectionStopsNamingIt) {
  make_set(3, {7});
  const std::string good = ssf_bytes(dump("a.rst"));
  std::vector<std::size_t> at;  // payload offsets
  for (std::size_t p = 0; p < good.size();) {
    int len = 0;
    std::memcpy(&len, good.data() + p, 4);
    at.push_back(p + 4);
    p += std::size_t(len) + 8;
  }
  struct damage {
    std::size_t record, offset;
    int value;
    std::string message;
  } cases[] = {
      {3, 12, 9, "INPD23: THE RESTART FILE IS DAMAGED: GAUSS POINTS 9 IN RECORD S4 OF THE SET SHELL IS NOT IN 2 TO 7"},
      {3, 104, 4,
       "INPD23: THE RESTART FILE IS DAMAGED: EXTRAPOLATION POINT 4 IN RECORD S4 OF THE SET SHELL IS NOT IN 1 TO 3"},
      {5, 4, 3,
       "REST23: THE RESTART FILE IS DAMAGED: SECTION POSITION 3 IN RECORD E1 OF ELEMENT 1 OF THE SSOLAG SET SHELL "
       "IS NOT IN 1 TO 2"},
      {5, 8, 25,
       "REST23: THE RESTART FILE IS DAMAGED: NODE 25 IN RECORD E1 OF ELEMENT 1 OF THE SSOLAG SET SHELL IS NOT IN 1 "
       "TO 24"},
      {5, 40, 9,
       "REST23: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN RECORD E4 OF ELEMENT 1 OF THE SSOLAG SET "
       "SHELL"},
      {5, 44, 2,
       "REST23: THE RESTART FILE IS DAMAGED: POINTS OF INTERNAL VARIABLES 2 IN RECORD E1 OF ELEMENT 1 OF THE SSOLAG "
       "SET SHELL IS NOT IN 3 TO 3"},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.message);
    model();  // a stop closes the run's files
    std::string bad = good;
    std::memcpy(bad.data() + at[d.record] + d.offset, &d.value, 4);
    const std::string path = deck->dir().file("bad.rst");
    std::ofstream(path, std::ios::binary) << bad;
    const tk::stop_info st = restart(path);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, d.message);
  }
}

TEST_F(SsolagFiles, ExportRecordsAndCards) {
  ele23_set& s = make_set(3);
  s.head->next->gausv.deallocate();
  const std::string bin = open(46, "x.bin");
  expo23(s, false, 1);
  fio::close(46);
  std::vector<rs::rec> r = rs::records(bin);
  // Header, then per element its record, alpha, nv (and the values): the
  // element without variables writes nv = 0 and no array record.
  ASSERT_EQ(r.size(), 2u + 4u + 3u + 4u);
  EXPECT_EQ(r[0].i4(), 23);
  EXPECT_EQ(r[0].s(30), "SHELL" + std::string(25, ' '));
  ASSERT_EQ(r[1].size(), 48u);
  EXPECT_EQ(r[1].i4(), 3);
  EXPECT_EQ(r[1].i4(), 3);
  EXPECT_EQ(r[1].r8(), 30.0);
  EXPECT_TRUE(r[1].l4());
  EXPECT_EQ(r[1].i4(), 2);
  for (double b : {0.15, 0.25, 0.5}) EXPECT_EQ(r[1].r8(), b);
  ASSERT_EQ(r[2].size(), 48u);
  EXPECT_EQ(r[2].i4(), 1);
  EXPECT_EQ(r[2].i4(), 5);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(r[2].i4(), 100 + i);
  EXPECT_EQ(r[2].r8(), 10.0);
  EXPECT_EQ(r[3].r8(), 0.25);
  EXPECT_EQ(r[4].i4(), 8);
  ASSERT_EQ(r[5].size(), 8u * 24u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r[5].r8(), 0.0);
  EXPECT_EQ(r[5].r8(), 1.01);  // gausv(7, 1)
  EXPECT_EQ(r[8].i4(), 0);
  EXPECT_EQ(r[9].i4(), 3);

  fio::open(10, deck->dir().file("x.txt"), {.st = fio::status::replace});
  expo23(s, true, 0);
  expo23(s, true, 1);
  fio::close(10);
  const std::vector<std::string> lines = tk::lines_of(deck->dir().file("x.txt"));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "  ELS_NAME:SHELL  ELM_TYPE: SSOLAG  NELEM:      3");
  EXPECT_EQ(lines[1], "          NREQS = 0 , NGAUS = 3 ANGLE:   0.3000E+02 \\");
  EXPECT_EQ(lines[2], "          SMALL  BETA =  0.150000  0.250000  0.500000");
  EXPECT_EQ(lines[3], "      1  5       101    102    103    104    105    106    107    108  0.1000E+02");
  EXPECT_EQ(lines[6], "INTERNAL_VARIABLES");
  // Eight variables a point: seven on the point's line, one on the next.
  EXPECT_EQ(lines[7], "         1");
  EXPECT_EQ(lines[8], "    1  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.1010E+01");
  EXPECT_EQ(lines[9], "       0.0000E+00");
  EXPECT_EQ(lines[14], "         3");  // element 2 has none
  EXPECT_EQ(lines.back(), "END_INTERNAL");
}

TEST_F(SsolagFiles, ImportAsANewSetAndOverTheSet) {
  // The set's binary export (element 2 without internal variables), read
  // after the driver's type record as the import's file.
  std::string bin;
  auto exported = [&](ele23_set& s) {
    bin = open(46, "x.bin");
    expo23(s, false, 1);
    fio::close(46);
  };
  auto reopen = [&] {
    fio::close(47);
    ASSERT_EQ(fio::open(47, bin, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
    fio::skip_record(47);
    gvar_db::fimpo = 47;
  };
  // Sections 5 and 6 of the file swapped by the table.
  auto swapped = [] {
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = 5;
    mat_dba::snn(2, 1) = 6;
    mat_dba::snn(1, 2) = 6;
    mat_dba::snn(2, 2) = 5;
  };
  ele23_set& s = make_set(3);
  s.head->next->gausv.deallocate();
  exported(s);

  // ADD 100: box k becomes box k + 1, so the last box's labels (401 ..)
  // are no nodes of the model.
  swapped();
  gvar_db::inter = gvar_db::renum = true;
  gvar_db::lab1 = 100;
  reopen();
  int nelms = 0;
  tk::stop_info st = tk::catch_stop([&] { inpd23("IMPORT", 0, "NEW", nelms); });
  EXPECT_EQ(st.message, "IMPO23: NODE LABEL 401 OF IMPORTED ELEMENT 3 IS NOT A NODE OF THE MODEL");

  // Without renumbering the labels stay.
  model();
  ele23_set& t = make_set(3);
  t.head->next->gausv.deallocate();
  exported(t);
  swapped();
  gvar_db::inter = true;
  gvar_db::renum = false;
  reopen();
  nelms = 0;
  st = tk::catch_stop([&] { inpd23("IMPORT", 0, "NEW", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  ele23_set* n = t.next.get();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->sname, "NEW");
  EXPECT_EQ(n->nelem, 3);
  EXPECT_EQ(n->ngaus, 3);
  EXPECT_EQ(n->nreqs, 0);
  EXPECT_EQ(n->btscal, 1.0);
  EXPECT_FALSE(n->gauss);
  EXPECT_EQ(n->locax, 2);
  EXPECT_EQ(n->beta(2), 0.25);
  EXPECT_EQ(n->head->matno, 2);  // number 5 became 6, at position 2
  EXPECT_EQ(n->tail->matno, 1);
  EXPECT_EQ(n->head->lnods(8), 8);
  EXPECT_EQ(n->tail->lnods(1), 17);
  EXPECT_EQ(n->head->angle, 10.0);
  EXPECT_EQ(n->head->alpha, 0.25);
  EXPECT_FALSE(n->head->gauss);
  EXPECT_EQ(n->head->stint(1, 1), 0.0);
  ASSERT_TRUE(n->head->gausv.allocated());
  EXPECT_EQ(n->head->gausv(7, 3), 1.03);
  EXPECT_FALSE(n->head->next->gausv.allocated());

  // Over the set: a changed label is noted and kept, the variables come in.
  for (ele23* e = t.head.get(); e; e = e->next.get()) e->gausv.deallocate();
  t.head->numel = 9;
  gvar_db::overw = true;
  reopen();
  st = tk::catch_stop([&] { inpd23("IMPORT", 0, "SHELL", nelms); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(t.head->numel, 9);
  EXPECT_NE(deck->run_log().find(" import set element label changed from      9 to      1"), std::string::npos)
      << deck->run_log();
  ASSERT_TRUE(t.head->gausv.allocated());
  EXPECT_EQ(t.head->gausv(7, 2), 1.02);
  EXPECT_FALSE(t.head->next->gausv.allocated());
  EXPECT_EQ(t.tail->gausv(7, 1), 3.01);

  // A file of another element count than the set's.
  t.nelem = 2;
  reopen();
  st = tk::catch_stop([&] { inpd23("IMPORT", 0, "SHELL", nelms); });
  EXPECT_EQ(st.message, "INPD23: THE EXPORT FILE HOLDS 3 ELEMENTS OF 3 POINTS, THE SET SHELL TO OVERWRITE 2 OF 3");

  // More variables a point than the element's section keeps.
  model();
  exported(make_set(3));
  mat_dba::psecs(1).p->iprop(2) = 7;
  gvar_db::inter = gvar_db::overw = true;
  reopen();
  st = tk::catch_stop([&] { inpd23("IMPORT", 0, "SHELL", nelms); });
  EXPECT_EQ(st.message, "error in NVARE: number of internal variables");
}

}  // namespace
