// The bending patch test of the LBST triangle on irregular meshes (inner
// nodes moved by up to a fifth of a cell, diagonals drawn at random, with
// and without the non-regular option): the positions of a quadratic
// deflection give each element the curvatures of the field in its own axes
// (its strain half: every element two rings in from the free boundary for
// any quadratic, every element for a pure twist, which the free sides
// allow), and a pure twist, a constant moment, leaves no force at any inner
// node (its force half). The curvature of the averaged side gradients
// passes neither on such meshes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/irregular_sheets.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

constexpr int cells = 6;

// cells x cells unit cells, inner nodes moved at random, each cell cut
// along a diagonal drawn at random; an elastic SHELL2 section (closed-form
// resultants), the set's topology and reference geometry.
ele14_set& irregular_model(bool nonrg, unsigned seed) {
  const tk::irregular_sheet sheet = tk::make_irregular_sheet(cells, seed);
  std::vector<tk::lbst_elem> elems;
  int label = 0;
  for (const std::array<int, 3>& t : sheet.tris) elems.push_back({++label, {t[0], t[1], t[2]}});
  tk::reset_all();
  tk::lbst_nodes(sheet.pts);
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 0.1, 0, 1.0);
  ele14_set& set = tk::lbst_set("SHEET", elems);
  set.nonrg = nonrg;
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  return set;
}

void lift(const double* f, double amp) { tk::lift_quadratic(f, amp); }

rmat forces(ele14_set& set) {
  npo_db::resid = rmat(3, ctrl_db::npoin);
  npo_db::coorb = rmat(3, ctrl_db::npoin);
  npo_db::coort = rmat(3, ctrl_db::npoin);
  npo_db::ifact = ivec(ctrl_db::npoin);
  int ierr = 0;
  resv14(set, npo_db::iffix, npo_db::coora, npo_db::resid, false, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nonrg);
  EXPECT_EQ(ierr, 0);
  return npo_db::resid;
}

bool inner_element(const ele14_set& set, int k) {
  const ele14& e = *set.pelems(k).p;
  for (int j = 1; j <= 3; ++j)
    if (e.lnods(3 + j) == 0) return false;
  return true;
}

// Two rings in: the element and its three neighbours are inner.
bool deep_element(const ele14_set& set, int k) {
  if (!inner_element(set, k)) return false;
  for (int j = 1; j <= 3; ++j)
    if (!inner_element(set, set.pelems(k).p->lside(j))) return false;
  return true;
}

bool boundary_node(int n) { return tk::on_sheet_boundary(n, cells); }

}  // namespace

TEST(LbstCurvaturePatch, QuadraticDeflectionsGiveTheirCurvaturesOnIrregularMeshes) {
  struct field_case {
    std::string what;
    double f[3];  // a, b, c
    bool every;   // every element (the field has no normal curvature across any side of the boundary)
  };
  const field_case cases[] = {{"any quadratic", {0.3, -0.2, 0.45}, false}, {"pure twist", {0.0, 0.0, 0.45}, true}};
  const double amp = 1e-6;
  for (bool nonrg : {false, true})
    for (unsigned seed : {3u, 8u})
      for (const field_case& fc : cases) {
        SCOPED_TRACE(fc.what + (nonrg ? ", non-regular" : "") + ", seed " + std::to_string(seed));
        ele14_set& set = irregular_model(nonrg, seed);
        lift(fc.f, amp);
        forces(set);
        int checked = 0;
        for (int k = 1; k <= set.nelem; ++k) {
          if (!fc.every && !deep_element(set, k)) continue;
          ++checked;
          const ele14& e = *set.pelems(k).p;
          // The element's axes: the gradients of its reference position;
          // the metric grows through the thickness as -2 w,ij.
          double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
          for (int i = 1; i <= 3; ++i)
            for (int d = 0; d < 2; ++d) {
              t1[d] -= e.b(i, 0) * npo_db::coord(d + 1, e.lnods(i));
              t2[d] += e.a(i, 0) * npo_db::coord(d + 1, e.lnods(i));
            }
          const std::array<double, 3> want = tk::quadratic_curvatures(fc.f, t1, t2);
          for (int c = 1; c <= 3; ++c)
            EXPECT_NEAR(e.stra1(3 + c) / amp, want[std::size_t(c - 1)], 1e-6)
                << "element " << e.numel << " curvature " << c;
        }
        EXPECT_GT(checked, 6);
      }
}

TEST(LbstCurvaturePatch, APureTwistLeavesNoForceAtAnInnerNode) {
  // A constant twisting moment; the corners carry the twist's reactions.
  // The membrane strains of the lifted sheet (amp^2) are far below.
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  for (bool nonrg : {false, true}) {
    SCOPED_TRACE(nonrg ? "non-regular" : "regular");
    ele14_set& set = irregular_model(nonrg, 5u);
    lift(f, amp);
    const rmat r = forces(set);
    double corner = 0.0;
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      if (boundary_node(n)) corner = std::max(corner, std::abs(r(3, n)));
    ASSERT_GT(corner, 0.0);
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      if (boundary_node(n)) continue;
      for (int d = 1; d <= 3; ++d) EXPECT_NEAR(r(d, n), 0.0, 1e-3 * corner) << "node " << n << " " << d;
    }
  }
}
