// The thermo-mechanical side of TTR2D against values worked out by hand:
// the heat residual of the right triangle (0,0), (1,0), (0,1) (conduction,
// the inelastic heat, the two thermo-elastic terms with the consistent
// weights V/12), the capacities and their axisymmetric shares, the thermal
// step 0.5 L^2 rho c / k with L^2 = 16 A^2 / (3 mu) (2/9 for that triangle),
// and the internal forces at the mean temperature of the vertices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "tr2d/tri2d_sets.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/therm19.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct th_props {
  double e = 100.0, nu = 0.3, rho = 1.0, alpha = 0.0, c = 1.0, k = 1.0, hf = 1.0;
  double uniax = 1.0e6, hards = 0.0;
};

// Section 1 on a von Mises material of type 4 with linear hardening and its
// thermal constants; curves of E (props(1) = 1) as given.
mat_dba::mater& th_material(const th_props& p, std::unique_ptr<mat_dba::curve> young = nullptr) {
  const double g = p.e / (2.0 * (1.0 + p.nu)), kb = p.e / (3.0 * (1.0 - 2.0 * p.nu));
  std::vector<double> props(10, 0.0);
  if (young) props[0] = 1.0;
  mat_dba::mater& m = tk::add_material(1, 4, {{3, 2}, {4, 2}, {7, 1}},
                                       {p.e, p.nu, g, kb, p.rho, p.alpha, p.c, p.k, p.hf, 0, 0, 0, 0},
                                       {p.uniax, p.hards, 0.0}, props);
  m.chead = std::move(young);
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 0;
  s->mabas = 1;
  s->mtbas = &m;
  s->rprop = rvec(1);
  s->rprop(1) = 1.0;
  tk::add_section(std::move(s));
  return m;
}

// The nodes of pts, one temperature each with the equations 1, 2, ...
// (0 where fixed), temperatures t and increments dt.
void th_nodes(const std::vector<tk::point2>& pts, const std::vector<int>& eq, const std::vector<double>& t,
              const std::vector<double>& dt, int ntype = 2) {
  tk::quad4_nodes(pts, ntype);
  const int n = int(pts.size());
  ctrl_db::ndoft = 1;
  ctrl_db::itemp = true;
  npo_db::iftmp = imat(1, n);
  npo_db::tempe = rmat(1, n);
  npo_db::dtemp = rmat(1, n);
  for (int k = 1; k <= n; ++k) {
    npo_db::iftmp(1, k) = eq[std::size_t(k - 1)];
    npo_db::tempe(1, k) = t[std::size_t(k - 1)];
    npo_db::dtemp(1, k) = dt[std::size_t(k - 1)];
  }
}

std::unique_ptr<ele19_db::ele19_set> th_one(double area1, std::array<double, 3> pwork) {
  auto made = std::make_unique<ele19_db::ele19_set>();
  ele19_db::ele19_set& s = *made;
  s.elems.resize(1);
  s.elems[0].numel = 1;
  s.elems[0].matno = 1;
  s.elems[0].lnods = {1, 2, 3, 0, 0, 0};
  s.elems[0].area1 = area1;
  s.elems[0].pwork = pwork;
  s.nelem = 1;
  return made;
}

}  // namespace

