// The internal forces of a BST set against values worked out independently:
// rigid motions, the balance of every patch, the linearised stiffness from
// finite differences (symmetric, membrane and bending apart, both
// approaches), a uniform stretch (thickness from the volume, no moment), a
// small bending (moments D kappa of the section), the free-edge projection of
// the quadratic approach, the laminate resultants, the surface offsets, the
// thickness limits and the per-set plasticity switch-on.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "bst/operators12.h"
#include "input/fio.h"
#include "sheet_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

double max_abs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

// A smooth displacement pattern with every component present.
std::vector<double> pattern(int npoin, double scale) {
  std::vector<double> du(3 * npoin);
  for (int k = 0; k < 3 * npoin; ++k) du[k] = scale * std::sin(1.3 * k + 0.7);
  return du;
}

// A plane tensor (s11, s22, s12) of the global x-y axes in the local axes
// of the element at the step's end, whose axis 1 runs along its side 1->2
// (flat sheet in z = 0).
std::array<double, 3> to_local(const ele12_db::ele12& e, const std::array<double, 3>& s) {
  const double dx = npo_db::coora(1, e.lnods(2)) - npo_db::coora(1, e.lnods(1));
  const double dy = npo_db::coora(2, e.lnods(2)) - npo_db::coora(2, e.lnods(1));
  const double l = std::hypot(dx, dy), c = dx / l, n = dy / l;
  return {c * c * s[0] + n * n * s[1] + 2 * c * n * s[2], n * n * s[0] + c * c * s[1] - 2 * c * n * s[2],
          -c * n * s[0] + c * n * s[1] + (c * c - n * n) * s[2]};
}

class InternalForces : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

INSTANTIATE_TEST_SUITE_P(Approach, InternalForces, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "quadratic" : "standard"; });

}  // namespace

TEST_P(InternalForces, RigidMotionsFromAStressFreeState) {
  auto& sec = tk::bst_section(tk::bst_material(false), 0.8, 3);
  (void)sec;
  tk::bst_sheet sh(3, 3, 10.0, 1, 3, 3, GetParam());
  // a clamped boundary along y = 0: translations still give nothing
  for (int i = 0; i <= 3; ++i) npo_db::iffix(sh.node(i, 0)) = 1;
  sh.move([](const double* x) { return std::array<double, 3>{x[0] + 0.3, x[1] - 1.1, x[2] + 0.7}; });
  sh.forces();
  // rounding of the operators' column sums only
  EXPECT_LT(max_abs(sh.residual()), 1e-12 * tk::young * 0.8 * 10.0 * 1.3);
  for (const auto& e : sh.set.elems)
    for (int k = 7; k <= 12; ++k) EXPECT_LT(std::abs(e.elvar(k)), 1e-12 * tk::young * 0.8 * 1.3);

  // A rotation by theta about an inclined axis through a point off the sheet,
  // with no clamped side. The membrane increment is the metric's change
  // over the step, its second order included, and the curvature's operator
  // takes nothing from an affine motion: the forces stay at rounding level,
  // at most 1e-9 of E h len theta, whatever theta.
  npo_db::iffix = 0;
  const double ax[3] = {0.48, -0.6, 0.64};  // unit axis
  for (double theta : {1e-2, 1e-4}) {
    sh.unload();
    sh.move([&](const double* x) {
      const double r[3] = {x[0] - 4.0, x[1] + 2.0, x[2] - 1.0};
      const double c = std::cos(theta), s = std::sin(theta);
      const double ar = ax[0] * r[0] + ax[1] * r[1] + ax[2] * r[2];
      const double cr[3] = {ax[1] * r[2] - ax[2] * r[1], ax[2] * r[0] - ax[0] * r[2], ax[0] * r[1] - ax[1] * r[0]};
      std::array<double, 3> y;
      for (int k = 0; k < 3; ++k) y[k] = 4.0 * (k == 0) - 2.0 * (k == 1) + 1.0 * (k == 2) + c * r[k] + s * cr[k] +
                                          (1 - c) * ar * ax[k];
      return y;
    });
    sh.forces();
    EXPECT_LT(max_abs(sh.residual()), 1e-9 * tk::young * 0.8 * 10.0 * theta) << "theta " << theta;
  }
}

