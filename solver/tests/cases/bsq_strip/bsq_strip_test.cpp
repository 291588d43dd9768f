// A whole run of a cantilever strip of 20 x 1 BSQ quadrilaterals (100 long,
// 5 wide, 5 thick, E 210000, Poisson's ratio 0, rho 7.85e-9), clamped at
// x = 0 by fixities with the rotation-free boundary code, set vibrating by
// an initial velocity at DTSCAL 0.9: the period of the tip's deflection is
// that of the first bending mode, f1 = 1.875^2/(2 pi L^2) sqrt(E t^2/(12
// rho)) = 417.71.
#include <gtest/gtest.h>

#include "cases/strip_vibration.h"

TEST(BsqStrip, TheTipSwingsAtTheFirstBendingFrequency) {
  vosk::testkit::expect_first_bending_frequency("bsq_strip");
}
