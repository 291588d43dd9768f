// The SHELQ quadrilateral on small flat sets built in place: the strain
// operators against the kinematics worked out by hand (zero strain in the
// initial configuration and after a finite rigid rotation, a uniform
// stretch, the side shear of a uniform rotation), the operators as the
// derivatives of the measures for skew nodal systems, a membrane patch test on
// a distorted mesh, the lumped masses and inertias, the critical step
// against the element's own stable limit (critical_step_values.py: 2 over
// the root of the largest eigenvalue of its stiffness over its lumped mass
// with the rotational inertia, for regular and distorted, thin and thick
// elements), and the plastic routes of a resultant and a layered section.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../lbst/lbst_patch_fixture.h"
#include "shell_test_models.h"
#include "auxil/loop_threads.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/step_setter.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele06_db;
namespace tk = vosk::testkit;

namespace {

constexpr double E = 210000.0, NU = 0.3, RHO = 7.85e-9, C11 = E / (1 - NU * NU), SIGY = 200.0;

// Sections 1 elastic h 0.1, 2 elastic h 2, 3 elastic h 1, 4 Mises without
// hardening h 1 (resultant), 5 the same in three layers.
const std::string deck_text =
    tk::shell_materials +
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SHELL4\nNUMAT = 1, THICK = 0.1\n"
    "DEFINITION: SECNO = 2, SECTYP = SHELL4\nNUMAT = 1, THICK = 2\n"
    "DEFINITION: SECNO = 3, SECTYP = SHELL4\nNUMAT = 1, THICK = 1\n"
    "DEFINITION: SECNO = 4, SECTYP = SHELL4\nNUMAT = 2, THICK = 1\n"
    "DEFINITION: SECNO = 5, SECTYP = SHELL4\nNUMAT = 2, THICK = 1, NLAYR = 3\n"
    "END_SECTION\n";

using xyz6 = std::array<double, 3>;

struct ShelqElement : ::testing::Test {
  std::unique_ptr<tk::card_deck> deck;
  int nx = 1, ny = 1;

  ShelqElement() { open(deck_text + "END_STRATEGY\n"); }
  // A deck of the materials and sections above followed by `text`.
  void open(const std::string& text) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(text);
    tk::read_materials();
    fill_tables();
    ctrl_db::mscal = 1.0;
  }
  ~ShelqElement() override { ele06_db::reset(); }

  // An nx x ny grid of cells of size a x b in the X-Y plane, nodal systems
  // along the global axes, on the section at position sec; geometry set up.
  ele06_set& grid(int cx, int cy, double a, double b, int sec, double jiggle = 0.0) {
    nx = cx;
    ny = cy;
    std::vector<xyz6> pts;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const bool inner = i > 0 && i < nx && j > 0 && j < ny;
        const double d = inner ? jiggle : 0.0;
        pts.push_back({i * a + d * std::sin(3.0 * (i + 7 * j)), j * b + d * std::cos(5.0 * (i + 3 * j)), 0.0});
      }
    tk::lbst_nodes(pts);
    const int n = int(pts.size());
    npo_db::ifpre = imat(5, n);
    npo_db::ifpre.fill(1);
    npo_db::eule0 = rmat(3, n);
    npo_db::euler = rmat(9, n);
    npo_db::naeul = lvec(n);
    npo_db::emass = rmat(5, n);
    npo_db::resid = rmat(5, n);
    for (int k = 1; k <= n; ++k) npo_db::euler(1, k) = npo_db::euler(5, k) = npo_db::euler(9, k) = 1.0;
    auto s = std::make_unique<ele06_set>();
    s->sname = "PLATE";
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        ele06 e;
        e.numel = int(s->elems.size()) + 1;
        e.matno = sec;
        const int p = j * (nx + 1) + i + 1;
        e.lnods = {p, p + 1, p + nx + 2, p + nx + 1};
        make_plastic_arrays(e, *mat_dba::psecs(sec).p);
        s->elems.push_back(std::move(e));
      }
    s->nelem = int(s->elems.size());
    ele06_set& set = *s;
    add_ele06(std::move(s));
    int istop = 0;
    gauss6(npo_db::coord, npo_db::eule0, istop, set);
    EXPECT_EQ(istop, 0);
    return set;
  }

  // Current positions x = f(X) and current nodal systems: each node's triad
  // turned by r (identity when not given).
  void move(const std::function<xyz6(const xyz6&)>& f, const std::array<xyz6, 3>& r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    for (int k = 1; k <= ctrl_db::npoin; ++k) {
      const xyz6 x = f({npo_db::coord(1, k), npo_db::coord(2, k), npo_db::coord(3, k)});
      for (int i = 0; i < 3; ++i) npo_db::coora(i + 1, k) = x[std::size_t(i)];
      // column c of the triad = r times the global axis c
      for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) npo_db::euler(3 * c + i + 1, k) = r[std::size_t(i)][std::size_t(c)];
    }
  }

  int forces(ele06_set& set) {
    npo_db::resid.fill(0.0);
    int istop = 0;
    rmat none;
    ivec nf;
    resvp6(set, npo_db::coora, npo_db::euler, npo_db::resid, istop, false, false, none, none, nf);
    return istop;
  }

  double largest_force() const {
    double m = 0.0;
    for (int k = 1; k <= ctrl_db::npoin; ++k)
      for (int i = 1; i <= 5; ++i) m = std::max(m, std::abs(npo_db::resid(i, k)));
    return m;
  }
};

