// Internal forces of BEAM sets against hand values: rigid motions of a
// stress-free beam (a straight translation gives nothing, a spin the
// rotary term -L rho I3 w1 w2 about axis 3 on any element count, turned
// with a local system), a stretch (the axial rigidity over the stretch), a
// turn of the whole element (nothing), a turned end (the moment of the
// curvature over the square of the stretch), the returns of single
// resultants and of two equal moments to the yield surface grown by
// hardening, and a return that does not converge (listed, the trial
// resultants kept, the pass ended before the element adds anything).
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam_model.h"
#include "testkit/testkit.h"
#include "mainp/nodal_rotations.h"
#include "matdb/mat_dba.h"

using namespace vosk;
using namespace vosk::ele08_db;
namespace tk = vosk::testkit;

namespace {

struct Beam8Forces : tk::beam_model {
  // The nodal arrays of a step: the reference coordinates, the nodal systems
  // of the initial angles, no velocity, no force.
  void at_rest() {
    const int np = ctrl_db::npoin;
    npo_db::coora = npo_db::coord;
    for (int n = 1; n <= np; ++n) {
      const double a[3] = {npo_db::eule0(1, n), npo_db::eule0(2, n), npo_db::eule0(3, n)};
      inrotm(a, &npo_db::euler(1, n));
    }
    npo_db::velnp = rmat(6, np);
    npo_db::velnp.fill(0.0);
    npo_db::resid = rmat(6, np);
    npo_db::resid.fill(0.0);
  }
  void forces() {
    istop = 0;
    resvp8(3, *set, npo_db::coora, npo_db::euler, npo_db::velnp, npo_db::resid, istop);
  }
  // A straight beam from (0, 0, 0) to (2, 0, 0) of nelem two-node elements.
  void straight(int nelem) {
    std::vector<std::array<double, 3>> x;
    std::string cards;
    for (int k = 0; k <= nelem; ++k) x.push_back({2.0 * k / nelem, 0, 0});
    for (int k = 1; k <= nelem; ++k)
      cards += std::to_string(k) + " 1 " + std::to_string(k) + " " + std::to_string(k + 1) + "\n";
    build(x, cards + "ENDELE\nEND_SET\n", 2, 1, 0);
    setup();
    ASSERT_EQ(istop, 0);
    at_rest();
  }
};

// The section of the deck: E A = 1000, E I2 = E I3 = 1000 / 12, rho 2.
constexpr double bf_ea = 1000.0, bf_ei = 1000.0 / 12.0;

}  // namespace

TEST_F(Beam8Forces, RigidMotionsOfAStressFreeBeam) {
  for (int nelem : {1, 2, 4}) {
    SCOPED_TRACE(nelem);
    straight(nelem);
    const int np = nelem + 1;
    // Straight along (1, 1, 0): no force, no moment.
    for (int n = 1; n <= np; ++n) npo_db::velnp(1, n) = npo_db::velnp(2, n) = 1.0;
    forces();
    EXPECT_EQ(istop, 0);
    for (int n = 1; n <= np; ++n)
      for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::resid(i, n), 0.0) << i << " " << n;
    // Spinning at (3, 0.5, 0) in its axes: omega x (J omega) = (0, 0,
    // -rho I3 w1 w2) per length, rho I3 = 2 / 12, over the length 2.
    npo_db::velnp.fill(0.0);
    for (int n = 1; n <= np; ++n) {
      npo_db::velnp(4, n) = 3.0;
      npo_db::velnp(5, n) = 0.5;
    }
    forces();
    double sum[6] = {};
    for (int n = 1; n <= np; ++n)
      for (int i = 1; i <= 6; ++i) sum[i - 1] += npo_db::resid(i, n);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sum[i], 0.0) << i;
    EXPECT_NEAR(sum[5], -2.0 * (2.0 / 12.0) * 3.0 * 0.5, 1e-14);
  }
}

