// BSQ internal forces: patch tests of a distorted patch (homogeneous
// stretch, rigid motions), a strip bent into a cylinder, elements whose
// forces sum to zero, an equibiaxial plastic stretch against the hardening
// law, the bending of a strip thinned by a plastic stretch, the rotations
// of a T-junction's branching side, a shell-solid side, the thickness-ratio
// limits, the same bits on any thread count and on any node numbering.
#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "bsq/ele25_db.h"
#include "bsq_fixture.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele25_db;
namespace tk = vosk::testkit;

namespace {

constexpr double young = 210000.0, thick = 0.1;

class BsqForces : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override {
    gvar_db::updiv = false;
    tk::reset_all();
  }
  // A SHELL2 section of thickness t, nlayr layers and the minimum strain
  // minstr on material m, with the thickness-ratio limits 0 and 1000; its
  // position.
  static int section(const mat_dba::mater& m, double t, int nlayr, double minstr, int nvar = 0) {
    mat_dba::section& s = tk::lbst_shell2(m, nlayr, t, nvar, minstr);
    s.rprop(3) = 1000.0;
    return mat_dba::nusect;
  }
  // The forces of the set at npo_db::coora, resid cleared first.
  static int forces(ele25_set& s, double stm = 0.0, double stb = 0.0) {
    npo_db::resid = rmat(3, ctrl_db::npoin);
    int ierr = 0;
    resv25(s, npo_db::iffix, npo_db::coora, npo_db::resid, s.logst, ierr, 0.0, false, false, npo_db::coorb,
           npo_db::coort, npo_db::ifact, s.nbs, s.bhead.get(), stm, stb);
    return ierr;
  }
  // A 3 x 3 patch on a 4 x 4 grid (spacing 1), its inner nodes 6, 7, 10, 11
  // moved off the grid; node (i, j) is 1 + i + 4 j.
  static ele25_set& distorted_patch(int matno, bool logst) {
    std::vector<std::array<double, 3>> pts;
    for (int j = 0; j <= 3; ++j)
      for (int i = 0; i <= 3; ++i) pts.push_back({double(i), double(j), 0.0});
    const double shift[4][2] = {{0.15, 0.1}, {-0.1, 0.2}, {0.2, -0.15}, {-0.12, -0.1}};
    const int inner[4] = {6, 7, 10, 11};
    for (int k = 0; k < 4; ++k) {
      pts[std::size_t(inner[k] - 1)][0] += shift[k][0];
      pts[std::size_t(inner[k] - 1)][1] += shift[k][1];
    }
    tk::lbst_nodes(pts);
    std::vector<tk::bsq_elem> es;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int n = 1 + i + 4 * j;
        es.push_back({1 + i + 3 * j, {n, n + 1, n + 5, n + 4}, matno});
      }
    ele25_set& s = tk::bsq_set("A", es);
    s.logst = logst;
    tk::bsq_geometry(s);
    return s;
  }
  // A unit square whose side 1 (nodes 1, 2 at y = 0) hangs on a solid face
  // along z (nodes 5, 6 below, 7, 8 above), its far side lifted by 0.01.
  static ele25_set& solid_side_square() {
    const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -0.05}, {1, 0, -0.05}, {0, 0, 0.05},
                    {1, 0, 0.05}});
    tk::bsq_side_12_on_solid_5678();
    ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, sec}});
    tk::bsq_geometry(s);
    npo_db::coora(3, 3) = npo_db::coora(3, 4) = 0.01;
    return s;
  }
  // The distorted patch of an elastic section, its sides on y = 0
  // restrained (nodes 1 to 4), bent and stretched (bend_and_stretch).
  static ele25_set& restrained_bent_patch() {
    const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    ele25_set& s = distorted_patch(sec, true);
    for (int n = 1; n <= 4; ++n) npo_db::iffix(n) = 1;
    s.gauss = false;
    tk::bsq_geometry(s);  // again, with the restraints
    bend_and_stretch();
    return s;
  }
  // Every node moved from coord to a stretched, sheared and bent surface,
  // a jitter of 0.01 out of it.
  static void bend_and_stretch() {
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = 1.02 * x + 0.01 * y;
      npo_db::coora(2, n) = 0.99 * y - 0.015 * x;
      npo_db::coora(3, n) = 0.08 * x * x - 0.05 * x * y + 0.06 * y * y + 0.01 * std::sin(3.0 * n);
    }
  }
  // The moments stint(4:6) of every element of s.
  static std::vector<std::array<double, 3>> moments(ele25_set& s) {
    std::vector<std::array<double, 3>> m(std::size_t(s.nelem));
    for (int p = 1; p <= s.nelem; ++p)
      for (int c = 0; c < 3; ++c) m[std::size_t(p - 1)][std::size_t(c)] = tk::bsq_at(s, p).stint(4 + c);
    return m;
  }
  // Component c (0: Q1, 1: Q2) of the transverse shear estimate of element
  // p, as a serial loop over the list forms it: this step's moments (the
  // records') of the neighbours before p, the last step's (last) of those
  // after it and of p itself across a free side.
  static double shear_estimate(ele25_set& s, int p, const std::vector<std::array<double, 3>>& last, int c) {
    const ele25& e = tk::bsq_at(s, p);
    double q[2] = {0.0, 0.0};
    for (int j = 1; j <= 4; ++j) {
      const int o = e.lside(j) >= 1 ? e.lside(j) : p;
      const double* m = o < p ? &tk::bsq_at(s, o).stint(4) : last[std::size_t(o - 1)].data();
      q[0] += m[0] * e.ns(1, j) + m[2] * e.ns(2, j);
      q[1] += m[2] * e.ns(1, j) + m[1] * e.ns(2, j);
    }
    return 0.5 * q[c] / e.area(0);
  }
  static double largest_force() {
    double f = 0.0;
    for (double v : npo_db::resid) f = std::max(f, std::abs(v));
    return f;
  }
};

}  // namespace

TEST_F(BsqForces, AHomogeneousStretchGivesUniformMembraneForces) {
  // Poisson's ratio 0: N11 = E t eps, N22 = N12 = 0; the inner nodes are in
  // equilibrium. Closed-form resultants (large minstr) and layers with
  // logarithmic strains (minstr 0).
  for (const double minstr : {1.0, 0.0}) {
    SCOPED_TRACE(minstr);
    tk::reset_all();
    const int sec = section(tk::add_elastic1(1, young, 0.0), thick, 3, minstr);
    ele25_set& s = distorted_patch(sec, minstr == 0.0);
    const double eps = 1e-4;
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(1, n) = (1.0 + eps) * npo_db::coord(1, n);
    EXPECT_EQ(forces(s, 0.15, 0.05), 0);
    const double n11 = young * thick * eps;
    for (int p = 1; p <= 9; ++p) {
      const ele25& e = tk::bsq_at(s, p);
      EXPECT_NEAR(e.stint(1), n11, 1e-3 * n11) << p;
      EXPECT_NEAR(e.stint(2), 0.0, 1e-3 * n11) << p;
      EXPECT_NEAR(e.stint(3), 0.0, 1e-3 * n11) << p;
    }
    for (int n : {6, 7, 10, 11})
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(npo_db::resid(d, n), 0.0, 1e-6 * n11) << n << " " << d;
    // The edge x = 3 carries N11 times its length 3 along +x.
    double fx = 0.0;
    for (int n : {4, 8, 12, 16}) fx += npo_db::resid(1, n);
    EXPECT_NEAR(fx, 3.0 * n11, 1e-3 * 3.0 * n11);
  }
}

