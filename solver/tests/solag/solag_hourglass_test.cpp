// The hourglass stabilisation of SOLAG elements (sthg18): no hourglass
// velocity for a uniform or a linear velocity field, the first mode of the
// unit cube by hand with its stiffness coefficient and its growth over
// steps, a zero factor, and forces without resultant that do no work on a
// linear field; the moduli the force loop hands to it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mainp/ctrl_db.h"
#include "solag/forces18.h"
#include "solag/geometry18.h"
#include "solag/stress18.h"
#include "solag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using tk::forces_fixture;

// mode 1 of the base vectors: +1 at nodes 1, 2, 7, 8, -1 at 3, 4, 5, 6
constexpr double hg_mode1[8] = {1, 1, -1, -1, -1, -1, 1, 1};

struct hg_element {
  double x[24], bm[24], evol = 0.0;
  explicit hg_element(const tk::hex8& h) {
    for (int n = 0; n < 8; ++n)
      for (int i = 0; i < 3; ++i) x[3 * n + i] = h[std::size_t(n)][std::size_t(i)];
    bsta18(x, 3, bm);
    evol = tk::geo_volume(h);
  }
};

// A parallelepiped: node 1 at (0.3, -0.2, 0.1), edges (2, 0.2, 0), (0.5,
// 1.5, 0.1), (0.2, -0.1, 0.8).
tk::hex8 hg_parallelepiped() { return tk::geo_box({0.3, -0.2, 0.1}, {2, 0.2, 0}, {0.5, 1.5, 0.1}, {0.2, -0.1, 0.8}); }

struct hg_dtime {
  double saved = ctrl_db::dtime;
  explicit hg_dtime(double dt) { ctrl_db::dtime = dt; }
  ~hg_dtime() { ctrl_db::dtime = saved; }
};

}  // namespace

TEST(SolagHourglass, UniformAndLinearVelocitiesHaveNoHourglassVelocity) {
  hg_dtime dt(1e-3);
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const hg_element p(hg_parallelepiped());
  double a[9], c[3];
  for (double& v : a) v = u(gen);
  for (double& v : c) v = u(gen);
  double uniform[24], linear[24];
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) {
      uniform[3 * n + i] = c[i];
      linear[3 * n + i] = c[i];
      for (int j = 0; j < 3; ++j) linear[3 * n + i] += a[3 * j + i] * p.x[3 * n + j];
    }
  for (const double* v : {uniform, linear}) {
    double stabe[12], rl[24] = {};
    for (int k = 0; k < 12; ++k) stabe[k] = 0.1 * (k + 1);
    const double before[12] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
    sthg18(rl, p.x, p.evol, 0.01, stabe, p.bm, 3 * 175000.0, 80769.0, v);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(stabe[k], before[k], 1e-12) << k;
  }
}

