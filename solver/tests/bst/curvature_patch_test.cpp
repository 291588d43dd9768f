// The bending patch test of the BST triangle (standard approach) on
// irregular meshes: inner nodes moved by up to a fifth of a cell, diagonals
// drawn at random. An increment that lifts the flat sheet by a quadratic
// deflection w = a x^2 + b y^2 + c x y gives each element the moments of
// the field's curvature (elastic, so M = t^3 / 12 C kappa), wherever the
// sides without neighbour allow the field: a free side none across it, a
// clamped one no slope across it. A pure twist, a constant moment, leaves no
// force at any inner node. The curvature of the averaged side gradients
// passes neither on such meshes. On a mesh of one diagonal direction the
// mending is nil away from the boundary: the results there are those of the
// averaged side gradients.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "bst/operators12.h"
#include "sheet_fixture.h"
#include "testkit/cards.h"
#include "testkit/irregular_sheets.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr int cells = 6;
constexpr double thick = 0.1;

// cells x cells unit cells on an elastic SHELL1 section (three layers:
// the moments exact), inner nodes moved and diagonals drawn from seed; the
// nodes on x = 0 carry the code 1 when clamped.
struct irregular_sheet {
  tk::bst_sheet sheet;
  ele12_db::ele12_set& set = sheet.set;
  int npoin = sheet.npoin;

  irregular_sheet(unsigned seed, bool clamped, bool quad = false) : sheet(cells, cells, 1.0, 1, 3, 8, quad) {
    mat_dba::empty_lists();
    tk::bst_section(tk::bst_material(false), thick, 3);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-0.2, 0.2);
    std::bernoulli_distribution diag(0.5);
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const bool inner = i > 0 && i < cells && j > 0 && j < cells;
        npo_db::coord(1, node(i, j)) = i + (inner ? u(gen) : 0.0);
        npo_db::coord(2, node(i, j)) = j + (inner ? u(gen) : 0.0);
        if (clamped && i == 0) npo_db::iffix(node(i, j)) = 1;
      }
    npo_db::coora = npo_db::coord;
    npo_db::coorc = npo_db::coord;
    // The cells' diagonals drawn again, the patches found afresh.
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const int p = node(i, j), q = node(i + 1, j), r = node(i + 1, j + 1), s = node(i, j + 1);
        const bool d = diag(gen);
        const int tri[2][3] = {{p, q, d ? r : s}, {d ? p : q, r, s}};
        for (int k = 0; k < 2; ++k) {
          ele12_db::ele12& e = set.elems[std::size_t(2 * (i + cells * j) + k)];
          e.lnods = fvec<int, 6>{{tri[k][0], tri[k][1], tri[k][2], 0, 0, 0}};
          e.lside = fvec<int, 3>{};
          e.elvar(1) = area(e);
        }
      }
    set.lside = false;
    ele12_db::nghb12(set.lside, set.nelem, set.elems);
  }
  static int node(int i, int j) { return 1 + i + (cells + 1) * j; }
  static double area(const ele12_db::ele12& e) {
    const auto x = [&e](int d, int k) { return npo_db::coord(d, e.lnods(k)); };
    return 0.5 * ((x(1, 2) - x(1, 1)) * (x(2, 3) - x(2, 1)) - (x(1, 3) - x(1, 1)) * (x(2, 2) - x(2, 1)));
  }
  // The increment w = amp (a x^2 + b y^2 + c x y) from the flat sheet, and
  // the forces of it.
  const rmat& lift(const double* f, double amp) {
    for (int n = 1; n <= npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(3, n) = amp * (f[0] * x * x + f[1] * y * y + f[2] * x * y);
    }
    npo_db::resid = rmat(3, npoin);
    npo_db::coorb = rmat(3, npoin);
    npo_db::coort = rmat(3, npoin);
    npo_db::ifact = ivec(npoin);
    int ierr = 0;
    ele12_db::resv12(set, npo_db::iffix, npo_db::coora, npo_db::coorc, npo_db::resid, ierr, 0.0, npo_db::coorb,
                     npo_db::coort, npo_db::ifact, npo_db::coord);
    EXPECT_EQ(ierr, 0);
    return npo_db::resid;
  }
  // Side j of element e lies on the boundary line x = at (axis 1) or y = at
  // (axis 2).
  static bool on_line(const ele12_db::ele12& e, int j, int axis, double at) {
    if (e.lnods(3 + j) != 0) return false;
    return npo_db::coord(axis, e.lnods(ele12_db::nextn(j))) == at &&
           npo_db::coord(axis, e.lnods(ele12_db::prevn(j))) == at;
  }
};

