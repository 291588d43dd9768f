// The critical increment of BST sets: the increment of one element and of
// graded and regular sheets against the membrane eigenvalue of the critical
// sub-mesh worked out independently (critical_step_values.py), times the
// margin on the power iteration's settled value, mass scaling,
// the caller's smaller minimum, the listing report, the sub-mesh, the
// constitutive matrices, the element-by-element product and the fallback of
// a power iteration that finds nothing.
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

TEST(BstCriticalStep, IncrementsMatchTheSubMeshEigenvalue) {
  struct grid_case {
    const char* name;
    std::vector<double> xs, ys;
    double dt;  // from critical_step_values.py
    int nsub, npsub;
  };
  const grid_case cases[] = {
      {"graded", {0.0, 1.0, 2.0, 2.75, 3.75, 4.75}, {0.0, 1.0, 2.0, 3.0}, 1.1960304806e-07, 20, 21},
      {"regular", {0.0, 1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 2.0, 3.0}, 1.2445568962e-07, 16, 19},
  };
  for (const grid_case& g : cases) {
    SCOPED_TRACE(g.name);
    tk::card_deck deck("");
    const int sec = tk::ms_section(tk::ms_material(), cs_h0);
    tk::ms_sheet sheet(g.xs, g.ys, sec);
    int nsub = 0, npsub = 0;
    double rmax = 0.0;
    ivec emark, nmark;
    srse12(sheet.set.nelem, sheet.npoin, sheet.set.elems, npo_db::coora, nsub, emark, npsub, nmark, rmax);
    EXPECT_EQ(nsub, g.nsub);
    EXPECT_EQ(npsub, g.npsub);
    expect_rel(sheet.increment(), step12_margin * g.dt, 0.01);
  }

  tk::card_deck deck("");
  tk::ms_sheet one = one_element(tk::ms_section(tk::ms_material(), cs_h0));
  expect_rel(one.increment(), step12_margin * 2.2755331161e-07, 0.01);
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

TEST(BstCriticalStep, ListingReportsFrequencyAndPasses) {
  tk::card_deck deck("");
  tk::ms_sheet one = one_element(tk::ms_section(tk::ms_material(), cs_h0));
  const double dt = one.increment(1.0, 1);
  const std::vector<std::string> l = deck.listing();
  ASSERT_GE(l.size(), 8u);
  const std::size_t b = l.size() - 8;
  EXPECT_EQ(l[b], "");
  EXPECT_EQ(l[b + 1], "");
  EXPECT_EQ(l[b + 2], "          Highest Frequency by Von Mises Theorem");
  EXPECT_EQ(l[b + 3], "");
  const std::string f = " Maximum Frequency =    ";
  ASSERT_EQ(l[b + 4].size(), f.size() + 15);
  EXPECT_EQ(l[b + 4].substr(0, f.size()), f);
  // the frequency of the iteration; the increment keeps the margin below 2 / omega
  expect_rel(std::stod(l[b + 4].substr(f.size())), step12_margin * 2.0 / dt, 1e-7);
  const std::string k = " Number of iterations to convergence (NMAXI):";
  ASSERT_EQ(l[b + 6].size(), k.size() + 5);
  EXPECT_EQ(l[b + 6].substr(0, k.size()), k);
  const int passes = std::stoi(l[b + 6].substr(k.size()));
  EXPECT_GE(passes, 2);
  EXPECT_LT(passes, fvonmi_max_passes);
  EXPECT_EQ(l[b + 7], "");
}

// Sub-mesh of a row of five cells whose second cell is narrow: its two
// triangles 3 and 4 hold the largest ratings; the elements touching their
// nodes (vertices and patch nodes: 1, 2, 5, 6, and 7, 8 through patch node
// 10) join, and the nodes brought in by those (4, 5, 11, 12) draw no more in,
// so elements 9 and 10 stay out. Nodes: 1 to 6 along y = 0, 7 to 12 along y = 1.
TEST(BstCriticalStep, SubMeshTakesTheCriticalElementsAndTheirNeighbours) {
  tk::card_deck deck("");
  const int sec = tk::ms_section(tk::ms_material(), cs_h0);
  tk::ms_sheet sheet({0.0, 1.0, 1.25, 2.25, 3.25, 4.25}, {0.0, 1.0}, sec);
  int nsub = 0, npsub = 0;
  double rmax = 0.0;
  ivec emark, nmark;
  srse12(sheet.set.nelem, sheet.npoin, sheet.set.elems, npo_db::coora, nsub, emark, npsub, nmark, rmax);
  EXPECT_EQ(nsub, 8);
  for (int k = 1; k <= 8; ++k) EXPECT_GT(emark(k), 0) << k;
  EXPECT_EQ(emark(9), 0);
  EXPECT_EQ(emark(10), 0);
  // The critical elements come first.
  EXPECT_LE(emark(3), 2);
  EXPECT_LE(emark(4), 2);
  EXPECT_EQ(npsub, 11);
  EXPECT_EQ(nmark(6), 0);
  // Positions are 1..npsub, each once.
  std::vector<int> seen(std::size_t(npsub + 1), 0);
  for (int n = 1; n <= sheet.npoin; ++n)
    if (nmark(n) != 0) ++seen[std::size_t(nmark(n))];
  for (int p = 1; p <= npsub; ++p) EXPECT_EQ(seen[std::size_t(p)], 1) << p;
  // rmax is the largest rating: lambda2 = f1 (W + D) of the narrow triangle
  // 3 (side 1-2 of length L = 0.25, c = 0, h = 1).
  const double f1 = tk::ms_young / (tk::ms_dens * (1 - tk::ms_poiss * tk::ms_poiss));
  const double L = 0.25, h = 1.0, lh2 = L * L * h * h;
  const double w = (L * L + h * h) / lh2;
  const double d = std::sqrt(std::pow(L, 4) + std::pow(h, 4) + (3 * 0.09 - 1) * L * L * h * h) / lh2;
  expect_rel(rmax, f1 * (w + d), 1e-9);

  // One element: it holds all three ratings and enters once.
  tk::ms_sheet one = one_element(sec);
  srse12(1, 3, one.set.elems, npo_db::coora, nsub, emark, npsub, nmark, rmax);
  EXPECT_EQ(nsub, 1);
  EXPECT_EQ(npsub, 3);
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

// y = K x, element by element: two elements sharing nodes 2 and 3, the
// second with a missing patch node; K_e = the identity scaled by e.
TEST(BstCriticalStep, ElementByElementProduct) {
  imat lnods(6, 2);
  lnods.fill(0);
  const int l1[6] = {1, 2, 3, 4, 0, 0}, l2[6] = {3, 2, 4, 1, 0, 0};
  for (int n = 1; n <= 6; ++n) lnods(n, 1) = l1[n - 1], lnods(n, 2) = l2[n - 1];
  rarr3 stiff(18, 18, 2);
  stiff.fill(0.0);
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 18; ++i) stiff(i, i, e) = e;
  stiff(1, 18, 1) = 7.0;  // couples node 1 x to patch node 6 (absent): no effect
  ivec nmark(4);
  for (int n = 1; n <= 4; ++n) nmark(n) = 5 - n;  // positions reversed
  rvec x(12), y(12);
  for (int k = 1; k <= 12; ++k) x(k) = k;
  y.fill(99.0);
  proriv(lnods, stiff, x, y, 2, 4, nmark);
  // Every node is in both elements once: y = (1 + 2) x.
  for (int k = 1; k <= 12; ++k) EXPECT_DOUBLE_EQ(y(k), 3.0 * x(k)) << k;
}

TEST(BstCriticalStep, PowerIterationThatFindsNothingFallsBackOnTheRatings) {
  tk::card_deck deck("");
  ctrl_db::mscal = 1.0;
  imat lnods(6, 1);
  lnods.fill(0);
  for (int n = 1; n <= 3; ++n) lnods(n, 1) = n;
  rarr3 stiff(18, 18, 1);
  stiff.fill(0.0);  // K x vanishes for every x
  rvec mass(3);
  mass.fill(1.0);
  ivec nmark(3);
  for (int n = 1; n <= 3; ++n) nmark(n) = n;
  double deltc = 1.0;
  fvonmi(0, lnods, mass, stiff, deltc, 1, 3, nmark, 400.0);
  EXPECT_DOUBLE_EQ(deltc, 0.1 / std::sqrt(3.0));  // 2/sqrt(3 x 400)
  EXPECT_NE(deck.run_log().find("WARNING"), std::string::npos);

  // A stiffness with one mode only: the iteration settles on its eigenvalue.
  // K = k v v^T with v = x components of the three nodes; M = 1.
  for (int i : {1, 4, 7})
    for (int j : {1, 4, 7}) stiff(i, j, 1) = 25.0;
  deltc = 1.0;
  fvonmi(0, lnods, mass, stiff, deltc, 1, 3, nmark, 1.0);
  expect_rel(deltc, 0.92 * 2.0 / std::sqrt(75.0), 1e-6);  // lambda = 3 k, with the margin of a settled value
}
