// Mass properties of rigid bodies against values worked out by hand: the
// lumped masses of element and particle bodies, the master's placement at
// the centre of mass with its principal axes (a box, and particles of
// irregular masses against their hand-worked inertia tensor), the stop of
// an inverted element, and the master's equation masses after the
// lumped-mass driver.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/eqnums.h"
#include "mainp/esets_db.h"
#include "mainp/kinc_db.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/slave_tables.h"
#include "rigid/ele10_db.h"
#include "rigid_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rf = vosk::rigid_fixture;

namespace {

using points = std::vector<std::array<double, 3>>;

points hexa(double a, double b, double c) {
  return {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c}};
}

// The corners of the 2 x 1 x 0.5 box turned by t about z and moved by 3
// along x, then the points more.
points rotated_box(double t, const points& more = {}) {
  const double ct = std::cos(t), st = std::sin(t);
  points x;
  for (const auto& p : hexa(2.0, 1.0, 0.5)) x.push_back({ct * p[0] - st * p[1] + 3.0, st * p[0] + ct * p[1], p[2]});
  x.insert(x.end(), more.begin(), more.end());
  return x;
}

}  // namespace

// Each body has a master node (the last node, away from the body) and gets
// its masses from LUMASS; the expected nodal masses and totals are worked
// out by hand.
TEST(RigidMass, LumpedMassesOfElementAndParticleBodies) {
  constexpr double pi = std::numbers::pi;
  struct mcase {
    const char* what;
    int ndime, ntype;
    points x;                            // body nodes, then the master
    std::vector<std::vector<int>> elems;  // internal numbers
    double tmass, rho, thick;            // rho 0: no sections
    int secty;
    std::vector<double> want;            // per body node
    double total;
    std::vector<double> before = {};     // masses other sets put on the nodes first
  };
  const double a = 1.0 / std::sqrt(3.0);
  // r in [1, 2], z in [0, 1], 2 x 2 points at r = 1.5 -+ a/2: node i gets
  // 2 pi J sum_g N_i(g) r_g, J = 1/4: (2 pi / 4)(1/2)(3 -+ a^2) for the
  // nodes at r = 1 and r = 2.
  const double r1 = 2.0 * pi / 4.0 * 0.5 * (3.0 - a * a), r2 = 2.0 * pi / 4.0 * 0.5 * (3.0 + a * a);
  const mcase cases[] = {
      {"unit square, density 1", 2, 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}}, {{1, 2, 3, 4}},
       0.0, 1.0, 1.0, 0, {0.25, 0.25, 0.25, 0.25}, 1.0},
      {"unit square, plane stress of thickness 2", 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}},
       {{1, 2, 3, 4}}, 0.0, 1.0, 2.0, 0, {0.5, 0.5, 0.5, 0.5}, 2.0},
      {"axisymmetric square", 2, 3, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {5, 5, 0}}, {{1, 2, 3, 4}}, 0.0,
       1.0, 1.0, 0, {r1, r2, r2, r1}, 3.0 * pi},
      // density 2, thickness 0.5, length 2: mass 2, by diagonal scaling
      // 1/6, 2/3, 1/6 of it
      {"straight 3-node line", 2, 5, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 0}}, {{1, 2, 3}}, 0.0, 2.0, 0.5, 43,
       {1.0 / 3.0, 4.0 / 3.0, 1.0 / 3.0}, 2.0},
      // areas 1/2 and 1: 6 (A/3)/(3/2) per triangle and node; the other set's
      // 7 on node 2 is not scaled
      {"triangles without sections, TMASS 6", 2, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {5, 5, 0}},
       {{1, 2, 3}, {2, 4, 3}}, 6.0, 0.0, 1.0, 0, {2.0 / 3.0, 2.0 + 7.0, 2.0, 4.0 / 3.0}, 6.0, {0, 7, 0, 0}},
      {"hexahedron 2 x 1 x 0.5, density 1", 3, 2,
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0.5}, {2, 0, 0.5}, {2, 1, 0.5}, {0, 1, 0.5}, {9, 9, 9}},
       {{1, 2, 3, 4, 5, 6, 7, 8}}, 0.0, 1.0, 1.0, 0, std::vector<double>(8, 0.125), 1.0},
      // a unit square tilted about x: area sqrt 2, density 3, thickness 0.1
      {"tilted quadrilateral face", 3, 4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}, {9, 9, 9}}, {{1, 2, 3, 4}}, 0.0,
       3.0, 0.1, 12, std::vector<double>(4, 0.3 * std::sqrt(2.0) / 4.0), 0.3 * std::sqrt(2.0)},
      // one point at the centroid: a quarter of 1/6 each, density 6
      {"tetrahedron", 3, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}}, {{1, 2, 3, 4}}, 0.0, 6.0, 1.0, 0,
       std::vector<double>(4, 0.25), 1.0},
      {"prism", 3, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {9, 9, 9}},
       {{1, 2, 3, 4, 5, 6}}, 0.0, 3.0, 1.0, 0, std::vector<double>(6, 0.5), 3.0},
      {"particles, TMASS 5", 3, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}}, {{1, 2, 3, 4}}, 5.0, 0.0,
       1.0, 0, std::vector<double>(4, 1.25), 5.0},
  };
  for (const mcase& c : cases) {
    tk::card_deck deck("");
    outp_db::iwrit = 1;
    rf::nodes(c.ndime, c.ndime, c.x);
    const int nbody = int(c.x.size()) - 1, master = nbody + 1;
    for (int n = 1; n <= int(c.before.size()); ++n)
      for (int i = 1; i <= c.ndime; ++i) npo_db::emass(i, n) = c.before[std::size_t(n - 1)];
    if (c.rho > 0.0) rf::section(1, c.secty, c.rho, c.thick);
    rf::set(c.ntype, c.elems, master, c.tmass, c.rho > 0.0 ? 1 : 0);
    outp_db::sumat = 0.0;
    elemnt(etask::LUMASS);
    for (int n = 1; n <= nbody; ++n)
      for (int i = 1; i <= c.ndime; ++i) EXPECT_NEAR(npo_db::emass(i, n), c.want[std::size_t(n - 1)], 1e-14) << c.what << " node " << n;
    for (int i = 1; i <= c.ndime; ++i) EXPECT_EQ(npo_db::emass(i, master), 0.0) << c.what;
    EXPECT_NEAR(outp_db::sumat, c.total, 1e-13) << c.what;
    if (c.ntype != 0) {
      const auto l = deck.listing();
      ASSERT_GE(l.size(), 1u) << c.what;
      EXPECT_EQ(l.back().rfind("  total mass for rigid body :", 0), 0u) << c.what;
    }
  }
}