TEST_F(BsqForces, RigidMotionsGiveNoStrainAndNoForce) {
  const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 0.0);
  ele25_set& s = distorted_patch(sec, true);
  // A curved reference (a shallow dome) so that the sides meet at angles.
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coord(3, n) = 0.05 * x * x + 0.03 * y * y - 0.02 * x * y;
  }
  s.gauss = false;
  gaus25(s, npo_db::coord, npo_db::iffix);
  // A translation, then a finite rotation of 0.9 about (2, -1, 2) / 3.
  const double ax[3] = {2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0}, th = 0.9, c = std::cos(th), sn = std::sin(th);
  for (int motion = 0; motion < 2; ++motion) {
    SCOPED_TRACE(motion);
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      double p[3];
      for (int d = 0; d < 3; ++d) p[d] = npo_db::coord(d + 1, n);
      if (motion == 0) {
        npo_db::coora(1, n) = p[0] + 3.0;
        npo_db::coora(2, n) = p[1] - 1.0;
        npo_db::coora(3, n) = p[2] + 0.5;
        continue;
      }
      const double ap = ax[0] * p[0] + ax[1] * p[1] + ax[2] * p[2];
      const double cr[3] = {ax[1] * p[2] - ax[2] * p[1], ax[2] * p[0] - ax[0] * p[2], ax[0] * p[1] - ax[1] * p[0]};
      for (int d = 0; d < 3; ++d) npo_db::coora(d + 1, n) = p[d] * c + cr[d] * sn + ax[d] * ap * (1 - c);
    }
    EXPECT_EQ(forces(s, 0.15, 0.05), 0);
    for (int p = 1; p <= 9; ++p) {
      const ele25& e = tk::bsq_at(s, p);
      EXPECT_NEAR(e.stra1(1), 1.0, 1e-12) << p;
      EXPECT_NEAR(e.stra1(2), 1.0, 1e-12) << p;
      for (int k = 3; k <= 6; ++k) EXPECT_NEAR(e.stra1(k), 0.0, 1e-12) << p << " " << k;
    }
    EXPECT_LT(largest_force(), 1e-8 * young * thick);
  }
}

TEST_F(BsqForces, AStripBentIntoACylinderCarriesTheBendingMoment) {
  // Five 0.5 x 0.3 rectangles along x bent about y onto a circle of radius
  // R with chords of the elements' length: each inner element bends by the
  // kink angle D over its length, M11 = E t^3 / 12 D / 0.5 (Poisson's ratio
  // 0), D / 0.5 = 1/R to 0.3 %.
  const int sec = section(tk::add_elastic1(1, young, 0.0), thick, 3, 1.0);
  const double a = 0.5, b = 0.3, R = 2.0, dphi = 2.0 * std::asin(a / (2.0 * R));
  std::vector<std::array<double, 3>> pts;
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 5; ++k) pts.push_back({a * k, b * j, 0.0});
  tk::lbst_nodes(pts);
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 5; ++k) {
      const int n = 1 + k + 6 * j;
      const double phi = dphi * (k - 2.5);
      npo_db::coora(1, n) = R * std::sin(phi);
      npo_db::coora(3, n) = R * (1.0 - std::cos(phi));
    }
  std::vector<tk::bsq_elem> es;
  for (int k = 0; k < 5; ++k) es.push_back({k + 1, {1 + k, 2 + k, 8 + k, 7 + k}, sec});
  ele25_set& s = tk::bsq_set("A", es);
  tk::bsq_geometry(s);
  EXPECT_EQ(forces(s, 0.15, 0.05), 0);
  const double m11 = young * thick * thick * thick / 12.0 / R;
  for (int p = 2; p <= 4; ++p) {
    const ele25& e = tk::bsq_at(s, p);
    EXPECT_NEAR(-e.stint(4), m11, 3e-3 * m11) << p;  // bending towards the normal: negative
    EXPECT_NEAR(e.stint(5), 0.0, 1e-9 * m11) << p;
    EXPECT_NEAR(e.stint(6), 0.0, 1e-9 * m11) << p;
    EXPECT_NEAR(e.stint(1), 0.0, 1e-9 * young * thick) << p;
  }
}

TEST_F(BsqForces, TheForcesOfEveryElementSumToZero) {
  // A single element and the distorted patch, every node moved at random
  // (also out of the plane); the sum over the nodes of each is zero.
  const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 0.0);
  unsigned seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 10000u) / 10000.0 - 0.5;
  };
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    tk::reset_all();
    section(tk::add_elastic1(1, young, 0.3), thick, 3, 0.0);
    ele25_set* s = nullptr;
    if (which == 0) {
      tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1.2, 0.9, 0}, {-0.1, 1.1, 0}});
      s = &tk::bsq_set("A", {{1, {1, 2, 3, 4}, sec}});
      s->logst = true;
      tk::bsq_geometry(*s);
    } else {
      s = &distorted_patch(sec, true);
    }
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) = npo_db::coord(d, n) + 0.02 * next();
    EXPECT_EQ(forces(*s, 0.15, 0.05), 0);
    const double scale = largest_force();
    EXPECT_GT(scale, 0.0);
    for (int d = 1; d <= 3; ++d) {
      double sum = 0.0;
      for (int n = 1; n <= ctrl_db::npoin; ++n) sum += npo_db::resid(d, n);
      EXPECT_NEAR(sum, 0.0, 1e-11 * scale) << d;
    }
  }
}

TEST_F(BsqForces, AnEquibiaxialStretchBeyondYieldFollowsTheHardeningLaw) {
  // Mises with the yield stress s0 = 200 and the hardening slope h = 1000
  // (yield = s0 + h ep); a flat square stretched by 1 % both ways with Green
  // strains (SMALL), in one committing step from the virgin state: with
  // s11 = s22 = s, e = s (1 - nu) / E + ep / 2 and s = s0 + h ep,
  // ep = (e - s0 (1 - nu) / E) / (h (1 - nu) / E + 1 / 2).
  const double s0 = 200.0, h = 1000.0, nu = 0.3;
  mat_dba::mater& m = tk::add_plastic1(1, young, nu, {{1, s0}, {2, h}, {3, 0.0}, {4, 0.0}, {5, 1.0e30}});
  for (int k = 0; k < 12; ++k) m.propp(16 + k) = k % 6 < 3 ? 0.5 : 1.5;
  const int sec = section(m, thick, 5, 0.0, 4);
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, sec}});
  s.logst = false;
  tk::bsq_geometry(s);
  const double str = 0.01;
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 2; ++d) npo_db::coora(d, n) = (1.0 + str) * npo_db::coord(d, n);
  gvar_db::updiv = true;
  EXPECT_EQ(forces(s), 0);
  const double eg = ((1.0 + str) * (1.0 + str) - 1.0) / 2.0;  // Green strain
  const double ep = (eg - s0 * (1.0 - nu) / young) / (h * (1.0 - nu) / young + 0.5);
  ASSERT_GT(ep, 0.0);
  const double sig = s0 + h * ep;
  const ele25& e = tk::bsq_at(s, 1);
  EXPECT_NEAR(e.stint(1), thick * sig, 1e-6 * thick * sig);
  EXPECT_NEAR(e.stint(2), thick * sig, 1e-6 * thick * sig);
  EXPECT_NEAR(e.stint(3), 0.0, 1e-9 * thick * sig);
  // The equivalent stresses of the bottom and top layers, kept for the
  // results.
  EXPECT_NEAR(e.stint(9), sig, 1e-6 * sig);
  EXPECT_NEAR(e.stint(10), sig, 1e-6 * sig);
  ASSERT_TRUE(e.gausv.allocated());
  for (int l = 1; l <= 5; ++l) EXPECT_NEAR(e.gausv(4, l), ep, 1e-8) << l;
}

