// QUADL Gauss-point geometry, lumped masses and critical time step against
// values worked out by hand: the unit square's derivatives, volume and
// stabilisation data at 0 and 90 degrees, the identities of the hourglass
// vector and of the derivatives on a distorted element, the checks of the
// geometry, the masses of rectangles and rings, and the side estimate of
// the step, also on several threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quadl/ele17_db.h"
#include "quadl/quadl_fixture.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

constexpr double geo_pi = 3.141592653589793;
const std::vector<tk::point2> unit_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The cards of a set: the options card and one element card per entry of
// elems (label, node labels 1-4 in the order given, angle).
std::string geo_cards(const std::string& options, const std::vector<std::string>& elems) {
  std::string t = options + "\n";
  for (const std::string& e : elems) t += e + "\n";
  return t + "END_ELEMENTS\n";
}

// One element on nodes 1-4 at pts (section 1: E, nu, rho, thickness), read
// from the open deck, and its geometry.
ele17_set& geo_element(const std::vector<tk::point2>& pts, int ntype, double e = 1.0, double nu = 0.0,
                       double rho = 1.0, double thick = 1.0) {
  tk::quad4_nodes(pts, ntype);
  tk::quadl_section(1, e, nu, rho, thick);
  const tk::stop_info s = tk::quadl_read("Q", 0);
  EXPECT_FALSE(s.stopped) << s.message;
  return tk::quadl_first();
}

int geo_gauss(ele17_set& s) {
  int istop = 0;
  gaus17(s, npo_db::coord, istop, s.gauss, s.angdf, ctrl_db::ntype, s.ngaus, s.stabs);
  return istop;
}

void geo_expect4(const double* got, const std::vector<double>& want, const std::string& what) {
  for (int a = 0; a < 4; ++a) EXPECT_NEAR(got[a], want[std::size_t(a)], 1e-14) << what << " " << a;
}

}  // namespace