TEST_F(Beam8Forces, TheRotaryTermOfASpinTurnsWithTheLocalSystem) {
  // Section axes turned by 90 degrees about x (axis 2 along z, 3 along -y):
  // the spin (3, 0.5, 0) in section axes is (3, 0, 0.5) in nodal axes, and
  // the moment -0.5 about section axis 3 is +0.5 about the nodal y.
  build({{0, 0, 0}, {2, 0, 0}}, "1 1 1 2\nENDELE\nLOCALS\nIEL = 1\n0 90 0\nENDLOC\nEND_SET\n", 2, 1, 1);
  setup();
  ASSERT_EQ(istop, 0);
  at_rest();
  for (int n = 1; n <= 2; ++n) {
    npo_db::velnp(4, n) = 3.0;
    npo_db::velnp(6, n) = 0.5;
  }
  forces();
  const double want[6] = {0, 0, 0, 0, 0.5, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(npo_db::resid(i, 1) + npo_db::resid(i, 2), want[i - 1], 1e-14) << i;
}

TEST_F(Beam8Forces, AStretchPullsTheEndsAndATurnOfTheWholeElementGivesNothing) {
  straight(1);
  // Stretched by 0.01 over the length 2: stretch 1.005, N = E A 0.005 / 1.005.
  npo_db::coora(1, 2) = 2.01;
  forces();
  const double n = bf_ea * 0.005 / 1.005;
  EXPECT_NEAR(element(1).sedef(1), 1.005, 1e-15);
  EXPECT_NEAR(element(1).stres(1, 1), n, 1e-12);
  EXPECT_NEAR(npo_db::resid(1, 2), n, 1e-12);
  EXPECT_NEAR(npo_db::resid(1, 1), -n, 1e-12);
  for (int i = 2; i <= 6; ++i)
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(npo_db::resid(i, k), 0.0, 1e-13) << i << " " << k;

  // The element at rest turned about z by 90 degrees with its nodal systems.
  straight(1);
  npo_db::coora(1, 2) = 0.0;
  npo_db::coora(2, 2) = 2.0;
  const double quarter[3] = {std::numbers::pi / 2, 0, 0};
  for (int k = 1; k <= 2; ++k) inrotm(quarter, &npo_db::euler(1, k));
  forces();
  for (int i = 1; i <= 6; ++i)
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(npo_db::resid(i, k), 0.0, 1e-12) << i << " " << k;
}

TEST_F(Beam8Forces, ATurnedEndCarriesTheMomentOfItsCurvature) {
  // Node 2 on the arc of radius 2 / phi with its system turned by phi about
  // z (phi = 0.5, beyond the small-angle branch of the rotation vector):
  // the point's frame turned by phi / 2 along the chord, curvature kappa3 =
  // phi / 2, stretch sin(phi / 2) / (phi / 2), M3 = E I3 kappa3 over the
  // square of the stretch; node 2 takes +M3 about z, node 1 -M3.
  const double phi = 0.5, r = 2.0 / phi;
  straight(1);
  npo_db::coora(1, 2) = r * std::sin(phi);
  npo_db::coora(2, 2) = r * (1.0 - std::cos(phi));
  const double turn[3] = {phi, 0, 0};
  inrotm(turn, &npo_db::euler(1, 2));
  forces();
  const double stretch = std::sin(phi / 2) / (phi / 2);
  const double m3 = bf_ei * (phi / 2) / (stretch * stretch);
  EXPECT_NEAR(element(1).stran(1, 1), stretch, 1e-14);
  EXPECT_NEAR(element(1).stran(2, 1), 0.0, 1e-14);
  EXPECT_NEAR(element(1).stran(6, 1), phi / 2, 1e-14);
  EXPECT_NEAR(element(1).stres(6, 1), m3, 1e-12);
  EXPECT_NEAR(npo_db::resid(6, 2), m3, 1e-12);
  EXPECT_NEAR(npo_db::resid(6, 1), -m3, 1e-12);
}

TEST(Beam8Return, SingleResultantsAndTwoEqualMomentsReturnToTheGrownSurface) {
  // Rigidities D, limits P; epdef 0.5 with kp 0.2 grows the surface by 1.1.
  const double d[6] = {1000, 400, 400, 100, 10, 10}, p[6] = {10, 5, 5, 2, 1, 1};
  double props[12];
  for (int a = 0; a < 6; ++a) {
    props[a] = d[a];
    props[6 + a] = p[a];
  }
  const double young = 100.0, k0 = 1.0, kp = 0.2;
  double yield[16], flux[6];
  for (int a = 0; a < 6; ++a)
    for (const double trial : {2.0, -2.0, 0.5}) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(trial));
      double sigma[6] = {};
      sigma[a] = trial * p[a];
      double epdef = 0.5;
      int istop = 0;
      rare18(sigma, props, epdef, kp, 1e-6, young, k0, yield, flux, istop, 1);
      EXPECT_EQ(istop, 0);
      for (int b = 0; b < 6; ++b) {
        if (b != a) {
          EXPECT_EQ(sigma[b], 0.0);
        }
      }
      if (std::abs(trial) < 1.0) {
        EXPECT_EQ(sigma[a], trial * p[a]);
        EXPECT_EQ(epdef, 0.5);
        continue;
      }
      EXPECT_NEAR(sigma[a], std::copysign(1.1, trial) * p[a], 1e-6 * p[a]);
      // the plastic work (2 - 1.1) P / D * 1.1 P over D(1) / young and the
      // yield stress 1.1 k0
      EXPECT_NEAR(epdef, 0.5 + 0.9 * p[a] * p[a] * young / (d[a] * d[0] * k0), 1e-7);
    }
  // A bending moment twice its limit beside an axial force of 0.0017 of
  // its own and a trace of shear (the bent state of one large step): the
  // passes settle with the moment at its limit to the first order of the
  // small force, 1 + 0.0017 x 0.144 at the most.
  {
    const double bent[12] = {1000, 400, 400, 100, 10, 10, 10, 5, 5, 2, 0.1, 0.1};
    double sigma[6] = {-0.017, -1.3e-4, 0, 0, 0, 0.2};
    double epdef = 0.0;
    int istop = 0;
    rare18(sigma, bent, epdef, 0.0, 1e-6, young, k0, yield, flux, istop, 1);
    EXPECT_EQ(istop, 0);
    EXPECT_NEAR(sigma[5], 0.1, 0.1 * 3e-4);
    EXPECT_GT(epdef, 0.0);
  }
  // Two equal moments of twice their limits: the outer surface of the pair,
  // s^2 (2 + 0.288675134) = 1.21, by symmetry.
  double sigma[6] = {0, 0, 0, 0, 2.0, 2.0};
  double epdef = 0.5;
  int istop = 0;
  rare18(sigma, props, epdef, kp, 1e-6, young, k0, yield, flux, istop, 1);
  EXPECT_EQ(istop, 0);
  const double s = 1.1 / std::sqrt(2.288675134);
  EXPECT_NEAR(sigma[4], s, 1e-6);
  EXPECT_NEAR(sigma[5], s, 1e-6);
}

