// The curvature's mending on a grid of one diagonal direction: every side
// of an inner element there joins two triangles into a parallelogram, on
// which the averaged side gradients are already exact for a quadratic
// deflection, so the mending vanishes. Its maps come out of the reference
// geometry as rounding only; they are taken as zero, the stencil rows of
// such elements mend nothing and the force loop leaves them out, and the
// element keeps the field's curvatures exactly. On random diagonals the
// rows mend.
#include <gtest/gtest.h>

#include <array>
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

constexpr int vm_cells = 6;

// The LBST set on the sheet s: an elastic SHELL2 section, its topology and
// reference geometry.
ele14_set& vm_model(const tk::irregular_sheet& s) {
  std::vector<tk::lbst_elem> elems;
  int label = 0;
  for (const std::array<int, 3>& t : s.tris) elems.push_back({++label, {t[0], t[1], t[2]}});
  tk::reset_all();
  tk::lbst_nodes(s.pts);
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 0.1, 0, 1.0);
  ele14_set& set = tk::lbst_set("SHEET", elems);
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  return set;
}

// vm_cells x vm_cells cells of size 1.3 x 0.7 (no side of length 1, whose
// arithmetic is exact), each cut along its rising diagonal.
tk::irregular_sheet vm_one_way_grid() {
  tk::irregular_sheet s;
  for (int j = 0; j <= vm_cells; ++j)
    for (int i = 0; i <= vm_cells; ++i) s.pts.push_back({1.3 * i, 0.7 * j, 0.0});
  auto node = [](int i, int j) { return j * (vm_cells + 1) + i + 1; };
  for (int j = 0; j < vm_cells; ++j)
    for (int i = 0; i < vm_cells; ++i) {
      s.tris.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      s.tris.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  return s;
}

void vm_forces(ele14_set& set) {
  npo_db::resid = rmat(3, ctrl_db::npoin);
  npo_db::coorb = rmat(3, ctrl_db::npoin);
  npo_db::coort = rmat(3, ctrl_db::npoin);
  npo_db::ifact = ivec(ctrl_db::npoin);
  int ierr = 0;
  resv14(set, npo_db::iffix, npo_db::coora, npo_db::resid, false, ierr, 0.0, false, false, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nonrg);
  EXPECT_EQ(ierr, 0);
}

}  // namespace

TEST(LbstVanishingMending, InnerElementsOfAOneWayGridMendNothingAndKeepTheFieldsCurvatures) {
  const double amp = 1e-6;
  for (const tk::quadratic_field& fc : tk::quadratic_fields) {
    SCOPED_TRACE(fc.what);
    ele14_set& set = vm_model(vm_one_way_grid());
    tk::lift_quadratic(fc.f, amp);
    vm_forces(set);
    int off = 0;
    for (int k = 1; k <= set.nelem; ++k)
      if (tk::inner_element(set, k)) {
        EXPECT_FALSE(set.stencil[std::size_t(k - 1)].on) << "element " << k;
        off += !set.stencil[std::size_t(k - 1)].on;
      }
    EXPECT_GT(off, 20);
    const int checked = tk::expect_quadratic_curvatures(set, fc.f, amp, [&](int k) { return tk::deep_element(set, k); });
    EXPECT_GT(checked, 6);
  }
}

TEST(LbstVanishingMending, InnerElementsOfRandomDiagonalsMend) {
  ele14_set& set = vm_model(tk::make_irregular_sheet(vm_cells, 3u));
  const double f[3] = {0.0, 0.0, 1.0};
  tk::lift_quadratic(f, 1e-8);
  vm_forces(set);
  int on = 0, inner = 0;
  for (int k = 1; k <= set.nelem; ++k)
    if (tk::inner_element(set, k)) {
      ++inner;
      on += set.stencil[std::size_t(k - 1)].on;
    }
  EXPECT_EQ(on, inner);
}
