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

}  // namespace

TEST(LbstCurvaturePatch, QuadraticDeflectionsGiveTheirCurvaturesOnIrregularMeshes) {
  const double amp = 1e-6;
  for (bool nonrg : {false, true})
    for (unsigned seed : {3u, 8u})
      for (const tk::quadratic_field& fc : tk::quadratic_fields) {
        SCOPED_TRACE(std::string(fc.what) + (nonrg ? ", non-regular" : "") + ", seed " + std::to_string(seed));
        ele14_set& set = irregular_model(nonrg, seed);
        lift(fc.f, amp);
        forces(set);
        const int checked =
            tk::expect_quadratic_curvatures(set, fc.f, amp, [&](int k) { return fc.every || tk::deep_element(set, k); });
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
    tk::expect_no_inner_force(forces(set), cells);
  }
}