// Each element's moments against those of the field's curvature, for
// quadratic fields that suit some or all of the boundary lines. Which lines
// the field does not suit: the elements with a side there are left out,
// and their neighbours too (whose patch quadratics the mending takes).
void quadratic_deflections(bool quad) {
  struct field_case {
    std::string what;
    double f[3];      // a, b, c
    bool clamped;     // x = 0 clamped (the field has no slope across it)
    bool skip_x0, skip_x6, skip_y;  // lines x = 0, x = cells, y = 0 and y = cells
  };
  const field_case cases[] = {
      {"pure twist, free sides", {0.0, 0.0, 0.45}, false, false, false, false},
      {"any quadratic, free sides", {0.3, -0.2, 0.45}, false, true, true, true},
      {"no curvature across x = 0 and x = 6, free or simply supported there", {0.0, -0.2, 0.45}, false, false, false,
       true},
      {"no slope across a clamped x = 0", {0.3, -0.2, 0.0}, true, false, true, true},
  };
  const double amp = 1e-6;
  const double c = tk::young / (1.0 - tk::poiss * tk::poiss) * thick * thick * thick / 12.0;
  for (unsigned seed : {3u, 8u})
    for (const field_case& fc : cases) {
      SCOPED_TRACE(fc.what + ", seed " + std::to_string(seed));
      irregular_sheet s(seed, fc.clamped, quad);
      s.lift(fc.f, amp);
      const auto unsuited = [&](const ele12_db::ele12& e) {
        for (int j = 1; j <= 3; ++j)
          if ((fc.skip_x0 && s.on_line(e, j, 1, 0.0)) || (fc.skip_x6 && s.on_line(e, j, 1, cells)) ||
              (fc.skip_y && (s.on_line(e, j, 2, 0.0) || s.on_line(e, j, 2, cells))))
            return true;
        return false;
      };
      int checked = 0;
      for (const ele12_db::ele12& e : s.set.elems) {
        bool skip = unsuited(e);
        for (int j = 1; j <= 3; ++j)
          if (e.side(j).neighbour != 0) skip = skip || unsuited(s.set.elem(e.side(j).neighbour));
        if (skip) continue;
        ++checked;
        // The element's axes: t1 along side 1-2, t2 normal to it in the
        // plane; kappa = -(w,11, w,22, 2 w,12) in them.
        const double* x1 = npo_db::coord.ptr(1, e.lnods(1));
        const double* x2 = npo_db::coord.ptr(1, e.lnods(2));
        const double l = std::hypot(x2[0] - x1[0], x2[1] - x1[1]);
        const double t1[2] = {(x2[0] - x1[0]) / l, (x2[1] - x1[1]) / l}, t2[2] = {-t1[1], t1[0]};
        const auto second = [&fc](const double* u, const double* v) {
          return 2.0 * fc.f[0] * u[0] * v[0] + 2.0 * fc.f[1] * u[1] * v[1] + fc.f[2] * (u[0] * v[1] + u[1] * v[0]);
        };
        const double k[3] = {-second(t1, t1), -second(t2, t2), -2.0 * second(t1, t2)};
        const double want[3] = {c * (k[0] + tk::poiss * k[1]), c * (k[1] + tk::poiss * k[0]),
                                c * (1.0 - tk::poiss) / 2.0 * k[2]};
        for (int m = 0; m < 3; ++m)
          EXPECT_NEAR(e.elvar(ele12_db::ev_moment + m) / (amp * c), want[m] / c, 1e-5)
              << "element " << e.numel << " moment " << m + 1;
      }
      EXPECT_GT(checked, 8);
    }
}

// The reference mending (and the force loops) on nth threads of one element
// each, for the scope's life.
struct mending_threads {
  int grain = loop_grains::mending, bst = loop_grains::bst, most = omp_get_max_threads();
  bool leave = leave_busy_cores;
  explicit mending_threads(int nth) {
    loop_grains::mending = 1;
    loop_grains::bst = 1;
    leave_busy_cores = false;
    omp_set_num_threads(nth);
  }
  ~mending_threads() {
    omp_set_num_threads(most);
    leave_busy_cores = leave;
    loop_grains::bst = bst;
    loop_grains::mending = grain;
  }
};

}  // namespace

TEST(BstCurvaturePatch, QuadraticDeflectionsGiveTheirMomentsOnIrregularMeshes) { quadratic_deflections(false); }

// The mending made on threads, one element a block: the patch records, the
// clamped sides' images (numbered in element order), the side maps that
// read the neighbours' quadratics and the stencil rows, with the moments
// of the quadratic fields.
TEST(BstCurvaturePatch, TheMendingOnThreadsGivesTheMomentsOfQuadraticDeflections) {
  const mending_threads on(3);
  quadratic_deflections(false);
}

