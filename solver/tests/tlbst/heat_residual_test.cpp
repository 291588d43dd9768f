// The heat conduction of TLBST sets, against values by hand: the capacity
// shares of one, two and three values per node (and a capacity curve), the
// conduction of a linear temperature field, the heat of the plastic work
// with its single-precision third, the thermoelastic heat, the rows of the
// conduction that sum to zero, prescribed values, equal values through the
// thickness, the thermal increment at the element's stability limit, a degenerate
// triangle, an empty set and the same residual on one and four threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "tlbst/elem24.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

constexpr double H24_L = 0.5, H24_T = 0.1, H24_RHO = 7.8e-9, H24_C = 4.6e8, H24_K = 50.0, H24_KB = 1.75e5;

// Nodes 1 (0, 0), 2 (L, 0), 3 (0, L), 4 (L, L); the triangles (1, 2, 3) and
// (2, 4, 3) (nelem of them) on a SHELL2 section of a type-4 material with
// expansion coefficient alpha; ndoft values per node, equation
// (n - 1) ndoft + j for value j of node n, temperatures and increments 0.
ele24_set& h24_model(int ndoft, int nelem = 1, double alpha = 0.0) {
  tk::lbst_nodes({{0, 0, 0}, {H24_L, 0, 0}, {0, H24_L, 0}, {H24_L, H24_L, 0}});
  mat_dba::mater& m = tk::add_thermal4(1, 210000.0, 0.3, H24_RHO, true, 0.0, 0.0, 0.0, alpha, H24_C, H24_K);
  m.prope(4) = H24_KB;
  tk::lbst_section(m, 12, 3, H24_T, 1);
  std::vector<tk::lbst_elem> el = {{1, {1, 2, 3}}, {2, {2, 4, 3}}};
  el.resize(std::size_t(nelem));
  ele24_set& s = tk::tlbst_set("SHEET", el);
  acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside);
  int istop = 0;
  gaus24(s, npo_db::coord, npo_db::iffix, istop);
  ctrl_db::ndoft = ndoft;
  ctrl_db::tdtime = 0.0;
  ctrl_db::tref = 0.0;
  ctrl_db::tmscal = 1.0;
  const int np = ctrl_db::npoin;
  npo_db::tempe = rmat(ndoft, np);
  npo_db::dtemp = rmat(ndoft, np);
  npo_db::iftmp = imat(ndoft, np);
  for (int n = 1; n <= np; ++n)
    for (int j = 1; j <= ndoft; ++j) npo_db::iftmp(j, n) = (n - 1) * ndoft + j;
  npo_db::tresi = rvec(ndoft * np);
  npo_db::tmass = rvec(ndoft * np);
  return s;
}

rvec& h24_residual(ele24_set& s, int threads = 1) {
  npo_db::tresi = 0.0;
  omp_set_num_threads(threads);
  const tk::busy_cores_used asked;
  tres24(s, npo_db::coora, npo_db::tresi);
  omp_set_num_threads(1);
  return npo_db::tresi;
}

double h24_third() { return double(1.0f / 3.0f); }

}  // namespace

