// The temperature modes through the thickness of TLBST sets, against values
// worked out by hand: the layer stretch of two and three temperature values
// a node in the internal forces (the thermal moment of a flat plate that is
// held flat, with logarithmic and Green strains), the plastic work of the
// step weighted with z and z^2 in a plate yielding under a temperature
// gradient, the conduction of the linear and quadratic modes through the
// thickness (Fourier's law), the heat of the weighted plastic work at the
// face and mid-surface values, and one triangle with every term at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

constexpr double TM_E = 210000.0, TM_NU = 0.3, TM_RHO = 7.8e-9, TM_T = 0.1;
constexpr double TM_K = 500.0, TM_EPS0 = 0.004, TM_N = 0.2;  // sigma = K (eps0 + ep)^n
constexpr double TM_L = 0.5, TM_C = 4.6e8, TM_COND = 50.0, TM_KB = 1.75e5;

// Nodes 1 (0, 0), 2 (L, 0), 3 (0, L), 4 (L, L), flat; the triangles
// (1, 2, 3) and (2, 4, 3) (nelem of them) of a set on a three-layer SHELL2
// section (thickness TM_T, MAXTHI as the reader defaults it) of a type-4
// material with expansion coefficient alpha: elastic only, or Mises with
// Ludwik-Nadai hardening; topology and reference geometry built.
ele24_set& tm_plate(int nelem, bool elastic, double alpha) {
  tk::lbst_nodes({{0, 0, 0}, {TM_L, 0, 0}, {0, TM_L, 0}, {TM_L, TM_L, 0}});
  mat_dba::mater& m =
      tk::add_thermal4(1, TM_E, TM_NU, TM_RHO, elastic, TM_K, 0.0, TM_N, alpha, TM_C, TM_COND);
  m.prope(4) = TM_KB;
  if (!elastic) {
    // propp: K, sigma0 = K eps0^n, n, and the isotropic Hill coefficients
    // F = G = H = 1/2, L = M = N = 3/2 (Mises).
    m.propp = rvec(27);
    m.propp = 0.0;
    m.propp(1) = TM_K;
    m.propp(2) = TM_K * std::pow(TM_EPS0, TM_N);
    m.propp(3) = TM_N;
    for (int k : {16, 17, 18, 22, 23, 24}) m.propp(k) = 0.5;
    for (int k : {19, 20, 21, 25, 26, 27}) m.propp(k) = 1.5;
  }
  tk::lbst_shell2(m, 3, TM_T, elastic ? 0 : 4, 0.0).rprop(3) = 1000.0;
  std::vector<tk::lbst_elem> el = {{1, {1, 2, 3}}, {2, {2, 4, 3}}};
  el.resize(std::size_t(nelem));
  ele24_set& s = tk::tlbst_set("PLATE", el);
  acvd24(npo_db::ifpre, s.head.get(), s.nelem, s.lside);
  int istop = 0;
  gaus24(s, npo_db::coord, npo_db::iffix, istop);
  return s;
}

// The same ndoft values at every node.
void tm_temperatures(const std::vector<double>& t) {
  ctrl_db::ndoft = int(t.size());
  npo_db::tempe = rmat(ctrl_db::ndoft, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int j = 1; j <= ctrl_db::ndoft; ++j) npo_db::tempe(j, n) = t[std::size_t(j - 1)];
}

void tm_forces(ele24_set& s, bool logst) {
  npo_db::resid = rmat(3, ctrl_db::npoin);
  int ierr = 0;
  resv24(s, npo_db::iffix, npo_db::coora, npo_db::resid, logst, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, s.nonrg);
  EXPECT_EQ(ierr, 0);
}

// The heat of the set, with ndoft values a node, equation (n - 1) ndoft + j
// for value j of node n, temperatures and increments 0 until set.
void tm_heat_arrays(int ndoft) {
  const int np = ctrl_db::npoin;
  ctrl_db::ndoft = ndoft;
  ctrl_db::tdtime = 0.0;
  ctrl_db::tref = 0.0;
  npo_db::tempe = rmat(ndoft, np);
  npo_db::dtemp = rmat(ndoft, np);
  npo_db::iftmp = imat(ndoft, np);
  for (int n = 1; n <= np; ++n)
    for (int j = 1; j <= ndoft; ++j) npo_db::iftmp(j, n) = (n - 1) * ndoft + j;
  npo_db::tresi = rvec(ndoft * np);
}

