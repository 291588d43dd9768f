// The BST critical increment of a regular, a graded and a sliver sheet: it
// is not above the critical increment of the whole sheet's assembled
// membrane stiffness and lumped masses, worked out independently
// (critical_step_values.py), and the sheet integrated by central
// differences with it stays stable, where 1.5 times it does not (the bound
// no more careful than that; the sliver, ten times thinner than the sheet is
// thick, is held by its bending: it runs stable to 1.82 times its
// increment, so 2 times), nor 5 % above the membrane's critical one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bst/ele12_db.h"
#include "bst/stif12.h"
#include "mainp/npo_db.h"
#include "mass_step_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele12_db;
namespace tk = vosk::testkit;

namespace {

constexpr double h0 = 0.5;  // thickness of the sheets (as in the reference script)

struct sheet_case {
  const char* name;
  std::vector<double> xs, ys;
  double critical;  // whole sheet, from critical_step_values.py
  double careful;   // a factor on the increment that the sheet does not hold
};

const sheet_case sheets[] = {
    {"regular", {0.0, 1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 2.0, 3.0}, 1.2729268823e-07, 1.5},
    {"graded", {0.0, 1.0, 2.0, 2.75, 3.75, 4.75}, {0.0, 1.0, 2.0, 3.0}, 1.2451051442e-07, 1.5},
    {"sliver", {0.0, 1.0, 2.0, 2.05, 3.0, 4.0}, {0.0, 1.0, 2.0}, 3.8889232765e-08, 2.0},
};

// An elastic material (no plastic layers) and its SHELL1 section.
int elastic_section() {
  mat_dba::mater& mat = tk::ms_material();
  mat.mtype = 1;
  mat.matdef(4) = 2;
  mat.matdef(5) = 1;
  mat.matdef(8) = 1;
  mat.propp = rvec(27);
  mat.propp.fill(0.0);
  return tk::ms_section(mat, h0, 3);
}

// Integrates the free sheet by central differences from small velocities in
// every direction for the given steps; returns the largest kinetic energy
// over the initial one.
double kinetic_growth(tk::ms_sheet& sheet, double dt, int steps) {
  const int np = sheet.npoin;
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coora;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);
  for (ele12& e : sheet.set.elems) {
    e.gausv.fill(0.0);
    e.elvar(ev_thick) = 1.0;
  }
  rmat mass(3, np);
  mass.fill(0.0);
  double total = 0.0;
  luma12(sheet.set, mass, total);
  rmat vel(3, np);
  for (int n = 1; n <= np; ++n)
    for (int d = 1; d <= 3; ++d) vel(d, n) = std::sin(1.7 * n + 2.3 * d);
  auto kinetic = [&] {
    double k = 0.0;
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) k += mass(d, n) * vel(d, n) * vel(d, n) / 2.0;
    return k;
  };
  const double k0 = kinetic();
  double kmax = k0;
  for (int s = 1; s <= steps; ++s) {
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) npo_db::coora(d, n) += vel(d, n) * dt;
    npo_db::resid.fill(0.0);
    int ierr = 0;
    resv12(sheet.set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, s * dt, npo_db::coorb,
           npo_db::coort, npo_db::ifact, npo_db::coord);
    EXPECT_EQ(ierr, 0);
    npo_db::coorc = npo_db::coora;
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) vel(d, n) -= npo_db::resid(d, n) / mass(d, n) * dt;
    kmax = std::max(kmax, kinetic());
    if (!(kmax < 1e6 * k0)) break;  // blown up (or not a number)
  }
  return kmax / k0;
}

}  // namespace

TEST(BstCriticalStepSheets, IsNeverAboveTheMembraneCriticalIncrementOfTheSheet) {
  for (const sheet_case& c : sheets) {
    SCOPED_TRACE(c.name);
    tk::card_deck deck("");
    tk::ms_sheet sheet(c.xs, c.ys, elastic_section());
    EXPECT_LE(sheet.increment(), c.critical);
  }
}

TEST(BstCriticalStepSheets, ARunOnTheIncrementStaysStableAndAFewTenthsAboveItDoesNot) {
  for (const sheet_case& c : sheets) {
    SCOPED_TRACE(c.name);
    tk::card_deck deck("");
    tk::ms_sheet sheet(c.xs, c.ys, elastic_section());
    const double dt = sheet.increment();
    EXPECT_LT(kinetic_growth(sheet, dt, 1000), 10.0);
    EXPECT_GT(kinetic_growth(sheet, c.careful * dt, 1000), 1e3);
    EXPECT_GT(kinetic_growth(sheet, 1.05 * c.critical, 1000), 1e3);
  }
}