// The hexahedron of density 1 (corners 1/8): the master goes to the centre
// (1, 0.5, 0.25) in both configurations, and the point masses give the
// moments 8/8 (y^2 + z^2) etc. about the global axes, which the master's
// system keeps. A master among the body's nodes joins once, with its own
// mass; a master that has already moved keeps its reference position.
TEST(RigidMass, MasterTakesTheCentreAndThePrincipalAxes) {
  const double want_c[3] = {1.0, 0.5, 0.25};
  struct pcase {
    const char* what;
    int master;      // 9: a node of its own; 1: a corner of the body
    double moved;    // displacement of the master before the placement
  };
  for (const pcase& p : {pcase{"own master", 9, 0.0}, pcase{"a corner as master", 1, 0.0},
                         pcase{"a master that has moved", 9, 0.5}}) {
    tk::card_deck deck("");
    outp_db::iwrit = 0;
    points x = hexa(2.0, 1.0, 0.5);
    x.push_back({7, 7, 7});
    rf::nodes(3, 6, x);
    rf::nodal_systems();
    npo_db::naeul(p.master) = true;
    npo_db::coora(1, p.master) += p.moved;
    const double x0 = npo_db::coord(1, p.master);
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::emass(i, n) = 0.125;
    rf::set(2, {{1, 2, 3, 4, 5, 6, 7, 8}}, p.master, 1.0);
    elemnt(etask::RIGBDY);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(npo_db::coora(i, p.master), want_c[i - 1], 1e-15) << p.what;
      if (p.moved == 0.0) {
        EXPECT_NEAR(npo_db::coord(i, p.master), want_c[i - 1], 1e-15) << p.what;
      }
    }
    if (p.moved != 0.0) {
      EXPECT_EQ(npo_db::coord(1, p.master), x0) << p.what;
    }
    // the listing (whatever the output level): the mass row, then the
    // moments (a master that was a corner takes its mass to the centre:
    // the seven other corners have other moments)
    const auto l = deck.listing();
    ASSERT_EQ(l.size(), 9u) << p.what;
    EXPECT_EQ(l[2], "    Node       X              Y              Z            Mass");
    EXPECT_EQ(l[3], fmt::I(p.master, 8) + "   1.0000000000   0.5000000000   0.2500000000   1.0000000000") << p.what;
    EXPECT_EQ(l[4], "    node inertial tensors");
    if (p.master == 1) continue;
    EXPECT_EQ(l[5], "      9    0.31250E+00    0.10625E+01    0.12500E+01") << p.what;
    for (int i = 1; i <= 9; ++i)
      EXPECT_NEAR(npo_db::euler(i, p.master), (i - 1) % 4 == 0 ? 1.0 : 0.0, 1e-15) << p.what << " " << i;
  }
}

