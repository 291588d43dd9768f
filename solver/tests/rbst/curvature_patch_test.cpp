// The bending patch test of the RBST triangle on irregular meshes: inner
// nodes moved by up to a fifth of a cell, diagonals drawn at random. The
// sheet lifted by a small quadratic deflection w = a x^2 + b y^2 + c x y
// gives each element the curvatures of the field, wherever the free sides
// allow the field (no normal moment across them); a pure twist, a constant moment, leaves no force
// at any inner node. The curvature of the side angles alone passes neither
// on such meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "rbst/ele15_db.h"
#include "rbst_fixture.h"
#include "testkit/irregular_sheets.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;

namespace {

constexpr int patch_cells = 6;

// An irregular sheet of RBST triangles on an elastic three-layer SHELL2
// section.
struct rbst_irregular {
  std::unique_ptr<tk::card_deck> deck = std::make_unique<tk::card_deck>("");
  ele15_set* set = nullptr;

  explicit rbst_irregular(unsigned seed) {
    const tk::irregular_sheet s = tk::make_irregular_sheet(patch_cells, seed);
    tk::lbst_nodes(s.pts);
    npo_db::resid = rmat(3, ctrl_db::npoin);
    mat_dba::mater& m = tk::add_elastic1(1, 1000.0, 0.3, 2.0);
    tk::rbst_shell2(m, 3, 0.1);
    set = &tk::rbst_set(s.tris);
    int istop = 0;
    gaus15(*set, npo_db::coord, npo_db::iffix, istop);
    EXPECT_EQ(istop, 0);
  }
  // The forces of the sheet lifted by amp times the field f.
  rmat lift(const double* f, double amp) {
    tk::lift_quadratic(f, amp);
    rmat r(3, ctrl_db::npoin), none;
    ivec nonei;
    int ierr = 0;
    resv15(*set, npo_db::iffix, npo_db::coora, r, ierr, false, false, none, none, nonei);
    EXPECT_EQ(ierr, 0);
    return r;
  }
};

}  // namespace

TEST(RbstCurvaturePatch, QuadraticDeflectionsGiveTheirCurvaturesOnIrregularMeshes) {
  // Any quadratic two rings in from the free boundary (whose sides take no
  // normal moment, which the field need not have); a pure twist, without
  // normal moment across any side of the boundary, in every element.
  const double amp = 1e-6;
  for (unsigned seed : {3u, 8u})
    for (const tk::quadratic_field& fc : tk::quadratic_fields) {
      SCOPED_TRACE(std::string(fc.what) + ", seed " + std::to_string(seed));
      rbst_irregular s(seed);
      s.lift(fc.f, amp);
      const ele15_set& set = *s.set;
      const auto inner = [&set](int o) {
        const ele15& e = set.elems[std::size_t(o - 1)];
        return e.lnods(4) > 0 && e.lnods(5) > 0 && e.lnods(6) > 0;
      };
      int checked = 0;
      for (int o = 1; o <= int(set.elems.size()); ++o) {
        const ele15& e = set.elems[std::size_t(o - 1)];
        if (!fc.every && !(inner(o) && inner(e.lside(1)) && inner(e.lside(2)) && inner(e.lside(3)))) continue;
        ++checked;
        // The element's axes are the gradients of its reference position;
        // stra1(4:6) = -2 (w,11, w,22, w,12) in them.
        double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
        for (int i = 1; i <= 3; ++i)
          for (int d = 0; d < 2; ++d) {
            t1[d] -= e.b(i) * npo_db::coord(d + 1, e.lnods(i));
            t2[d] += e.a(i) * npo_db::coord(d + 1, e.lnods(i));
          }
        const std::array<double, 3> want = tk::quadratic_curvatures(fc.f, t1, t2);
        for (int c = 1; c <= 3; ++c)
          EXPECT_NEAR(e.stra1(3 + c) / amp, want[std::size_t(c - 1)], 1e-5)
              << "element " << e.numel << " curvature " << c;
      }
      EXPECT_GT(checked, 8);
    }
}

TEST(RbstCurvaturePatch, APureTwistLeavesNoForceAtAnInnerNode) {
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  for (unsigned seed : {5u, 9u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rbst_irregular s(seed);
    tk::expect_no_inner_force(s.lift(f, amp), patch_cells);
  }
}

TEST(RbstCurvaturePatch, ARigidTurnOfTheBentSheetKeepsItsCurvatures) {
  // The mending counts from the initial geometry along the current normal:
  // the sheet bent by a quadratic, then turned about the x axis and moved,
  // keeps the curvatures of the bend.
  const double f[3] = {0.3, -0.2, 0.45}, amp = 1e-4;
  rbst_irregular s(3u);
  s.lift(f, amp);
  std::vector<std::array<double, 3>> bent;
  for (const ele15& e : s.set->elems) bent.push_back({e.stra1(4), e.stra1(5), e.stra1(6)});
  const double co = std::cos(0.6), si = std::sin(0.6);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double y = npo_db::coora(2, n), z = npo_db::coora(3, n);
    npo_db::coora(1, n) += 2.0;
    npo_db::coora(2, n) = co * y - si * z - 1.0;
    npo_db::coora(3, n) = si * y + co * z + 3.0;
  }
  rmat r(3, ctrl_db::npoin), none;
  ivec nonei;
  int ierr = 0;
  resv15(*s.set, npo_db::iffix, npo_db::coora, r, ierr, false, false, none, none, nonei);
  for (std::size_t k = 0; k < bent.size(); ++k)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(s.set->elems[k].stra1(4 + c), bent[k][std::size_t(c)], 1e-6 * amp) << "element " << k + 1;
}

TEST(RbstCurvaturePatch, ARenumberingOfTheNodesTakesTheStencilsAlong) {
  // The forces of a twist, then a new node (label 5) in front of the
  // model's (labels 10, 20, ...): every number grows by one, and the same
  // twist gives the same forces one node on (a stencil left with the old
  // numbers puts its further nodes' forces one node off).
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  rbst_irregular s(5u);
  const int np = ctrl_db::npoin;
  const rmat before = s.lift(f, amp);
  const ivec oldlb = tk::node_in_front(np, {&npo_db::coord});
  npo_db::coora = npo_db::coord;
  updl15(*s.set, oldlb);
  for (ele15& e : s.set->elems) e.gamma = fvec<double, 3>{};
  const rmat after = s.lift(f, amp);
  double big = 0.0;
  for (int n = 1; n <= np; ++n) big = std::max(big, std::abs(before(3, n)));
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(after(d, 1), 0.0);
  for (int n = 1; n <= np; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(after(d, n + 1), before(d, n), 1e-12 * big) << "node " << n << " " << d;
}