using tk::shell_rotation;
using tk::shell_turn;

}  // namespace

TEST_F(ShelqElement, InitialConfigurationAndFiniteRigidRotationsGiveNoStrainNorForce) {
  ele06_set& set = grid(2, 2, 1.0, 1.5, 3, 0.2);
  move([](const xyz6& x) { return x; });
  ASSERT_EQ(forces(set), 0);
  EXPECT_EQ(largest_force(), 0.0);
  for (const ele06& e : set.elems)
    for (int g = 1; g <= 4; ++g) {
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(e.strsg(k, g), 0.0);
      EXPECT_NEAR(e.ambda(2, g), 1.0, 1e-14);
    }

  // 100 degrees about a skew axis, with a translation: positions and triads
  // turned together.
  const std::array<xyz6, 3> r = shell_rotation({0.48, 0.6, 0.64}, 1.745);
  move([&](const xyz6& x) {
    xyz6 y = shell_turn(r, x);
    y[0] += 3.0;
    y[2] -= 1.0;
    return y;
  }, r);
  ASSERT_EQ(forces(set), 0);
  // E h 1e-12: round-off of the turned products only
  EXPECT_LT(largest_force(), E * 1.0e-10);
  for (const ele06& e : set.elems)
    for (int g = 1; g <= 4; ++g) {
      for (int k = 1; k <= 8; ++k) EXPECT_NEAR(e.strsg(k, g), 0.0, E * 1.0e-10) << e.numel << " " << g << " " << k;
      EXPECT_NEAR(e.ambda(2, g), 1.0, 1.0e-12);
    }
}

TEST_F(ShelqElement, AUniformStretchGivesTheGreenStrainAndThinsTheSheet) {
  ele06_set& set = grid(2, 1, 1.0, 1.0, 3);
  const double s = 1.1;
  move([&](const xyz6& x) { return xyz6{s * x[0], x[1], x[2]}; });
  ASSERT_EQ(forces(set), 0);
  const double e11 = (s * s - 1) / 2;  // h = 1
  for (const ele06& e : set.elems)
    for (int g = 1; g <= 4; ++g) {
      EXPECT_NEAR(e.strsg(1, g), C11 * e11, 1e-9 * C11);
      EXPECT_NEAR(e.strsg(2, g), NU * C11 * e11, 1e-9 * C11);
      for (int k = 3; k <= 8; ++k) EXPECT_NEAR(e.strsg(k, g), 0.0, 1e-9 * C11);
      EXPECT_NEAR(e.ambda(2, g), 1 / s, 1e-14);
    }
  // The middle nodes 2 and 5 are in balance; an end node carries N11 b / 2
  // times the stretch (the force of the second Piola-Kirchhoff stress on
  // the deformed tangent).
  for (const int n : {2, 5}) EXPECT_NEAR(npo_db::resid(1, n), 0.0, 1e-9 * C11);
  EXPECT_NEAR(npo_db::resid(1, 3), C11 * e11 * s / 2, 1e-9 * C11);
  EXPECT_NEAR(npo_db::resid(1, 1), -C11 * e11 * s / 2, 1e-9 * C11);
}