const rvec& tm_residual(const ele24_set& s) {
  npo_db::tresi = 0.0;
  tres24(s, npo_db::coora, npo_db::tresi);
  return npo_db::tresi;
}

double tm_third() { return double(1.0f / 3.0f); }

}  // namespace

TEST(TlbstThermalModes, ATemperatureGradientGivesTheThermalMomentOfAPlateHeldFlat) {
  // The flat plate in its reference position, every node with the same
  // values: each layer wants the stretch exp(alpha T(zeta)) in every
  // direction (T interpolated through the nodal values: two values linear
  // between the faces, three values the parabola through mid-surface,
  // bottom and top) and is held at the reference metric, so its strain is
  // equibiaxial: Hencky -alpha T with S = sigma exp(2 alpha T), or Green
  // (exp(-2 alpha T) - 1)/2, sigma = E/(1 - nu) strain. The resultants are
  // the three-point Gauss sums over z = thf thick lb, the thickness ratio lb
  // the thermal stretch theta = 1 + alpha T(0) (for two values the face
  // mean), cubed with logarithmic strains (the incompressible sheet at its
  // reference area gains the thermal volume ratio), worked with a small
  // script from these formulas; the first row's moment is within 1 % of the
  // small-strain thermal moment -E alpha dT (h lb)^2/(12 (1 - nu)) = -1.471.
  struct row {
    std::vector<double> temps;
    bool logst;
    double lb, n, m, seq_bottom, seq_top;
  };
  const double alpha = 3.6e-5;
  const row rows[] = {
      {{20.0, 180.0}, true, 1.0108389266560001, -108.94809486181569, -1.4766969892803259, 410.74847777534552,
       1749.2515222246518},
      {{100.0, 40.0, 220.0}, true, 1.0108389266560001, -119.96357017441902, -1.665583302997715, 521.49203749728008,
       2027.3079625027249},
      {{100.0, 40.0, 220.0}, false, 1.0036, -118.22361739590283, -1.612084212606417, 520.58657396624187,
       2013.6695492014467},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.temps.size()) + (r.logst ? " values, logarithmic" : " values, Green"));
    tk::card_deck deck("");
    ele24_set& s = tm_plate(2, true, alpha);
    s.logst = r.logst;
    tm_temperatures(r.temps);
    tm_forces(s, r.logst);
    for (int k = 1; k <= 2; ++k) {
      const ele24& e = *s.pelems(k).p;
      EXPECT_NEAR(e.lb, r.lb, 1e-13);
      EXPECT_NEAR(e.stint(1), r.n, 1e-10 * std::abs(r.n));
      EXPECT_NEAR(e.stint(2), r.n, 1e-10 * std::abs(r.n));
      EXPECT_NEAR(e.stint(3), 0.0, 1e-10 * std::abs(r.n));
      EXPECT_NEAR(e.stint(4), r.m, 1e-10 * std::abs(r.m));
      EXPECT_NEAR(e.stint(5), r.m, 1e-10 * std::abs(r.m));
      EXPECT_NEAR(e.stint(6), 0.0, 1e-10 * std::abs(r.m));
      EXPECT_NEAR(e.stint(9), r.seq_bottom, 1e-9 * r.seq_bottom);  // the bottom layer is the least stretched
      EXPECT_NEAR(e.stint(10), r.seq_top, 1e-9 * r.seq_top);
    }
    // In the plane of a flat plate only the membrane force acts: at the
    // corners N area1 grad(N_i) summed over the two triangles, N L/2 times
    // (-1, -1), (1, -1), (-1, 1), (1, 1).
    const double f = r.n * TM_L / 2.0;
    const double want[4][2] = {{-f, -f}, {f, -f}, {-f, f}, {f, f}};
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 2; ++d)
        EXPECT_NEAR(npo_db::resid(d, n), want[n - 1][d - 1], 1e-10 * std::abs(f)) << n << " " << d;
    ctrl_db::ndoft = 0;
  }
}