TEST_P(InternalForces, EveryPatchIsInBalance) {
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(3, 2, 10.0, 1, 3, 3, GetParam());
  npo_db::iffix(sh.node(0, 0)) = npo_db::iffix(sh.node(0, 1)) = npo_db::iffix(sh.node(0, 2)) = 1;
  sh.displace(pattern(sh.npoin, 1e-3));
  sh.forces();
  const auto f = sh.residual();
  double sum[3] = {0, 0, 0};
  for (int n = 0; n < sh.npoin; ++n)
    for (int k = 0; k < 3; ++k) sum[k] += f[3 * n + k];
  ASSERT_GT(max_abs(f), 1.0);
  for (double s : sum) EXPECT_LT(std::abs(s), 1e-12 * max_abs(f));
}

TEST_P(InternalForces, LinearisedStiffnessIsSymmetricMembraneAndBendingApart) {
  // One Gauss layer (z = 0) carries the membrane alone; three carry the
  // membrane and the bending, so their difference is the bending stiffness.
  auto& mat = tk::bst_material(false);
  tk::bst_section(mat, 0.8, 1);
  tk::bst_section(mat, 0.8, 3);
  const double eps = 1e-6;
  std::vector<std::vector<double>> k[2];
  for (int s = 0; s < 2; ++s) {
    tk::bst_sheet sh(2, 2, 10.0, 1 + s, s == 0 ? 1 : 3, 3, GetParam());
    npo_db::iffix(sh.node(0, 0)) = npo_db::iffix(sh.node(1, 0)) = npo_db::iffix(sh.node(2, 0)) = 1;
    const int ndof = 3 * sh.npoin;
    k[s].assign(ndof, std::vector<double>(ndof));
    for (int j = 0; j < ndof; ++j) {
      std::vector<double> du(ndof, 0.0);
      du[j] = eps;
      sh.unload();
      sh.displace(du);
      sh.forces();
      const auto fp = sh.residual();
      du[j] = -eps;
      sh.unload();
      sh.displace(du);
      sh.forces();
      const auto fm = sh.residual();
      for (int i = 0; i < ndof; ++i) k[s][i][j] = (fp[i] - fm[i]) / (2 * eps);
    }
    // first order: the force of a combined increment is K du
    const auto du = pattern(sh.npoin, eps);
    sh.unload();
    sh.displace(du);
    sh.forces();
    const auto f = sh.residual();
    for (int i = 0; i < ndof; ++i) {
      double kd = 0.0;
      for (int j = 0; j < ndof; ++j) kd += k[s][i][j] * du[j];
      EXPECT_NEAR(f[i], kd, 1e-5 * max_abs(f));
    }
  }
  const int ndof = int(k[0].size());
  double km = 0.0, kb = 0.0;
  for (int i = 0; i < ndof; ++i)
    for (int j = 0; j < ndof; ++j) {
      km = std::max(km, std::abs(k[0][i][j]));
      kb = std::max(kb, std::abs(k[1][i][j] - k[0][i][j]));
    }
  ASSERT_GT(kb, 1e-6 * km);  // the bending part is there
  for (int i = 0; i < ndof; ++i)
    for (int j = 0; j < i; ++j) {
      EXPECT_NEAR(k[0][i][j], k[0][j][i], 1e-7 * km) << "membrane " << i << ", " << j;
      EXPECT_NEAR(k[1][i][j] - k[0][i][j], k[1][j][i] - k[0][j][i], 1e-7 * km) << "bending " << i << ", " << j;
    }
  // flat sheet: in-plane degrees of freedom do not bend, normal ones do not stretch
  for (int i = 0; i < ndof; ++i)
    for (int j = 0; j < ndof; ++j) {
      if ((i % 3 == 2) != (j % 3 == 2)) continue;
      if (i % 3 == 2) EXPECT_NEAR(k[0][i][j], 0.0, 1e-7 * km);
      else EXPECT_NEAR(k[1][i][j] - k[0][i][j], 0.0, 1e-7 * km);
    }
}

