// Lumped masses, critical time step, post-processing records and restart
// section of RBST sets, on the 2 x 1 cells of unit cells (nodes 1 (0,0),
// 2 (1,0), 3 (2,0), 4 (0,1), 5 (1,1), 6 (2,1); elements 1 (1 2 5), 2 (1 5 4),
// 3 (2 3 6), 4 (2 6 5)); E 1000, nu 0.3, density 2, thickness 0.1; bars of
// EA 50, density 7, E 1000 (7 / 1000 x 50 = 0.35 a length).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "input/fio.h"
#include "input/name_db.h"
#include "rbst/ele15_db.h"
#include "rbst/elem15.h"
#include "rbst_fixture.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

const std::vector<std::array<int, 3>> cells = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}};

class RbstResults : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    tk::rbst_grid_nodes(2, 1, 1.0, 1.0);
    mat = &tk::add_elastic1(1, 1000.0, 0.3, 2.0);
    tk::rbst_shell2(*mat, 3, 0.1);
    tk::rbst_beam(*mat, 50.0, 2.0, 3.0, 7.0, 1000.0);
    tk::rbst_shell2(*mat, 3, 5.0);
    ctrl_db::mscal = 1.0;
    name_db::input_path = deck->dir().path().string();
    name_db::output = "m";
  }
  ele15_set& sheet(const std::vector<tk::rbst_bar>& bars, int secpos = 1, int shear = 0) {
    ele15_set& s = tk::rbst_set(cells, secpos, bars, shear);
    int istop = 0;
    gaus15(s, npo_db::coord, npo_db::iffix, istop);
    s.stint = rmat(10, s.nelem);
    return s;
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck->dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  std::unique_ptr<tk::card_deck> deck;
  mat_dba::mater* mat = nullptr;
};

