// The bending patch test of the LBST triangle on irregular meshes (inner
// nodes moved by up to a fifth of a cell, diagonals drawn at random, with
// and without the non-regular option): the positions of a quadratic
// deflection give each element the curvatures of the field in its own axes
// (its strain half: every element two rings in from the free boundary for
// any quadratic, every element for a pure twist, which the free sides
// allow), and a pure twist, a constant moment, leaves no force at any inner
// node (its force half). The curvature of the averaged side gradients
// passes neither on such meshes. An element with free sides keeps the
// field's curvature but for its normal curvature across them, which takes
// the value that leaves no bending moment normal to them.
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

// The LBST set on the sheet: an elastic SHELL2 section (closed-form
// resultants), the set's topology and reference geometry.
// With clamped, the nodes on x = 0 carry the code 1: the sides along x =
// 0 are clamped.
ele14_set& sheet_model(const tk::irregular_sheet& sheet, bool nonrg, bool clamped = false) {
  std::vector<tk::lbst_elem> elems;
  int label = 0;
  for (const std::array<int, 3>& t : sheet.tris) elems.push_back({++label, {t[0], t[1], t[2]}});
  tk::reset_all();
  tk::lbst_nodes(sheet.pts);
  if (clamped)
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      if (npo_db::coord(1, n) == 0.0) npo_db::iffix(n) = 1;
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 0.1, 0, 1.0);
  ele14_set& set = tk::lbst_set("SHEET", elems);
  set.nonrg = nonrg;
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  return set;
}

// cells x cells unit cells, inner nodes moved at random, each cell cut
// along a diagonal drawn at random.
ele14_set& irregular_model(bool nonrg, unsigned seed, bool clamped = false) {
  return sheet_model(tk::make_irregular_sheet(cells, seed), nonrg, clamped);
}

// cells x cells cells of 1.3 x 0.7 (no side of length 1, whose arithmetic
// is exact), each cut along its rising diagonal.
ele14_set& one_way_model() {
  tk::irregular_sheet s;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) s.pts.push_back({1.3 * i, 0.7 * j, 0.0});
  auto node = [](int i, int j) { return j * (cells + 1) + i + 1; };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      s.tris.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      s.tris.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  return sheet_model(s, false);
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

// On a grid of one diagonal direction every side of an inner element joins
// two triangles into a parallelogram, on which the averaged side gradients
// are already exact for a quadratic: the mending's maps come out of the
// reference geometry as rounding only and are taken as zero, the force
// loop leaves such an element's mending out, and its curvatures stay the
// field's. On random diagonals every inner element mends.
TEST(LbstCurvaturePatch, InnerElementsOfAOneWayGridMendNothingAndKeepTheFieldsCurvatures) {
  const double amp = 1e-6;
  for (const tk::quadratic_field& fc : tk::quadratic_fields) {
    SCOPED_TRACE(fc.what);
    ele14_set& set = one_way_model();
    lift(fc.f, amp);
    forces(set);
    int off = 0;
    for (int k = 1; k <= set.nelem; ++k)
      if (tk::inner_element(set, k)) {
        EXPECT_FALSE(set.mended[std::size_t(k - 1)]) << "element " << k;
        off += !set.mended[std::size_t(k - 1)];
      }
    EXPECT_GT(off, 20);
    const int checked = tk::expect_quadratic_curvatures(set, fc.f, amp, [&](int k) { return tk::deep_element(set, k); });
    EXPECT_GT(checked, 6);
  }
  ele14_set& set = irregular_model(false, 3u);
  forces(set);
  for (int k = 1; k <= set.nelem; ++k)
    if (tk::inner_element(set, k)) {
      EXPECT_TRUE(set.mended[std::size_t(k - 1)]) << "element " << k;
    }
}

