// QUADL internal forces against closed forms: rigid motions give no
// strain, stress or force (and no hourglass mode); a uniaxial stretch along
// material axis 1 of an elastic element gives tau11 = (4G/3 + K) ln(lambda),
// S11 = tau11 / lambda^2 and end forces lambda S11 times the section; a
// pure hourglass mode is resisted only through STABS; a radial translation
// in axisymmetry is a pure hoop strain for the orthotropic law; a plastic
// element past its deactivation time follows the elastic law less its
// stored plastic strains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quadl/ele17_db.h"
#include "quadl/quadl_fixture.h"

using namespace vosk;
using namespace vosk::ele17_db;
namespace tk = vosk::testkit;

namespace {

constexpr double fo_pi = 3.141592653589793;
constexpr double fo_e = 1000.0, fo_nu = 0.3;
const double fo_g = fo_e / (2.0 * (1.0 + fo_nu)), fo_k = fo_e / (3.0 * (1.0 - 2.0 * fo_nu));

// One element (nodes 1-4 at pts) of ngaus points, element angle angle, on
// section 1 of material mat, its geometry made.
ele17_set& fo_element(const std::vector<tk::point2>& pts, int ntype, int ngaus, double angle, mat_dba::mater& mat,
                      double stabs = 0.0) {
  tk::quad4_nodes(pts, ntype);
  tk::quadl_section_on(1, mat);
  const tk::stop_info s = tk::quadl_read("F", 0);
  EXPECT_FALSE(s.stopped) << s.message;
  ele17_set& set = tk::quadl_first();
  set.stabs = stabs;
  int istop = 0;
  gaus17(set, npo_db::coord, istop, set.gauss, set.angdf, ntype, set.ngaus, set.stabs);
  EXPECT_EQ(istop, 0);
  (void)ngaus;
  (void)angle;
  return set;
}

std::string fo_cards(int ngaus, double angle) {
  return "NGAUS = " + std::to_string(ngaus) + "\n1 1 1 2 3 4 " + std::to_string(angle) + "\nEND_ELEMENTS\n";
}

void fo_forces(ele17_set& s, int ntype, double ttime = 0.0) {
  npo_db::resid.fill(0.0);
  int ierr = 0;
  if (s.ngaus == 4)
    resv17(s, ntype, npo_db::coora, npo_db::resid, ierr, ttime, npo_db::coord);
  else
    resv17r(s, ntype, npo_db::coora, npo_db::resid, ierr, ttime, npo_db::coord, s.angdf);
  EXPECT_EQ(ierr, 0);
}

// x = X moved by the map (a, b; c, d) X + (tx, ty).
void fo_move(double a, double b, double c, double d, double tx, double ty) {
  for (int n = 1; n <= npo_db::coord.size(2); ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = a * x + b * y + tx;
    npo_db::coora(2, n) = c * x + d * y + ty;
  }
}

const std::vector<tk::point2> fo_square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

// A translated and rotated (40 degrees) distorted element, one point with
// stabilisation and four points, in plane stress, plane strain and
// axisymmetry (rotation left out: it would change the radii).
TEST(QuadlForces, RigidMotionsGiveNothing) {
  const std::vector<tk::point2> quad = {{1, 0}, {3, 0.5}, {2.5, 2.5}, {0.5, 2}};
  for (const int ntype : {1, 2, 3})
    for (const int ngaus : {1, 4}) {
      tk::card_deck deck(fo_cards(ngaus, 20.0));
      ele17_set& s = fo_element(quad, ntype, ngaus, 20.0, tk::add_elastic1(1, fo_e, fo_nu), 0.1);
      const double th = ntype == 3 ? 0.0 : 40.0 * fo_pi / 180.0;
      fo_move(std::cos(th), -std::sin(th), std::sin(th), std::cos(th), ntype == 3 ? 0.0 : 3.0, 2.0);
      fo_forces(s, ntype);
      for (const double v : s.stint) EXPECT_NEAR(v, 0.0, 1e-9) << ntype << " " << ngaus;
      for (int n = 1; n <= 4; ++n)
        for (int d = 1; d <= 2; ++d) EXPECT_NEAR(npo_db::resid(d, n), 0.0, 1e-9) << ntype << " " << ngaus << " " << n;
    }
}

// Plane strain, lambda = 1.2 along material axis 1 at 0 and 30 degrees
// (x = X + (lambda - 1)(X . a) a): the stresses of every point and, at 0
// degrees, the end nodes 2 and 3 carry lambda S11 times the section 1
// together, the nodes 1 and 4 the opposite (and the sides 1-2 and 3-4 the
// lateral S22); at both angles the forces do the internal power
// S11 lambda of the stretch rate.
TEST(QuadlForces, UniaxialStretchAlongMaterialAxis) {
  const double lam = 1.2, ln = std::log(lam);
  const double t11 = (4.0 * fo_g / 3.0 + fo_k) * ln, t22 = (fo_k - 2.0 * fo_g / 3.0) * ln;
  for (const double angle : {0.0, 30.0})
    for (const int ngaus : {1, 4}) {
      tk::card_deck deck(fo_cards(ngaus, angle));
      ele17_set& s = fo_element(fo_square, 2, ngaus, angle, tk::add_elastic1(1, fo_e, fo_nu), 0.05);
      const double c = std::cos(angle * fo_pi / 180.0), sn = std::sin(angle * fo_pi / 180.0), m = lam - 1.0;
      fo_move(1.0 + m * c * c, m * c * sn, m * c * sn, 1.0 + m * sn * sn, 0.0, 0.0);
      fo_forces(s, 2);
      for (int k = 0; k < ngaus; ++k) {
        const double* st = s.stint_of(0) + 4 * k;
        EXPECT_NEAR(st[0], t11, 1e-9 * t11) << angle << " " << ngaus;
        EXPECT_NEAR(st[1], t22, 1e-9 * t11);
        EXPECT_NEAR(st[2], 0.0, 1e-9 * t11);
        EXPECT_NEAR(st[3], t22, 1e-9 * t11);
      }
      const double end = lam * t11 / (lam * lam);
      if (angle == 0.0) {
        EXPECT_NEAR(npo_db::resid(1, 2) + npo_db::resid(1, 3), end, 1e-9 * end) << ngaus;
        EXPECT_NEAR(npo_db::resid(1, 1) + npo_db::resid(1, 4), -end, 1e-9 * end) << ngaus;
        // S22 = tau22 (lambda2 = 1) on the reference width 1
        EXPECT_NEAR(npo_db::resid(2, 3) + npo_db::resid(2, 4), t22, 1e-9 * end) << ngaus;
        EXPECT_NEAR(npo_db::resid(2, 1) + npo_db::resid(2, 2), -t22, 1e-9 * end) << ngaus;
      }
      // the internal power of a uniform field: sum f . v = S : dE V = S11 lam (d lam) for v = d lam (X . a) a
      double power = 0.0;
      for (int n = 1; n <= 4; ++n) {
        const double xa = c * npo_db::coord(1, n) + sn * npo_db::coord(2, n);
        power += npo_db::resid(1, n) * xa * c + npo_db::resid(2, n) * xa * sn;
      }
      EXPECT_NEAR(power, lam * t11 / (lam * lam), 1e-9 * t11) << angle << " " << ngaus;
    }
}

// u = (+1, -1, +1, -1) 0.01 along x of the unit square, one point: no
// strain at the centre; STABS 0 leaves no force, STABS 0.1 a force that
// does positive work on the mode.
TEST(QuadlForces, PureHourglassModeOnlyThroughStabs) {
  for (const double stabs : {0.0, 0.1}) {
    tk::card_deck deck(fo_cards(1, 0.0));
    ele17_set& s = fo_element(fo_square, 2, 1, 0.0, tk::add_elastic1(1, fo_e, fo_nu), stabs);
    const double sig[4] = {1, -1, 1, -1};
    for (int n = 1; n <= 4; ++n) npo_db::coora(1, n) = npo_db::coord(1, n) + 0.01 * sig[n - 1];
    fo_forces(s, 2);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.stint[std::size_t(k)], 0.0, 1e-12);
    double work = 0.0, size = 0.0;
    for (int n = 1; n <= 4; ++n) {
      work += npo_db::resid(1, n) * 0.01 * sig[n - 1];
      size += std::abs(npo_db::resid(1, n)) + std::abs(npo_db::resid(2, n));
    }
    if (stabs == 0.0) {
      EXPECT_NEAR(size, 0.0, 1e-12);
    } else {
      EXPECT_GT(work, 0.0);
    }
  }
}