std::string bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string text(rs::rec& r, int n) {
  std::string t = r.s(n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

}  // namespace

TEST_F(RbstResults, LumpedMassesAndTheirListing) {
  ele15_set& s = sheet({{8, {1, 2}, 2}});
  npo_db::emass = rmat(3, 6);
  double sumat = 1.0;
  luma15(s, npo_db::emass, sumat);
  // Elements: 2 x 0.1 x 1/2 = 0.1 each, a third to each node; the bar
  // 0.35 x 1, half to nodes 1 and 2.
  const double third = 0.1 / 3;
  const double want[6] = {2 * third + 0.175, 3 * third + 0.175, third, third, 3 * third, 2 * third};
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(npo_db::emass(d, n), want[n - 1], 1e-15) << n;
  EXPECT_NEAR(sumat, 1.75, 1e-14);
  const auto l = deck->listing();
  const int at = tk::line_at(l, "  total mass for shell element :  0.4000000E+00");
  ASSERT_GE(at, 2);
  EXPECT_EQ(l[std::size_t(at) - 1], "");
  EXPECT_EQ(l[std::size_t(at) + 3], "  total mass for stiffners ... :  0.3500000E+00");

  // Without bars the second line still comes, with 0.
  ele15_db::reset();
  ele15_set& bare = sheet({});
  luma15(bare, npo_db::emass, sumat);
  EXPECT_TRUE(tk::has_line(deck->listing(), "  total mass for stiffners ... :  0.0000000E+00"));
}

TEST_F(RbstResults, CriticalStepAndTheThicknessRule) {
  // Both triangles are right isosceles ones of unit legs: with vertices
  // (0, 0), (1, 0), (1, 1) their shape-function gradients (-1, 0), (1, -1),
  // (0, 1) give G = [[2, -1], [-1, 2]], trace 4 and largest eigenvalue 3, so
  // with a third of the mass on each vertex omega^2 = 3 (4 lambda + 6 mu) /
  // rho (plane stress, E 1000, nu 0.3, rho 2): dt = 2 / omega = 0.0271174.
  ele15_set& thin = sheet({});
  double dt = 1.0;
  delt15(thin, dt, npo_db::coora);
  const double lambda = 1000.0 * 0.3 / 0.91, mu = 1000.0 / 2.6;
  EXPECT_NEAR(dt, 2.0 / std::sqrt(3.0 * (4.0 * lambda + 6.0 * mu) / 2.0), 1e-14);
  EXPECT_NEAR(dt, 0.0271174, 1e-7);
  // A larger step is not raised.
  double small = 1.0e-3;
  delt15(thin, small, npo_db::coora);
  EXPECT_EQ(small, 1.0e-3);
  // Thickness 5 over min(B, h) = 1/sqrt 2, the ratio 5 sqrt 2, divides the
  // step by that ratio over sqrt 2, 5.
  ele15_db::reset();
  ele15_set& thick = sheet({}, 3);
  double dt5 = 1.0;
  delt15(thick, dt5, npo_db::coora);
  EXPECT_NEAR(dt5, dt / 5.0, 1e-14);
}

TEST_F(RbstResults, MeshBlockHistoryAndResultRecords) {
  const std::string mesh = open(17, "m.f17");
  ele15_set& s = sheet({{8, {1, 2}, 2}, {9, {2, 5}, 2}});
  s.angdf = 10.0;
  s.elems[1].angle = 5.0;
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 3;
  elem15(etask::WRTPOS, ivec(28), "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(17);
  EXPECT_EQ(s.narch, 21);

  auto m = rs::records(mesh);
  ASSERT_EQ(m.size(), 14u);  // M1, M2, 4 M5, 4 M6, R1, R2, 2 R3
  EXPECT_EQ(m[0].i4(), 14);
  EXPECT_EQ(m[0].i4(), 4);
  EXPECT_EQ(text(m[0], 30), "SHEET");
  for (int v : {3, 1, 13, 3}) EXPECT_EQ(m[1].i4(), v);
  const int conn[4][7] = {{1, 1, 2, 5, 6, 4, 0}, {1, 1, 5, 4, 0, 0, 2}, {1, 2, 3, 6, 0, 5, 0}, {1, 2, 6, 5, 0, 1, 3}};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(m[2 + std::size_t(k)].size(), 28u);
    for (int v : conn[k]) EXPECT_EQ(m[2 + std::size_t(k)].i4(), v) << k;
  }
  EXPECT_EQ(m[6].r8(), 10.0);
  EXPECT_EQ(m[7].r8(), 15.0);
  EXPECT_EQ(m[10].i4(), 9);
  EXPECT_EQ(m[10].i4(), 2);
  EXPECT_EQ(text(m[10], 30), "SHEET_rf");
  for (int v : {2, 6, 1, 5}) EXPECT_EQ(m[11].i4(), v);
  for (int v : {2, 1, 2}) EXPECT_EQ(m[12].i4(), v);
  for (int v : {2, 2, 5}) EXPECT_EQ(m[13].i4(), v);

  // Results: known resultants, and a metric of principal stretches 1.2
  // and 0.9 along the local axes for element 3.
  for (int o = 1; o <= 4; ++o)
    for (int k = 1; k <= 10; ++k) s.stint(k, o) = 10 * o + k;
  s.elems[2].stra1(1) = 1.44;
  s.elems[2].stra1(2) = 0.81;
  s.elems[2].stra1(3) = 0.0;
  s.elems[2].lb = 0.95;
  for (int b = 0; b < 2; ++b)
    for (int k = 1; k <= 3; ++k) s.bars[std::size_t(b)]->stint(k) = 100 * (b + 1) + k;
  const std::string f16 = open(16, "m.f16");
  s.logst = true;
  bool f1 = true, f2 = true;
  double time = 0.5;
  elem15(etask::OUTDYN, ivec(28), "", nullptr, &time, nullptr, nullptr, &f1, &f2, nullptr);
  fio::close(16);
  fio::close(21);

  // Log to second Piola-Kirchhoff: P1 = N11 l1^2, P2 = N22 l2^2, P12 = N12
  // (l1^2 - l2^2) / (2 ln(l1 / l2)); the same for the moments.
  const double l1 = 1.2, l2 = 0.9, f12 = (l1 * l1 - l2 * l2) / (2 * std::log(l1 / l2));
  const double want3[8] = {31 * l1 * l1, 32 * l2 * l2, 33 * f12, 34 * l1 * l1, 35 * l2 * l2, 36 * f12, 37, 38};
  auto h = rs::records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 4u);
  for (int v : {1, 8, 3}) EXPECT_EQ(h[0].i4(), v);
  EXPECT_EQ(h[1].i4(), 15);
  EXPECT_EQ(text(h[1], 30), "SHEET");
  std::string names;
  for (int k = 0; k < 8; ++k) names += text(h[1], 5) + "|";
  EXPECT_EQ(names, "N_xx|N_yy|N_xy|M_xx|M_yy|M_xy|Q_x|Q_y|");
  EXPECT_EQ(h[2].r8(), 0.5);
  ASSERT_EQ(h[3].size(), 64u);
  for (double v : want3) EXPECT_NEAR(h[3].r8(), v, 1e-12);

  auto r = rs::records(f16);
  ASSERT_EQ(r.size(), 6u);
  for (int o = 1; o <= 4; ++o) {
    rs::rec& e = r[std::size_t(o - 1)];
    ASSERT_EQ(e.size(), 13u * 8) << o;
    for (int k = 1; k <= 8; ++k) {
      const double v = e.r8();
      // The undeformed metric of the other elements changes nothing.
      EXPECT_NEAR(v, o == 3 ? want3[k - 1] : 10 * o + k, 1e-11) << o << " " << k;
    }
    EXPECT_EQ(e.r8(), s.elems[std::size_t(o - 1)].lb);
    EXPECT_EQ(e.r8(), 0.0);  // no layer variables
    EXPECT_EQ(e.r8(), 0.0);
    EXPECT_EQ(e.r8(), 10 * o + 9);
    EXPECT_EQ(e.r8(), 10 * o + 10);
  }
  for (int b = 0; b < 2; ++b) {
    rs::rec& e = r[4 + std::size_t(b)];
    ASSERT_EQ(e.size(), 6u * 8);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.r8(), 100 * (b + 1) + k);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(e.r8(), 0.0);
  }
}

