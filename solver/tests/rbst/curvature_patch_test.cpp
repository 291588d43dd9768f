// The bending patch test of the RBST triangle on irregular meshes: inner
// nodes moved by up to a fifth of a cell, diagonals drawn at random. The
// sheet lifted by a small quadratic deflection w = a x^2 + b y^2 + c x y
// gives each element the curvatures of the field, wherever the sides
// without neighbour allow the field: a free (or simply supported) side no
// normal moment across it, a clamped side no slope across it; where a free
// side's field has a normal moment, the element's curvature is the field's
// with the normal curvature across the side changed so that none is left.
// A pure twist, a constant moment, leaves no force at any inner node. The
// curvature of the side angles alone passes none of this on such meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "rbst/ele15_db.h"
#include "rbst_fixture.h"
#include "testkit/irregular_sheets.h"

using namespace vosk;
using namespace vosk::ele15_db;
namespace tk = vosk::testkit;

namespace {

constexpr int patch_cells = 6;
constexpr double poisson = 0.3;

// An irregular sheet of RBST triangles on an elastic three-layer SHELL2
// section, sheared (u + shear v, v) and turned in its plane by the angle
// turn about the origin. With clamped, the nodes on the sheet's lines x = 0
// and y = 0 carry the code 1 (their sides are clamped) and the corner
// cell's diagonal runs from the corner, so that its two triangles, each
// with a clamped side, share a side.
struct rbst_irregular {
  std::unique_ptr<tk::card_deck> deck = std::make_unique<tk::card_deck>("");
  ele15_set* set = nullptr;
  tk::irregular_sheet sheet;  // in the sheet's own axes (u, v): neither sheared nor turned
  double co = 1.0, si = 0.0;