// Axisymmetry, orthotropic type 5: the ring r in [1, 2] translated by 0.5
// in r has no in-plane strain and the hoop strain ln(r / R) at each point:
// tau = (D13, D23, 0, D33) e33.
TEST(QuadlForces, OrthotropicHoopStrain) {
  tk::card_deck deck(fo_cards(4, 0.0));
  std::vector<double> prope(44, 0.0);
  prope[0] = 1000.0;
  prope[4] = 1.0;
  const double d13 = 300.0, d23 = 200.0, d33 = 900.0;
  prope[28] = 1100.0, prope[29] = 250.0, prope[31] = d13, prope[33] = 800.0, prope[35] = d23, prope[38] = 400.0;
  prope[43] = d33;
  ele17_set& s =
      fo_element({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 3, 4, 0.0, tk::add_material(1, 5, {{3, 1}}, prope));
  fo_move(1.0, 0.0, 0.0, 1.0, 0.5, 0.0);
  fo_forces(s, 3);
  const double lo = 1.5 - 0.5 / std::sqrt(3.0), hi = 1.5 + 0.5 / std::sqrt(3.0);
  const double r0[4] = {lo, lo, hi, hi};
  for (int k = 0; k < 4; ++k) {
    const double e33 = std::log((r0[k] + 0.5) / r0[k]);
    const double* st = s.stint_of(0) + 4 * k;
    EXPECT_NEAR(st[0], d13 * e33, 1e-10) << k;
    EXPECT_NEAR(st[1], d23 * e33, 1e-10) << k;
    EXPECT_NEAR(st[2], 0.0, 1e-10) << k;
    EXPECT_NEAR(st[3], d33 * e33, 1e-10) << k;
  }
}

// A Mises material of DEATHT 50 (propp(5)) at time 100, plane strain, one
// point: a stretch of 1.1 along x with the stored plastic strains gives
// tau = G (d - ep) + K tr(e) and leaves them as they were.
TEST(QuadlForces, PlasticElementPastDeactivationIsElastic) {
  tk::card_deck deck(fo_cards(1, 0.0));
  ele17_set& s = fo_element(fo_square, 2, 1, 0.0, tk::add_plastic1(1, fo_e, fo_nu));
  ASSERT_TRUE(s.elems[0].plast);
  const double ep[5] = {0.01, -0.004, 0.002, -0.006, 0.03};
  for (int k = 0; k < 5; ++k) s.gausv[std::size_t(k)] = ep[k];
  fo_move(1.1, 0.0, 0.0, 1.0, 0.0, 0.0);
  fo_forces(s, 2, 100.0);
  const double e11 = std::log(1.1), em = e11 / 3.0;
  const double d[4] = {2.0 * (e11 - em), -2.0 * em, 0.0, -2.0 * em};
  for (int c = 0; c < 4; ++c) {
    const double want = fo_g * (d[c] - ep[c]) + (c == 2 ? 0.0 : fo_k * e11);
    EXPECT_NEAR(s.stint[std::size_t(c)], want, 1e-9) << c;
  }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.gausv[std::size_t(k)], ep[k]);
}