TEST_F(RbstResults, RestartSectionRoundTripsAndBarsReturnToTheirSlots) {
  ele15_set& s = sheet({{8, {1, 2}, 2}, {9, {2, 5}, 2}}, 1, 1);
  s.nreqs = 1;
  s.ngrqs = ivec(1);
  s.ngrqs(1) = 4;
  for (int n = 1; n <= 6; ++n) npo_db::coora(3, n) = 0.01 * n * n;  // some state
  int ierr = 0;
  rmat none;
  ivec nonei;
  for (int k = 0; k < 2; ++k)
    resv15(s, npo_db::iffix, npo_db::coora, npo_db::resid, ierr, false, false, none, none, nonei);
  ASSERT_EQ(s.bars[0]->lnods(4), -21);
  const std::string first = open(50, "a.rsn");
  dump15(s);
  fio::close(50);

  ele15_db::reset();
  ASSERT_EQ(fio::open(51, first, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(fio::skip_record(51), 0);  // the driver's records
  int nelms = 0;
  inpd15("RESTAR", 0, "SHEET", nelms);
  fio::close(51);
  ele15_set* back = srch_ele15("SHEET");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->bars.size(), 2u);
  EXPECT_EQ(back->elems[1].si(1), back->bars[0].get());  // the negative code's slot
  EXPECT_EQ(back->elems[0].si(3), back->bars[0].get());
  EXPECT_EQ(back->elems[0].si(1), back->bars[1].get());
  EXPECT_EQ(back->elems[3].si(2), back->bars[1].get());
  EXPECT_TRUE(back->gauss && back->lside);
  EXPECT_EQ(back->shear, 1);

  const std::string second = open(50, "b.rsn");
  dump15(*back);
  fio::close(50);
  EXPECT_EQ(bytes(second), bytes(first));
  // Records: 4 of the set, 2 a bar, 2 an element, the requests.
  EXPECT_EQ(rs::records(first).size(), 4u + 4u + 8u + 1u);

  // A set without requests ends after its elements.
  back->nreqs = 0;
  const std::string third = open(50, "c.rsn");
  dump15(*back);
  fio::close(50);
  EXPECT_EQ(rs::records(third).size(), 16u);
}

TEST_F(RbstResults, ADamagedRestartSectionStopsTheRun) {
  ele15_set& s = sheet({{8, {1, 2}, 2}});
  const std::string path = open(50, "a.rsn");
  s.elems[2].lnods(2) = 99;  // a node the model does not have
  dump15(s);
  fio::close(50);
  ele15_db::reset();
  ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(fio::skip_record(51), 0);
  int nelms = 0;
  const auto st = tk::catch_stop([&] { inpd15("RESTAR", 0, "SHEET", nelms); });
  fio::close(51);
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("THE RESTART FILE IS DAMAGED"), std::string::npos) << st.message;
  EXPECT_NE(st.message.find("99"), std::string::npos) << st.message;
}