TEST_F(BsqForces, AStripThinnedByAPlasticStretchBendsWithItsCurrentThickness) {
  // Mises (s0 = 200, h = 1000, Poisson's ratio 0), five Gauss layers,
  // logarithmic strains: the strip of five 0.5 x 0.3 rectangles, held
  // along, stretched across in one committing step by exp(0.2), far beyond
  // yield; its thickness ratio is 1 / (area stretch). Released across by a
  // strain of 200 / E (the plane-strain state, s11 about s22 / 2, falls well
  // inside the hardened yield surface) and bent along onto a circle of
  // radius R = 200 (outer fibres +-50), it bends elastically about a state
  // uniform through the thickness: the layer at z (current thickness h)
  // strains by z k, k = half the measured change stra1(4) of the metric
  // per unit z (along, where the metric is 1), and the second Piola-Kirchhoff
  // moment, integrated over the current thickness and given per reference
  // thickness t, is M11 = E t h^2 k / 12. The original thickness in place of
  // the current one would make it 1 / lb^2 = 1.49 times that.
  const double s0 = 200.0, h = 1000.0;
  mat_dba::mater& m = tk::add_plastic1(1, young, 0.0, {{1, s0}, {2, h}, {3, 0.0}, {4, 0.0}, {5, 1.0e30}});
  for (int k = 0; k < 12; ++k) m.propp(16 + k) = k % 6 < 3 ? 0.5 : 1.5;
  const int sec = section(m, thick, 5, 0.0, 4);
  const double a = 0.5, b = 0.3;
  std::vector<std::array<double, 3>> pts;
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 5; ++k) pts.push_back({a * k, b * j, 0.0});
  tk::lbst_nodes(pts);
  std::vector<tk::bsq_elem> es;
  for (int k = 0; k < 5; ++k) es.push_back({k + 1, {1 + k, 2 + k, 8 + k, 7 + k}, sec});
  ele25_set& s = tk::bsq_set("A", es);
  s.logst = true;
  tk::bsq_geometry(s);

  double across = std::exp(0.2);
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(2, n) = across * npo_db::coord(2, n);
  gvar_db::updiv = true;
  ASSERT_EQ(forces(s), 0);
  gvar_db::updiv = false;
  for (int p = 1; p <= 5; ++p) {
    const ele25& e = tk::bsq_at(s, p);
    EXPECT_NEAR(e.lb, 1.0 / across, 1e-9) << p;
    ASSERT_TRUE(e.gausv.allocated());
    EXPECT_GT(e.gausv(4, 3), 0.1) << p;  // the plastic strain of the middle layer
  }

  across *= std::exp(-200.0 / young);
  const double R = 200.0, dphi = 2.0 * std::asin(a / (2.0 * R));
  for (int j = 0; j <= 1; ++j)
    for (int k = 0; k <= 5; ++k) {
      const int n = 1 + k + 6 * j;
      const double phi = dphi * (k - 2.5);
      npo_db::coora(1, n) = R * std::sin(phi);
      npo_db::coora(2, n) = across * b * j;
      npo_db::coora(3, n) = R * (1.0 - std::cos(phi));
    }
  ASSERT_EQ(forces(s), 0);
  const double hc = thick / across;
  for (int p = 2; p <= 4; ++p) {
    const ele25& e = tk::bsq_at(s, p);
    EXPECT_NEAR(e.lb, hc / thick, 1e-6) << p;
    EXPECT_NEAR(e.stra1(1), 1.0, 1e-9) << p;
    const double k = e.stra1(4) / 2.0, m11 = young * thick * hc * hc * k / 12.0;
    ASSERT_GT(std::abs(k), 0.5 / R) << p;
    EXPECT_NEAR(e.stint(4), m11, 1e-2 * std::abs(m11)) << p;
  }
}

TEST_F(BsqForces, TheRotationsOfATJunction) {
  // Three unit squares of thickness 1, 1.5 and 2 on the side from node 1
  // (0, 0, 0) to node 2 (0, 1, 0), reaching to +x, +z and -x; the slot
  // weights are t^3 / (1 + 3.375 + 8).
  const mat_dba::mater& m = tk::add_elastic1(1, young, 0.3);
  const int s1 = section(m, 1.0, 3, 0.0), s2 = section(m, 1.5, 3, 0.0), s3 = section(m, 2.0, 3, 0.0);
  tk::lbst_nodes({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, {-1, 1, 0}, {-1, 0, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 4, 3, 2}, s1}, {2, {2, 5, 6, 1}, s2}, {3, {2, 1, 8, 7}, s3}});
  tk::bsq_geometry(s);
  ASSERT_EQ(s.nbs, 1);
  sideb& b = *s.bhead;
  const double sum = 1.0 + 3.375 + 8.0, wt[3] = {1.0 / sum, 3.375 / sum, 8.0 / sum};
  for (int m2 = 1; m2 <= 3; ++m2) EXPECT_NEAR(b.fc(m2, 3), wt[m2 - 1], 1e-14);
  double work[18];
  // Turning nodes about the side (the y axis, its direction from node 1 to
  // node 2) by psi: right-handed about +y.
  auto turned = [](int n, double psi) {
    const double x = npo_db::coord(1, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = x * std::cos(psi) + z * std::sin(psi);
    npo_db::coora(2, n) = npo_db::coord(2, n);
    npo_db::coora(3, n) = -x * std::sin(psi) + z * std::cos(psi);
  };
  // The whole junction turned about its side: no relative rotation.
  for (int n = 1; n <= 8; ++n) turned(n, 0.7);
  bran25(1, &b, npo_db::coora, work);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(b.gamma(k), 0.0, 1e-14) << k;
  // One sheet alone turned by phi: (1 - w_m) phi for it, -w_m phi for the
  // others.
  const int off[3][2] = {{3, 4}, {5, 6}, {7, 8}};
  const double phi = 0.05;
  for (int sheet = 1; sheet <= 3; ++sheet) {
    SCOPED_TRACE(sheet);
    npo_db::coora = npo_db::coord;
    for (int n : off[sheet - 1]) turned(n, phi);
    bran25(1, &b, npo_db::coora, work);
    for (int k = 1; k <= 3; ++k) {
      const double want = (k == sheet ? 1.0 - wt[sheet - 1] : -wt[sheet - 1]) * phi;
      EXPECT_NEAR(b.gamma(k), want, 1e-13) << k;
    }
  }
}