TEST_F(ShelqElement, AUniformRotationShearsTheSidesAlongIt) {
  // A rectangle 2 x 4: a uniform theta2 about Y tilts every director by
  // theta2 towards X; the sides along X (1 -> 2 and 4 -> 3) shear by
  // sin(theta2) times half their length, the sides along Y not at all.
  fill_tables();
  const double x[12] = {0, 0, 0, 2, 0, 0, 2, 4, 0, 0, 4, 0};
  const double th = 0.01;
  double t[12];
  for (int a = 0; a < 4; ++a) {
    t[3 * a] = std::sin(th);
    t[3 * a + 1] = 0.0;
    t[3 * a + 2] = std::cos(th);
  }
  double gamma[4];
  asstr6(x, t, gamma);
  EXPECT_NEAR(gamma[0], std::sin(th) * 1.0, 1e-15);  // 1 -> 2
  EXPECT_NEAR(gamma[1], 0.0, 1e-15);                 // 2 -> 3
  EXPECT_NEAR(gamma[2], std::sin(th) * 1.0, 1e-15);  // 4 -> 3
  EXPECT_NEAR(gamma[3], 0.0, 1e-15);                 // 1 -> 4
  // The linear operator at the flat state: a unit theta2 at every node
  // gives the sides 1 -> 2 and 4 -> 3 (bs order 2 and 4) half their length.
  const double t0[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  double l0[24] = {};
  for (int a = 0; a < 4; ++a) l0[6 * a] = l0[6 * a + 4] = 1.0;
  double bs[80];
  bshem6(x, t0, l0, bs);
  // A unit theta1 turns the directors towards -Y: the sides along Y (1 -> 4
  // and 2 -> 3, bs order 1 and 3) shear by minus half their length.
  const double want[4] = {0.0, 1.0, 0.0, 1.0}, want1[4] = {-2.0, 0.0, -2.0, 0.0};
  for (int s = 0; s < 4; ++s) {
    double sum = 0.0, theta1 = 0.0;
    for (int a = 0; a < 4; ++a) {
      sum += bs[20 * s + 5 * a + 4];
      theta1 += bs[20 * s + 5 * a + 3];
    }
    EXPECT_NEAR(sum, want[s], 1e-15) << s;
    EXPECT_NEAR(theta1, want1[s], 1e-15) << s;
  }
  // The membrane rows of bmatx against the rotations are exactly zero.
  double cart[8] = {-0.25, 0.25, 0.25, -0.25, -0.125, -0.125, 0.125, 0.125}, dx[6] = {1, 0, 0, 0, 1, 0},
         dt[6] = {0.3, 0, 0, 0, 0.2, 0}, bm[120];
  bmatx6(cart, l0, bm, dx, dt);
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 4; ++a) {
      EXPECT_EQ(bm[20 * k + 5 * a + 3], 0.0);
      EXPECT_EQ(bm[20 * k + 5 * a + 4], 0.0);
    }
}

