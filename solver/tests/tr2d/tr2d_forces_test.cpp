// TR2D internal forces: a homogeneous stretch against the Hencky law by
// hand, the Eulerian form's stress and forces turned with the body, the
// same residual bits on any thread count, and a degenerate element that
// stops the loop once whatever the split.
#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "tr2d/ele20_db.h"
#include "tr2d/resv20.h"
#include "tr2d/tri2d_sets.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// An nx x ny grid of unit squares, each split along its diagonal from the
// lower left corner; nodes numbered row by row from the origin.
struct fo_grid {
  int nx, ny;
  int node(int i, int j) const { return j * (nx + 1) + i + 1; }
};

// Section 1: elastic type 1 (E 100, nu 0.3), or a von Mises type-1
// material with linear hardening (yield y0 + 10 eps) when plastic.
void fo_material(bool plastic, double y0 = 1.0) {
  mat_dba::mater& m = plastic ? tk::add_plastic1(1, 100.0, 0.3, {{1, y0}, {2, 10.0}, {3, 0.0}, {4, 0.0}, {5, 1e9}})
                              : tk::add_elastic1(1, 100.0, 0.3);
  auto s = mat_dba::ini_sect();
  s->secno = 1;
  s->secty = 0;
  s->mabas = 1;
  s->mtbas = &m;
  s->rprop = rvec(1);
  s->rprop(1) = 1.0;
  tk::add_section(std::move(s));
}

// The grid's nodes in plane strain and its set (the first count triangles,
// all when 0, at the angle given in degrees) with its neighbours and
// geometry; y0 the yield of the plastic material.
ele20_db::ele20_set& fo_set(const fo_grid& g, bool plastic, bool eulrf, int count = 0, double angle = 0.0,
                            double y0 = 1.0) {
  std::vector<tk::point2> pts;
  for (int j = 0; j <= g.ny; ++j)
    for (int i = 0; i <= g.nx; ++i) pts.push_back({double(i), double(j)});
  tk::quad4_nodes(pts, 2);
  fo_material(plastic, y0);
  auto s = std::make_unique<ele20_db::ele20_set>();
  s->sname = "F";
  s->eulrf = eulrf;
  int label = 0;
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      const int a = g.node(i, j), b = g.node(i + 1, j), c = g.node(i + 1, j + 1), d = g.node(i, j + 1);
      for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        if (count > 0 && label == count) continue;
        ele20_db::ele20 e;
        e.numel = ++label;
        e.matno = 1;
        e.angle = angle;
        for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = t[std::size_t(k)];
        if (plastic) {
          e.gausv = rvec(6);
          tri2d::mises_start(e.gausv, eulrf);
        }
        s->elems.push_back(e);
      }
    }
  s->nelem = label;
  s->eside = imat(3, label);
  ele20_db::toar20(s->elems, s->lside, false, s->eside);
  int istop = 0;
  ele20_db::gaus20(s->elems, npo_db::coord, istop, s->gauss, 0.0, 2);
  ele20_db::head = std::move(s);
  ele20_db::tail = ele20_db::head.get();
  return *ele20_db::head;
}

// resv20 on nth threads (every set on several threads), from the set's
// state as given; the residual it leaves.
rmat fo_forces(ele20_db::ele20_set& s, int nth, int& ierr) {
  const int grain = loop_grains::tr2d, most = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  loop_grains::tr2d = 1;
  leave_busy_cores = false;
  omp_set_num_threads(nth);
  npo_db::resid.fill(0.0);
  ele20_db::resv20(s, ierr, 0.0);
  omp_set_num_threads(most);
  leave_busy_cores = leave;
  loop_grains::tr2d = grain;
  return npo_db::resid;
}

}  // namespace

// A plane-strain stretch x -> 1.1 x of an elastic 2 x 2 block, in the total
// form: every element holds the Kirchhoff stress of the Hencky strain
// e11 = ln 1.1 (tau11 = (K + 4G/3) e11, tau22 = tau33 = (K - 2G/3) e11),
// the inner node has no force, and the edges carry the nominal stresses
// P11 = tau11 / 1.1 and P22 = tau22 over their reference lengths of 2.
// Undeformed, the block has no forces.
TEST(Tr2dForces, HomogeneousStretchByHand) {
  tk::card_deck deck("");
  const fo_grid g{2, 2};
  ele20_db::ele20_set& s = fo_set(g, false, false);
  int ierr = 0;
  rmat r = fo_forces(s, 1, ierr);
  for (int n = 1; n <= 9; ++n)
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(r(i, n), 0.0, 1e-13) << n;

  const double lam = 1.1, e11 = std::log(lam), k = 100.0 / (3.0 * 0.4), gm = 100.0 / 2.6;
  const double t11 = (k + 4.0 * gm / 3.0) * e11, t22 = (k - 2.0 * gm / 3.0) * e11;
  for (int n = 1; n <= 9; ++n) npo_db::coora(1, n) = lam * npo_db::coord(1, n);
  r = fo_forces(s, 1, ierr);
  EXPECT_EQ(ierr, 0);
  for (const auto& e : s.elems) {
    EXPECT_NEAR(e.stint[0], t11, 1e-10 * t11) << e.numel;
    EXPECT_NEAR(e.stint[1], t22, 1e-10 * t11) << e.numel;
    EXPECT_NEAR(e.stint[2], 0.0, 1e-10 * t11) << e.numel;
    EXPECT_NEAR(e.stint[3], t22, 1e-10 * t11) << e.numel;
  }
  EXPECT_NEAR(r(1, g.node(1, 1)), 0.0, 1e-10);
  EXPECT_NEAR(r(2, g.node(1, 1)), 0.0, 1e-10);
  double right = 0.0, left = 0.0, top = 0.0;
  for (int j = 0; j <= 2; ++j) {
    right += r(1, g.node(2, j));
    left += r(1, g.node(0, j));
  }
  for (int i = 0; i <= 2; ++i) top += r(2, g.node(i, 2));
  EXPECT_NEAR(right, 2.0 * t11 / lam, 1e-10 * t11);
  EXPECT_NEAR(left, -2.0 * t11 / lam, 1e-10 * t11);
  EXPECT_NEAR(top, 2.0 * t22, 1e-10 * t11);
}