TEST(TlbstHeat, TheCapacityIsSharedByTheValuesOfEachNode) {
  // Ce = h A rho c / 3 at each vertex of the element of area L^2/2; with two
  // values halves, with three 2/3 to the mid-surface value and 1/6 to each
  // face. Node 1's first value is prescribed and gets nothing.
  for (int ndoft : {1, 2, 3}) {
    SCOPED_TRACE(ndoft);
    tk::card_deck deck("");
    h24_model(ndoft);
    npo_db::iftmp(1, 1) = 0;
    elem24(etask::TLMASS, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double ce = H24_T * (0.5 * H24_L * H24_L) * H24_RHO * H24_C / 3.0;
    const std::vector<double> share = ndoft == 1   ? std::vector<double>{ce}
                                      : ndoft == 2 ? std::vector<double>{ce / 2, ce / 2}
                                                   : std::vector<double>{2 * ce / 3, ce / 6, ce / 6};
    for (int n = 1; n <= 4; ++n)
      for (int j = 1; j <= ndoft; ++j) {
        const double want = n == 4 || (n == 1 && j == 1) ? 0.0 : share[std::size_t(j - 1)];
        EXPECT_NEAR(npo_db::tmass((n - 1) * ndoft + j), want, 1e-15 * ce) << n << " " << j;
      }
  }
}

TEST(TlbstHeat, TheCapacityFollowsItsTemperatureCurve) {
  // A capacity curve through (0, c) and (100, 3c): at the element's mean
  // temperature 50 the capacity is 2c.
  tk::card_deck deck("");
  ele24_set& s = h24_model(1);
  mat_dba::mater& m = *mat_dba::pmats(1).p;
  m.chead = std::make_unique<mat_dba::curve>();
  m.chead->np = 2;
  m.chead->val = rmat(2, 2);
  m.chead->val(1, 1) = 0.0;
  m.chead->val(2, 1) = H24_C;
  m.chead->val(1, 2) = 100.0;
  m.chead->val(2, 2) = 3.0 * H24_C;
  m.props(7) = 1.0;
  for (int n = 1; n <= 3; ++n) npo_db::tempe(1, n) = 30.0 * n - 10.0;  // 20, 50, 80
  tlma24(s.head.get(), npo_db::tmass, npo_db::iftmp);
  const double ce = H24_T * (0.5 * H24_L * H24_L) * H24_RHO * 2.0 * H24_C / 3.0;
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(npo_db::tmass(n), ce, 1e-12 * ce) << n;
}

TEST(TlbstHeat, ALinearFieldConductsByHand) {
  // T = x on the right triangle: the gradients of the vertices' shape
  // functions (-1, -1)/L, (1, 0)/L, (0, 1)/L, so r(i) = k h (L^2/2) dN_i/dx
  // = k h L/2 (-1, 1, 0).
  tk::card_deck deck("");
  ele24_set& s = h24_model(1);
  for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = npo_db::coord(1, n);
  const rvec& r = h24_residual(s);
  const double f = H24_K * H24_T * H24_L / 2.0;
  EXPECT_NEAR(r(1), -f, 1e-12 * f);
  EXPECT_NEAR(r(2), f, 1e-12 * f);
  EXPECT_NEAR(r(3), 0.0, 1e-12 * f);
  EXPECT_EQ(r(4), 0.0);
}

TEST(TlbstHeat, AUniformTemperatureWithoutSourcesAddsNothing) {
  for (int ndoft : {1, 2, 3}) {
    SCOPED_TRACE(ndoft);
    tk::card_deck deck("");
    ele24_set& s = h24_model(ndoft, 2, 1.2e-5);
    npo_db::tempe.fill(250.0);
    // The reference scale: the conduction of one degree of difference.
    const rvec& r = h24_residual(s);
    for (double v : r) EXPECT_NEAR(v, 0.0, 1e-10 * H24_K * H24_T * 250.0);
  }
}

TEST(TlbstHeat, ThePlasticWorkHeatsEveryVertexAlike) {
  // One value per node, temperatures and increments 0: -thick area1 w/(3 td)
  // at each vertex, with the third in single precision; td = 1 when the
  // thermal increment is exactly 0. Node 1 prescribed: nothing there.
  for (double tdtime : {0.0, 0.25}) {
    SCOPED_TRACE(tdtime);
    tk::card_deck deck("");
    ele24_set& s = h24_model(1);
    ctrl_db::tdtime = tdtime;
    npo_db::iftmp(1, 1) = -3;
    ele24& e = *s.head;
    e.pwork = fvec<double, 3>{{7.5, 2.0, 1.0}};
    e.lb = 0.8;  // the current thickness does not enter the mean mode
    const double td = tdtime == 0.0 ? 1.0 : tdtime;
    const double want = -(H24_T * e.area1 * h24_third()) * 7.5 / td;
    const rvec& r = h24_residual(s);
    EXPECT_EQ(r(1), 0.0);
    EXPECT_DOUBLE_EQ(r(2), want);
    EXPECT_DOUBLE_EQ(r(3), want);
    EXPECT_NE(r(2), -(H24_T * e.area1 / 3.0) * 7.5 / td);  // not the double third
    EXPECT_EQ(r(4), 0.0);
  }
}

TEST(TlbstHeat, TheThermoelasticHeatByHand) {
  // Uniform T, every increment delta: no conduction;
  // G = Kb alpha A t / 12 / (1 + alpha 3T) alpha (3 delta) / td and at each
  // vertex G (T + 3T + 4 tref).
  tk::card_deck deck("");
  const double alpha = 1.2e-5, t = 300.0, delta = 2.0, tref = 273.0;
  ele24_set& s = h24_model(1, 1, alpha);
  ctrl_db::tref = tref;
  ctrl_db::tdtime = 0.5;
  npo_db::tempe.fill(t);
  npo_db::dtemp.fill(delta);
  const double a = 0.5 * H24_L * H24_L;
  const double g = H24_KB * alpha * a * H24_T / 12.0 / (1.0 + alpha * 3.0 * t) * alpha * (3.0 * delta) / 0.5;
  const rvec& r = h24_residual(s);
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(r(n), g * (4.0 * t + 4.0 * tref), 1e-10 * std::abs(g * t)) << n;
}

TEST(TlbstHeat, EqualValuesThroughTheThicknessShareTheMeanConduction) {
  // Two values per node, equal at every node (d = 0), no sources: each of
  // the two values gets half of what one value per node gets.
  tk::card_deck deck("");
  ele24_set& s1 = h24_model(1, 2);
  for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = 10.0 * n * n;
  const rvec one = h24_residual(s1);
  tk::card_deck deck2("");
  ele24_set& s2 = h24_model(2, 2);
  for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = npo_db::tempe(2, n) = 10.0 * n * n;
  const rvec& two = h24_residual(s2);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NEAR(two(2 * n - 1), 0.5 * one(n), 1e-12 * std::abs(one(n)) + 1e-14) << n;
    EXPECT_NEAR(two(2 * n), 0.5 * one(n), 1e-12 * std::abs(one(n)) + 1e-14) << n;
  }
}