TEST_F(ShelqElement, TheOperatorsAreTheDerivativesOfTheMeasuresForAnyNodalSystems) {
  // A warped element with a different skew triad at every node: each row of
  // bmatx and bs must be the derivative of the metric, curvature and side
  // shear measures with respect to a nodal translation or to a turn of the
  // node's director by theta1 about its first axis and theta2 about its
  // second (dt = -theta1 l2 + theta2 l1). The membrane rows carry half the
  // derivative of a11 and a22 (strain = half the metric change).
  fill_tables();
  double x[12] = {0.1, -0.2, 0.05, 2.3, 0.1, -0.1, 2.0, 1.9, 0.3, -0.2, 1.6, 0.0};
  double t[12], lb[24];
  for (int a = 0; a < 4; ++a) {
    const std::array<xyz6, 3> r = shell_rotation({0.36, 0.48 - 0.2 * a, 0.8}, 0.3 + 0.25 * a);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 3; ++i) {
        const double v = r[std::size_t(i)][std::size_t(c)];
        if (c < 2) lb[6 * a + 3 * c + i] = v;
        else t[3 * a + i] = v;
      }
  }
  double cartd[32];
  for (int k = 0; k < 32; ++k) cartd[k] = 0.3 * std::sin(1.7 * k + 0.4) - 0.1;
  double stran[24], dx[24], dt[24];
  stran6(cartd, x, t, stran, dx, dt);
  double bs[80];
  bshem6(x, t, lb, bs);
  constexpr double scale[6] = {0.5, 0.5, 1, 1, 1, 1};
  constexpr int from_bs[4] = {3, 0, 1, 2};  // bs side s is gamma side from_bs[s]
  const double h = 1.0e-3;
  for (int a = 0; a < 4; ++a)
    for (int dof = 0; dof < 5; ++dof) {
      double sp[24], sm[24], gp[4], gm[4];
      for (const double sign : {1.0, -1.0}) {
        double xv[12], tv[12], ddx[24], ddt[24];
        std::copy(x, x + 12, xv);
        std::copy(t, t + 12, tv);
        if (dof < 3) xv[3 * a + dof] += sign * h;
        else
          for (int i = 0; i < 3; ++i)
            tv[3 * a + i] += sign * h * (dof == 3 ? -lb[6 * a + 3 + i] : lb[6 * a + i]);
        stran6(cartd, xv, tv, sign > 0 ? sp : sm, ddx, ddt);
        asstr6(xv, tv, sign > 0 ? gp : gm);
      }
      for (int g = 0; g < 4; ++g) {
        double bm[120];
        bmatx6(cartd + 8 * g, lb, bm, dx + 6 * g, dt + 6 * g);
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(bm[20 * k + 5 * a + dof], scale[k] * (sp[6 * g + k] - sm[6 * g + k]) / (2 * h), 1e-10)
              << "point " << g << " component " << k << " node " << a << " dof " << dof;
      }
      for (int s = 0; s < 4; ++s)
        EXPECT_NEAR(bs[20 * s + 5 * a + dof], (gp[from_bs[s]] - gm[from_bs[s]]) / (2 * h), 1e-10)
            << "side " << s << " node " << a << " dof " << dof;
    }
}

TEST_F(ShelqElement, AMembranePatchOfDistortedElementsCarriesUniformResultants) {
  ele06_set& set = grid(3, 3, 1.0, 1.0, 3, 0.25);
  // x = F X with F = [[1.02, 0.01], [0.005, 0.99]]: Green strain E = (F^T F - I)/2
  const double f11 = 1.02, f12 = 0.01, f21 = 0.005, f22 = 0.99;
  move([&](const xyz6& x) { return xyz6{f11 * x[0] + f12 * x[1], f21 * x[0] + f22 * x[1], 0.0}; });
  ASSERT_EQ(forces(set), 0);
  const double e11 = (f11 * f11 + f21 * f21 - 1) / 2, e22 = (f12 * f12 + f22 * f22 - 1) / 2,
               g12 = f11 * f12 + f21 * f22;
  const double n11 = C11 * (e11 + NU * e22), n22 = C11 * (NU * e11 + e22), n12 = E / (2 * (1 + NU)) * g12;
  for (const ele06& e : set.elems)
    for (int g = 1; g <= 4; ++g) {
      EXPECT_NEAR(e.strsg(1, g), n11, 1e-9 * C11);
      EXPECT_NEAR(e.strsg(2, g), n22, 1e-9 * C11);
      EXPECT_NEAR(e.strsg(3, g), n12, 1e-9 * C11);
    }
  // the four inner nodes are in balance
  for (const int n : {6, 7, 10, 11})
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(npo_db::resid(i, n), 0.0, 1e-9 * C11) << n << " " << i;
}

TEST_F(ShelqElement, MassesInertiasAndTheCriticalStepByHand) {
  // unit square: rho h / 4 a node; inertia L^2/8 for h 0.1, h^2/12 for h 2
  struct row {
    int sec;
    double h, inertia;
  };
  for (const row& c : {row{1, 0.1, 0.125}, row{2, 2.0, 4.0 / 12.0}}) {
    SCOPED_TRACE(c.h);
    ele06_db::reset();
    fill_tables();
    ele06_set& set = grid(1, 1, 1.0, 1.0, c.sec);
    double sumat = 0.0;
    lumas6(set.elems, npo_db::emass, npo_db::coord, sumat, 0);
    const double m = RHO * c.h / 4;
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), m, 1e-14 * m);
      for (int i = 4; i <= 5; ++i) EXPECT_NEAR(npo_db::emass(i, n), c.inertia * m, 1e-14 * m);
    }
    EXPECT_NEAR(sumat, RHO * c.h, 1e-14 * RHO);
  }
  // A square of side 10 and thickness 1: 0.98 of its own stable limit
  // 1.617611408e-06 (critical_step_values.py); mass scaling 100 makes it
  // ten times longer. A set of four nodes in one place leaves the step.
  ele06_db::reset();
  fill_tables();
  ele06_set& set = grid(1, 1, 10.0, 10.0, 3);
  move([](const xyz6& x) { return x; });
  double deltc = 1.0;
  codel6(set.elems, deltc, npo_db::coora);
  EXPECT_NEAR(deltc, 0.98 * 1.617611408e-06, 1e-6 * deltc);
  const double square = deltc;
  ctrl_db::mscal = 100.0;
  deltc = 1.0;
  codel6(set.elems, deltc, npo_db::coora);
  EXPECT_NEAR(deltc, 10.0 * square, 1e-12 * deltc);
  ctrl_db::mscal = 1.0;
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = 1.0;
  deltc = 1.0;
  codel6(set.elems, deltc, npo_db::coora);
  EXPECT_EQ(deltc, 1.0);
}

