// The critical increment and the masses of SSOLAG sets, by hand on a cube
// of edge a: the increment within the margin of the stable one of its
// uniform expansion, a sqrt(rho (1 - 2 nu) / E) (of its fastest uniform
// strain for a matrix), scaled by BTSCAL and by the selective mass scaling
// of short edges; the lumped masses rho V / 8 per
// node with their listing line; the pseudo-static masses F V / (8 dt^2) of
// the increment dt with a unit density.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "matdb/mat_dba.h"
#include "ssolag_forces_fixture.h"
#include "testkit/critical_steps.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

using tk::ssolag_fixture;

constexpr double ms_a = 0.5;

ele23_set& ms_cube(int sec) { return tk::ss_set({tk::solag_box({1, 1, 1}, {ms_a, 0, 0}, {0, ms_a, 0}, {0, 0, ms_a})}, sec); }

double ms_step(ele23_set& set, double btscal = 1.0, bool sms = false, double alp = 0.0, double thl = 0.0) {
  double dt = 1.0;
  delt23(set.nelem, set.head.get(), dt, npo_db::coora, btscal, sms, alp, thl);
  return dt;
}

}  // namespace

// The cube's increment is the margin times its stable one, that of its
// uniform expansion (testkit/critical_steps.h).
TEST_F(ssolag_fixture, TheIncrementOfACubeByHand) {
  ele23_set& set = ms_cube(1);
  const double rho = 7.8e-9, e = 210000.0;
  const double dt = ms_step(set);
  EXPECT_NEAR(dt, tk::multilinear_margin * tk::cube_critical_step(ms_a, e, 0.3, rho), 1e-12 * dt);
  EXPECT_NEAR(ms_step(set, 0.5), dt / 2, 1e-12 * dt);
  // a step already smaller stays
  double small = dt / 3;
  delt23(set.nelem, set.head.get(), small, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_EQ(small, dt / 3);
  // mass scaling scales the density
  ctrl_db::mscal = 4.0;
  EXPECT_NEAR(ms_step(set), 2 * dt, 1e-12 * dt);
  ctrl_db::mscal = 1.0;

  // nu = 0.49: the true bulk modulus, 3 K = E / 0.02
  mat_dba::pmats(1).p->prope(2) = 0.49;
  EXPECT_NEAR(ms_step(set), tk::multilinear_margin * tk::cube_critical_step(ms_a, e, 0.49, rho), 1e-12 * dt);
  mat_dba::pmats(1).p->prope(2) = 0.3;

  // A flat 1 x 1 x 0.5 box within the margin of its stable increment.
  // Selective mass scaling: the thickness edges (of length a) count only
  // when the scaled edges are shorter than thl; the step grows as the
  // shortest edge does (by 1/sqrt(alp) when the edges across are the
  // shortest), and the flag off ignores the factors.
  ele23_set& flat = tk::ss_set({tk::solag_box({0, 0, 0}, {2 * ms_a, 0, 0}, {0, 2 * ms_a, 0}, {0, 0, ms_a})}, 1);
  const double thin = ms_step(flat), limit = tk::hex_box_1x1x05 * std::sqrt(rho / e);
  EXPECT_LE(thin, tk::multilinear_margin * limit * (1.0 + 1e-5));
  EXPECT_GE(thin, 0.9 * limit);
  EXPECT_EQ(ms_step(flat, 1.0, false, 0.25, 1.5 * ms_a), thin);
  EXPECT_NEAR(ms_step(flat, 1.0, true, 0.25, 1.5 * ms_a), 2 * thin, 1e-12 * thin);
  EXPECT_NEAR(ms_step(flat, 1.0, true, 0.5, 1.5 * ms_a), std::sqrt(2.0) * thin, 1e-12 * thin);
  EXPECT_EQ(ms_step(flat, 1.0, true, 0.25, ms_a), thin);  // thl = a: no edge is shorter
}

// A section matrix (the laminate, isotropic of E 140000 and nu 0.3, its
// density the mean of its layers): the cube's uniform expansion, exactly as
// for the isotropic material. An orthotropic material (density 1e-9): the
// cube's fastest uniform strain, a sqrt(rho / lambda_max), lambda_max =
// 227007 the largest eigenvalue of its normal stiffnesses (the shears are
// slower), bounds it from above; the estimate keeps within a tenth of it.
TEST_F(ssolag_fixture, TheIncrementOfAMatrixIsThatOfTheWaveAlongEachEdge) {
  const double rho = (7.8e-9 + 2.7e-9) / 2;
  const double lam = tk::multilinear_margin * tk::cube_critical_step(ms_a, 140000.0, 0.3, rho);
  EXPECT_NEAR(ms_step(ms_cube(5)), lam, 1e-9 * lam);
  fresh();
  const double ortho = ms_a * std::sqrt(1.0e-9 / 227006.97393696115);
  EXPECT_LT(ms_step(ms_cube(2)), tk::multilinear_margin * ortho);
  EXPECT_GT(ms_step(ms_cube(2)), 0.85 * ortho);
}

TEST_F(ssolag_fixture, LumpedMassesOfACube) {
  ele23_set& set = ms_cube(1);
  outp_db::sumat = 1.0;
  luma23(set.head.get(), npo_db::emass, outp_db::sumat);
  const double m = 7.8e-9 * ms_a * ms_a * ms_a;
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), m / 8, 1e-12 * m) << n;
  EXPECT_NEAR(outp_db::sumat, 1.0 + m, 1e-12);
  const std::vector<std::string> lines = deck->listing();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "  total mass for SSOLAG element:  0.9750000E-09");
}