// A compressible neo-Hooke rubber (type 6, model 3: C10 = 50, D = 0.01) in
// plane strain and plane stress under a homogeneous stretch and shear: the
// one-point element gives the stresses and forces of the four-point one
// (no hourglass mode in a homogeneous field), and the stress is symmetric
// under the exchange of the axes when the stretch is.
TEST(QuadlForces, RubberOnePointAsFourPoints) {
  for (const int ntype : {1, 2}) {
    std::vector<double> stint[2], resid[2];
    for (const int ngaus : {4, 1}) {
      tk::card_deck deck(fo_cards(ngaus, 0.0));
      std::vector<double> prope(18, 0.0);
      prope[0] = 1000.0;
      prope[1] = 0.45;
      prope[4] = 1.0;
      prope[6] = 50.0;  // C10
      prope[8] = 0.01;  // D
      ele17_set& s = fo_element(fo_square, ntype, ngaus, 0.0, tk::add_material(1, 6, {{3, 1}, {8, 3}}, prope), 0.1);
      fo_move(1.15, 0.1, 0.05, 0.95, 0.2, -0.1);
      fo_forces(s, ntype);
      const int i = ngaus == 4 ? 0 : 1;
      stint[i].assign(s.stint.begin(), s.stint.begin() + 4);
      for (int n = 1; n <= 4; ++n)
        for (int d = 1; d <= 2; ++d) resid[i].push_back(npo_db::resid(d, n));
      if (ngaus == 4) {
        for (int k = 1; k < 4; ++k)
          for (int c = 0; c < 4; ++c) EXPECT_NEAR(s.stint[std::size_t(4 * k + c)], s.stint[std::size_t(c)], 1e-9);
      }
    }
    EXPECT_GT(std::abs(stint[0][0]), 1.0);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(stint[1][std::size_t(c)], stint[0][std::size_t(c)], 1e-9) << ntype;
    for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(resid[1][k], resid[0][k], 1e-9) << ntype << " " << k;
  }
  // an equal biaxial stretch: S11 = S22, S12 = 0
  tk::card_deck deck(fo_cards(1, 0.0));
  std::vector<double> prope(18, 0.0);
  prope[0] = 1000.0, prope[4] = 1.0, prope[6] = 50.0, prope[8] = 0.01;
  ele17_set& s = fo_element(fo_square, 2, 1, 0.0, tk::add_material(1, 6, {{3, 1}, {8, 3}}, prope));
  fo_move(1.1, 0.0, 0.0, 1.1, 0.0, 0.0);
  fo_forces(s, 2);
  EXPECT_NEAR(s.stint[0], s.stint[1], 1e-10);
  EXPECT_NEAR(s.stint[2], 0.0, 1e-10);
  EXPECT_GT(s.stint[0], 0.0);
}