// Every row, constant index and void mark of the mending on 2, 3 and 5
// threads is the one-thread row to the bit, on a sheet with a clamped side.
TEST(BstCurvaturePatch, TheMendingIsTheSameOnAnyThreadCount) {
  const auto rows = [](int nth) {
    irregular_sheet s(8u, true);
    const mending_threads on(nth);
    ele12_db::bend12(s.set, npo_db::coord, npo_db::iffix);
    std::vector<std::uint64_t> bits;
    for (std::size_t k = 0; k < s.set.bend.size(); ++k) {
      const ele14_db::stencil14_row& r = s.set.bend[k];
      for (int n : r.node) bits.push_back(std::uint64_t(n));
      bits.push_back(std::uint64_t(r.c0));
      for (double q : r.q) bits.push_back(std::bit_cast<std::uint64_t>(q));
      bits.push_back(std::uint64_t(s.set.bend_void[k]));
    }
    return bits;
  };
  const std::vector<std::uint64_t> one = rows(1);
  ASSERT_EQ(one.size(), std::size_t(2 * cells * cells) * (6 + 1 + 36 + 1));
  for (int nth : {2, 3, 5}) EXPECT_EQ(rows(nth), one) << nth << " threads";
}

// Two degenerate patches: on threads the run stops, as on one thread, with
// the report of the first of them in the element list.
TEST(BstCurvaturePatch, ADegeneratePatchStopsAtTheFirstOnAnyThreadCount) {
  const auto stop_log = [](int nth) {
    tk::card_deck deck("");
    irregular_sheet s(3u, false);
    // Two inner nodes far apart each moved onto a boundary node next to
    // it: the elements on both nodes have no area. Elements are listed
    // cell by cell from y = 0, so those at (0, 1) come first.
    for (const auto& [from, to] : {std::pair{irregular_sheet::node(1, 1), irregular_sheet::node(0, 1)},
                                   std::pair{irregular_sheet::node(5, 5), irregular_sheet::node(6, 5)}})
      for (int d = 1; d <= 3; ++d) npo_db::coord(d, from) = npo_db::coord(d, to);
    const mending_threads on(nth);
    const tk::stop_info st = tk::catch_stop([&] { ele12_db::bend12(s.set, npo_db::coord, npo_db::iffix); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "AXEP12: ELEMENT DISTORTION OCCURRED");
    return deck.run_log();
  };
  const std::string one = stop_log(1);
  // The first report: a patch with the point (0, 1) twice, none at (6, 5).
  const std::string at01 = "   0.000000E+00   0.100000E+01   0.000000E+00";
  const std::size_t first = one.find(at01);
  EXPECT_NE(one.find("ERROR: AREA2 == 0 "), std::string::npos) << one;
  ASSERT_NE(first, std::string::npos) << one;
  EXPECT_NE(one.find(at01, first + 1), std::string::npos) << one;
  EXPECT_EQ(one.find("0.600000E+01   0.500000E+01"), std::string::npos) << one;
  for (int nth : {2, 4}) EXPECT_EQ(stop_log(nth), one) << nth << " threads";
}

// The quadratic approach: the natural-coordinate quadratic of a patch that
// is not the affine image of the reference patch gave errors of the size of
// the curvature itself on these meshes.
TEST(BstCurvaturePatch, QuadraticApproachGivesTheMomentsOfQuadraticDeflections) { quadratic_deflections(true); }

TEST(BstCurvaturePatch, APureTwistLeavesNoForceAtAnInnerNode) {
  // A constant twisting moment; the boundary carries its reactions.
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  for (bool quad : {false, true})
    for (unsigned seed : {5u, 9u}) {
      SCOPED_TRACE(std::string(quad ? "quadratic" : "standard") + " approach, seed " + std::to_string(seed));
      irregular_sheet s(seed, false, quad);
      const rmat& r = s.lift(f, amp);
      const auto boundary = [](int n) {
        const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
        return x == 0.0 || y == 0.0 || x == cells || y == cells;
      };
      double edge = 0.0;
      for (int n = 1; n <= s.npoin; ++n)
        if (boundary(n)) edge = std::max(edge, std::abs(r(3, n)));
      ASSERT_GT(edge, 0.0);
      // The normal forces balance to rounding; the in-plane ones are those
      // of the moments on the normals' turn in the step (amp times smaller).
      for (int n = 1; n <= s.npoin; ++n) {
        if (boundary(n)) continue;
        EXPECT_NEAR(r(3, n), 0.0, 1e-9 * edge) << "node " << n;
        for (int d = 1; d <= 2; ++d) EXPECT_NEAR(r(d, n), 0.0, 1e-3 * edge) << "node " << n << " " << d;
      }
    }
}

TEST(BstCurvaturePatch, OneDiagonalDirectionNeedsNoMendingAwayFromTheBoundary) {
  mat_dba::empty_lists();
  tk::bst_section(tk::bst_material(false), thick, 3);
  tk::bst_sheet s(6, 5, 0.7, 1, 3, 8);
  ele12_db::bend12(s.set, npo_db::coord, npo_db::iffix);
  ASSERT_EQ(s.set.bend.size(), s.set.elems.size());
  int inner = 0;
  for (std::size_t k = 0; k < s.set.elems.size(); ++k) {
    const ele12_db::ele12& e = s.set.elems[k];
    bool deep = true;  // the element and its neighbours have three neighbours
    for (int j = 1; j <= 3; ++j) {
      deep = deep && e.side(j).neighbour != 0;
      if (!deep) break;
      const ele12_db::ele12& f = s.set.elem(e.side(j).neighbour);
      for (int i = 1; i <= 3; ++i) deep = deep && f.side(i).neighbour != 0;
    }
    if (!deep) continue;
    ++inner;
    // The stencil's coefficients are of the order of 1 / (cell size)^2.
    for (double q : s.set.bend[k].q) EXPECT_NEAR(q * 0.49, 0.0, 1e-12) << "element " << e.numel;
  }
  EXPECT_GT(inner, 10);
}

TEST(BstCurvaturePatch, ARenumberingOfTheNodesTakesTheStencilsAlong) {
  // The forces of a twist, then a new node (label 5) in front of the
  // model's (labels 10, 20, ...): every number grows by one, and the same
  // twist from the unloaded sheet gives the same forces one node on (a
  // stencil left with the old numbers puts its further nodes' forces one
  // node off).
  const double f[3] = {0.0, 0.0, 1.0}, amp = 1e-8;
  for (bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "quadratic approach" : "standard approach");
    irregular_sheet s(5u, false, quad);
    const int np = s.npoin;
    const rmat before = s.lift(f, amp);
    const ivec oldlb = tk::node_in_front(np, {&npo_db::coord, &npo_db::coorc});
    npo_db::coora = npo_db::coorc;
    ele12_db::updl12(s.set, oldlb);
    s.sheet.unload();  // the layer stresses of the first call gone
    s.npoin = np + 1;
    const rmat& after = s.lift(f, amp);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(after(d, 1), 0.0);
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(after(d, n + 1), before(d, n)) << "node " << n << " " << d;
  }
}