TEST_F(BsqForces, AShellSolidSideHandsItsMomentToTheSolidFace) {
  // A unit square whose side 1 (nodes 1, 2 at y = 0) hangs on a solid face
  // along z (nodes 5, 6 below, 7, 8 above); its far side lifted, so that
  // the side carries a moment. The four face nodes take forces of zero sum.
  tk::card_deck deck("");
  ele25_set& s = solid_side_square();
  EXPECT_EQ(forces(s), 0);
  double total[3] = {0.0, 0.0, 0.0}, largest = 0.0;
  for (int n = 5; n <= 8; ++n)
    for (int d = 1; d <= 3; ++d) {
      total[d - 1] += npo_db::resid(d, n);
      largest = std::max(largest, std::abs(npo_db::resid(d, n)));
    }
  EXPECT_GT(largest, 0.0);
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(total[d], 0.0, 1e-12 * largest) << d;
  EXPECT_NE(tk::bsq_at(s, 1).stint(5), 0.0);  // the side bends about x
}

TEST_F(BsqForces, AThicknessRatioOutsideTheLimitsFailsTheStep) {
  // The section allows ratios up to 1.0 only; a stretch thins the sheet
  // (the ratio is one over the area stretch): the two lines of the question
  // go to the run log, the answer is no.
  tk::card_deck deck("");
  const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
  mat_dba::psecs(sec).p->rprop(2) = 0.99;
  mat_dba::psecs(sec).p->rprop(3) = 1.2;
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ele25_set& s = tk::bsq_set("A", {{1, {1, 2, 3, 4}, sec}});
  tk::bsq_geometry(s);
  EXPECT_EQ(forces(s), 0);  // undeformed: ratio 1
  for (int n = 1; n <= 4; ++n) npo_db::coora(1, n) = 1.05 * npo_db::coord(1, n);
  EXPECT_EQ(forces(s), 1);
  EXPECT_NEAR(tk::bsq_at(s, 1).lb, 1.0 / 1.05, 1e-14);
  const std::string log = deck.run_log();
  EXPECT_NE(log.find(" thickness ratio limit exceeded, TH_RATIO:    0.952\n Do you want to continue [Y/N]"),
            std::string::npos)
      << log;
  EXPECT_GT(largest_force(), 0.0);  // the element's forces are still added
}

TEST_F(BsqForces, TheSurfacesOfATurnedElementStayInTheRestraintPlane) {
  // A unit square turned rigidly by 0.3 about the x axis: its normal is
  // (0, -sin, cos). Each node gets the thickness along the offset direction
  // into both surfaces: the normal itself, or, with the side y = 0
  // restrained, the normal with its part along the side's in-plane normal
  // (the y axis, fixed at the start) taken away, which is the z axis.
  const double th = 0.3, c = std::cos(th), s = std::sin(th);
  for (const bool restrained : {false, true}) {
    SCOPED_TRACE(restrained);
    tk::reset_all();
    section(tk::add_elastic1(1, young, 0.3), thick, 3, 0.0);
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    if (restrained) npo_db::iffix(1) = npo_db::iffix(2) = 1;
    ele25_set& set = tk::bsq_set("A", {{1, {1, 2, 3, 4}, 1}});
    tk::bsq_geometry(set);
    for (int n = 1; n <= 4; ++n) {
      const double y = npo_db::coord(2, n);
      npo_db::coora(2, n) = c * y;
      npo_db::coora(3, n) = s * y;
    }
    npo_db::coorb = npo_db::coora;
    npo_db::coort = npo_db::coora;
    npo_db::ifact = ivec(4);
    npo_db::resid = rmat(3, 4);
    int ierr = 0;
    resv25(set, npo_db::iffix, npo_db::coora, npo_db::resid, set.logst, ierr, 0.0, true, true, npo_db::coorb,
           npo_db::coort, npo_db::ifact, set.nbs, set.bhead.get(), 0.0, 0.0);
    ASSERT_EQ(ierr, 0);
    const double want[3] = {0.0, restrained ? 0.0 : -s, restrained ? 1.0 : c};
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(npo_db::ifact(n), 2) << n;
      for (int d = 1; d <= 3; ++d) {
        EXPECT_NEAR(npo_db::coort(d, n) - npo_db::coora(d, n), thick * want[d - 1], 1e-14) << n << " " << d;
        EXPECT_NEAR(npo_db::coorb(d, n) - npo_db::coora(d, n), -thick * want[d - 1], 1e-14) << n << " " << d;
      }
    }
  }
}