TEST(TlbstThermalModes, ThePlasticWorkOfAYieldingGradientIsWeightedWithZAndZSquared) {
  // The plate held flat with 100 at the bottom and 300 at the top face:
  // every layer is compressed equibiaxially by its thermal stretch beyond
  // the yield strain (Hencky |eps| = alpha T(z) from 3.6e-3 to 8.4e-3,
  // yield at 5.5e-4). From the virgin state Mises equibiaxial flow puts
  // ep/2 into each in-plane direction, and the return mapping holds the
  // hardening slope H0 = n K eps0^(n-1) of the step start, so
  // |sigma| = E/(1 - nu) (|eps| - ep/2) = sigma0 + H0 ep gives
  // ep = (E/(1 - nu) |eps| - sigma0)/(E/(2 (1 - nu)) + H0) in each layer
  // (a small script); the work ep |sigma| is summed with the weights 1, z
  // and z^2 (z = thf thick lb, lb = 1.006^3), and N, M are the Gauss
  // sums of S = -|sigma| exp(2 alpha T).
  tk::card_deck deck("");
  ele24_set& s = tm_plate(2, false, 3.0e-5);
  s.logst = true;
  tm_temperatures({100.0, 300.0});
  tm_forces(s, true);
  const double pw[3] = {2.6836735320419254, 0.03249759577345103, 0.0023798280675948872};
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const ele24& e = *s.pelems(k).p;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(e.pwork(i), pw[i - 1], 1e-10 * pw[i - 1]) << i;
    EXPECT_NEAR(e.stint(1), -25.440599349533318, 1e-10 * 25.4);
    EXPECT_NEAR(e.stint(4), -0.083500707988144074, 1e-10 * 0.0835);
    ASSERT_TRUE(e.gausv.allocated());
    EXPECT_NEAR(e.gausv(4, 1), 0.0059205457038860538, 1e-14);  // the bottom layer's plastic strain
    EXPECT_NEAR(e.gausv(4, 3), 0.014729112570799766, 1e-14);
  }
  ctrl_db::ndoft = 0;
}

TEST(TlbstThermalModes, ConductionThroughTheThicknessFollowsFouriersLaw) {
  // Every node of the triangle (1, 2, 3) with the same values, so nothing
  // flows in the plane; current thickness h = 0.8 thick. Linear profile
  // (two values, or three with the mid-surface value the face mean): the
  // flux k dT/h over the area A leaves the hotter face, a third at each
  // vertex, A k dT/(3h). Quadratic profile T = m + c zeta^2: the energy
  // k/2 (4 c zeta/h)^2 over the thickness is 8 k c^2/(3h) per unit area,
  // its derivative 16 k c/(3h); a third at each vertex (the 1/3 in single
  // precision) goes to the mode, which the mid-surface value takes with
  // the weight -1 and each face with 1/2.
  struct row {
    std::vector<double> temps;
    std::vector<double> want;  // per vertex, times A k/(3h)
  };
  const double third = tm_third();
  const double cq = 30.0, quad = 16.0 * third * cq;  // c = 30, r_c = 16 (1/3) c A k/(3h)
  const row rows[] = {
      {{30.0, 70.0}, {-40.0, 40.0}},
      {{50.0, 30.0, 70.0}, {0.0, -40.0, 40.0}},
      {{50.0, 80.0, 80.0}, {-quad, quad / 2.0, quad / 2.0}},
  };
  for (const row& r : rows) {
    const int nd = int(r.temps.size());
    SCOPED_TRACE(nd);
    tk::card_deck deck("");
    ele24_set& s = tm_plate(1, true, 0.0);
    tm_heat_arrays(nd);
    for (int n = 1; n <= 4; ++n)
      for (int j = 1; j <= nd; ++j) npo_db::tempe(j, n) = r.temps[std::size_t(j - 1)];
    s.head->lb = 0.8;
    const double h = TM_T * 0.8, unit = 0.5 * TM_L * TM_L * TM_COND / (3.0 * h);
    const rvec& res = tm_residual(s);
    for (int n = 1; n <= 3; ++n)
      for (int j = 1; j <= nd; ++j) {
        const double want = r.want[std::size_t(j - 1)] * unit;
        EXPECT_NEAR(res((n - 1) * nd + j), want, 1e-13 * 40.0 * unit) << n << " " << j;
      }
    for (int j = 1; j <= nd; ++j) EXPECT_EQ(res(3 * nd + j), 0.0);  // node 4 is in no element
    ctrl_db::ndoft = 0;
  }
}