// Residual rows by hand on (0,0), (1,0), (0,1), D = 1, grad N = (-1,-1),
// (1,0), (0,1): conduction k V G T; -pwork(1) V/3/td; K alpha pwork(2)
// V/12 (T_i + sum T) / td (tref 0); -pwork(3) V/12 (dT_i + sum dT) / td.
TEST(Ttr2dHeat, ResidualByHand) {
  struct row {
    const char* what;
    double k, alpha, tdtime, v;
    std::array<double, 3> pwork, t, dt;
    std::vector<int> eq;
    std::array<double, 3> want;  // in equations 1..3 (0 where no equation)
  };
  const double kb = 100.0 / (3.0 * 0.4);
  const row rows[] = {
      {"conduction", 1.0, 0.0, 0.5, 0.5, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1.0, -0.5, -0.5}},
      {"inelastic heat, td 0 taken as 1", 1.0, 0.0, 0.0, 1.0, {3, 0, 0}, {2, 2, 2}, {0, 0, 0}, {1, 2, 0}, {-1, -1, 0}},
      {"uniform temperature, no work", 1.0, 0.0, 0.5, 1.0, {0, 0, 0}, {7, 7, 7}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
      {"volumetric term", 0.0, 0.03, 2.0, 12.0, {0, 1, 0}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3},
       {kb * 0.03 * 7 / 2, kb * 0.03 * 8 / 2, kb * 0.03 * 9 / 2}},
      {"shear-modulus term", 0.0, 0.0, 2.0, 12.0, {0, 0, 1}, {1, 2, 3}, {1, 0, 0}, {1, 2, 3}, {-1.0, -0.5, -0.5}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    th_nodes({{0, 0}, {1, 0}, {0, 1}}, r.eq, {r.t[0], r.t[1], r.t[2]}, {r.dt[0], r.dt[1], r.dt[2]});
    th_props p;
    p.k = r.k;
    p.alpha = r.alpha;
    th_material(p);
    ctrl_db::tdtime = r.tdtime;
    ctrl_db::tref = 0.0;
    const auto s = th_one(r.v, r.pwork);
    npo_db::tresi = rvec(3);
    npo_db::tresi.fill(0.0);
    ele19_db::tres19(*s, npo_db::coora, npo_db::tresi);
    for (int q = 1; q <= 3; ++q) EXPECT_NEAR(npo_db::tresi(q), r.want[std::size_t(q - 1)], 1e-12) << q;
  }
}

// Collinear current vertices stop the run naming the element.
TEST(Ttr2dHeat, ResidualOfAFlatTriangleStops) {
  tk::card_deck deck("");
  th_nodes({{0, 0}, {1, 0}, {2, 0}}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0});
  th_material(th_props{});
  const auto s = th_one(1.0, {0, 0, 0});
  npo_db::tresi = rvec(3);
  const tk::stop_info st = tk::catch_stop([&] { ele19_db::tres19(*s, npo_db::coora, npo_db::tresi); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "TRES19: ELEMENT 1 HAS NO AREA IN ITS CURRENT POSITION");
}

// Capacity rho area1 c shared as the masses (plane: thirds; axisymmetry
// with vertex 1 on the axis and r2 = r3 = 1: 2/8, 3/8, 3/8), nothing to a
// fixed vertex; the thermal step of the right triangle, c = rho = k = 1:
// 2/9, with tmscal 2 4/9, none without conduction.
TEST(Ttr2dHeat, CapacitiesAndThermalStep) {
  tk::card_deck deck("");
  th_nodes({{0, 0}, {1, 0}, {1, 1}}, {1, 0, 2}, {0, 0, 0}, {0, 0, 0}, 3);
  th_props p;
  p.c = 2.0;
  p.rho = 0.5;
  th_material(p);
  const auto s = th_one(8.0, {0, 0, 0});
  npo_db::tmass = rvec(2);
  npo_db::tmass.fill(0.0);
  ele19_db::tlma19(*s, npo_db::tmass, npo_db::iftmp, 3, npo_db::coord);
  EXPECT_NEAR(npo_db::tmass(1), 2.0, 1e-14);  // 8 x 0.5 x 2 = 8: 2/8 of it
  EXPECT_NEAR(npo_db::tmass(2), 3.0, 1e-14);
  npo_db::tmass.fill(0.0);
  ele19_db::tlma19(*s, npo_db::tmass, npo_db::iftmp, 2, npo_db::coord);
  EXPECT_NEAR(npo_db::tmass(1), 8.0 / 3.0, 1e-14);
  EXPECT_NEAR(npo_db::tmass(2), 8.0 / 3.0, 1e-14);

  for (const double tmscal : {1.0, 2.0}) {
    tk::card_deck d2("");
    th_nodes({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0});
    th_material(th_props{});
    ctrl_db::tmscal = tmscal;
    double dt = 1e30;
    ele19_db::tdel19(*th_one(0.5, {0, 0, 0}), dt, npo_db::coora);
    EXPECT_NEAR(dt, 2.0 / 9.0 * tmscal, 1e-14);
  }
  tk::card_deck d3("");
  th_nodes({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0});
  th_props none;
  none.k = 0.0;
  th_material(none);
  ctrl_db::tmscal = 1.0;
  double dt = 1e30;
  ele19_db::tdel19(*th_one(0.5, {0, 0, 0}), dt, npo_db::coora);
  EXPECT_EQ(dt, 1e30);
}