TEST_P(InternalForces, UniformStretchConservesVolumeAndDoesNotBend) {
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(2, 2, 10.0, 1, 3, 3, GetParam());
  const double ex = 2e-3, ey = -5e-4;
  sh.move([&](const double* x) { return std::array<double, 3>{x[0] * (1 + ex), x[1] * (1 + ey), x[2]}; });
  sh.forces();
  // the change of the metric measured on the step's end, de = (1 - 1 /
  // (1 + e)^2) / 2, and the thickness of the end's area
  const double d1 = (1 - 1 / ((1 + ex) * (1 + ex))) / 2, d2 = (1 - 1 / ((1 + ey) * (1 + ey))) / 2;
  const double h = 0.8 / ((1 + ex) * (1 + ey));
  const double c = tk::young / (1 - tk::poiss * tk::poiss);
  const auto n = std::array<double, 3>{h * c * (d1 + tk::poiss * d2), h * c * (d2 + tk::poiss * d1), 0.0};
  for (const auto& e : sh.set.elems) {
    EXPECT_NEAR(e.elvar(6), h / 0.8, 1e-14);
    const auto nl = to_local(e, n);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.elvar(7 + k), nl[k], 1e-9);
    for (int k = 10; k <= 12; ++k) EXPECT_NEAR(e.elvar(k), 0.0, 1e-9);
  }
}

TEST_P(InternalForces, SmallBendingGivesTheSectionMomentsOfTheCurvature) {
  // w = (h11 x^2 + 2 h12 x y + h22 y^2) / 2 about the sheet's centre: the
  // curvature increment is minus the Hessian, M = D (k11 + nu k22, k22 + nu
  // k11, (1 - nu)/2 2k12) with D = E h^3 / (12 (1 - nu^2)); the two interior
  // elements of a 2 x 2 sheet have every neighbour.
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(2, 2, 10.0, 1, 3, 3, GetParam());
  const double h11 = 2e-6, h12 = -1e-6, h22 = 3e-6;
  sh.move([&](const double* x) {
    const double u = x[0] - 10.0, v = x[1] - 10.0;
    return std::array<double, 3>{x[0], x[1], 0.5 * (h11 * u * u + 2 * h12 * u * v + h22 * v * v)};
  });
  sh.forces();
  const double d = tk::young * 0.8 * 0.8 * 0.8 / (12 * (1 - tk::poiss * tk::poiss));
  const double k1 = -h11, k2 = -h22, k12 = -2 * h12;
  const std::array<double, 3> m{d * (k1 + tk::poiss * k2), d * (k2 + tk::poiss * k1), d * (1 - tk::poiss) / 2 * k12};
  int checked = 0;
  for (const auto& e : sh.set.elems) {
    if (e.lnods(4) == 0 || e.lnods(5) == 0 || e.lnods(6) == 0) continue;
    ++checked;
    const auto ml = to_local(e, m);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.elvar(10 + c), ml[c], 1e-4 * std::abs(m[0])) << "element " << e.numel;
    // membrane forces of second order only: E h |grad w|^2, |grad w| < 3e-6 * 10 sqrt(2)
    const double g = 3e-6 * 10 * std::sqrt(2.0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(e.elvar(7 + c), 0.0, tk::young / (1 - tk::poiss * tk::poiss) * 0.8 * g * g);
  }
  EXPECT_EQ(checked, 2);
}

TEST(InternalForcesQuad, FreeSideCarriesNoNormalCurvature) {
  // A corner element of a sheet with one free side: whatever the patch
  // moves, the curvature normal to the free side stays zero.
  tk::reset_all();
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(3, 3, 10.0, 1, 3, 3, true);
  int found = 0;
  for (const auto& e : sh.set.elems) {
    int nfree = 0, side = 0;
    for (int i = 1; i <= 3; ++i)
      if (e.lnods(3 + i) == 0) ++nfree, side = i;
    if (nfree != 1) continue;
    ++found;
    rmat x(3, 6), t(3, 9), a(3, 2);
    rarr3 cd(4, 2, 3);
    fvec<bool, 3> sides, is;
    for (int n = 1; n <= 6; ++n)
      if (e.lnods(n) != 0)
        for (int k = 1; k <= 3; ++k) x(k, n) = npo_db::coord(k, e.lnods(n));
    for (int i = 1; i <= 3; ++i) sides(i) = e.lnods(3 + i) != 0;
    double a2;
    ele12_db::axep12q(x, t, a, cd, a2, sides, is);
    double bb[54];
    ele12_db::bfle12q(a.data(), cd.data(), sides, is, bb, t.ptr(1, 3));
    // outward normal of the free side in local axes
    const double l = std::hypot(a(side, 1), a(side, 2));
    const double p = -a(side, 1) / l, q = -a(side, 2) / l;
    for (int n = 1; n <= 6; ++n)
      for (int d = 0; d < 3; ++d) {
        const double k11 = bb[d + 3 * (n - 1)], k22 = bb[18 + d + 3 * (n - 1)], g12 = bb[36 + d + 3 * (n - 1)];
        EXPECT_NEAR(p * p * k11 + q * q * k22 + p * q * g12, 0.0, 1e-12);
      }
  }
  EXPECT_GT(found, 0);
}