TEST_F(Beam8Forces, AReturnThatDoesNotConvergeKeepsTheTrialAndEndsThePass) {
  // One point: no tolerance can be met, the element is listed.
  {
    const double props[12] = {1000, 400, 400, 100, 10, 10, 10, 5, 5, 2, 1, 1};
    double sigma[6] = {20, 0, 0, 0, 0, 0}, yield[16], flux[6];
    double epdef = 0.5;
    int istop = 0;
    open({{0, 0, 0}}, "END_SET\n");
    rare18(sigma, props, epdef, 0.2, -1.0, 100.0, 1.0, yield, flux, istop, 7);
    EXPECT_EQ(istop, 1);
    EXPECT_EQ(sigma[0], 20.0);
    EXPECT_EQ(epdef, 0.5);
    const std::vector<std::string> l = listing_from(" PROGRAM halted");
    ASSERT_GE(l.size(), 9u);
    EXPECT_EQ(l[0], " PROGRAM halted in radial return algorithm for beams model 1");
    EXPECT_EQ(l[1], "  Element number     7");
    EXPECT_EQ(l[2], " input DATA is as follows: sigy =  1.100000");
    EXPECT_EQ(l[3], " and the normalized stresses are " + std::string(6, ' ') + "  0.2000E+01");
    EXPECT_EQ(l[4], std::string(39, ' ') + "  0.0000E+00");
  }

  // Two stretched elements of a plastic section that cannot converge: the
  // first stops the pass with its trial force, nothing is added and the
  // second is not reached.
  build({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, "1 1 1 2\n2 1 2 3\nENDELE\nEND_SET\n", 2, 1, 0);
  setup();
  at_rest();
  rvec& props = mat_dba::psecs(1).p->rprop;
  for (int i = 7; i <= 12; ++i) props(i) = 1.0;
  props(14) = -1.0;
  props(17) = 1.0;
  npo_db::coora(1, 2) = 2.01;
  npo_db::coora(1, 3) = 4.02;
  forces();
  EXPECT_EQ(istop, 1);
  EXPECT_NEAR(element(1).stres(1, 1), bf_ea * 0.005 / 1.005, 1e-12);
  EXPECT_EQ(element(2).stran(1, 1), 1.0);
  EXPECT_EQ(element(2).sedef(1), 1.0);
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::resid(i, n), 0.0);
  EXPECT_EQ(listing_from("  Element number")[0], "  Element number     1");

  // On two threads (a thread an element, both failing) the pass ends
  // alike, and the record is that of element 1 alone.
  at_rest();
  npo_db::coora(1, 2) = 2.01;
  npo_db::coora(1, 3) = 4.02;
  const tk::small_grains each;
  const int saved = omp_get_max_threads();
  omp_set_num_threads(2);
  forces();
  omp_set_num_threads(saved);
  EXPECT_EQ(istop, 1);
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::resid(i, n), 0.0);
  const std::vector<std::string> records = listing_from("  Element number");
  EXPECT_EQ(std::count(records.begin(), records.end(), "  Element number     1"), 2);
  EXPECT_EQ(std::count(records.begin(), records.end(), "  Element number     2"), 0);
}