// A particle set of five irregular masses about a master of its own: the
// master goes to the centre of mass and its system to the principal axes of
// the inertia tensor about it, worked out by hand (exact fractions):
// masses 1, 2.5, 0.7, 3.2, 1.6 at (0, 0, 0), (2, 0.5, -1), (-1, 1.5, 0.5),
// (0.5, -1, 2), (1.2, 2, 1); centre (391/450, 23/90, 13/20); tensor
// Ixx = 17629/720, Iyy = 1825361/90000, Izz = 102496/5625, Ixy =
// -1903/1125, Ixz = 5313/1000, Iyz = 271/50; principal moments (Jacobi
// rotations) 27.8125169714489, 23.5716194057187, 11.6038858450546. Each
// axis of the master's system is an eigenvector of that tensor, the three
// make a right-handed set, and their moments are the three principal ones.
TEST(RigidMass, AParticleSetTakesThePrincipalAxesOfItsInertiaTensor) {
  tk::card_deck deck("");
  outp_db::iwrit = 0;
  const points x = {{0, 0, 0}, {2, 0.5, -1}, {-1, 1.5, 0.5}, {0.5, -1, 2}, {1.2, 2, 1}, {7, 7, 7}};
  const double mass[5] = {1.0, 2.5, 0.7, 3.2, 1.6};
  rf::nodes(3, 6, x);
  rf::nodal_systems();
  npo_db::naeul(6) = true;
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::emass(i, n) = mass[n - 1];
  rf::set(0, {{1, 2, 3, 4, 5}}, 6, 0.0);
  elemnt(etask::RIGBDY);
  const double c[3] = {391.0 / 450.0, 23.0 / 90.0, 13.0 / 20.0};
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::coora(i, 6), c[i - 1], 1e-14) << i;
  const double I[3][3] = {{17629.0 / 720.0, -1903.0 / 1125.0, 5313.0 / 1000.0},
                          {-1903.0 / 1125.0, 1825361.0 / 90000.0, 271.0 / 50.0},
                          {5313.0 / 1000.0, 271.0 / 50.0, 102496.0 / 5625.0}};
  const double moments[3] = {27.8125169714489, 23.5716194057187, 11.6038858450546};
  bool found[3] = {false, false, false};
  double axes[3][3];
  for (int a = 0; a < 3; ++a) {
    double v[3], iv[3], len = 0.0;
    for (int i = 0; i < 3; ++i) {
      v[i] = axes[a][i] = npo_db::euler(3 * a + i + 1, 6);
      len += v[i] * v[i];
    }
    EXPECT_NEAR(len, 1.0, 1e-12) << a;
    double lambda = 0.0;
    for (int i = 0; i < 3; ++i) {
      iv[i] = I[i][0] * v[0] + I[i][1] * v[1] + I[i][2] * v[2];
      lambda += v[i] * iv[i];
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(iv[i], lambda * v[i], 1e-10 * moments[0]) << a << " " << i;
    for (int k = 0; k < 3; ++k)
      if (std::abs(lambda - moments[k]) < 1e-10 * moments[0]) found[k] = true;
  }
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(found[k]) << moments[k];
  const double triple = axes[2][0] * (axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1]) +
                        axes[2][1] * (axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2]) +
                        axes[2][2] * (axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0]);
  EXPECT_NEAR(triple, 1.0, 1e-12);
}