TEST(BstCurvaturePatch, QuadraticApproachCorrectsNothingOnAOneWayMesh) {
  // Every patch of a one-way grid is the affine image of the reference
  // patch: the rows are exactly zero and the results are bfle12q's to the
  // bit, free and clamped sides included.
  mat_dba::empty_lists();
  tk::bst_section(tk::bst_material(false), thick, 3);
  tk::bst_sheet s(6, 5, 0.7, 1, 3, 8, true);
  for (int j = 0; j <= 5; ++j) npo_db::iffix(s.node(0, j)) = 1;
  ele12_db::bend12q(s.set, npo_db::coord, npo_db::iffix);
  ASSERT_EQ(s.set.bend.size(), s.set.elems.size());
  for (std::size_t k = 0; k < s.set.elems.size(); ++k)
    for (double q : s.set.bend[k].q) EXPECT_EQ(q, 0.0) << "element " << s.set.elems[k].numel;
}

TEST(BstCurvaturePatch, QuadraticApproachFallsBackWhereThePatchLiesOnAConic) {
  // A triangle in a circle and its three patch nodes on the same circle
  // (the corners of a hexagon): no quadratic through the six nodes is
  // sound, and none is taken there and nearby; a patch well off the conic
  // has one.
  const auto corrected = [](double off) {
    rmat x(3, 6), t(3, 9), a(3, 2);
    rarr3 cd(4, 2, 3);
    const double deg[6] = {0, 120, 240, 180, 300, 60};  // vertices, then across sides 1, 2, 3
    for (int n = 0; n < 6; ++n) {
      const double r = 1.0 + (n == 3 ? off : 0.0), phi = deg[n] * std::numbers::pi / 180.0;
      x(1, n + 1) = r * std::cos(phi);
      x(2, n + 1) = r * std::sin(phi);
    }
    const fvec<bool, 3> sides{{true, true, true}}, is{};
    double a2;
    ele12_db::axep12q(x, t, a, cd, a2, sides, is);
    ele12_db::patch12q f;
    const bool on = ele12_db::fit12q(x.data(), a.data(), cd.data(), sides, is, t.data(), f);
    EXPECT_EQ(on, f.fade > 0.0) << "offset " << off;
    return on;
  };
  EXPECT_FALSE(corrected(0.0));
  EXPECT_FALSE(corrected(0.01));
  EXPECT_TRUE(corrected(0.5));
}