  explicit rbst_irregular(unsigned seed, bool clamped = false, double turn = 0.0, double shear = 0.0)
      : sheet(tk::make_irregular_sheet(patch_cells, seed)), co(std::cos(turn)), si(std::sin(turn)) {
    if (clamped) {
      const int p = 1, q = 2, r = patch_cells + 3, t = patch_cells + 2;
      sheet.tris[0] = {p, q, r};
      sheet.tris[1] = {p, r, t};
    }
    std::vector<std::array<double, 3>> pts = sheet.pts;
    for (std::array<double, 3>& v : pts) {
      const double u = v[0] + shear * v[1];
      v = {co * u - si * v[1], si * u + co * v[1], 0.0};
    }
    tk::lbst_nodes(pts);
    if (clamped)
      for (int n = 1; n <= ctrl_db::npoin; ++n)
        if (sheet.pts[std::size_t(n - 1)][0] == 0.0 || sheet.pts[std::size_t(n - 1)][1] == 0.0) npo_db::iffix(n) = 1;
    npo_db::resid = rmat(3, ctrl_db::npoin);
    mat_dba::mater& m = tk::add_elastic1(1, 1000.0, poisson, 2.0);
    tk::rbst_shell2(m, 3, 0.1);
    set = &tk::rbst_set(sheet.tris);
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
  // The field a u^2 + b v^2 + c u v of the sheet's own axes (u, v) in the
  // global ones: (a, b, c) of x and y.
  std::array<double, 3> global(const double* f) const {
    return {f[0] * co * co + f[1] * si * si - f[2] * co * si, f[0] * si * si + f[1] * co * co + f[2] * co * si,
            2.0 * (f[0] - f[1]) * co * si + f[2] * (co * co - si * si)};
  }
  // Side j of element e lies on the sheet's line u = at (d 0) or v = at (d 1).
  bool on_line(const ele15& e, int j, int d, double at) const {
    return e.lnods(3 + j) <= 0 && sheet.pts[std::size_t(e.lnods(hh(2, j)) - 1)][std::size_t(d)] == at &&
           sheet.pts[std::size_t(e.lnods(hh(3, j)) - 1)][std::size_t(d)] == at;
  }
};

// The element's axes: the gradients of its reference position (global).
void element_axes(const ele15& e, double* t1, double* t2) {
  t1[0] = t1[1] = t2[0] = t2[1] = 0.0;
  for (int i = 1; i <= 3; ++i)
    for (int d = 0; d < 2; ++d) {
      t1[d] -= e.b(i) * npo_db::coord(d + 1, e.lnods(i));
      t2[d] += e.a(i) * npo_db::coord(d + 1, e.lnods(i));
    }
}

// The curvatures stra1(4:6) that the global field f gives element e when
// its free sides (no neighbour, not clamped) take no normal moment
// (isotropic, poisson): k = -w,ij in the element's axes, k + sum_i a_i n_i
// n_i with n_i^T (k + nu (tr k) I - nu k) n_i = 0, i.e. k_nn + nu k_tt = 0
// across each free side i; then (2 k11, 2 k22, 2 k12).
std::array<double, 3> free_side_curvatures(const ele15& e, const double* f) {
  double t1[2], t2[2];
  element_axes(e, t1, t2);
  const double hx[2][2] = {{-2.0 * f[0], -f[2]}, {-f[2], -2.0 * f[1]}};
  const double* ax[2] = {t1, t2};
  double k[2][2];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      k[a][b] = 0.0;
      for (int p = 0; p < 2; ++p)
        for (int q = 0; q < 2; ++q) k[a][b] += ax[a][p] * hx[p][q] * ax[b][q];
    }
  // The free sides' unit normals in the element's axes.
  double n[2][2];
  int nf = 0;
  for (int j = 1; j <= 3; ++j) {
    if (e.lnods(3 + j) > 0 || (npo_db::iffix(e.lnods(hh(2, j))) == 1 && npo_db::iffix(e.lnods(hh(3, j))) == 1))
      continue;
    const int p = e.lnods(hh(3, j)), q = e.lnods(hh(2, j));
    const double s[2] = {npo_db::coord(1, q) - npo_db::coord(1, p), npo_db::coord(2, q) - npo_db::coord(2, p)};
    const double sl[2] = {s[0] * t1[0] + s[1] * t1[1], s[0] * t2[0] + s[1] * t2[1]};
    const double l = std::hypot(sl[0], sl[1]);
    n[nf][0] = sl[1] / l;
    n[nf][1] = -sl[0] / l;
    ++nf;
  }
  // The moment across a side of normal v from the curvature k: k_vv + nu
  // k_ww (w the side's direction).
  const auto across = [](const double (*c)[2], const double* v) {
    const double w[2] = {-v[1], v[0]};
    double kv = 0.0, kw = 0.0;
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        kv += v[a] * c[a][b] * v[b];
        kw += w[a] * c[a][b] * w[b];
      }
    return kv + poisson * kw;
  };
  if (nf > 0) {
    // The linear system in a_i: sum_i a_i across(n_i n_i, n_m) = -across(k, n_m).
    double m[2][2] = {{1.0, 0.0}, {0.0, 1.0}}, r[2] = {0.0, 0.0};
    for (int i = 0; i < nf; ++i) {
      r[i] = -across(k, n[i]);
      for (int c = 0; c < nf; ++c) {
        const double nn[2][2] = {{n[c][0] * n[c][0], n[c][0] * n[c][1]}, {n[c][0] * n[c][1], n[c][1] * n[c][1]}};
        m[i][c] = across(nn, n[i]);
      }
    }
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double al[2] = {(r[0] * m[1][1] - m[0][1] * r[1]) / det, (m[0][0] * r[1] - m[1][0] * r[0]) / det};
    for (int i = 0; i < nf; ++i)
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) k[a][b] += al[i] * n[i][a] * n[i][b];
  }
  return {2.0 * k[0][0], 2.0 * k[1][1], 2.0 * k[0][1]};
}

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