// The unit square with one point: det J = 0.25, volume 1 (times the
// thickness in plane stress), the derivatives along the axes, gamma =
// sigma / 4, k_h = E dvol stabs / 3 and g_a = g_b = 4, g_d = 0. At 90
// degrees (60 of the set and 30 of the element) the columns turn.
TEST(QuadlGeometry, UnitSquareOnePointAtZeroAndNinetyDegrees) {
  for (const int ntype : {1, 2}) {
    tk::card_deck deck(geo_cards("NGAUS = 1, STABS = 0.03", {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element(unit_square, ntype, 3.0, 0.0, 1.0, 0.5);
    EXPECT_EQ(geo_gauss(s), 0);
    EXPECT_TRUE(s.gauss);
    const double f = ntype == 1 ? 0.5 : 1.0;
    EXPECT_NEAR(s.dvol[0], f, 1e-14);
    const double* c = s.cartd_of(0);
    geo_expect4(c, {-0.5, 0.5, 0.5, -0.5}, "d/d1");
    geo_expect4(c + 4, {-0.5, -0.5, 0.5, 0.5}, "d/d2");
    geo_expect4(c + 8, {0.25, -0.25, 0.25, -0.25}, "gamma");
    EXPECT_NEAR(c[12], 3.0 * f * 0.03 / 3.0, 1e-15);
    EXPECT_NEAR(c[13], 4.0, 1e-13);
    EXPECT_NEAR(c[14], 4.0, 1e-13);
    EXPECT_NEAR(c[15], 0.0, 1e-14);
  }
  tk::card_deck deck(geo_cards("NGAUS = 1, ANGLE = 60.0", {"1 1 1 2 3 4 30.0"}));
  ele17_set& s = geo_element(unit_square, 2);
  EXPECT_EQ(geo_gauss(s), 0);
  const double* c = s.cartd_of(0);
  geo_expect4(c, {-0.5, -0.5, 0.5, 0.5}, "d/d1");
  geo_expect4(c + 4, {0.5, -0.5, -0.5, 0.5}, "d/d2");
  geo_expect4(c + 8, {0.25, -0.25, 0.25, -0.25}, "gamma");
}

// A distorted element at 30 degrees, one point and four: the derivatives
// along the material axes reproduce the material coordinates (sum of
// cartd(a, i) y_j(a) = delta_ij, y = the rotated coordinates) and sum to
// zero; gamma is orthogonal to x and y and has gamma . sigma = 1; the
// volumes sum to the area 6.25 of the quadrilateral (shoelace).
TEST(QuadlGeometry, DistortedElementIdentities) {
  const std::vector<tk::point2> quad = {{0, 0}, {3, 0.5}, {2.5, 2.5}, {-0.5, 2}};
  for (const int ngaus : {1, 4}) {
    tk::card_deck deck(geo_cards("NGAUS = " + std::to_string(ngaus) + ", ANGLE = 30.0", {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element(quad, 2);
    ASSERT_EQ(geo_gauss(s), 0);
    const double th = geo_pi / 6.0, c = std::cos(th), sn = std::sin(th);
    double vol = 0.0;
    for (int k = 0; k < ngaus; ++k) {
      vol += s.dvol[std::size_t(k)];
      const double* d = s.cartd_of(0) + 8 * k;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          double sum = 0.0, zero = 0.0;
          for (int a = 0; a < 4; ++a) {
            const double x = quad[std::size_t(a)][0], y = quad[std::size_t(a)][1];
            const double yj = j == 0 ? c * x + sn * y : -sn * x + c * y;
            sum += d[4 * i + a] * yj;
            zero += d[4 * i + a];
          }
          EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-13) << ngaus << " " << k << i << j;
          EXPECT_NEAR(zero, 0.0, 1e-13);
        }
    }
    EXPECT_NEAR(vol, 6.25, 1e-13);
    if (ngaus == 1) {
      const double* g = s.cartd_of(0) + 8;
      double gx = 0.0, gy = 0.0, gs = 0.0;
      for (int a = 0; a < 4; ++a) {
        gx += g[a] * quad[std::size_t(a)][0];
        gy += g[a] * quad[std::size_t(a)][1];
        gs += g[a] * (a % 2 == 0 ? 1.0 : -1.0);
      }
      EXPECT_NEAR(gx, 0.0, 1e-13);
      EXPECT_NEAR(gy, 0.0, 1e-13);
      EXPECT_NEAR(gs, 1.0, 1e-13);
    }
  }
  // a 2 x 1 rectangle at its centre: J = diag(1, 0.5), ji = diag(1, 2)
  tk::card_deck deck(geo_cards("NGAUS = 1", {"1 1 1 2 3 4"}));
  ele17_set& s = geo_element({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2);
  ASSERT_EQ(geo_gauss(s), 0);
  EXPECT_NEAR(s.cartd_of(0)[13], 1.0, 1e-14);
  EXPECT_NEAR(s.cartd_of(0)[14], 4.0, 1e-14);
  EXPECT_NEAR(s.cartd_of(0)[15], 0.0, 1e-14);
}

// Axisymmetry: the ring r in [1, 2] has the volumes 2 pi r(k) / 4 at
// r(k) = 1.5 -+ 0.5 / sqrt(3); a node on the axis is accepted; r = -1e-9
// stops with the element and its coordinates in the run log. Nodes given
// clockwise raise istop with the Jacobian lines in the listing.
TEST(QuadlGeometry, AxisymmetricVolumesAndGeometryChecks) {
  {
    tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3);
    ASSERT_EQ(geo_gauss(s), 0);
    const double lo = 1.5 - 0.5 / std::sqrt(3.0), hi = 1.5 + 0.5 / std::sqrt(3.0);
    const double r[4] = {lo, lo, hi, hi};  // k = 1..4 at (p1,p1), (p1,p2), (p2,p1), (p2,p2)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.dvol[std::size_t(k)], 0.5 * geo_pi * r[k], 1e-13) << k;
  }
  {
    tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element(unit_square, 3);
    EXPECT_EQ(geo_gauss(s), 0);
    s.elems[0].geom = false;
    npo_db::coord(1, 4) = -1.0e-9;
    const tk::stop_info st = tk::catch_stop([&] { geo_gauss(s); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "GAUS17: negative coord. r detected");
    EXPECT_NE(deck.run_log().find("For axilsymmetric problems all X1 (r) coordinates must be possitive"),
              std::string::npos);
    EXPECT_NE(deck.run_log().find(" ELEMENT      1"), std::string::npos);
  }
  tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 4 3 2"}));
  ele17_set& s = geo_element(unit_square, 2);
  EXPECT_EQ(geo_gauss(s), 1);
  EXPECT_TRUE(tk::has_line(deck.listing(), "  PROGRAM halted in SUBROUTINE jacob3"));
  EXPECT_TRUE(tk::has_line(deck.listing(), "            zero or negative area"));
}

// A second GAUSSC changes nothing, also after the nodes moved, the
// stabilisation data included; an element appended after it gets its
// geometry at the next GAUSSC.
TEST(QuadlGeometry, SecondGausscKeepsTheGeometryAndServesAppendedElements) {
  tk::card_deck deck(geo_cards("NGAUS = 1", {"1 1 1 2 3 4"}) + "2 1 2 5 6 3\nEND_ELEMENTS\n");
  tk::quad4_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {3, 0}, {3, 1}}, 2);
  tk::quadl_section(1, 2.0, 0.0, 1.0);
  ASSERT_FALSE(tk::quadl_read("Q", 0).stopped);
  ele17_set& s = tk::quadl_first();
  ASSERT_EQ(geo_gauss(s), 0);
  const std::vector<double> before(s.cartd.begin(), s.cartd.end());
  npo_db::coord(1, 3) = 2.0;
  ASSERT_EQ(geo_gauss(s), 0);
  EXPECT_EQ(std::vector<double>(s.cartd.begin(), s.cartd.end()), before);
  EXPECT_EQ(s.dvol[0], 1.0);
  npo_db::coord(1, 3) = 1.0;
  ASSERT_FALSE(tk::quadl_read("Q", 0).stopped);
  ASSERT_EQ(s.elems.size(), 2u);
  ASSERT_EQ(geo_gauss(s), 0);
  EXPECT_EQ(std::vector<double>(s.cartd.begin(), s.cartd.begin() + 16), before);
  EXPECT_NEAR(s.dvol[1], 2.0, 1e-14);                        // the 2 x 1 rectangle
  EXPECT_NEAR(s.cartd_of(1)[12], 2.0 * 2.0 * 0.005 / 3.0, 1e-15);  // default STABS
}

// Masses: a 2 x 1 rectangle of density 3 gives 1.5 a node with four
// points and with one; the ring r in [1, 2], z in [0, 1] gives
// rho 2 pi / 3 at the inner nodes and rho 5 pi / 6 at the outer ones
// (integrals of N_a 2 pi r); the set's rho V goes to sumat and the listing.
TEST(QuadlGeometry, LumpedMasses) {
  for (const int ngaus : {1, 4}) {
    tk::card_deck deck(geo_cards("NGAUS = " + std::to_string(ngaus), {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2, 1.0, 0.0, 3.0);
    ASSERT_EQ(geo_gauss(s), 0);
    double sumat = 0.5;
    luma17(s, npo_db::emass, sumat, s.ngaus, 1);
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 2; ++d) EXPECT_NEAR(npo_db::emass(d, n), 1.5, 1e-13) << ngaus << " " << n;
    EXPECT_NEAR(sumat, 6.5, 1e-13);
    const int h = tk::line_at(deck.listing(), "Total Mass for element 17:  0.6000000E+01");
    EXPECT_GE(h, 0);
  }
  tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
  ele17_set& s = geo_element({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3, 1.0, 0.0, 2.0);
  ASSERT_EQ(geo_gauss(s), 0);
  double sumat = 0.0;
  luma17(s, npo_db::emass, sumat, s.ngaus, 0);
  const double inner = 2.0 * 2.0 * geo_pi / 3.0, outer = 2.0 * 5.0 * geo_pi / 6.0;
  const double want[4] = {inner, outer, outer, inner};
  for (int n = 1; n <= 4; ++n) EXPECT_NEAR(npo_db::emass(1, n), want[n - 1], 1e-12) << n;
  EXPECT_NEAR(sumat, 2.0 * 3.0 * geo_pi, 1e-12);
}

// The step: the margin 0.95 times the stable increment of the element's
// uniform strains with its lumped masses, which is its highest mode for a
// rectangle: the square's uniform expansion, a sqrt(rho mscal / (2 (lambda
// + mu))) in plane strain (1 for the unit square of nu = 0, rho = E = 1),
// and at nu = 0 the 1.5 x 1 rectangle's stretch across its height, h
// sqrt(rho / E); with alp 4 the sides 1-2 and 3-4 count with half their
// length, the shortest length and the step with it three quarters of
// theirs; an element collapsed to one point does not lower the step; nu =
// 0.5 stops naming DELT17 and the set.
TEST(QuadlGeometry, CriticalTimeStep) {
  struct row {
    std::vector<tk::point2> pts;
    double e, nu, rho, mscal;
    bool sms;
    double alp, want;
  };
  const std::vector<tk::point2> rect = {{0, 0}, {1.5, 0}, {1.5, 1}, {0, 1}};
  const std::vector<tk::point2> dot = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
  const std::vector<row> table = {
      {unit_square, 1.0, 0.0, 1.0, 1.0, false, 0.0, 0.95},
      // lambda = mu = 0.8
      {unit_square, 2.0, 0.25, 8.0, 4.0, false, 0.0, 0.95 * std::sqrt(8.0 * 4.0 / (2.0 * 1.6))},
      {rect, 1.0, 0.0, 1.0, 1.0, false, 0.0, 0.95},
      {rect, 1.0, 0.0, 1.0, 1.0, true, 4.0, 0.95 * 0.75},
      {dot, 1.0, 0.0, 1.0, 1.0, false, 0.0, 1.0e30},
  };
  for (const row& r : table) {
    tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
    ele17_set& s = geo_element(r.pts, 2, r.e, r.nu, r.rho);
    geo_gauss(s);
    ctrl_db::mscal = r.mscal;
    double dt = 1.0e30;
    delt17(s, dt, npo_db::coora, r.sms, r.alp, 0.0);
    EXPECT_NEAR(dt, r.want, 1e-8 * r.want) << r.want;  // a repeated eigenvalue's closed form: about 1e-9
  }
  tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
  ele17_set& s = geo_element(unit_square, 2, 1.0, 0.5, 1.0);
  ctrl_db::mscal = 1.0;
  double dt = 1.0;
  const tk::stop_info st = tk::catch_stop([&] { delt17(s, dt, npo_db::coora, false, 0.0, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "DELT17: POISSON'S RATIO OF 0.5 OR MORE IN SET Q GIVES NO CRITICAL TIME STEP");
}

// Axisymmetric elements on the axis and near it, whose light nodes on the
// axis and stiff hoop strain at the points near it set the highest mode:
// the step lies between 0.9 and 1 times the margin 0.95 times the element's
// own stable step with its lumped masses, from an eigen-solve of its
// linearised stiffness (tests/quadl/quadl_stable_step.py, E = rho = 1, one
// pressure for the element).
TEST(QuadlGeometry, CriticalTimeStepOfAxisymmetricElementsNearTheAxis) {
  struct row {
    const char* shape;
    std::vector<tk::point2> pts;
    double stable[3];  // nu 0, 0.3, 0.49
  };
  const std::vector<row> table = {
      {"square on the axis", unit_square, {0.630035191, 0.689663689, 0.154898238}},
      {"narrow on the axis", {{0, 0}, {0.05, 0}, {0.05, 1}, {0, 1}}, {0.031622492, 0.036055188, 0.009958643}},
      {"slanted on the axis", {{0, 0}, {0.25, 0}, {1, 1}, {0.9, 1}}, {0.115088550, 0.100710532, 0.028581414}},
      {"square near the axis", {{0.2, 0}, {1.2, 0}, {1.2, 1}, {0.2, 1}}, {0.852356110, 0.706115039, 0.163471173}},
  };
  const double nus[3] = {0.0, 0.3, 0.49};
  for (const row& r : table)
    for (int k = 0; k < 3; ++k) {
      tk::card_deck deck(geo_cards("NREQS = 0", {"1 1 1 2 3 4"}));
      ele17_set& s = geo_element(r.pts, 3, 1.0, nus[k], 1.0);
      ASSERT_EQ(geo_gauss(s), 0);
      ctrl_db::mscal = 1.0;
      double dt = 1.0e30;
      delt17(s, dt, npo_db::coora, false, 0.0, 0.0);
      const double most = 0.95 * r.stable[k];
      EXPECT_LE(dt, most * (1.0 + 1e-8)) << r.shape << ", nu " << nus[k];
      EXPECT_GE(dt, 0.9 * most) << r.shape << ", nu " << nus[k];
    }
}

// Twelve separate squares of E = rho = 1, nu = 0, of side 1 but the fifth
// (0.5) and the tenth (0.25): the set's step is the tenth's 0.95 x 0.25
// (the unit square's 0.95 above, in proportion to the side), on one
// thread and on four of three elements each.
TEST(QuadlGeometry, CriticalTimeStepOnSeveralThreads) {
  const tk::small_grains grains;
  const tk::busy_cores_used all;
  const int threads = omp_get_max_threads();
  for (const int nth : {1, 4}) {
    SCOPED_TRACE(std::to_string(nth) + " threads");
    omp_set_num_threads(nth);
    std::vector<tk::point2> p;
    std::vector<std::string> cards;
    for (int k = 0; k < 12; ++k) {
      const double h = k == 4 ? 0.5 : k == 9 ? 0.25 : 1.0;
      for (const tk::point2 q : unit_square) p.push_back({2.0 * k + h * q[0], h * q[1]});
      cards.push_back(std::to_string(k + 1) + " 1 " + std::to_string(4 * k + 1) + " " + std::to_string(4 * k + 2) +
                      " " + std::to_string(4 * k + 3) + " " + std::to_string(4 * k + 4));
    }
    tk::card_deck deck(geo_cards("NREQS = 0", cards));
    ele17_set& s = geo_element(p, 2);
    ASSERT_EQ(geo_gauss(s), 0);
    ctrl_db::mscal = 1.0;
    double dt = 1.0e30;
    delt17(s, dt, npo_db::coora, false, 0.0, 0.0);
    EXPECT_NEAR(dt, 0.95 * 0.25, 1e-8);
  }
  omp_set_num_threads(threads);
}
