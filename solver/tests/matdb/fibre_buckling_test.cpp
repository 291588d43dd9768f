// Fibre micro-buckling: critical stresses against the closed forms and an
// independent evaluation of the mode loads, the buckling constants, the new
// shape after buckling and the growth of the misalignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "matdb/fibre_arc.h"
#include "matdb/fibre_buckling.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double fb_pi = std::numbers::pi;

// A carbon fibre in epoxy: radius, amplitude, wavelength, foundation,
// matrix shear modulus, fibre modulus.
void fb_carbon(double* fb, double ampli = 0.005) {
  const double v[10] = {0.0035, ampli, 0.5, 3500.0, 1300.0, 230000.0, 0, 0, 0, 0};
  std::copy(std::begin(v), std::end(v), fb);
}

// The residual of the new-shape equation at half-angle t.
double fb_residual(double t, double eb, double lcr, double k, double e, double a) {
  const double r = (1 - eb) * lcr / (2 * std::sin(t));
  const double l = std::log(std::tan(fb_pi / 4 + t / 2));
  return r * r * k * (t - std::cos(t) * l) - a * e * (lcr - 2 * t * r) / lcr;
}

}  // namespace

TEST(FibreBuckling, CriticalStressOfStraightAndWavyFibres) {
  double s = 0, l = 0;
  // straight: -2 sqrt(k E I)/A and pi (E I / k)^(1/4)
  const double r = 0.0035, k = 3500, e = 230000, a = fb_pi * r * r, ei = e * fb_pi * std::pow(r, 4) / 4;
  buck_stress(k, e, r, 0.0, 0.5, s, l);
  EXPECT_NEAR(s, -2 * std::sqrt(k * ei) / a, 1e-10 * std::abs(s));
  EXPECT_NEAR(l, fb_pi * std::pow(ei / k, 0.25), 1e-14);
  // a wavy fibre whose arc load is higher keeps the straight values
  double sw = 0, lw = 0;
  buck_stress(k, e, r, 0.005, 0.5, sw, lw);
  EXPECT_EQ(sw, s);
  EXPECT_EQ(lw, l);
  // a long thin wavy fibre buckles below the straight load; the mode walk
  // evaluated apart stops at n = 408 with P/A = 327.0350909312253
  buck_stress(280, 1200, 1.35e-4, 0.14, 0.65, sw, lw);
  EXPECT_NEAR(sw, -327.0350909312253, 1e-9 * 327);
  EXPECT_NEAR(lw, 0.65 / (2 * 408), 1e-15);
}

TEST(FibreBuckling, ConstantsOfStraightAndWavyFibres) {
  double fb[10];
  fb_carbon(fb, 0.0);
  fb[6] = fb[7] = fb[8] = fb[9] = 7.0;
  EXPECT_EQ(fibuck_ctes(fb), 0);
  for (int k = 6; k < 10; ++k) EXPECT_EQ(fb[k], 0.0) << k + 1;

  // on a matrix too soft to count the arc is free: r = Ef/(Eeff + Ef) with the free
  // arc's modulus, no matrix shear
  fb_carbon(fb, 0.01);
  fb[3] = 1e-40;
  fb[9] = 5.0;
  EXPECT_EQ(fibuck_ctes(fb), 0);
  const cubef_var::context c = cubef_var::make_arc(fb[0], fb[1], fb[2], fb[3], fb[5]);
  const double al = c.alpha, rr = c.rad;
  const double j = (std::cos(al) * std::cos(al) + 0.5) * al - 1.5 * std::cos(al) * std::sin(al);
  const double ei = fb[5] * fb_pi * std::pow(fb[0], 4) / 4, a = fb_pi * fb[0] * fb[0];
  const double eeff = ei * std::sin(al) / (a * rr * rr * j);  // stress over chord shortening
  EXPECT_NEAR(fb[7], fb[5] / (eeff + fb[5]), 1e-9);
  EXPECT_EQ(fb[6], 0.0);
  double s = 0, l = 0;
  buck_stress(fb[3], fb[5], fb[0], fb[1], fb[2], s, l);
  EXPECT_EQ(fb[8], s);
  EXPECT_LT(fb[8], 0.0);
  EXPECT_EQ(fb[9], 0.0);
}