// A clamped side x = 0 and a quadratic without slope across it: every
// element whose patch and neighbours' patches reach no free side (the
// clamped strip, its neighbours and the inner elements) has the field's
// curvatures, those that take their slope from the clamp too.
TEST(LbstCurvaturePatch, AClampedSideKeepsQuadraticCurvaturesWithoutSlopeAcrossIt) {
  const double f[3] = {0.3, -0.2, 0.0}, amp = 1e-6;
  for (bool nonrg : {false, true})
    for (unsigned seed : {3u, 8u}) {
      SCOPED_TRACE(std::string(nonrg ? "non-regular" : "regular") + ", seed " + std::to_string(seed));
      ele14_set& set = irregular_model(nonrg, seed, true);
      lift(f, amp);
      forces(set);
      // No free side on the element or its neighbours.
      auto no_free_side = [&set](int k) {
        const ele14& e = *set.pelems(k).p;
        for (int j = 1; j <= 3; ++j)
          if (e.lnods(3 + j) == 0 && npo_db::coord(1, e.lnods(hh(1, j))) + npo_db::coord(1, e.lnods(hh(2, j))) != 0.0)
            return false;
        return true;
      };
      int clamped = 0;
      const int checked = tk::expect_quadratic_curvatures(set, f, amp, [&](int k) {
        const ele14& e = *set.pelems(k).p;
        if (!no_free_side(k)) return false;
        for (int j = 1; j <= 3; ++j)
          if (e.lnods(3 + j) != 0 && !no_free_side(e.lside(j))) return false;
        for (int j = 1; j <= 3; ++j) clamped += e.lnods(3 + j) == 0 ? 1 : 0;
        return true;
      });
      EXPECT_GT(clamped, 2);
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

// Every element with one free side whose neighbours are inner, any
// quadratic (a pure twist, without normal curvature across the sides of
// the square, is exact in every element: above): its curvature tensor k
// (-w,ij in its axes) is the field's with the normal curvature across the
// free side replaced so that no moment is left normal to it (isotropic, nu
// = 0.3): k_nn = -nu k_tt, k_tt and k_nt kept. (The corners, two free
// sides at a right angle, keep only the twist: the free strips of the
// thermal load runs.)
TEST(LbstCurvaturePatch, AFreeSideLeavesNoNormalMomentAndKeepsTheRestOfTheCurvature) {
  const double nu = 0.3, amp = 1e-6;
  const double fields[2][3] = {{0.3, -0.2, 0.45}, {0.5, 0.5, 0.0}};  // any quadratic; a sphere
  for (bool nonrg : {false, true})
    for (unsigned seed : {3u, 8u})
      for (const double* f : fields) {
        SCOPED_TRACE(std::string(nonrg ? "non-regular" : "regular") + ", seed " + std::to_string(seed) + ", field " +
                     std::to_string(f[0]));
        ele14_set& set = irregular_model(nonrg, seed);
        lift(f, amp);
        forces(set);
        int checked = 0;
        for (int k = 1; k <= set.nelem; ++k) {
          const ele14& e = *set.pelems(k).p;
          int free_side = 0;
          bool among_inner = true;
          for (int j = 1; j <= 3; ++j) {
            if (e.lnods(3 + j) == 0)
              free_side = free_side == 0 ? j : -1;
            else
              among_inner = among_inner && tk::inner_element(set, e.lside(j));
          }
          if (free_side <= 0 || !among_inner) continue;
          ++checked;
          double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
          for (int i = 1; i <= 3; ++i)
            for (int d = 0; d < 2; ++d) {
              t1[d] -= e.b(i, 0) * npo_db::coord(d + 1, e.lnods(i));
              t2[d] += e.a(i, 0) * npo_db::coord(d + 1, e.lnods(i));
            }
          // The field's k in the element's axes.
          const double hx[2][2] = {{-2.0 * f[0], -f[2]}, {-f[2], -2.0 * f[1]}};
          auto kk = [&hx](const double* u, const double* v) {
            double r = 0.0;
            for (int p = 0; p < 2; ++p)
              for (int q = 0; q < 2; ++q) r += u[p] * hx[p][q] * v[q];
            return r;
          };
          double kt[2][2] = {{kk(t1, t1), kk(t1, t2)}, {kk(t1, t2), kk(t2, t2)}};
          // The free side's unit normal n and direction t in the element's axes.
          const int p = e.lnods(hh(1, free_side)), q = e.lnods(hh(2, free_side));
          const double s[2] = {npo_db::coord(1, q) - npo_db::coord(1, p), npo_db::coord(2, q) - npo_db::coord(2, p)};
          const double sl[2] = {s[0] * t1[0] + s[1] * t1[1], s[0] * t2[0] + s[1] * t2[1]};
          const double l = std::hypot(sl[0], sl[1]);
          const double t[2] = {sl[0] / l, sl[1] / l}, n[2] = {t[1], -t[0]};
          const double knn = kt[0][0] * n[0] * n[0] + 2.0 * kt[0][1] * n[0] * n[1] + kt[1][1] * n[1] * n[1];
          const double ktt = kt[0][0] * t[0] * t[0] + 2.0 * kt[0][1] * t[0] * t[1] + kt[1][1] * t[1] * t[1];
          const double add = -nu * ktt - knn;
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) kt[a][b] += add * n[a] * n[b];
          const double want[3] = {2.0 * kt[0][0], 2.0 * kt[1][1], 2.0 * kt[0][1]};
          for (int c = 1; c <= 3; ++c)
            EXPECT_NEAR(e.stra1(3 + c) / amp, want[c - 1], 1e-6) << "element " << e.numel << " curvature " << c;
        }
        EXPECT_GE(checked, 5);
      }
}

// A field with no normal moment across y = 0 and y = 6 (k_yy + nu k_xx =
// 0, nu = 0.3) and a curvature along them is exact along those free sides.
TEST(LbstCurvaturePatch, AFieldWithoutNormalMomentAtAFreeSideIsExactAlongIt) {
  const double f[3] = {0.3, -0.09, 0.45}, amp = 1e-6;
  for (unsigned seed : {3u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ele14_set& set = irregular_model(false, seed);
    lift(f, amp);
    forces(set);
    tk::expect_exact_along_free_lines(set, f, amp, cells);
  }
}
