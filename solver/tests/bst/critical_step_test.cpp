// The critical increment of BST sets: the increment of one element against
// its membrane eigenvalue worked out independently (critical_step_values.py),
// mass scaling, the caller's smaller minimum, the listing report and the
// constitutive matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst/stif12.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/rmatc3.h"
#include "testkit/cards.h"
#include "mass_step_fixture.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

constexpr double cs_h0 = 0.5;  // thickness of the sheets (as in the reference script)

// One triangle (0,0) (2,0) (0.5,1.5), three free sides.
tk::ms_sheet one_element(int matno) {
  rmat c(3, 3);
  c.fill(0.0);
  c(1, 2) = 2.0;
  c(1, 3) = 0.5;
  c(2, 3) = 1.5;
  return tk::ms_sheet(c, {{1, 2, 3}}, matno);
}

void expect_rel(double got, double want, double tol) { EXPECT_NEAR(got, want, tol * std::fabs(want)); }

}  // namespace

// One triangle: its membrane alone, with a third of its mass on each
// vertex, gives 2.2755331161e-07 (critical_step_values.py); its bending only
// lowers the increment, here by less than a tenth (the sheet's thickness a
// third of its height).
TEST(BstCriticalStep, OneTriangleTakesItsMembraneBoundLoweredByItsBending) {
  tk::card_deck deck("");
  tk::ms_sheet one = one_element(tk::ms_section(tk::ms_material(), cs_h0));
  const double dt = one.increment();
  EXPECT_LE(dt, 2.2755331161e-07 * (1.0 + 1e-9));
  EXPECT_GT(dt, 0.9 * 2.2755331161e-07);
}

TEST(BstCriticalStep, MassScalingAndTheCallersMinimum) {
  tk::card_deck deck("");
  const int shell1 = tk::ms_section(tk::ms_material(), cs_h0);
  // An isotropic laminate with the material's plane-stress matrix.
  const double q11 = tk::ms_young / (1 - tk::ms_poiss * tk::ms_poiss), q12 = tk::ms_poiss * q11;
  const double q33 = tk::ms_young / (2 * (1 + tk::ms_poiss));
  const std::array<double, 9> dm{q11, q12, 0, q12, q11, 0, 0, 0, q33};
  std::array<double, 9> db{};
  for (int k = 0; k < 9; ++k) db[std::size_t(k)] = dm[std::size_t(k)] / 12.0;
  const int shell5 = tk::ms_laminate(cs_h0, tk::ms_dens, dm, db);

  for (const int sec : {shell1, shell5}) {
    SCOPED_TRACE(sec);
    tk::ms_sheet sheet({0.0, 1.0, 2.0, 2.75, 3.75}, {0.0, 1.0, 2.0}, sec);
    const double dt1 = sheet.increment();
    ctrl_db::mscal = 4.0;
    expect_rel(sheet.increment(), 2.0 * dt1, 1e-9);
    ctrl_db::mscal = 1.0;
    EXPECT_EQ(sheet.increment(0.5 * dt1), 0.5 * dt1);  // a smaller minimum stands
    if (sec == shell5) {
      tk::ms_sheet s1({0.0, 1.0, 2.0, 2.75, 3.75}, {0.0, 1.0, 2.0}, shell1);
      expect_rel(dt1, s1.increment(), 1e-9);  // the same stiffness and density as the SHELL1 section
    }
  }
}

TEST(BstCriticalStep, ListingReportsTheFrequency) {
  tk::card_deck deck("");
  tk::ms_sheet one = one_element(tk::ms_section(tk::ms_material(), cs_h0));
  const double dt = one.increment(1.0, 1);
  const std::vector<std::string> l = deck.listing();
  ASSERT_GE(l.size(), 6u);
  const std::size_t b = l.size() - 6;
  EXPECT_EQ(l[b], "");
  EXPECT_EQ(l[b + 1], "");
  EXPECT_EQ(l[b + 2], "          Highest Frequency by Von Mises Theorem");
  EXPECT_EQ(l[b + 3], "");
  const std::string f = " Maximum Frequency =    ";
  ASSERT_EQ(l[b + 4].size(), f.size() + 15);
  EXPECT_EQ(l[b + 4].substr(0, f.size()), f);
  expect_rel(std::stod(l[b + 4].substr(f.size())), 2.0 / dt, 1e-7);
  EXPECT_EQ(l[b + 5], "");
}


TEST(BstCriticalStep, NoRatedElementLeavesTheIncrement) {
  tk::card_deck deck("");
  const int sec = tk::ms_section(tk::ms_material(tk::ms_young, tk::ms_poiss, 0.0), cs_h0);  // no density
  tk::ms_sheet sheet({0.0, 1.0, 2.0}, {0.0, 1.0}, sec);
  EXPECT_EQ(sheet.increment(0.25), 0.25);
}

TEST(BstCriticalStep, ConstitutiveMatrices) {
  const double q[4] = {100.0, 20.0, 60.0, 15.0};
  const double h = 2.0;
  rmat d(6, 6);
  // Angle 0: the coefficients as given; a quarter turn swaps the two directions.
  for (const double angle : {0.0, std::numbers::pi / 2}) {
    dmat12p(d, q, h, angle);
    const bool turned = angle != 0.0;
    const double m11 = turned ? 60.0 : 100.0, m22 = turned ? 100.0 : 60.0;
    const double want[3][3] = {{m11, 20, 0}, {20, m22, 0}, {0, 0, 15}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(d(i, j), h * want[i - 1][j - 1], 1e-9);
        EXPECT_NEAR(d(3 + i, 3 + j), h * h * h / 12 * want[i - 1][j - 1], 1e-9);
        EXPECT_EQ(d(i, 3 + j), 0.0);
        EXPECT_EQ(d(3 + i, j), 0.0);
      }
  }
  // 30 degrees: the matrix in the element axes, T Q T^T.
  const double a = std::numbers::pi / 6;
  rmat t(3, 3);
  t.fill(0.0);
  t(1, 1) = q[0], t(1, 2) = t(2, 1) = q[1], t(2, 2) = q[2], t(3, 3) = q[3];
  rmatc3(t, std::sin(a), std::cos(a));
  dmat12p(d, q, h, a);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(d(i, j), h * t(i, j), 1e-9) << i << j;
  // Worked by hand: Q'13 at 30 degrees, s c = sqrt(3)/4, c^2 = 3/4, s^2 = 1/4.
  const double sc = std::sqrt(3.0) / 4;
  EXPECT_NEAR(d(1, 3), h * sc * (100 * 0.75 - 20 * 0.5 - 60 * 0.25 - 2 * 15 * 0.5), 1e-9);
  EXPECT_NEAR(d(1, 3), d(3, 1), 1e-12);

  // A laminate with dm = Q and db = Q/12 gives the single-material matrix.
  rmat dm(3, 3), db(3, 3), dc(6, 6);
  dm.fill(0.0);
  dm(1, 1) = q[0], dm(1, 2) = dm(2, 1) = q[1], dm(2, 2) = q[2], dm(3, 3) = q[3];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) db(i, j) = dm(i, j) / 12;
  dmat12c(dc, dm, db, h, a);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(dc(i, j), d(i, j), 1e-9) << i << j;
}