TEST(InternalForcesLaminate, ResultantsOfAnUnsymmetricLaminate) {
  // Two elastic layers, 0.3 (bottom) and 0.5 thick, with their own matrices;
  // a uniform stretch gives N = sum Q dz de and M = sum z_m Q dz de.
  tk::reset_all();
  const std::array<double, 9> q1{1000, 300, 0, 300, 800, 0, 0, 0, 200};
  const std::array<double, 9> q2{500, 100, 0, 100, 600, 0, 0, 0, 150};
  tk::bst_laminate({0.3, 0.5}, {q1, q2});
  tk::bst_sheet sh(1, 1, 10.0, 1, 2, 4);
  const double ex = 1e-3;
  sh.move([&](const double* x) { return std::array<double, 3>{x[0] * (1 + ex), x[1], x[2]}; });
  sh.forces();
  const double d1 = (1 - 1 / ((1 + ex) * (1 + ex))) / 2, s = 1.0 / (1 + ex);  // layer thicknesses scale with h / h0
  const double dz1 = 0.3 * s, dz2 = 0.5 * s, h = 0.8 * s;
  const double z1 = -h / 2 + dz1 / 2, z2 = -h / 2 + dz1 + dz2 / 2;
  for (const auto& e : sh.set.elems) {
    if (e.lnods(2) != 2) continue;  // the element with its axis 1 along x
    EXPECT_NEAR(e.elvar(7), (q1[0] * dz1 + q2[0] * dz2) * d1, 1e-12);
    EXPECT_NEAR(e.elvar(8), (q1[1] * dz1 + q2[1] * dz2) * d1, 1e-12);
    EXPECT_NEAR(e.elvar(10), (q1[0] * dz1 * z1 + q2[0] * dz2 * z2) * d1, 1e-12);
    EXPECT_NEAR(e.elvar(11), (q1[1] * dz1 * z1 + q2[1] * dz2 * z2) * d1, 1e-12);
  }
}

TEST(InternalForcesSurfaces, OffsetsAlongTheNormalCappedAtAQuarterMore) {
  tk::reset_all();
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(1, 1, 10.0, 1, 3, 3);
  ctrl_db::top = ctrl_db::bottom = true;
  // compressed to half its area: h = 0.8 / 0.5 > 1.25 h0, offset 1.0
  sh.move([](const double* x) { return std::array<double, 3>{x[0] * 0.5, x[1], x[2]}; });
  sh.forces();
  // two elements at the corners 1 and 4 of the square, one at 2 and 3
  const int share[4] = {2, 1, 1, 2};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(npo_db::ifact(n), 2 * share[n - 1]);
    EXPECT_NEAR(npo_db::coort(3, n), 1.0 * share[n - 1], 1e-14);
    EXPECT_NEAR(npo_db::coorb(3, n), -1.0 * share[n - 1], 1e-14);
    EXPECT_NEAR(npo_db::coort(1, n), 0.0, 1e-14);
  }
  for (const auto& e : sh.set.elems) EXPECT_NEAR(e.elvar(6), 2.0, 1e-12);
}

TEST(InternalForcesLimits, ThicknessRatioBeyondItsLimitStopsAfterTheSet) {
  tk::reset_all();
  tk::bst_section(tk::bst_material(false), 0.8, 3, 0.0, 1.01);
  tk::bst_sheet sh(1, 1, 10.0, 1, 3, 3);
  sh.move([](const double* x) { return std::array<double, 3>{x[0] * 0.9, x[1], x[2]}; });
  EXPECT_EQ(sh.forces(), -1);  // the question is answered no
  for (const auto& e : sh.set.elems) EXPECT_NEAR(e.elvar(6), 1.0 / 0.9, 1e-12);  // every element done
}

