// A strip of BST triangles pulled slowly in its plane (x = 0 held in x, the
// far end driven by a velocity that ramps up smoothly) by central
// differences with the lumped masses and the critical increment of the set:
// every layer yields and hardens along its material's law, yield stress
// 250 + 1000 ep (transversely isotropic Hill 1948 with r = 1, so the
// equivalent stress is the von Mises one of the layer's stresses), with
// the plastic strain that the elongation gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bst/ele12_db.h"
#include "mainp/npo_db.h"
#include "mass_step_fixture.h"
#include "sheet_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

TEST(BstMembraneTension, LayersFollowTheHardeningLaw) {
  tk::card_deck deck("");
  const int nlayr = 3;
  mat_dba::mater& mat = tk::bst_material(true);
  mat.prope(5) = 7.85e-9;  // density
  mat_dba::section& sec = tk::bst_section(mat, 1.0, nlayr);
  const double len = 10.0, width = 2.0;
  tk::ms_sheet sheet({0.0, 2.5, 5.0, 7.5, len}, {0.0, width}, sec.secno, nlayr,
                     nvare12(*mat_dba::psecs(sec.secno).p));
  const int np = sheet.npoin, nx = sheet.nx;
  npo_db::coorc = npo_db::coora;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);

  rmat mass(3, np);
  mass.fill(0.0);
  double total = 0.0;
  luma12(sheet.set, mass, total);
  const double dt = 0.8 * sheet.increment();

  // 5 % elongation in 2e-3 (some 400 times the time a wave needs along the
  // strip), the velocity ramped up over the first fifth as 1 - cos.
  const double tend = 2.0e-3, tramp = 0.2 * tend, stretch = 0.05 * len;
  const double vmax = stretch / (tend - tramp / 2);
  auto vend = [&](double t) {
    return t < tramp ? vmax * (1 - std::cos(std::numbers::pi * t / tramp)) / 2 : vmax;
  };
  rmat vel(3, np);
  vel.fill(0.0);
  double time = 0.0;
  const int steps = int(tend / dt);
  for (int s = 0; s < steps; ++s) {
    for (int j = 0; j <= 1; ++j) vel(1, sheet.node(nx, j)) = vend(time + dt / 2);
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) += vel(d, n) * dt;
    time += dt;
    npo_db::resid.fill(0.0);
    int ierr = 0;
    resv12(sheet.set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, time, npo_db::coorb,
           npo_db::coort, npo_db::ifact, npo_db::coord);
    ASSERT_EQ(ierr, 0);
    npo_db::coorc = npo_db::coora;
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) vel(d, n) -= npo_db::resid(d, n) / mass(d, n) * dt;
    // x = 0 held in x, node 1 also in y, the driven end in x; the strip stays in its plane
    for (int j = 0; j <= 1; ++j) vel(1, sheet.node(0, j)) = 0.0;
    vel(2, sheet.node(0, 0)) = 0.0;
    for (int n = 1; n <= np; ++n) vel(3, n) = 0.0;
  }

  for (const ele12& e : sheet.set.elems)
    for (int l = 1; l <= nlayr; ++l) {
      const double s1 = e.gausv(1, l), s2 = e.gausv(2, l), s12 = e.gausv(3, l), ep = e.gausv(4, l);
      const double seq = std::sqrt(s1 * s1 - s1 * s2 + s2 * s2 + 3 * s12 * s12);
      // Uniaxial: the plastic strain is the logarithmic elongation less its elastic part.
      const double epx = std::log(1.05) - seq / tk::young;
      EXPECT_NEAR(ep, epx, 0.015 * epx) << e.numel << " " << l;
      EXPECT_NEAR(seq, 250 + 1000 * ep, 0.015 * (250 + 1000 * ep)) << e.numel << " " << l;
    }
}