TEST(RbstCurvaturePatch, AClampedCornerKeepsTheCurvaturesOfAFieldWithoutSlopeAcrossIt) {
  // w = 0.3 x^2 - 0.2 y^2 has no slope across the clamped lines x = 0 and
  // y = 0. Every element without a free side of its own or among its
  // neighbours' gets its curvatures: those along the clamp and the corner's
  // two, whose common side has a clamped element on either hand.
  const double f[3] = {0.3, -0.2, 0.0}, amp = 1e-6;
  for (unsigned seed : {3u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rbst_irregular s(seed, true);
    s.lift(f, amp);
    const ele15_set& set = *s.set;
    const auto element = [&set](int o) -> const ele15& { return set.elems[std::size_t(o - 1)]; };
    const auto free_side = [&s](const ele15& e) {
      for (int j = 1; j <= 3; ++j)
        if (e.lnods(3 + j) <= 0 && !s.on_line(e, j, 0, 0.0) && !s.on_line(e, j, 1, 0.0)) return true;
      return false;
    };
    const auto clamped_side = [](const ele15& e) { return e.lnods(4) <= 0 || e.lnods(5) <= 0 || e.lnods(6) <= 0; };
    int checked = 0, pairs = 0;
    for (const ele15& e : set.elems) {
      bool skip = free_side(e);
      for (int j = 1; j <= 3; ++j)
        if (e.lside(j) > 0) skip = skip || free_side(element(e.lside(j)));
      if (skip) continue;
      ++checked;
      for (int j = 1; j <= 3; ++j)
        if (e.lside(j) > 0) pairs += clamped_side(e) && clamped_side(element(e.lside(j))) ? 1 : 0;
      const std::array<double, 3> want = free_side_curvatures(e, f);
      for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(e.stra1(3 + c) / amp, want[std::size_t(c - 1)], 1e-6)
            << "element " << e.numel << " curvature " << c;
    }
    EXPECT_GT(pairs, 0);
    EXPECT_GT(checked, 10);
  }
}

TEST(RbstCurvaturePatch, AFreeSideTakesNoNormalMomentAndTheRestOfTheFieldsCurvature) {
  // The sheet's sides are free; on the turned sheet none of them lies along
  // an element axis, on the sheared one two meet at 63 and 117 degrees. (u,
  // v) are the sheet's own axes (x and y on the sheared sheet).
  enum class pick {
    two_free,          // an element with two free sides
    free_among_inner,  // an element with one free side whose neighbours are inner
    away_from_u,       // no side on u = 0 or u = 6, the element's or its neighbours'
    on_v0_among_inner  // a side on v = 0, the neighbours inner
  };
  struct free_case {
    const char* what;
    double f[3];  // a, b, c of u and v
    double turn, shear;
    pick which;
  };
  const free_case cases[] = {
      {"any quadratic", {0.3, -0.2, 0.45}, 0.0, 0.0, pick::free_among_inner},
      {"any quadratic, turned sheet", {0.3, -0.2, 0.45}, 0.5, 0.0, pick::free_among_inner},
      {"any quadratic, the corners of a sheared sheet", {0.3, -0.2, 0.45}, 0.0, 0.5, pick::two_free},
      // k_vv + nu k_uu = 0: no normal moment across v = 0 and v = 6, a
      // curvature along them.
      {"no normal moment across v = 0 and 6", {0.3, -0.09, 0.45}, 0.0, 0.0, pick::away_from_u},
      {"no normal moment across v = 0 and 6, turned sheet", {0.3, -0.09, 0.45}, 0.5, 0.0, pick::away_from_u},
      // A simply supported side is free in bending (its nodes are held in
      // translation only): w = v (0.45 u - 0.2 v) vanishes on v = 0.
      {"simply supported v = 0, turned sheet", {0.0, -0.2, 0.45}, 0.5, 0.0, pick::on_v0_among_inner},
  };
  const double amp = 1e-6;
  for (unsigned seed : {3u, 8u})
    for (const free_case& fc : cases) {
      SCOPED_TRACE(std::string(fc.what) + ", seed " + std::to_string(seed));
      rbst_irregular s(seed, false, fc.turn, fc.shear);
      const std::array<double, 3> f = s.global(fc.f);
      s.lift(f.data(), amp);
      const ele15_set& set = *s.set;
      const auto element = [&set](int o) -> const ele15& { return set.elems[std::size_t(o - 1)]; };
      const auto inner = [](const ele15& e) { return e.lnods(4) > 0 && e.lnods(5) > 0 && e.lnods(6) > 0; };
      const auto on_u = [&s](const ele15& e) {
        for (int j = 1; j <= 3; ++j)
          if (s.on_line(e, j, 0, 0.0) || s.on_line(e, j, 0, patch_cells)) return true;
        return false;
      };
      int checked = 0;
      for (const ele15& e : set.elems) {
        int nfree = 0;
        bool neighbours_inner = true, near_u = on_u(e), on_v0 = false;
        for (int j = 1; j <= 3; ++j) {
          if (e.lside(j) > 0) {
            neighbours_inner = neighbours_inner && inner(element(e.lside(j)));
            near_u = near_u || on_u(element(e.lside(j)));
          } else {
            ++nfree;
            on_v0 = on_v0 || s.on_line(e, j, 1, 0.0);
          }
        }
        const bool take = fc.which == pick::two_free            ? nfree == 2
                          : fc.which == pick::free_among_inner  ? nfree == 1 && neighbours_inner
                          : fc.which == pick::away_from_u       ? !near_u
                                                                : on_v0 && nfree == 1 && neighbours_inner;
        if (!take) continue;
        ++checked;
        const std::array<double, 3> want = free_side_curvatures(e, f.data());
        for (int c = 1; c <= 3; ++c)
          EXPECT_NEAR(e.stra1(3 + c) / amp, want[std::size_t(c - 1)], 1e-6)
              << "element " << e.numel << " curvature " << c;
      }
      EXPECT_GE(checked, 2);
    }
}