TEST_F(ShelqElement, ALoneElementsStepIsJustBelowItsOwnStableLimit) {
  // Stable limits of single free elements (E 210000, nu 0.3, rho 7.85e-9,
  // the lumped masses and rotational inertia of the element itself) from
  // critical_step_values.py, written from the kinematics alone: regular and
  // distorted elements of side 10 and thickness 1, where the membrane
  // governs, and elements as thick as wide or thicker, where bending and
  // transverse shear compete. The step is the bound of the element's
  // stiffness over its masses, 0.98 of the limit.
  struct row {
    const char* shape;
    std::array<std::array<double, 2>, 4> xy;
    int sec;
    double limit;
  };
  const std::vector<row> rows = {
      {"square 10", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 3, 1.617611408e-06},
      {"parallelogram 45 deg", {{{0, 0}, {10, 0}, {17.07, 7.07}, {7.07, 7.07}}}, 3, 9.891065275e-07},
      {"trapezoid", {{{0, 0}, {10, 0}, {7, 5}, {3, 5}}}, 3, 8.697944038e-07},
      {"nearly a triangle", {{{0, 0}, {10, 0}, {5.2, 8}, {4.8, 8}}}, 3, 6.330145632e-07},
      {"triangle (3 = 4)", {{{0, 0}, {10, 0}, {5, 8}, {5, 8}}}, 3, 5.718823455e-07},
      {"unit square, h 1", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 3, 1.617611408e-07},
      {"unit square, h 2", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 2, 1.617611408e-07},
      {"rectangle 1 x 0.5, h 1", {{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}}, 3, 9.091425106e-08},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.shape);
    ele06_db::reset();
    fill_tables();
    ele06_set& set = grid(1, 1, 1.0, 1.0, c.sec);
    // the element made again in the shape
    for (int a = 1; a <= 4; ++a) {
      const int n = set.elem(1).lnods(a);
      npo_db::coord(1, n) = c.xy[std::size_t(a - 1)][0];
      npo_db::coord(2, n) = c.xy[std::size_t(a - 1)][1];
    }
    set.elem(1).dvolu = {};
    set.gauss = false;
    int istop = 0;
    gauss6(npo_db::coord, npo_db::eule0, istop, set);
    ASSERT_EQ(istop, 0);
    move([](const xyz6& x) { return x; });
    double deltc = 1.0;
    codel6(set.elems, deltc, npo_db::coora);
    EXPECT_NEAR(deltc, 0.98 * c.limit, 1e-6 * c.limit);
  }
}

TEST_F(ShelqElement, TheCriticalStepIsTheSameOnAnyThreadCount) {
  // A jittered 6 x 5 sheet bent into a bump, one element a block: the step
  // and the element that sets it on 2, 3 and 5 threads are those of one.
  ele06_set& set = grid(6, 5, 1.0, 0.8, 1, 0.2);
  move([](const xyz6& x) { return xyz6{x[0], x[1], 0.3 * std::sin(x[0]) * std::cos(x[1])}; });
  const int grain = loop_grains::shelq_step, most = omp_get_max_threads();
  const tk::busy_cores_used cores;
  loop_grains::shelq_step = 1;
  double one = 0.0;
  int element = 0;
  for (int nth : {1, 2, 3, 5}) {
    omp_set_num_threads(nth);
    double deltc = 1.0;
    step_setter::element = 0;
    codel6(set.elems, deltc, npo_db::coora);
    if (nth == 1) {
      one = deltc;
      element = step_setter::element;
      EXPECT_LT(deltc, 1.0);
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(deltc), std::bit_cast<std::uint64_t>(one)) << nth << " threads";
    EXPECT_EQ(step_setter::element, element) << nth << " threads";
  }
  omp_set_num_threads(most);
  loop_grains::shelq_step = grain;
}