// A jittered sheet of 9 x 7 quadrilaterals (plastic, five layers), with a
// fin of two squares standing on it (two branching sides of three
// elements) and two elements hanging on a solid face along y = 0, taken
// through three steps with its surfaces: on 2, 4 and 8 threads (the loop's
// grain lowered to one element) every nodal sum, surface offset, resultant
// and internal variable has the bits of one thread. The shear estimate of
// every element reads this step's moments of the neighbours before it in
// the list and the last step's of those after it (its own across a free
// side).
TEST_F(BsqForces, AnyThreadCountGivesTheBitsOfOneAndTheShearOfTheListOrder) {
  constexpr int nx = 9, ny = 7;
  const auto grid = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  const int nsheet = (nx + 1) * (ny + 1), fin = nsheet + 1, solid = fin + 3;
  ele25_set* set = nullptr;
  const auto build = [&] {
    tk::reset_all();
    mat_dba::mater& m = tk::add_plastic1(1, young, 0.3, {{1, 200.0}, {2, 1000.0}, {3, 0.0}, {4, 0.0}, {5, 1.0e30}});
    for (int k = 0; k < 12; ++k) m.propp(16 + k) = k % 6 < 3 ? 0.5 : 1.5;
    const int sec = section(m, thick, 5, 0.0, 4);
    std::vector<std::array<double, 3>> pts;
    unsigned seed = 777u;
    auto next = [&seed]() {
      seed = seed * 1103515245u + 12345u;
      return double((seed >> 8) % 10000u) / 10000.0 - 0.5;
    };
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        pts.push_back({i + (i > 0 && i < nx ? 0.2 * next() : 0.0), j + (j > 0 && j < ny ? 0.2 * next() : 0.0),
                       0.05 * next()});
    for (int j = 2; j <= 4; ++j) {
      auto p = pts[std::size_t(grid(4, j) - 1)];
      p[2] += 1.0;
      pts.push_back(p);
    }
    for (int i = 0; i <= 2; ++i)
      for (double z : {-0.05, 0.05}) {
        auto p = pts[std::size_t(grid(i, 0) - 1)];
        p[2] += z;
        pts.push_back(p);
      }
    tk::lbst_nodes(pts);
    kinc_db::nndpd = imat(3, 3);
    for (int i = 0; i <= 2; ++i) {
      kinc_db::nndpd(1, i + 1) = grid(i, 0);
      kinc_db::nndpd(2, i + 1) = solid + 2 * i;
      kinc_db::nndpd(3, i + 1) = solid + 2 * i + 1;
      npo_db::iffix(grid(i, 0)) = -(i + 1);
    }
    std::vector<tk::bsq_elem> es;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int n = grid(i, j);
        es.push_back({int(es.size()) + 1, {n, n + 1, n + nx + 2, n + nx + 1}, sec});
      }
    for (int k = 0; k < 2; ++k)
      es.push_back({int(es.size()) + 1, {grid(4, 2 + k), grid(4, 3 + k), fin + k + 1, fin + k}, sec});
    set = &tk::bsq_set("A", es);
    set->logst = true;
    tk::bsq_geometry(*set);
    npo_db::resid = rmat(3, ctrl_db::npoin);
    npo_db::coorb = npo_db::coora;
    npo_db::coort = npo_db::coora;
    npo_db::ifact = ivec(ctrl_db::npoin);
    gvar_db::updiv = true;
  };
  // Three steps of a stretch with a bend; the state after them.
  struct state {
    std::vector<double> reals;
    std::vector<int> counts;
  };
  const auto run = [&](int threads, bool check_shear) {
    build();
    EXPECT_EQ(set->nbs, 2);
    omp_set_num_threads(threads);
    state st;
    for (int step = 1; step <= 3; ++step) {
      for (int n = 1; n <= ctrl_db::npoin; ++n) {
        const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
        npo_db::coora(1, n) = x * (1.0 + 0.004 * step);
        npo_db::coora(2, n) = y * (1.0 - 0.001 * step);
        npo_db::coora(3, n) = npo_db::coord(3, n) + 0.002 * step * (x - 4.5) * (x - 4.5);
      }
      std::vector<std::array<double, 3>> before(std::size_t(set->nelem));
      for (int p = 1; p <= set->nelem; ++p)
        for (int c = 0; c < 3; ++c) before[std::size_t(p - 1)][std::size_t(c)] = tk::bsq_at(*set, p).stint(4 + c);
      int ierr = 0;
      resv25(*set, npo_db::iffix, npo_db::coora, npo_db::resid, set->logst, ierr, 0.0, true, true, npo_db::coorb,
             npo_db::coort, npo_db::ifact, set->nbs, set->bhead.get(), 0.15, 0.05);
      EXPECT_EQ(ierr, 0);
      if (!check_shear) continue;
      for (int p = 1; p <= set->nelem; ++p) {
        const ele25& e = tk::bsq_at(*set, p);
        double q[2] = {0.0, 0.0};
        for (int j = 1; j <= 4; ++j) {
          const int o = e.lside(j) >= 1 ? e.lside(j) : p;
          const double m11 = o < p ? tk::bsq_at(*set, o).stint(4) : before[std::size_t(o - 1)][0];
          const double m22 = o < p ? tk::bsq_at(*set, o).stint(5) : before[std::size_t(o - 1)][1];
          const double m12 = o < p ? tk::bsq_at(*set, o).stint(6) : before[std::size_t(o - 1)][2];
          q[0] += m11 * e.ns(1, j) + m12 * e.ns(2, j);
          q[1] += m12 * e.ns(1, j) + m22 * e.ns(2, j);
        }
        EXPECT_NEAR(e.stint(7), 0.5 * q[0] / e.area(0), 1e-12 * (1.0 + std::abs(e.stint(7)))) << step << " " << p;
        EXPECT_NEAR(e.stint(8), 0.5 * q[1] / e.area(0), 1e-12 * (1.0 + std::abs(e.stint(8)))) << step << " " << p;
      }
    }
    double face = 0.0;  // the solid face takes the hanging sides' moments
    for (int n = solid; n <= ctrl_db::npoin; ++n)
      for (int d = 1; d <= 3; ++d) face = std::max(face, std::abs(npo_db::resid(d, n)));
    EXPECT_GT(face, 0.0);
    for (const rmat* a : {&npo_db::resid, &npo_db::coorb, &npo_db::coort})
      st.reals.insert(st.reals.end(), a->begin(), a->end());
    st.counts.assign(npo_db::ifact.begin(), npo_db::ifact.end());
    for (int p = 1; p <= set->nelem; ++p) {
      const ele25& e = tk::bsq_at(*set, p);
      st.reals.insert(st.reals.end(), e.stint.begin(), e.stint.end());
      st.reals.insert(st.reals.end(), e.gausv.begin(), e.gausv.end());
    }
    return st;
  };
  const int grain = loop_grains::bsq, most = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  loop_grains::bsq = 1;
  leave_busy_cores = false;
  const state one = run(1, true);
  double largest = 0.0;
  for (double v : one.reals) largest = std::max(largest, std::abs(v));
  EXPECT_GT(largest, 0.0);
  for (int threads : {2, 3, 4, 5, 8}) {
    const state many = run(threads, threads == 4 || threads == 5);
    ASSERT_EQ(many.reals.size(), one.reals.size()) << threads;
    EXPECT_TRUE(many.counts == one.counts) << threads;
    EXPECT_EQ(std::memcmp(many.reals.data(), one.reals.data(), one.reals.size() * sizeof(double)), 0) << threads;
  }
  loop_grains::bsq = grain;
  leave_busy_cores = leave;
  omp_set_num_threads(most);
}

// The shear estimates after the mesh changed between two calls: the
// initial geometry taken again on moved nodes (new side normals and areas)
// and a side of the middle element found free (as a neighbour search that
// lost its neighbour would leave it). The second call's estimates are those
// of the changed set: this step's moments of the neighbours before each
// element, the last step's of those after it, its own across a free side,
// over the new side normals and areas.
TEST_F(BsqForces, TheShearEstimatesFollowAMeshThatChangedBetweenCalls) {
  const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
  ele25_set& s = distorted_patch(sec, true);
  bend_and_stretch();
  ASSERT_EQ(forces(s), 0);
  npo_db::coord(1, 6) += 0.07;
  npo_db::coord(2, 7) -= 0.05;
  s.gauss = false;
  tk::bsq_geometry(s);
  ele25& mid = tk::bsq_at(s, 5);
  ASSERT_EQ(mid.lside(3), 8);
  mid.lside(3) = 0;
  bend_and_stretch();
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(3, n) *= 1.3;
  const std::vector<std::array<double, 3>> before = moments(s);
  ASSERT_EQ(forces(s), 0);
  double largest = 0.0;
  for (int p = 1; p <= s.nelem; ++p)
    for (int c = 0; c < 2; ++c) {
      const double want = shear_estimate(s, p, before, c);
      EXPECT_NEAR(tk::bsq_at(s, p).stint(7 + c), want, 1e-12 * (1.0 + std::abs(want))) << p << " " << c;
      largest = std::max(largest, std::abs(want));
    }
  EXPECT_GT(largest, 0.0);
}