// A small plane-strain stretch x -> 1.0001 x in one step of an element whose
// vertices are at 100, 200 and 300, with E(T) = 100 + T/2 (200 at the mean
// 200) and nu 0.3: the stress is that of E = 200, (K + 4G/3) e and
// (K - 2G/3) e, and an element that does not yield has pwork(1) =
// pwork(3) = 0.
TEST(Ttr2dForces, PropertiesAtTheMeanTemperature) {
  tk::card_deck deck("");
  th_nodes({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}, {100, 200, 300}, {0, 0, 0});
  auto cv = std::make_unique<mat_dba::curve>();
  cv->np = 2;
  cv->val = rmat(3, 2);
  cv->val(1, 1) = 0.0;
  cv->val(2, 1) = 100.0;
  cv->val(1, 2) = 400.0;
  cv->val(2, 2) = 300.0;
  cv->val(3, 1) = 0.5;
  th_material(th_props{}, std::move(cv));
  const auto made = th_one(0.0, {5, 6, 7});
  ele19_db::ele19_set& s = *made;
  s.eulrf = true;
  s.elems[0].gausv = rvec(6);
  tri2d::mises_start(s.elems[0].gausv, true);
  s.elems[0].strpl = rvec(5);
  s.elems[0].strpl.fill(0.0);
  int istop = 0;
  ele19_db::gaus19(s.elems, npo_db::coord, istop, s.gauss, 0.0, 2);
  const double lam = 1.0001;
  for (int n = 1; n <= 3; ++n) npo_db::coora(1, n) = lam * npo_db::coord(1, n);
  npo_db::resid.fill(0.0);
  ele19_db::resv19(s, istop);
  EXPECT_EQ(istop, 0);
  const double e = std::log(lam), young = 200.0, nu = 0.3;
  const double g = young / (2 * (1 + nu)), kb = young / (3 * (1 - 2 * nu));
  const double s11 = (kb + 4 * g / 3) * e, s22 = (kb - 2 * g / 3) * e;
  const auto& st = s.elems[0].stint;
  EXPECT_NEAR(st[0], s11, 1e-3 * s11);
  EXPECT_NEAR(st[1], s22, 1e-3 * s11);
  EXPECT_NEAR(st[2], 0.0, 1e-6 * s11);
  EXPECT_NEAR(st[3], s22, 1e-3 * s11);
  EXPECT_EQ(s.elems[0].pwork[0], 0.0);
  EXPECT_EQ(s.elems[0].pwork[2], 0.0);
  // the forces balance
  for (int i = 1; i <= 2; ++i) EXPECT_NEAR(npo_db::resid(i, 1) + npo_db::resid(i, 2) + npo_db::resid(i, 3), 0.0, 1e-12);
  ctrl_db::itemp = false;
}

// An element turned over in its current position is reported, raises the
// stop flag and still adds its forces.
TEST(Ttr2dForces, ATurnedElementIsReportedAndItsForcesAdded) {
  tk::card_deck deck("");
  th_nodes({{0, 0}, {1, 0}, {0, 1}}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0});
  th_material(th_props{});
  const auto made = th_one(0.0, {0, 0, 0});
  ele19_db::ele19_set& s = *made;
  s.eulrf = true;
  s.elems[0].gausv = rvec(6);
  tri2d::mises_start(s.elems[0].gausv, true);
  s.elems[0].strpl = rvec(5);
  s.elems[0].strpl.fill(0.0);
  int istop = 0;
  ele19_db::gaus19(s.elems, npo_db::coord, istop, s.gauss, 0.0, 2);
  npo_db::coora(1, 3) = 0.3;  // turned over, and strained
  npo_db::coora(2, 3) = -2.0;
  npo_db::resid.fill(0.0);
  const tk::stop_info st = tk::catch_stop([&] { ele19_db::resv19(s, istop); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_NE(st.screen.find(" NEGATIVE OR NUL JACOBIAN AT 2-D TRIANGLE  (19) "), std::string::npos) << st.screen;
  double sum = 0.0;
  for (int n = 1; n <= 3; ++n) sum += std::abs(npo_db::resid(1, n)) + std::abs(npo_db::resid(2, n));
  EXPECT_GT(sum, 0.0);
}