TEST(TlbstHeat, TheThermalIncrementIsTheStabilityLimitOfTheElement) {
  // 2 / lambda_max of the element's lumped heat system (the capacities and
  // conduction written out value by value, eigenvalues: tlbst_limit_values.py),
  // f = rho tmscal c / k: one value 2 f L^2 / 9 (the right triangle's
  // largest conduction mode 3 / L^2 over a third of the capacity), two
  // values the through-thickness mode f h^2 / 2, three f h^2 / 12. The same
  // element stretched (node 3 at (0, 0.6), thickness ratio 0.9) conducts
  // over its current area and thickness, its capacity staying that of the
  // reference.
  struct row {
    int ndoft;
    bool stretched;
    double dt;
  };
  const double f = H24_RHO * 2.0 * H24_C / H24_K;
  const row rows[] = {
      {1, false, 2.0 * f * H24_L * H24_L / 9.0},
      {2, false, f * H24_T * H24_T / 2.0},
      {3, false, f * H24_T * H24_T / 12.0},
      {1, true, 0.008577803363372907},
      {2, true, 0.0005381999999999993},
      {3, true, 8.96999999999999e-05},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.ndoft) + (r.stretched ? " stretched" : ""));
    tk::card_deck deck("");
    ele24_set& s = h24_model(r.ndoft);
    ctrl_db::tmscal = 2.0;
    if (r.stretched) {
      npo_db::coora(2, 3) = 0.6;
      s.head->lb = 0.9;
    }
    double dt = 1.0e30;
    elem24(etask::TINCDT, esets_db::nelms, "", &dt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(dt, r.dt, 1e-12 * r.dt);
    double small = r.dt / 2.0;  // only ever lowered
    code24(s.nelem, s.head.get(), small, npo_db::coora);
    EXPECT_EQ(small, r.dt / 2.0);
  }
  tk::card_deck deck("");
  ele24_set& s = h24_model(1);
  s.nelem = 0;  // an empty set changes nothing
  double dt = 3.0;
  code24(s.nelem, s.head.get(), dt, npo_db::coora);
  EXPECT_EQ(dt, 3.0);
  npo_db::tempe.fill(9.0);
  s.head->pwork(1) = 1.0;
  for (double v : h24_residual(s)) EXPECT_EQ(v, 0.0);
}

