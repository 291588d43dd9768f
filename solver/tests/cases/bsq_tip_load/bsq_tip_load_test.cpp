// A whole run of a cantilever strip of 20 x 1 BSQ quadrilaterals (L = 100,
// b = 5, t = 5, E = 210000, Poisson's ratio 0, rho = 7.85e-9), clamped at
// x = 0 and loaded at its free end by two point loads of 10 along z, P = 20
// in all, ramped up over two periods of the first bending mode (f1 =
// 1.875^2/(2 pi L^2) sqrt(E t^2/(12 rho)) = 417.71) and then held
// (undamped): the tip deflection
// averaged over the last period of the hold is the static P L^3/(3 E I),
// I = b t^3/12, below 1 % of L.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "cases/strip_vibration.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(BsqTipLoad, TheHeldTipLoadBendsTheStripAsTheBeamFormulaSays) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/bsq_tip_load/strip.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;

  const double len = 100.0, b = 5.0, t = 5.0, e = 210000.0, rho = 7.85e-9, p = 20.0;
  const double inertia = b * t * t * t / 12.0;
  const double static_tip = p * len * len * len / (3.0 * e * inertia);
  ASSERT_LT(static_tip / len, 0.01);
  const double f1 = 1.875 * 1.875 / (2 * std::numbers::pi * len * len) * std::sqrt(e * t * t / (12 * rho));
  const double period = 1.0 / f1;

  tk::expect_held_tip_deflection(dir.file("job.@1.p11"), static_tip, period);
}
