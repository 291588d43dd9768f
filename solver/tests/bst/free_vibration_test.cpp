// A cantilever strip of BST triangles (Poisson's ratio 0, clamped at x = 0
// by fixed nodes with the rotation-free boundary code, so that the free side
// there is a clamped side) set vibrating by a small initial velocity, and
// integrated by central differences with the lumped masses and the critical
// increment of the set: the period of the tip's deflection is that of the
// first bending mode, f1 = 1.875^2/(2 pi L^2) sqrt(E t^2/(12 rho)).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bst/ele12_db.h"
#include "mainp/npo_db.h"
#include "mass_step_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

TEST(BstFreeVibration, CantileverVibratesAtItsFirstBendingFrequency) {
  tk::card_deck deck("");
  const double len = 100.0, width = 2.5, t = 5.0, e = 210000.0, rho = 7.85e-9;
  mat_dba::mater& mat = tk::ms_material(e, 0.0, rho);
  mat.mtype = 1;  // elastic layers
  mat.matdef(4) = 2;
  mat.matdef(5) = 1;
  mat.matdef(8) = 1;
  mat.propp = rvec(27);
  mat.propp.fill(0.0);
  const int sec = tk::ms_section(mat, t, 3);
  std::vector<double> xs;
  const int nx = 40;
  for (int i = 0; i <= nx; ++i) xs.push_back(len * i / nx);
  tk::ms_sheet sheet(xs, {0.0, width}, sec, 3, 4);
  const int np = sheet.npoin;
  std::vector<bool> clamped(std::size_t(np + 1), false);
  for (int j = 0; j <= 1; ++j) {
    npo_db::iffix(sheet.node(0, j)) = 1;
    clamped[std::size_t(sheet.node(0, j))] = true;
  }
  npo_db::coorc = npo_db::coora;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);

  rmat mass(3, np);
  mass.fill(0.0);
  double total = 0.0;
  luma12(sheet.set, mass, total);
  const double dt = 0.9 * sheet.increment();

  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(e * t * t / (12 * rho));
  const double period = 1.0 / f1;
  // Initial velocity in z growing along the strip, small against t.
  rmat vel(3, np);
  vel.fill(0.0);
  for (int n = 1; n <= np; ++n) {
    const double xi = npo_db::coora(1, n) / len;
    vel(3, n) = clamped[std::size_t(n)] ? 0.0 : 1.0 * xi * xi;
  }
  const int tip = sheet.node(nx, 0);
  std::vector<double> ups;  // times at which the tip crosses zero upwards
  double prev = 0.0, time = 0.0;
  const int steps = int(1.3 * period / dt);
  for (int s = 0; s < steps; ++s) {
    // positions advance with the velocities of the half step
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) += vel(d, n) * dt;
    time += dt;
    npo_db::resid.fill(0.0);
    int ierr = 0;
    resv12(sheet.set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, time, npo_db::coorb,
           npo_db::coort, npo_db::ifact, npo_db::coord);
    ASSERT_EQ(ierr, 0);
    npo_db::coorc = npo_db::coora;
    for (int n = 1; n <= np; ++n) {
      if (clamped[std::size_t(n)]) continue;
      for (int d = 1; d <= 3; ++d) vel(d, n) -= npo_db::resid(d, n) / mass(d, n) * dt;
    }
    const double w = npo_db::coora(3, tip);
    if (prev < 0.0 && w >= 0.0) ups.push_back(time - dt * w / (w - prev));
    prev = w;
  }
  ASSERT_EQ(ups.size(), 1u);  // one period after the start at zero, moving up
  EXPECT_NEAR(ups[0], period, 0.03 * period) << "f = " << 1.0 / ups[0] << ", f1 = " << f1;
}