TEST(TlbstThermalModes, TheWeightedPlasticWorkHeatsTheFacesAndTheMidSurface) {
  // Temperatures and increments 0, pwork = (<q>, <q z>, <q z^2>), the means
  // over the thickness of the plastic heat q(z) of the step. A value at
  // zeta = 2z/h receives the heat weighted with its shape through the
  // thickness: with two values (1 -+ zeta)/2, so -V (<q> -+ 2<q z>/h)/(2 td);
  // with three the parabolas 1 - zeta^2, zeta (zeta -+ 1)/2, so
  // -V (<q> - 4<q z^2>/h^2)/td at the mid-surface and
  // -V (-+ <q z>/h + 2<q z^2>/h^2)/td at the faces; V = thick area1 (1/3)
  // (single precision), h = 0.8 thick the current thickness, td = 0.25.
  const double w1 = 7.5, w2 = 0.3, w3 = 0.02, td = 0.25;
  for (int nd : {2, 3}) {
    SCOPED_TRACE(nd);
    tk::card_deck deck("");
    ele24_set& s = tm_plate(1, true, 0.0);
    tm_heat_arrays(nd);
    ctrl_db::tdtime = td;
    ele24& e = *s.head;
    e.pwork = fvec<double, 3>{{w1, w2, w3}};
    e.lb = 0.8;
    const double h = TM_T * 0.8, v = TM_T * e.area1 * tm_third();
    const std::vector<double> want =
        nd == 2 ? std::vector<double>{-v * (w1 - 2.0 * w2 / h) / (2.0 * td), -v * (w1 + 2.0 * w2 / h) / (2.0 * td)}
                : std::vector<double>{-v * (w1 - 4.0 * w3 / (h * h)) / td, -v * (-w2 / h + 2.0 * w3 / (h * h)) / td,
                                      -v * (w2 / h + 2.0 * w3 / (h * h)) / td};
    const rvec& res = tm_residual(s);
    for (int n = 1; n <= 3; ++n)
      for (int j = 1; j <= nd; ++j)
        EXPECT_NEAR(res((n - 1) * nd + j), want[std::size_t(j - 1)], 1e-13 * v * w1 / td) << n << " " << j;
  }
  ctrl_db::ndoft = 0;
}

TEST(TlbstThermalModes, OneTriangleWithEveryTermByScript) {
  // The triangle (1, 2, 3) moved out of its reference position (node 2 to
  // (0.6, 0, 0), node 3 to (0.1, 0.5, 0.05)), current thickness 0.8 thick,
  // different values and increments at each node, alpha = 2e-3,
  // tref = 273, td = 0.25, pwork = (4e4, 1.5e3, 60): conduction of all
  // modes in and through the sheet, plastic and thermoelastic heat, worked
  // with a small script from the mode formulas with the conduction matrix of
  // the linear shape functions of the current triangle.
  struct row {
    int nd;
    std::vector<std::vector<double>> temps, dtemps;
    std::vector<std::vector<double>> want;
  };
  const row rows[] = {
      {2,
       {{20.0, 60.0}, {35.0, 45.0}, {80.0, 10.0}},
       {{10.0, 30.0}, {20.0, 20.0}, {5.0, 15.0}},
       {{-131.30787058340809, -398.65918785357337},
        {130.81332240143882, -652.82008331674047},
        {787.15621710700361, -1294.649124026032}}},
      {3,
       {{40.0, 20.0, 70.0}, {55.0, 60.0, 50.0}, {30.0, 10.0, 90.0}},
       {{20.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {30.0, 0.0, 0.0}},
       {{-1183.2716147110341, -682.96142991090903, 1368.9860603772831},
        {-951.23240161228614, -298.23290212890572, 787.25289258059854},
        {-1823.6509595690134, -609.87820656101746, 1926.2951687363834}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.nd);
    tk::card_deck deck("");
    ele24_set& s = tm_plate(1, true, 2.0e-3);
    tm_heat_arrays(r.nd);
    ctrl_db::tdtime = 0.25;
    ctrl_db::tref = 273.0;
    npo_db::coora(1, 2) = 1.2 * TM_L;
    npo_db::coora(1, 3) = 0.1;
    npo_db::coora(3, 3) = 0.05;
    for (int n = 1; n <= 3; ++n)
      for (int j = 1; j <= r.nd; ++j) {
        npo_db::tempe(j, n) = r.temps[std::size_t(n - 1)][std::size_t(j - 1)];
        npo_db::dtemp(j, n) = r.dtemps[std::size_t(n - 1)][std::size_t(j - 1)];
      }
    ele24& e = *s.head;
    e.pwork = fvec<double, 3>{{4.0e4, 1.5e3, 60.0}};
    e.lb = 0.8;
    const rvec& res = tm_residual(s);
    for (int n = 1; n <= 3; ++n)
      for (int j = 1; j <= r.nd; ++j)
        EXPECT_NEAR(res((n - 1) * r.nd + j), r.want[std::size_t(n - 1)][std::size_t(j - 1)], 1e-11 * 2000.0)
            << n << " " << j;
  }
  ctrl_db::ndoft = 0;
}