// The unit cube, velocity mode 1 along x: qdot(1, 1) = 8, the other pairs
// 0; bm = +-1/4, bpr = 24/16, s0 = dtime hgf (K + 2G) 1.5 / 24; after n
// steps stabe(1, 1) = 8 n s0.
TEST(SolagHourglass, TheFirstModeOfTheUnitCubeByHand) {
  const double dtime = 2e-7, hgf = 0.01, k = 175000.0, g = 80769.0;
  hg_dtime dt(dtime);
  const hg_element cube(tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  for (double b : cube.bm) EXPECT_NEAR(std::abs(b), 0.25, 1e-14);
  double v[24] = {};
  for (int n = 0; n < 8; ++n) v[3 * n] = hg_mode1[n];
  const double s0 = dtime * hgf * (k + 2 * g) * 1.5 / 24.0;
  double stabe[12] = {};
  for (int step = 1; step <= 5; ++step) {
    double rl[24] = {};
    sthg18(rl, cube.x, 1.0, hgf, stabe, cube.bm, 3 * k, g, v);
    EXPECT_NEAR(stabe[0], 8 * step * s0, 1e-12 * 8 * step * s0);
    for (int q = 1; q < 12; ++q) EXPECT_NEAR(stabe[q], 0.0, 1e-12 * s0) << q;
    // the forces of mode 1 along x: gs = gb on the unit cube
    for (int n = 0; n < 8; ++n) {
      EXPECT_NEAR(rl[3 * n], hg_mode1[n] * stabe[0], 1e-12 * stabe[0]);
      EXPECT_NEAR(rl[3 * n + 1], 0.0, 1e-12 * stabe[0]);
    }
  }
}

// hgf 0 leaves stabe and adds the forces of the stored values, whose
// resultant is 0 and whose work on any linear velocity field is 0.
TEST(SolagHourglass, AZeroFactorKeepsTheStoredForcesWhichDoNoWorkOnLinearFields) {
  hg_dtime dt(1e-3);
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const hg_element p(hg_parallelepiped());
  double stabe[12], kept[12], v[24], rl[24] = {};
  for (int k = 0; k < 12; ++k) kept[k] = stabe[k] = u(gen);
  for (double& s : v) s = u(gen);
  sthg18(rl, p.x, p.evol, 0.0, stabe, p.bm, 3 * 175000.0, 80769.0, v);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(stabe[k], kept[k]);
  double big = 0.0;
  for (double f : rl) big = std::max(big, std::abs(f));
  ASSERT_GT(big, 0.0);
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int n = 0; n < 8; ++n) sum += rl[3 * n + i];
    EXPECT_NEAR(sum, 0.0, 1e-13 * big);
  }
  double a[9], c[3];
  for (double& s : a) s = u(gen);
  for (double& s : c) s = u(gen);
  double work = 0.0;
  for (int n = 0; n < 8; ++n)
    for (int i = 0; i < 3; ++i) {
      double vl = c[i];
      for (int j = 0; j < 3; ++j) vl += a[3 * j + i] * p.x[3 * n + j];
      work += rl[3 * n + i] * vl;
    }
  EXPECT_NEAR(work, 0.0, 1e-12 * big);
}

// The moduli the force loop hands to the stabilisation: the material's bulk
// and shear moduli, or those of its own 3-D matrix.
TEST_F(forces_fixture, HourglassModuliOfEachSection) {
  sec18 s;
  s.load(1, 0.0, false);  // type 1: 3K and G
  EXPECT_NEAR(s.hk3, 3 * tk::fx_k, 1e-9 * tk::fx_k);
  EXPECT_NEAR(s.hgm, tk::fx_g, 1e-9 * tk::fx_g);
  s.load(2, 0.0, false);  // orthotropic: (sum of the normal block)/3 and the mean shear
  const double c11 = 213793.10344827586, c12 = 35862.068965517239, c22 = 109241.37931034483;
  const double c33 = 52689.655172413797, c13 = 15172.413793103447, c23 = 15448.275862068969;
  EXPECT_NEAR(s.hk3, (c11 + c22 + c33 + 2 * (c12 + c13 + c23)) / 3, 1e-6);
  EXPECT_NEAR(s.hgm, 30000.0, 1e-9);
  s.load(3, 0.0, false);  // rubber: 1/D and mu0
  EXPECT_NEAR(s.hk3, 30.0, 1e-12);
  EXPECT_NEAR(s.hgm, 1.0, 1e-12);
  s.load(5, 0.0, false);  // viscous
  EXPECT_EQ(s.hk3, 600.0);
  EXPECT_EQ(s.hgm, 80.0);
}

// In the force loop: a set with STABIL adds the hourglass forces of its
// nodal velocities, and nothing when the velocities are a rigid motion.
TEST_F(forces_fixture, TheForceLoopAddsTheHourglassForces) {
  hg_dtime dt(1e-7);
  tk::geo_options o;
  o.stabl = true;
  ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, o, 1, true);
  set.fstab = 0.01;
  const std::vector<double> x = tk::fx_reference();
  for (int n = 1; n <= 8; ++n) npo_db::velnp(1, n) = 3.0;  // a translation
  std::vector<double> r = tk::fx_forces(set, x);
  EXPECT_LT(tk::fx_largest(r), 1e-9);
  for (int n = 1; n <= 8; ++n) npo_db::velnp(1, n) = hg_mode1[n - 1];
  r = tk::fx_forces(set, x);
  const double s0 = 1e-7 * 0.01 * (tk::fx_k + 2 * tk::fx_g) * 1.5 / 24.0;
  for (int n = 0; n < 8; ++n) EXPECT_NEAR(r[std::size_t(3 * n)], hg_mode1[n] * 8 * s0, 1e-6 * 8 * s0) << n;  // and the rounding of the stresses
  EXPECT_NEAR(set.head->stabe(1, 1), 8 * s0, 1e-9 * 8 * s0);
}
