// The logarithmic strain of the mechanical stretches (lgst27): the unit
// tensor, a uniform stretch (first-order form, the thermal strain off the
// volume), distinct and repeated principal values along the axes (the
// directions in decreasing order), the thermal strain off each stretch,
// and a point with a negative principal value, with its report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testkit/cards.h"
#include "tsolag/thermal_log_strain.h"

using namespace vosk;
namespace tk = vosk::testkit;

TEST(TsolagLogStrain, PrincipalCases) {
  tk::card_deck deck("");
  struct row {
    const char* name;
    double u2[6], lth;
    int flag;
    double lb[3];      // expected lb: the stretches (flag 0) or the diagonal of U^2 (flag 1)
    int axis[3];       // the axis of each column of r (flag 0), 1-based
    double str[3], j3;  // expected normal entries of str, j3
  };
  const double l = 1.1, t = 0.01;
  const double jd = std::log(1.1 * 1.02 * 0.9) / 3;
  const double jt = std::log((1.1 - 1e-3) * (1.02 - 1e-3) * (0.9 - 1e-3)) / 3;
  const double jr = std::log(1.1 * 1.1 * 0.9) / 3;
  const row rows[] = {
      {"unit tensor", {1, 1, 1, 0, 0, 0}, 0.0, 1, {1, 1, 1}, {}, {0, 0, 0}, 0.0},
      {"uniform stretch", {l * l, l * l, l * l, 0, 0, 0}, t, 1, {l * l, l * l, l * l}, {},
       {0, 0, 0}, (3 * l * l - 3) / 6 - t},
      {"distinct values", {1.21, 0.81, 1.0404, 0, 0, 0}, 0.0, 0, {1.1, 1.02, 0.9}, {1, 3, 2},
       {2 * (std::log(1.1) - jd), 2 * (std::log(0.9) - jd), 2 * (std::log(1.02) - jd)}, jd},
      {"distinct values, thermal strain", {1.21, 0.81, 1.0404, 0, 0, 0}, 1e-3, 0, {1.099, 1.019, 0.899}, {1, 3, 2},
       {2 * (std::log(1.099) - jt), 2 * (std::log(0.899) - jt), 2 * (std::log(1.019) - jt)}, jt},
      {"a repeated value", {1.21, 0.81, 1.21, 0, 0, 0}, 0.0, 0, {1.1, 1.1, 0.9}, {0, 0, 2},
       {2 * (std::log(1.1) - jr), 2 * (std::log(0.9) - jr), 2 * (std::log(1.1) - jr)}, jr},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    double s[6], r[9], lb[3], j3 = 0.0;
    for (int k = 0; k < 6; ++k) s[k] = c.u2[k];
    int ierr = 0, flag = -1;
    ele27_db::lgst27(s, c.lth, r, lb, "TEST", ierr, flag, j3);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(flag, c.flag);
    EXPECT_NEAR(j3, c.j3, 1e-14);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lb[k], c.lb[k], 1e-14) << k;
      EXPECT_NEAR(s[k], c.str[k], 1e-14) << k;
      EXPECT_NEAR(s[3 + k], 0.0, 1e-14) << k;
    }
    // The columns of r: orthonormal, along their axes where one is given.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const double d = r[3 * a] * r[3 * b] + r[3 * a + 1] * r[3 * b + 1] + r[3 * a + 2] * r[3 * b + 2];
        EXPECT_NEAR(d, a == b ? 1.0 : 0.0, 1e-14) << a << b;
      }
    for (int k = 0; k < 3; ++k)
      if (c.flag == 0 && c.axis[k] > 0) {
        EXPECT_NEAR(std::abs(r[3 * k + c.axis[k] - 1]), 1.0, 1e-14) << k;
      }
  }
  EXPECT_EQ(deck.run_log().find("Too distorted"), std::string::npos);
}

// A U^2 with a negative principal value (as an assumed transverse shear
// can make it).
TEST(TsolagLogStrain, ACollapsedPointIsReported) {
  tk::card_deck deck("");
  double s[6] = {1.2, -0.1, 0.9, 0, 0, 0}, r[9], lb[3], j3 = 0.0;
  int ierr = 0, flag = -1;
  ele27_db::lgst27(s, 0.0, r, lb, "RESVPL", ierr, flag, j3);
  EXPECT_EQ(ierr, 1);
  EXPECT_DOUBLE_EQ(s[1], -1.1);  // U^2 - I left
  const std::string log = deck.run_log();
  for (const char* l : {" Too distorted mesh, negative eigen-value detected", " U^2 = ", " l1 = ", " CALLED FROM RESVPL"})
    EXPECT_NE(log.find(l), std::string::npos) << l << "\n" << log;
}