// Moments that changed in the records between two calls (as a restart's
// read leaves them): the next call's estimates take them as the last
// step's, on one thread and on three (the loop's grain lowered to one
// element, so that the neighbours before an element are often another
// thread's), for the neighbours after the element (elements 2 and 4 read
// element 5's) and across the free sides of an element itself (9).
TEST_F(BsqForces, TheShearTakesTheRecordsMomentsThatChangedBetweenCalls) {
  const int grain = loop_grains::bsq, most = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  loop_grains::bsq = 1;
  leave_busy_cores = false;
  for (int threads : {1, 3}) {
    tk::reset_all();
    const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    ele25_set& s = distorted_patch(sec, true);
    omp_set_num_threads(threads);
    bend_and_stretch();
    ASSERT_EQ(forces(s), 0);
    const double set5[3] = {0.3, -0.2, 0.1}, set9[3] = {-1.5, 2.0, 0.75};
    const std::vector<std::array<double, 3>> prior = moments(s);  // what the first call left
    for (int c = 0; c < 3; ++c) {
      tk::bsq_at(s, 5).stint(4 + c) = set5[c];
      tk::bsq_at(s, 9).stint(4 + c) = set9[c];
    }
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coora(3, n) *= 1.2;
    const std::vector<std::array<double, 3>> before = moments(s);
    ASSERT_EQ(forces(s), 0);
    for (int p = 1; p <= s.nelem; ++p)
      for (int c = 0; c < 2; ++c) {
        const double want = shear_estimate(s, p, before, c);
        EXPECT_NEAR(tk::bsq_at(s, p).stint(7 + c), want, 1e-12 * (1.0 + std::abs(want))) << threads << " " << p;
      }
    // The set moments change those estimates well beyond the tolerance.
    for (int p : {2, 4, 9})
      EXPECT_GT(std::abs(shear_estimate(s, p, before, 0) - shear_estimate(s, p, prior, 0)), 1e-3) << threads << " " << p;
  }
  loop_grains::bsq = grain;
  leave_busy_cores = leave;
  omp_set_num_threads(most);
}

// A shell-solid side met by a set whose slots were laid out without one (a
// side joined to a solid since) hands its moments to the face in that call
// already, as a set laid out for it does, and the next call lays the slots
// out for it.
TEST_F(BsqForces, AShellSolidSideThatAppearsAfterTheLayoutStillLoadsTheFace) {
  const auto build = [&] {
    tk::reset_all();
    return &solid_side_square();
  };
  const auto face = [] {
    std::vector<double> f;
    for (int n = 5; n <= 8; ++n)
      for (int d = 1; d <= 3; ++d) f.push_back(npo_db::resid(d, n));
    return f;
  };
  ele25_set* s = build();
  std::vector<double> want[2];
  for (std::vector<double>& w : want) {
    EXPECT_EQ(forces(*s), 0);
    w = face();
  }
  double largest = 0.0;
  for (double v : want[0]) largest = std::max(largest, std::abs(v));
  EXPECT_GT(largest, 0.0);
  s = build();
  s->slots.size(1, 12, false);  // laid out before the side was joined
  s->slots.layout = 1;
  s->slots.hanging = false;
  for (int call = 1; call <= 2; ++call) {
    EXPECT_EQ(forces(*s), 0);
    const std::vector<double> got = face();
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[call - 1][k]) << call << " " << k;
    if (call == 1) {
      EXPECT_EQ(s->slots.layout, 0);  // to be laid out again
    }
  }
}

TEST_F(BsqForces, TheDirectForcesEqualTheOperatorsTimesTheResultants) {
  // Every element of a distorted 3 x 3 patch (four, two and three
  // neighbours; the sides on y = 0 restrained), bent and stretched out of
  // its plane: force25 against the transposed operators of bmem25 and
  // bfle25 times arbitrary resultants and stabilisation forces, with and
  // without bending.
  ele25_set& s = restrained_bent_patch();
  const double stine[6] = {3.0, -1.5, 0.7, 0.04, -0.025, 0.013};
  const double gmem[4] = {0.2, -0.35, 0.15, 0.05}, gbend[4] = {0.011, -0.007, 0.004, 0.009};
  int restrained = 0;
  for (int p = 1; p <= 9; ++p) {
    ele25& e = tk::bsq_at(s, p);
    patch25 x{};
    fvec<int, 4> sides{};
    fvec<bool, 4> is{};
    gather25(e, npo_db::coora, npo_db::iffix, x, sides, is, false);
    for (int j = 1; j <= 4; ++j) restrained += is(j) ? 1 : 0;
    strain25 w;
    stra25(e, x, sides, is, e.gamma, w, true);
    double bmat[3 * 12 * 7] = {};
    fmat4<double, 3, 4, 3, 4> bb{};
    bending25 o;
    bmem25(e.cartd, bmat, bb, w.t, e.area, 12);
    bfle25(e, sides, is, w, bmat, o);
    for (const bool bending : {true, false}) {
      SCOPED_TRACE(std::to_string(p) + (bending ? " bending" : " membrane"));
      double rl[36];
      force25(e, sides, is, w, w.sc, stine, gmem, gbend, bending, rl);
      double big = 0.0;
      for (int a = 1; a <= 12; ++a)
        for (int d = 1; d <= 3; ++d) {
          const int m = (d - 1) + 3 * (a - 1);
          double f = 0.0;
          if (a <= 4) {
            for (int k = 0; k < 3; ++k) f += bmat[36 * k + m] * stine[k];
            for (int j = 1; j <= 4; ++j) f += bb(d, a, 3, j) * gmem[j - 1];
          }
          if (bending) {
            for (int k = 3; k < 6; ++k) f += bmat[36 * k + m] * stine[k];
            for (int j = 1; j <= 4; ++j) f += o.bbk(d, a, j) * gbend[j - 1];
          }
          big = std::max(big, std::abs(f));
          EXPECT_NEAR(rl[m], f, 1e-12 * (1.0 + std::abs(f))) << a << " " << d;
        }
      EXPECT_GT(big, 0.1);
    }
  }
  EXPECT_EQ(restrained, 3);  // the restrained sides were met
}