TEST(FibreBuckling, NewShapeOfABuckledFibre) {
  double fb[10];
  fb_carbon(fb);
  ASSERT_EQ(fibuck_ctes(fb), 0);
  const double a = fb_pi * fb[0] * fb[0], in = fb_pi * std::pow(fb[0], 4) / 4;
  double scrit = 0, lcr = 0;
  buck_stress(fb[3], fb[5], fb[0], fb[1], fb[2], scrit, lcr);

  // a large buckling strain: the first residual is already negative, the
  // start angle stays
  {
    double g[10];
    std::copy(fb, fb + 10, g);
    g[9] = 0.123;
    const double eb = 0.5, t = fb_pi / 2 - 0.05;
    ASSERT_LT(fb_residual(t, eb, lcr, fb[3], fb[5], a), 0.0);
    int ierr = 0;
    hasbuckled(-0.5, fb[8], g, ierr);  // eb = |slot 9 * stran / stres|
    EXPECT_EQ(ierr, 0);
    const double r = (1 - eb) * lcr / (2 * std::sin(t));
    EXPECT_NEAR(g[1], (1 - std::cos(t)) * r, 1e-15);
    EXPECT_NEAR(g[2], 4 * r * std::sin(t), 1e-15);
    EXPECT_EQ(g[9], 0.123);
    EXPECT_GT(g[8], 0.0);
    double s = 0, l = 0;
    buck_stress(g[3], g[5], g[0], g[1], g[2], s, l);
    EXPECT_EQ(g[8], -s);
  }
  // a small buckling strain: Newton's method finds the root
  {
    double ampli = 0, perio = 0;
    int ierr = 0;
    const double eb = 0.002;
    newfibshape(lcr, eb, fb[3], fb[5], in, a, ampli, perio, ierr);
    ASSERT_EQ(ierr, 0);
    const double t = 2 * std::atan(4 * ampli / perio);  // ampli/perio = tan(t/2)/4
    const double r = perio / (4 * std::sin(t));
    EXPECT_NEAR(r, (1 - eb) * lcr / (2 * std::sin(t)), 1e-12 * r);
    EXPECT_LT(fb_residual(t, eb, lcr, fb[3], fb[5], a), 1e-15);
    EXPECT_NEAR(fb_residual(t, eb, lcr, fb[3], fb[5], a), 0.0, 1e-9 * a * fb[5]);
  }
}

TEST(FibreBuckling, NoNewShapeOnADeadFoundation) {
  double fb[10];
  fb_carbon(fb);
  ASSERT_EQ(fibuck_ctes(fb), 0);
  fb[3] = 0.0;  // the matrix has lost its stiffness
  fb[9] = 0.25;
  tk::card_deck deck("");
  int ierr = 0;
  const auto s = tk::catch_stop([&] { hasbuckled(-0.01, fb[8], fb, ierr); });
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(s.screen,
            " No solution has been found for the new fibre position\n"
            " in the straight fibre buckling problem\n");
  EXPECT_EQ(fb[1], 0.005);
  EXPECT_EQ(fb[2], 0.5);
  EXPECT_EQ(fb[9], 0.25);
  EXPECT_GE(fb[8], 0.0);
}

TEST(FibreBuckling, MisalignmentFollowsTheStrain) {
  // the free arc (a matrix too soft to count): Castigliano's end and crown
  // displacements and modulus
  double fb[10];
  fb_carbon(fb, 0.01);
  fb[3] = 1e-40;
  ASSERT_EQ(fibuck_ctes(fb), 0);
  fb[6] = 2.0;
  fb[9] = -0.001;
  double g[10];
  std::copy(fb, fb + 10, g);
  int ierr = 0;
  new_misal(-0.003, g, ierr);
  EXPECT_EQ(ierr, 0);
  const cubef_var::context c = cubef_var::make_arc(fb[0], fb[1], fb[2], fb[3], fb[5]);
  const double al = c.alpha, r = c.rad, sa = std::sin(al), ca = std::cos(al);
  const double ef = fb[5], ei = ef * fb_pi * std::pow(fb[0], 4) / 4, a = fb_pi * fb[0] * fb[0];
  const double n0 = 0.002 * a * ef;  // the increment -0.002 compresses
  const double j = (ca * ca + 0.5) * al - 1.5 * ca * sa;
  const double d1 = -r * r * r / ei * n0 * j;
  const double d2 = r * r * r / ei * n0 * (sa * sa * (0.5 + ca) - ca * ca * (1 - ca) - al * sa * ca);
  const double eeff = ei * sa / (a * r * r * j);
  const double sf = ef / (ef + eeff);
  EXPECT_NEAR(g[1], fb[1] + sf * d2, 1e-12);
  EXPECT_NEAR(g[2], fb[2] + 4 * sf * d1, 1e-12);
  EXPECT_NEAR(g[6], (0.0 + 2.0 * -0.001) / -0.003, 1e-12);  // no matrix shear on a free arc
  EXPECT_NEAR(g[7], sf, 1e-9);
  EXPECT_EQ(g[9], -0.003);
  double s = 0, l = 0;
  buck_stress(g[3], g[5], g[0], g[1], g[2], s, l);
  EXPECT_EQ(g[8], s);  // not buckled: the threshold follows the shape

  // no increment: unchanged; a buckled fibre keeps its threshold; a zero
  // total strain keeps the shear per unit strain
  std::copy(g, g + 10, fb);
  new_misal(-0.003, g, ierr);
  EXPECT_TRUE(std::equal(g, g + 10, fb));
  g[8] = 123.0;
  new_misal(0.0, g, ierr);
  EXPECT_EQ(g[8], 123.0);
  EXPECT_EQ(g[6], fb[6]);
  EXPECT_EQ(g[9], 0.0);
  EXPECT_EQ(ierr, 0);
}