TEST_F(ShelqElement, AnExtendedSetGetsTheGeometryOfItsNewElementsOnly) {
  // The second block of a set (no option card, no requests) adds its
  // elements after the first block's; the next GAUSSC computes theirs and
  // leaves the first block's as they were, even after the nodes moved.
  open(deck_text +
       "NREQS = 1\n1 3 1 2 5 4 0.0\nEND_ELEMENTS\nGAUSS_POINTS\n2\n"
       "2 3 2 3 6 5 0.0\nEND_ELEMENTS\nEND_STRATEGY\n");
  grid(2, 1, 1.0, 1.0, 3);
  ele06_db::reset();
  fill_tables();
  int nelem = 0, nelms = 0, istop = 0;
  inpda6("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "PLATE", nelms);
  ASSERT_EQ(nelem, 1);
  ele06_set& set = *srch_ele06("PLATE");
  gauss6(npo_db::coord, npo_db::eule0, istop, set);
  const fvec<double, 4> first = set.elem(1).dvolu;
  for (int g = 1; g <= 4; ++g) EXPECT_NEAR(first(g), 0.25, 1e-15);
  for (int i = 1; i <= 3; ++i) npo_db::coord(i, 1) += 0.1;  // would change element 1
  inpda6("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, "PLATE", nelms);
  EXPECT_EQ(nelem, 2);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(set.nreqs, 1);
  EXPECT_FALSE(set.gauss);
  gauss6(npo_db::coord, npo_db::eule0, istop, set);
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(set.gauss);
  for (int g = 1; g <= 4; ++g) {
    EXPECT_EQ(set.elem(1).dvolu(g), first(g));
    EXPECT_NEAR(set.elem(2).dvolu(g), 0.25, 1e-15);
  }
}

TEST_F(ShelqElement, PlasticSectionsReachTheYieldResultantUnderEquibiaxialStretch) {
  // An equibiaxial stretch s of a sheet of perfectly plastic Mises material
  // (yield 200, h 1): N11 = N22 = the yield force. The resultant section
  // reads small strains (N0 = sigma_y h); the layered one integrates the
  // layers' stresses conjugate to the metric, sigma_y / s^2.
  const double s = 1.0008;  // the elastic trial 1.2 times the yield stress
  struct row {
    int sec;
    double n;
    bool layered;
  };
  for (const row& c : {row{4, SIGY, false}, row{5, SIGY / (s * s), true}}) {
    SCOPED_TRACE(c.sec);
    ele06_db::reset();
    fill_tables();
    ele06_set& set = grid(1, 1, 1.0, 1.0, c.sec);
    ele06& e = set.elem(1);
    ASSERT_TRUE(e.ehist.allocated());
    EXPECT_EQ(e.stres.allocated(), c.layered);
    move([&](const xyz6& x) { return xyz6{s * x[0], s * x[1], x[2]}; });
    ASSERT_EQ(forces(set), 0);
    for (int g = 1; g <= 4; ++g) {
      // within the tolerance of the returns
      EXPECT_NEAR(e.strsg(1, g), c.n, 1e-5 * SIGY);
      EXPECT_NEAR(e.strsg(2, g), c.n, 1e-5 * SIGY);
      EXPECT_GT(e.ehist(1, g), 0.0);
    }
    // The same deformation again: no further flow, the same resultants and
    // the same history (layered: rows 1 and 2 are cleared before the step,
    // so they hold that step's averages; resultant: rows 4 and 5 are the
    // step's own values and only rows 1 to 3 carry over).
    const rmat hist = e.ehist;
    const fmat<double, 8, 4> first = e.strsg;
    ASSERT_EQ(forces(set), 0);
    for (int g = 1; g <= 4; ++g) {
      for (int k = 1; k <= 8; ++k) EXPECT_NEAR(e.strsg(k, g), first(k, g), 1e-5 * SIGY);
      for (int k = 1; k <= (c.layered ? 5 : 3); ++k) EXPECT_NEAR(e.ehist(k, g), hist(k, g), 1e-4 * std::abs(hist(k, g)) + 1e-12) << g << " " << k;
    }
  }
}