TEST(TlbstHeat, ADegenerateTriangleStopsTheRunNamingIt) {
  tk::card_deck deck("");
  ele24_set& s = h24_model(1, 2);
  npo_db::coora(1, 4) = 0.0;  // node 4 onto node 3: element 2 = (2, 4, 3) has no area
  npo_db::coora(2, 4) = H24_L;
  const tk::stop_info st = tk::catch_stop([&] { h24_residual(s); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message,
            "TRES24: ELEMENT 2 OF TLBST SET SHEET HAS NO AREA OR NO THICKNESS: ITS HEAT CONDUCTION CANNOT BE FORMED");
}

TEST(TlbstHeat, OneAndFourThreadsGiveTheSameResidual) {
  tk::card_deck deck("");
  const tk::small_grains any;
  std::vector<std::array<double, 3>> pts;
  const int nx = 8, ny = 6;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) pts.push_back({0.1 * i, 0.1 * j, 0.0});
  std::vector<tk::lbst_elem> el;
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      el.push_back({int(el.size()) + 1, {node(i, j), node(i + 1, j), node(i + 1, j + 1)}});
      el.push_back({int(el.size()) + 1, {node(i, j), node(i + 1, j + 1), node(i, j + 1)}});
    }
  tk::lbst_nodes(pts);
  mat_dba::mater& m = tk::add_thermal4(1, 210000.0, 0.3, H24_RHO, true, 0.0, 0.0, 0.0, 1.2e-5, H24_C, H24_K);
  m.prope(4) = H24_KB;
  tk::lbst_section(m, 12, 3, H24_T, 1);
  ele24_set& s = tk::tlbst_set("SHEET", el);
  acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside);
  int istop = 0;
  gaus24(s, npo_db::coord, npo_db::iffix, istop);
  const int np = ctrl_db::npoin, nd = 3;
  ctrl_db::ndoft = nd;
  ctrl_db::tdtime = 1.0e-5;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  npo_db::tempe = rmat(nd, np);
  npo_db::dtemp = rmat(nd, np);
  npo_db::iftmp = imat(nd, np);
  for (int n = 1; n <= np; ++n)
    for (int j = 1; j <= nd; ++j) {
      npo_db::tempe(j, n) = 300.0 * u(gen);
      npo_db::dtemp(j, n) = u(gen);
      npo_db::iftmp(j, n) = (n - 1) * nd + j;
    }
  for (int k = 1; k <= s.nelem; ++k)
    for (int i = 1; i <= 3; ++i) s.pelems(k).p->pwork(i) = u(gen);
  npo_db::tresi = rvec(nd * np);
  const rvec one = h24_residual(s, 1);
  const rvec four = h24_residual(s, 4);
  double scale = 0.0;
  for (double v : one) scale = std::max(scale, std::abs(v));
  ASSERT_GT(scale, 0.0);
  for (int q = 1; q <= nd * np; ++q) EXPECT_EQ(four(q), one(q)) << q;
}