TEST(InternalForcesPlasticity, EverySetCountsItsOwnCalls) {
  // Two sets with PLASF 2, called in turn: each sees the real time at its
  // own second call and flows there. At its first call the time is beyond
  // any end of plasticity, so the update is elastic although the material's
  // plasticity never ends.
  tk::reset_all();
  tk::bst_section(tk::bst_material(true), 0.8, 1);
  tk::bst_sheet a(1, 1, 10.0, 1, 1, 4), b(1, 1, 10.0, 1, 1, 4);
  a.set.plasf = b.set.plasf = 2;
  b.set.sname = "OTHER";
  const double ex = 2e-3;  // twice the yield strain in uniaxial stretch
  a.move([&](const double* x) { return std::array<double, 3>{x[0] * (1 + ex), x[1], x[2]}; });
  auto call = [&](tk::bst_sheet& s) {
    npo_db::resid = 0.0;
    s.forces();
  };
  call(a);
  call(b);
  for (const auto& e : a.set.elems) {  // elastic beyond yield
    const double s1 = e.gausv(1, 1), s2 = e.gausv(2, 1), s12 = e.gausv(3, 1);
    EXPECT_EQ(e.gausv(4, 1), 0.0);
    EXPECT_GT(std::sqrt(s1 * s1 + s2 * s2 - s1 * s2 + 3 * s12 * s12), 300.0);
  }
  // the second calls: no further increment, only the return to the surface
  npo_db::coorc = npo_db::coora;
  call(a);
  call(b);
  for (const auto& e : a.set.elems) EXPECT_GT(e.gausv(4, 1), 0.0);
  for (const auto& e : b.set.elems) EXPECT_GT(e.gausv(4, 1), 0.0);
  EXPECT_EQ(ele12_db::resv12_count(a.set), 2);
  EXPECT_EQ(ele12_db::resv12_count(b.set), 2);
}