// The laminate has no base material: its own (mean) density.
TEST_F(ssolag_fixture, LumpedMassesOfASectionWithoutBaseMaterial) {
  ele23_set& set = ms_cube(5);
  double sumat = 0.0;
  luma23(set.head.get(), npo_db::emass, sumat);
  EXPECT_NEAR(sumat, (7.8e-9 + 2.7e-9) / 2 * ms_a * ms_a * ms_a, 1e-20);
}

// The pseudo-static masses: V / 8 a node times F / dt^2, F = (1 / (dtscal
// btscal))^2 and dt the element's increment with a unit density, so that
// the unit step of the relaxation is dtscal btscal of it: for the cube
// (E 210000, nu 0.3) dt = margin a sqrt((1 - 2 nu) / E), the stable
// increment of its uniform expansion, which a bound of its edges alone, E /
// a^2, takes 2.8 times too light. For a matrix the increment is bounded as
// above, and selective scaling of every edge by alp = 0.5 doubles its
// square, halving the masses.
TEST_F(ssolag_fixture, PseudoStaticMassesOfACube) {
  ele23_set& set = ms_cube(1);
  static_db::smass = rmat(3, ctrl_db::npoin);
  const double f = (1 / (0.8 * 0.5)) * (1 / (0.8 * 0.5)), v = ms_a * ms_a * ms_a;
  slum23(set.nelem, set.head.get(), static_db::smass, npo_db::coora, 0.8, 0.5, false, 0.0, 0.0);
  const double dt = tk::multilinear_margin * tk::cube_critical_step(ms_a, 210000.0, 0.3, 1.0);
  const double want = f * v / 8 / (dt * dt);
  for (int n = 1; n <= 8; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(static_db::smass(i, n), want, 1e-9 * want) << n;

  fresh();
  ele23_set& ortho = ms_cube(2);
  static_db::smass = rmat(3, ctrl_db::npoin);
  slum23(ortho.nelem, ortho.head.get(), static_db::smass, npo_db::coora, 1.0, 1.0, false, 0.0, 0.0);
  const double plain = static_db::smass(2, 5);
  const double ortho_dt = ms_a * std::sqrt(1.0 / 227006.97393696115);  // as above, with a unit density
  EXPECT_GT(plain, v / 8 / (tk::multilinear_margin * ortho_dt * tk::multilinear_margin * ortho_dt));
  EXPECT_LT(plain, v / 8 / (0.85 * ortho_dt * 0.85 * ortho_dt));
  static_db::smass = rmat(3, ctrl_db::npoin);
  slum23(ortho.nelem, ortho.head.get(), static_db::smass, npo_db::coora, 1.0, 1.0, true, 0.5, 2 * ms_a);
  EXPECT_NEAR(static_db::smass(2, 5), plain / 2, 1e-9 * plain);
}

// The dispatcher gives each set the factors of its own name, thl squared
// on a copy: the module's value stays.
TEST_F(ssolag_fixture, TheDispatcherTakesTheFactorsOfTheSet) {
  ele23_set& set = tk::ss_set({tk::solag_box({0, 0, 0}, {2 * ms_a, 0, 0}, {0, 2 * ms_a, 0}, {0, 0, ms_a})}, 1);
  esets_db::nelms(23) = 1;
  esets_db::elsets();
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 2;
  sms_db::sms_name = {"OTHER", "SHELL"};
  sms_db::sms_alp = rvec(2);
  sms_db::sms_thl = rvec(2);
  sms_db::sms_alp(1) = 0.01, sms_db::sms_alp(2) = 0.25;
  sms_db::sms_thl(1) = 10, sms_db::sms_thl(2) = 1.5 * ms_a;
  double dt = 1.0;
  elemnt(etask::INCDLT, {.deltc = &dt});
  // SHELL's factors, alp 0.25 with thl 1.5 a: twice the box's own increment
  double own = 1.0;
  delt23(set.nelem, set.head.get(), own, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_NEAR(dt, 2.0 * own, 1e-9 * dt);
  EXPECT_EQ(sms_db::sms_thl(2), 1.5 * ms_a);
  npo_db::emass.fill(0.0);
  outp_db::sumat = 0.0;
  elemnt(etask::LUMASS);
  EXPECT_NEAR(outp_db::sumat, 7.8e-9 * 2 * ms_a * 2 * ms_a * ms_a, 1e-20);
  set.btscal = 0.5;
  ctrl_db::dtscal = 1.0;
  static_db::smass = rmat(3, ctrl_db::npoin);
  elemnt(etask::SLUMAS);
  // F = 4 over the square of SHELL's increment with a unit density, twice
  // the box's own (own over the square root of its density 7.8e-9)
  const double unit = 2.0 * own / std::sqrt(7.8e-9);
  const double want = 4.0 * (4 * ms_a * ms_a * ms_a) / 8 / (unit * unit);
  EXPECT_NEAR(static_db::smass(1, 1), want, 1e-9 * want);
  sms_db::selective_mass_scaling = false;
}