// The Eulerian form on an elastic 2 x 2 block (von Mises of yield 1e9):
// stretched x -> 1.1 x from rest in one call, then turned rigidly by 40
// degrees about the origin in a second. Its law on the inverse elastic left
// Cauchy-Green tensor a = diag(1 / 1.21, 1, 1), m = (a1 + a2 + a3) / 3,
// G = E / 2.6, K = E / 1.2, gives sigma_i = -G (a_i - m) + 3 K (1 - m) / 2
// by hand; the stretch's edges carry sigma11 times the current height 2
// (along x) and sigma22 times the current width 2.2 (along y), the inner
// node nothing. The turn takes the stress and every nodal force with the
// body: sigma -> R sigma R^T and r -> R r at every node, as forces on the
// current shape must (forces through the step's inverse gradient stay
// where the stretch left them). Elements at 25 degrees keep the stress in
// their own axes, Q^T sigma Q, and give the same nodal forces.
TEST(Tr2dForces, EulerianStressAndForcesTurnWithTheBody) {
  const double lam = 1.1, theta = 40.0 * std::acos(-1.0) / 180.0;
  const double gm = 100.0 / 2.6, k = 100.0 / 1.2;
  const double a1 = 1.0 / (lam * lam), m = (a1 + 2.0) / 3.0, p = 1.5 * k * (1.0 - m);
  const double s11 = -gm * (a1 - m) + p, s22 = -gm * (1.0 - m) + p;
  // (xx, yy, xy) of a tensor diag(d1, d2) turned by phi
  auto turned = [](double d1, double d2, double phi) {
    const double c = std::cos(phi), s = std::sin(phi);
    return std::array<double, 3>{d1 * c * c + d2 * s * s, d1 * s * s + d2 * c * c, (d1 - d2) * c * s};
  };
  for (const double angle : {0.0, 25.0}) {
    SCOPED_TRACE("elements at " + std::to_string(angle));
    const double alpha = angle * std::acos(-1.0) / 180.0;
    tk::card_deck deck("");
    const fo_grid g{2, 2};
    ele20_db::ele20_set& s = fo_set(g, true, true, 0, angle, 1e9);
    for (int n = 1; n <= 9; ++n) npo_db::coora(1, n) = lam * npo_db::coord(1, n);
    int ierr = 0;
    const rmat r1 = fo_forces(s, 1, ierr);
    EXPECT_EQ(ierr, 0);
    // the stress in the element's axes: diag(s11, s22) seen at -alpha
    const std::array<double, 3> w1 = turned(s11, s22, -alpha);
    for (const auto& e : s.elems) {
      EXPECT_NEAR(e.stint[0], w1[0], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[1], w1[1], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[2], w1[2], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[3], s22, 1e-10 * s11) << e.numel;
    }
    EXPECT_NEAR(r1(1, g.node(1, 1)), 0.0, 1e-10 * s11);
    EXPECT_NEAR(r1(2, g.node(1, 1)), 0.0, 1e-10 * s11);
    double right = 0.0, top = 0.0;
    for (int j = 0; j <= 2; ++j) right += r1(1, g.node(2, j));
    for (int i = 0; i <= 2; ++i) top += r1(2, g.node(i, 2));
    EXPECT_NEAR(right, 2.0 * s11, 1e-10 * s11);
    EXPECT_NEAR(top, 2.0 * lam * s22, 1e-10 * s11);

    npo_db::coorc = npo_db::coora;
    const double c = std::cos(theta), sn = std::sin(theta);
    for (int n = 1; n <= 9; ++n) {
      const double x = npo_db::coorc(1, n), y = npo_db::coorc(2, n);
      npo_db::coora(1, n) = c * x - sn * y;
      npo_db::coora(2, n) = sn * x + c * y;
    }
    const rmat r2 = fo_forces(s, 1, ierr);
    EXPECT_EQ(ierr, 0);
    const std::array<double, 3> w2 = turned(s11, s22, theta - alpha);
    for (const auto& e : s.elems) {
      EXPECT_NEAR(e.stint[0], w2[0], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[1], w2[1], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[2], w2[2], 1e-10 * s11) << e.numel;
      EXPECT_NEAR(e.stint[3], s22, 1e-10 * s11) << e.numel;
    }
    for (int n = 1; n <= 9; ++n) {
      EXPECT_NEAR(r2(1, n), c * r1(1, n) - sn * r1(2, n), 1e-10 * s11) << n;
      EXPECT_NEAR(r2(2, n), sn * r1(1, n) + c * r1(2, n), 1e-10 * s11) << n;
    }
  }
}