TEST_F(BsqForces, AnElementNumberedFromAnotherCornerHasTheSameStrainsAndForces) {
  // The distorted patch (sides on y = 0 restrained) twice: as carded, and
  // with element p's nodes taken from its ((p - 1) mod 4 + 1)-th one. Side j
  // of a turned element is side j + r of the carded one (r the turn), which
  // holds the same rotation, stabilisation strain and distance, and the
  // strains (in the global axis's local frame), the thickness ratio and the
  // nodal forces of resultants and side forces moved with the sides are the
  // same, to rounding: each side is one lane of the strains' and forces'
  // groups, so a lane that read another side's values would break this.
  const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
  ele25_set& a = distorted_patch(sec, true);
  for (int n = 1; n <= 4; ++n) npo_db::iffix(n) = 1;
  a.gauss = false;
  tk::bsq_geometry(a);
  std::vector<tk::bsq_elem> es;
  for (int p = 1; p <= 9; ++p) {
    const ele25& e = tk::bsq_at(a, p);
    const int r = (p - 1) % 4;
    std::array<int, 4> nodes{};
    for (int k = 0; k < 4; ++k) nodes[std::size_t(k)] = e.lnods((k + r) % 4 + 1);
    es.push_back({p, nodes, sec});
  }
  ele25_set& b = tk::bsq_set("B", es);
  tk::bsq_geometry(b);
  bend_and_stretch();
  const double stine[6] = {2.0, -1.2, 0.6, 0.05, -0.02, 0.015};
  const double gmem[4] = {0.25, -0.3, 0.1, 0.07}, gbend[4] = {0.012, -0.006, 0.005, 0.008};
  const auto near = [](double u, double v) { return std::abs(u - v) <= 1e-12 * (1.0 + std::abs(v)); };
  int restrained = 0, neighbours = 0;
  for (int p = 1; p <= 9; ++p) {
    SCOPED_TRACE(p);
    const int r = (p - 1) % 4;
    const auto turned = [r](int j) { return (j + r - 1) % 4 + 1; };  // b's side or node j is a's turned(j)
    ele25& ea = tk::bsq_at(a, p);
    ele25& eb = tk::bsq_at(b, p);
    patch25 xa{}, xb{};
    fvec<int, 4> sa{}, sb{};
    fvec<bool, 4> ia{}, ib{};
    gather25(ea, npo_db::coora, npo_db::iffix, xa, sa, ia, false);
    gather25(eb, npo_db::coora, npo_db::iffix, xb, sb, ib, false);
    strain25 wa, wb;
    stra25(ea, xa, sa, ia, ea.gamma, wa, true);
    stra25(eb, xb, sb, ib, eb.gamma, wb, true);
    EXPECT_TRUE(near(wb.lb, wa.lb));
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(near(wb.stran(i), wa.stran(i))) << i << " " << wb.stran(i) << " " << wa.stran(i);
    double gm[4], gb[4];
    for (int j = 1; j <= 4; ++j) {
      const int t = turned(j);
      ASSERT_EQ(sb(j), sa(t)) << j;
      ASSERT_EQ(ib(j), ia(t)) << j;
      restrained += ia(t) ? 1 : 0;
      neighbours += sa(t) == 1 ? 1 : 0;
      EXPECT_TRUE(near(eb.gamma(j), ea.gamma(t))) << j << " " << eb.gamma(j) << " " << ea.gamma(t);
      EXPECT_TRUE(near(wb.strag(j), wa.strag(t))) << j;
      EXPECT_TRUE(near(wb.dt(j), wa.dt(t))) << j;
      gm[j - 1] = gmem[t - 1];
      gb[j - 1] = gbend[t - 1];
    }
    for (const bool bending : {true, false}) {
      SCOPED_TRACE(bending ? "bending" : "membrane");
      double fa[36], fb[36];
      force25(ea, sa, ia, wa, wa.sc, stine, gmem, gbend, bending, fa);
      force25(eb, sb, ib, wb, wb.sc, stine, gm, gb, bending, fb);
      double big = 0.0;
      for (int k = 1; k <= 12; ++k) {
        // Own node k, or far node m of side j (patch position fn(j) + m).
        const int ka = k <= 4 ? turned(k) : fn(turned((k - 3) / 2)) + (k - 5) % 2;
        for (int d = 0; d < 3; ++d) {
          const double u = fb[3 * (k - 1) + d], v = fa[3 * (ka - 1) + d];
          big = std::max(big, std::abs(v));
          EXPECT_TRUE(near(u, v)) << k << " " << d << " " << u << " " << v;
        }
      }
      EXPECT_GT(big, 0.1);
    }
  }
  EXPECT_EQ(restrained, 3);
  EXPECT_EQ(neighbours, 24);
}

TEST_F(BsqForces, AnInnerElementOnTheLastNodeHasTheForcesOfAnyOtherNumbering) {
  // The distorted patch, bent and stretched, twice: as numbered, where the
  // inner element's patch lies below the last node (its coordinates are
  // read in place), and with nodes 11 and 16 exchanged, so that its patch
  // holds the last node (and is copied first). Every node's force is the
  // same, bit for bit: the same elements add in the same order.
  std::vector<double> first;
  for (const bool exchanged : {false, true}) {
    tk::reset_all();
    const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    const auto label = [exchanged](int n) { return exchanged && (n == 11 || n == 16) ? 27 - n : n; };
    ele25_set& a = distorted_patch(sec, true);
    std::vector<std::array<double, 3>> pts(16);
    for (int n = 1; n <= 16; ++n)
      for (int d = 0; d < 3; ++d) pts[std::size_t(label(n) - 1)][std::size_t(d)] = npo_db::coord(d + 1, n);
    std::vector<tk::bsq_elem> es;
    for (int p = 1; p <= 9; ++p) {
      const ele25& e = tk::bsq_at(a, p);
      es.push_back({p, {label(e.lnods(1)), label(e.lnods(2)), label(e.lnods(3)), label(e.lnods(4))}, sec});
    }
    tk::reset_all();
    section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    tk::lbst_nodes(pts);
    ele25_set& s = tk::bsq_set("A", es);
    s.logst = true;
    tk::bsq_geometry(s);
    int highest = 0;  // the inner element's largest patch node
    for (int k = 1; k <= 12; ++k) highest = std::max(highest, tk::bsq_at(s, 5).lnods(k));
    EXPECT_EQ(highest, exchanged ? 16 : 15);
    for (int n = 1; n <= 16; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = 1.02 * x + 0.01 * y;
      npo_db::coora(2, n) = 0.99 * y - 0.015 * x;
      npo_db::coora(3, n) = 0.08 * x * x - 0.05 * x * y + 0.06 * y * y + 0.01 * std::sin(3.0 * x + 2.0 * y);
    }
    ASSERT_EQ(forces(s, 0.15, 0.05), 0);
    std::vector<double> f;
    for (int n = 1; n <= 16; ++n)
      for (int d = 1; d <= 3; ++d) f.push_back(npo_db::resid(d, label(n)));
    if (!exchanged) {
      first = f;
      EXPECT_GT(largest_force(), 1.0);
      continue;
    }
    EXPECT_EQ(std::memcmp(f.data(), first.data(), sizeof(double) * f.size()), 0);
  }
}