TEST(InternalForcesFailure, AFailedReturnMappingEndsTheSetsCallAtOnce) {
  // A 4 x 1 sheet stretched past yield, with a corrupt position (NaN) at the
  // corner x = 4 that the bending stencils of the last three cells reach:
  // the return mapping of an element of them fails, elements 1 and 2 keep
  // their forces and state, element 8 is not reached. On four threads
  // (an element a thread at a time) the call ends the same: one report,
  // nothing added from the first failed element on.
  const int most = omp_get_max_threads();
  for (int threads : {1, 4}) {
    tk::card_deck deck("");
    const tk::small_grains grains;
    omp_set_num_threads(threads);
    ASSERT_EQ(fio::open(62, deck.dir().file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
    tk::bst_section(tk::bst_material(true), 0.8, 3);
    tk::bst_sheet sh(4, 1, 10.0, 1, 3, 4);
    sh.move([](const double* x) { return std::array<double, 3>{x[0] * 1.01, x[1], x[2]}; });
    npo_db::coora(3, sh.node(4, 0)) = std::numeric_limits<double>::quiet_NaN();
    int ierr = 0;
    const auto stop = tk::catch_stop([&] { ierr = sh.forces(); });
    omp_set_num_threads(most);
    EXPECT_FALSE(stop.stopped);
    EXPECT_EQ(ierr, 1);
    const std::string step = " STEP=           1\n";
    const std::size_t at = stop.screen.find(step);
    EXPECT_NE(at, std::string::npos) << stop.screen;
    EXPECT_EQ(stop.screen.find(step, at + 1), std::string::npos) << stop.screen;
    fio::flush(62);
    const auto rpt = tk::lines_of(deck.dir().file("job.rpt"));
    ASSERT_GE(rpt.size(), 2u);
    EXPECT_EQ(rpt[rpt.size() - 2], "  AN ERROR HAS BEEN DETECTED:");
    EXPECT_EQ(rpt.back(), "    No convergence in the RETURN algorithm!");
    EXPECT_EQ(std::count(rpt.begin(), rpt.end(), "  AN ERROR HAS BEEN DETECTED:"), 1);
    for (int k : {0, 1}) EXPECT_GT(sh.set.elems[k].elvar(7), 100.0);
    if (threads == 1) {
      const auto& last = sh.set.elems[7];
      for (int k = 7; k <= 12; ++k) EXPECT_EQ(last.elvar(k), 0.0);
      for (double v : last.gausv) EXPECT_EQ(v, 0.0);
    }
    // the node (4, 1) takes forces only from the elements that reach the
    // corrupt corner: nothing was added
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(npo_db::resid(k, sh.node(4, 1)), 0.0) << threads << " threads";
  }
}

TEST(InternalForcesSurfaces, AClampedSideHoldsTheOffsetOnItsHinge) {
  // A square turned by alpha about its edge y = 0 (the x axis). With that
  // edge clamped (both nodes coded 1) element 1 offsets along its initial
  // normal; element 2, without a clamped side, along its normal at the
  // step's end (0, -sin(alpha), cos(alpha)). A rotation keeps the area, so
  // h = h0.
  tk::reset_all();
  tk::bst_section(tk::bst_material(false), 0.8, 3);
  tk::bst_sheet sh(1, 1, 10.0, 1, 3, 3);
  ctrl_db::top = true;
  npo_db::iffix(sh.node(0, 0)) = npo_db::iffix(sh.node(1, 0)) = 1;
  const double alpha = 0.4, h = 0.8;
  sh.move([&](const double* x) {
    return std::array<double, 3>{x[0], x[1] * std::cos(alpha), x[1] * std::sin(alpha)};
  });
  sh.forces();
  const double n1[3] = {0, 0, 1}, n2[3] = {0, -std::sin(alpha), std::cos(alpha)};
  // node (1, 0) only in element 1, node (0, 1) only in element 2, the
  // others in both
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(npo_db::coort(k, sh.node(1, 0)), h * n1[k - 1], 1e-14);
    EXPECT_NEAR(npo_db::coort(k, sh.node(0, 1)), h * n2[k - 1], 1e-14);
    EXPECT_NEAR(npo_db::coort(k, sh.node(0, 0)), h * (n1[k - 1] + n2[k - 1]), 1e-14);
  }
  EXPECT_EQ(npo_db::coorb(3, 1), 0.0);  // the bottom is not tracked
}

TEST(InternalForcesAxes, MaterialAxesTurnWithTheCornerAngle) {
  // An orthotropic elastic layer (D11 300, D12 50, D22 100, D33 40 in the
  // material axes) whose first material axis stands at pi/2 to the element's
  // axis 1. An equal biaxial stretch keeps the corner angle, so the axes stay
  // there: N11 = h (D12 + D22) de, N22 = h (D11 + D12) de. Element 2 has no
  // reference corner angle (0, as a long element card may leave it): its
  // angle is taken as it stands instead of dividing by zero.
  tk::reset_all();
  auto& mat = tk::bst_material(false);
  mat.matdef(8) = 2;
  mat.prope(7) = 300, mat.prope(8) = 50, mat.prope(9) = 100, mat.prope(10) = 40;
  auto& sec = tk::bst_section(mat, 0.8, 1);
  sec.iprop(2) = 1;
  tk::bst_sheet sh(1, 1, 10.0, 1, 1, 3);
  const double pi = std::numbers::pi;
  sh.set.elems[0].elvar(2) = pi / 2, sh.set.elems[0].elvar(3) = pi / 4;
  sh.set.elems[1].elvar(2) = pi / 2, sh.set.elems[1].elvar(3) = 0.0;
  const double ex = 1e-3;
  sh.move([&](const double* x) { return std::array<double, 3>{x[0] * (1 + ex), x[1] * (1 + ex), x[2]}; });
  sh.forces();
  const double de = (1 - 1 / ((1 + ex) * (1 + ex))) / 2, h = 0.8 / ((1 + ex) * (1 + ex));
  for (const auto& e : sh.set.elems) {
    EXPECT_NEAR(e.elvar(7), h * (50 + 100) * de, 1e-12) << "element " << e.numel;
    EXPECT_NEAR(e.elvar(8), h * (300 + 50) * de, 1e-12) << "element " << e.numel;
    EXPECT_NEAR(e.elvar(9), 0.0, 1e-12);
  }
}