// A plastic set under a non-uniform deformation gives the same residual and
// element states, bit for bit, on 1, 2, 4 and 8 threads, also when the
// count does not divide (9) and when threads stay idle (2); in both forms.
TEST(Tr2dForces, SameBitsOnAnyThreadCount) {
  struct c {
    int nx, ny, count;
    bool eulrf;
  };
  for (const c& k : {c{100, 50, 0, false}, c{100, 50, 0, true}, c{3, 2, 9, false}, c{2, 1, 2, true}}) {
    tk::card_deck deck("");
    ele20_db::ele20_set& s = fo_set(fo_grid{k.nx, k.ny}, true, k.eulrf, k.count);
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
      npo_db::coora(1, n) = x * (1.0 + 0.08 * std::sin(0.3 * y)) + 0.02 * y;
      npo_db::coora(2, n) = y * (1.0 - 0.03 * std::cos(0.2 * x));
    }
    const std::vector<ele20_db::ele20> start = s.elems;
    int ierr = 0;
    const rmat one = fo_forces(s, 1, ierr);
    const std::vector<ele20_db::ele20> after = s.elems;
    double largest = 0.0;
    for (const int nth : {2, 4, 8}) {
      s.elems = start;
      const rmat other = fo_forces(s, nth, ierr);
      EXPECT_EQ(ierr, 0);
      bool same = true;
      for (int n = 1; n <= ctrl_db::npoin; ++n)
        for (int i = 1; i <= 2; ++i) {
          largest = std::max(largest, std::abs(one(i, n)));
          same = same && one(i, n) == other(i, n);
        }
      EXPECT_TRUE(same) << k.nx << " " << k.count << " on " << nth;
      for (std::size_t e = 0; e < after.size(); ++e) EXPECT_EQ(after[e].stint, s.elems[e].stint) << e << " on " << nth;
    }
    EXPECT_GT(largest, 0.0);
    bool yielded = false;
    for (const ele20_db::ele20& e : after) yielded = yielded || e.gausv(6) > 0.0;
    if (k.count == 0) {
      EXPECT_TRUE(yielded);
    }
  }
}

// Eulerian form: elements turned inside out in the blocks of three of four
// threads stop the run at the first in list order, once, with its vertices
// in the run log, on 1 and on 4 threads; the elements before it have run
// and those after it have not, alike on both.
TEST(Tr2dForces, DegenerateElementStopsOnce) {
  std::vector<std::vector<std::array<double, 4>>> stints;
  for (const int nth : {1, 4}) {
    tk::card_deck deck("");
    ele20_db::ele20_set& s = fo_set(fo_grid{8, 1}, true, true);  // 16 elements, blocks of 4
    // the upper nodes (2, 1), (4, 1), (7, 1) moved to y = -2 turn over
    // elements of the blocks 1-4, 5-8, 9-12 and 13-16
    for (const int n : {12, 14, 17}) npo_db::coora(2, n) = -2.0;
    int ierr = 0;
    const tk::stop_info st = tk::catch_stop([&] { fo_forces(s, nth, ierr); });
    EXPECT_EQ(st.message, "AXEP20: WRONG ELEMENT DEFINITION") << nth;
    const std::string log = deck.run_log();
    const std::size_t first = log.find("ERROR: AREA2 <= 0d0");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR: AREA2 <= 0d0", first + 1), std::string::npos) << log;
    // the first turned element: 3, the lower triangle of the second square
    EXPECT_NE(log.find("    0.10000E+01    0.00000E+00    0.20000E+01    0.00000E+00    0.20000E+01   -0.20000E+01"),
              std::string::npos)
        << log;
    stints.emplace_back();
    for (const ele20_db::ele20& e : s.elems) stints.back().push_back(e.stint);
  }
  // element 1 (strained by the moved outer node 12) has run, the failed
  // element 3 and those after it have not (the later blocks' elements back
  // as they were), alike on both
  ASSERT_EQ(stints.size(), 2u);
  EXPECT_EQ(stints[0], stints[1]);
  EXPECT_NE(stints[0][0], (std::array<double, 4>{}));
  for (std::size_t e = 2; e < stints[0].size(); ++e) EXPECT_EQ(stints[0][e], (std::array<double, 4>{})) << e;
}