// A rotated box: its principal axes are the box's edges, so the master's
// system turns by the box's angle, and after the lumped-mass driver the
// master's equations carry the total mass in its translations and the
// principal moments in its rotations.
TEST(RigidMass, MasterEquationsCarryTheMassAndThePrincipalMoments) {
  using namespace vosk::slave_tables;
  tk::card_deck deck("");
  const double t = 0.5, ct = std::cos(t), st = std::sin(t);
  const points x = rotated_box(t, {{-4, 2, 1}});
  std::vector<int> labels;
  for (int n = 1; n <= 9; ++n) labels.push_back(10 * n);
  mesh(labels, x, 3, 6);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 9);
  rf::section(1, 0, 1.0);
  rf::set(2, {{1, 2, 3, 4, 5, 6, 7, 8}}, 9, 0.0, 1);
  numbered();
  EXPECT_EQ(kinc_db::ndumn, 8);
  outp_db::iwrit = 0;
  ctrl_db::mscal = 1.0;  // no mass scaling
  lumass(true);

  // the centre of the box, with its reference position
  const double c[3] = {ct * 1.0 - st * 0.5 + 3.0, st * 1.0 + ct * 0.5, 0.25};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(npo_db::coora(i, 9), c[i - 1], 1e-14);
    EXPECT_NEAR(npo_db::coord(i, 9), c[i - 1], 1e-14);
  }
  // axes: the box's edges (up to their sense)
  const double axes[3][3] = {{ct, st, 0}, {-st, ct, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    double dot = 0.0;
    for (int i = 0; i < 3; ++i) dot += npo_db::euler(3 * a + i + 1, 9) * axes[a][i];
    EXPECT_NEAR(std::abs(dot), 1.0, 1e-12) << a;
  }
  const double want[6] = {1.0, 1.0, 1.0, 0.3125, 1.0625, 1.25};
  for (int i = 1; i <= 6; ++i) {
    const int q = npo_db::ifpre(i, 9);
    ASSERT_GT(q, 0);
    EXPECT_NEAR(1.0 / npo_db::ymass(q), want[i - 1], 1e-12) << i;
  }
}

// Eight unit particles at the corners of the rotated 2 x 1 x 0.5 box, the
// master one of them (corner 1): the master goes to the box's centre and its
// equations carry the mass 8 and the moments of the eight corners at
// (+-1, +-0.5, +-0.25) from it, 8 (0.25 + 0.0625) = 2.5, 8 (1 + 0.0625) =
// 8.5 and 8 (1 + 0.25) = 10, the master's own corner included. A second
// lumping, with the master at the centre, finds the same.
TEST(RigidMass, AMasterAmongItsParticlesKeepsItsMassPlaceAndInertia) {
  using namespace vosk::slave_tables;
  tk::card_deck deck("");
  const double t = 0.5, ct = std::cos(t), st = std::sin(t);
  const points x = rotated_box(t);
  std::vector<int> labels;
  for (int n = 1; n <= 8; ++n) labels.push_back(10 * n);
  mesh(labels, x, 3, 6);
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 8);
  rf::set(0, {{1, 2, 3, 4, 5, 6, 7, 8}}, 1, 8.0);
  numbered();
  EXPECT_EQ(kinc_db::ndumn, 7);
  outp_db::iwrit = 0;
  ctrl_db::mscal = 1.0;
  const double c[3] = {ct * 1.0 - st * 0.5 + 3.0, st * 1.0 + ct * 0.5, 0.25};
  const double want[6] = {8.0, 8.0, 8.0, 2.5, 8.5, 10.0};
  for (int round = 1; round <= 2; ++round) {
    lumass(true);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::coora(i, 1), c[i - 1], 1e-14) << round;
    for (int i = 1; i <= 6; ++i) {
      const int q = npo_db::ifpre(i, 1);
      ASSERT_GT(q, 0);
      EXPECT_NEAR(1.0 / npo_db::ymass(q), want[i - 1], 1e-12) << round << " " << i;
    }
  }
}

// A tetrahedron whose fourth node lies on the side of face 1-2-3 from which
// 1, 2, 3 turn counter-clockwise passes; with two nodes swapped it stops
// both the mass lumping and the heat geometry.
TEST(RigidMass, InvertedElementStops) {
  for (const etask task : {etask::LUMASS, etask::GAUSSC})
    for (bool mirrored : {false, true}) {
      tk::card_deck deck("");
      rf::nodes(3, 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}});
      rf::section(1, 0, 1.0, 1.0, 4, 1.0, 1.0);
      const std::vector<int> nodes = mirrored ? std::vector<int>{1, 3, 2, 4} : std::vector<int>{1, 2, 3, 4};
      rf::set(2, {nodes}, 5, 0.0, 1, true);
      const auto st = tk::catch_stop([task] {
        int istop = 0;
        elemnt(task, {.istop = &istop});
      });
      EXPECT_EQ(st.stopped, mirrored);
      if (mirrored) {
        EXPECT_EQ(st.message, task == etask::LUMASS ? "LUMA10: error in rigid body definition"
                                                     : "GAUS10: error in rigid body definition");
      }
    }
}