TEST_F(BsqForces, FourElementsInLanesHaveTheStrainsOfEachAlone) {
  // stra25_lanes against stra25 element by element, bit for bit, over
  // uneven groups of the distorted 3 x 3 patch (two to four neighbours,
  // free sides, the sides on y = 0 restrained), bent and stretched, and of
  // a T-junction (every element with a branching side), with and without
  // frames: every output and the side rotations.
  const auto same = [](const char* what, const double* a, const double* b, int n) {
    EXPECT_EQ(std::memcmp(a, b, sizeof(double) * std::size_t(n)), 0) << what;
  };
  const auto check = [&](ele25_set& s, const std::vector<std::vector<int>>& groups) {
    for (const std::vector<int>& g : groups) {
      const int n = int(g.size());
      patch25 x[4]{};
      fvec<int, 4> sides[4]{};
      fvec<bool, 4> is[4]{};
      strain25 alone[4], lanes[4];
      fvec<double, 4> gam[4]{};
      ele25* es[4] = {};
      double pads[4][4];
      patch_rows25 rows[4];
      const patch_rows25* xs[4] = {};
      const fvec<int, 4>* sp[4] = {};
      const fvec<bool, 4>* ip[4] = {};
      strain25* ws[4] = {&lanes[0], &lanes[1], &lanes[2], &lanes[3]};
      bool frames[4] = {};
      for (int l = 0; l < n; ++l) {
        ele25& e = tk::bsq_at(s, g[std::size_t(l)]);
        gather25(e, npo_db::coora, npo_db::iffix, x[l], sides[l], is[l], false);
        frames[l] = (g[std::size_t(l)] + l) % 2 == 0;
        gam[l] = e.gamma;
        stra25(e, x[l], sides[l], is[l], gam[l], alone[l], true, frames[l]);
        es[l] = &e;
        patch_rows(x[l], pads[l], rows[l]);
        xs[l] = &rows[l];
        sp[l] = &sides[l];
        ip[l] = &is[l];
      }
      stra25_lanes(es, xs, sp, ip, ws, frames, n);
      for (int l = 0; l < n; ++l) {
        SCOPED_TRACE("element " + std::to_string(g[std::size_t(l)]) + " in lane " + std::to_string(l));
        const strain25 &a = alone[l], &b = lanes[l];
        same("gamma", gam[l].data(), es[l]->gamma.data(), 4);
        same("side constants", &a.sc.nu1[0], &b.sc.nu1[0], 24);
        same("normal", a.t0, b.t0, 3);
        same("distances", a.dt.data(), b.dt.data(), 4);
        same("thickness ratio", &a.lb, &b.lb, 1);
        same("strains", a.stran.data(), b.stran.data(), 9);
        same("stabilisation strains", a.strag.data(), b.strag.data(), 4);
        same("side frames", &a.tside[0][0][0], &b.tside[0][0][0], 24);
        same("side normals", &a.nside[0][0][0], &b.nside[0][0][0], 24);
        same("side shear metric", a.f12, b.f12, 4);
        if (frames[l]) {
          same("centre frame", a.t.data(), b.t.data(), 6);
          same("point frames", a.t.data() + 6, b.t.data() + 6, 24);
          same("point normals", a.tb.data(), b.tb.data(), 24);
          same("point metric", a.fff.data(), b.fff.data(), 12);
        }
      }
    }
  };
  {
    ele25_set& s = restrained_bent_patch();
    int kinds[3] = {};  // free, neighbour, restrained sides met
    for (int p = 1; p <= 9; ++p) {
      patch25 x{};
      fvec<int, 4> sides{};
      fvec<bool, 4> is{};
      gather25(tk::bsq_at(s, p), npo_db::coora, npo_db::iffix, x, sides, is, false);
      for (int j = 1; j <= 4; ++j) ++kinds[sides(j) == 1 ? 1 : (is(j) ? 2 : 0)];
    }
    EXPECT_EQ(kinds[1], 24);
    EXPECT_EQ(kinds[2], 3);
    // Twice, the second time from the first pass's rotations.
    for (int pass = 0; pass < 2; ++pass) check(s, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9}, {9, 4, 7, 2}, {5, 1}, {8, 3, 6}});
  }
  tk::reset_all();
  {
    // The T-junction of three unit squares on the side from node 1 to node
    // 2, the sheets turned and bent a little, the side rotations given.
    const mat_dba::mater& m = tk::add_elastic1(1, young, 0.3);
    const int s1 = section(m, 1.0, 3, 0.0);
    tk::lbst_nodes({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, {-1, 1, 0}, {-1, 0, 0}});
    ele25_set& s = tk::bsq_set("A", {{1, {1, 4, 3, 2}, s1}, {2, {2, 5, 6, 1}, s1}, {3, {2, 1, 8, 7}, s1}});
    tk::bsq_geometry(s);
    ASSERT_EQ(s.nbs, 1);
    for (int n = 3; n <= 8; ++n) {
      npo_db::coora(1, n) += 0.02 * std::sin(1.3 * n);
      npo_db::coora(3, n) += 0.03 * std::cos(0.7 * n);
    }
    int branching = 0;
    for (int p = 1; p <= 3; ++p) {
      ele25& e = tk::bsq_at(s, p);
      for (int j = 1; j <= 4; ++j) {
        if (e.lside(j) >= 0) continue;
        e.gamma(j) = 0.01 * (p + j);
        ++branching;
      }
    }
    EXPECT_EQ(branching, 3);
    check(s, {{1, 2, 3}, {3, 1}, {2}});
  }
  tk::reset_all();
  {
    // A distorted 6 x 6 sheet, bent and stretched: groups whose every side
    // has a neighbour (of four, three, two and one elements) and groups that
    // mix such elements with edge ones; the side rotations' references put
    // a turn off the new angles, up and down, so that the angles move by a
    // turn either way.
    constexpr int m = 6;
    std::vector<std::array<double, 3>> pts;
    for (int j = 0; j <= m; ++j)
      for (int i = 0; i <= m; ++i) {
        const int k = i + (m + 1) * j;
        const bool inner = i > 0 && i < m && j > 0 && j < m;
        pts.push_back({i + (inner ? 0.2 * std::sin(1.7 * k) : 0.0), j + (inner ? 0.2 * std::cos(2.3 * k) : 0.0), 0.0});
      }
    tk::lbst_nodes(pts);
    const int sec = section(tk::add_elastic1(1, young, 0.3), thick, 3, 1.0);
    std::vector<tk::bsq_elem> es;
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const int n = 1 + i + (m + 1) * j;
        es.push_back({1 + i + m * j, {n, n + 1, n + m + 2, n + m + 1}, sec});
      }
    ele25_set& s = tk::bsq_set("A", es);
    s.logst = true;
    tk::bsq_geometry(s);
    bend_and_stretch();
    const auto at = [](int i, int j) { return 1 + i + m * j; };  // element (i, j), 0-based
    int inside = 0;
    for (int p = 1; p <= s.nelem; ++p) {
      ele25& e = tk::bsq_at(s, p);
      bool all = true;
      for (int j = 1; j <= 4; ++j) {
        all = all && e.lside(j) >= 1;
        const double turn = (p + j) % 3 == 0 ? 6.2 : (p + j) % 3 == 1 ? -6.2 : 0.0;
        e.gamma(j) = e.ci(j) * turn;
      }
      inside += all;
    }
    ASSERT_EQ(inside, (m - 2) * (m - 2));
    for (int pass = 0; pass < 2; ++pass)
      check(s, {{at(1, 1), at(2, 1), at(3, 1), at(4, 1)},
                {at(4, 4), at(1, 2), at(3, 3), at(2, 4)},
                {at(2, 2), at(3, 2), at(4, 2)},
                {at(1, 3), at(4, 3)},
                {at(2, 3)},
                {at(1, 1), at(0, 1), at(2, 2), at(5, 5)},
                {at(0, 0), at(3, 3)}});
  }
}
