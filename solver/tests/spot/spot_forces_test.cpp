// The internal forces of SPOT sets (RESVPL) against forces worked out by
// hand: the axial spring-damper of two-node spots with its direction masks,
// curves and working stroke, grounded spots, the rotational springs in a
// plane and in space, and the six-node welds in tension, shear and closing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "beame/expot8.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "spot/ele01_db.h"
#include "spot/elemt1.h"
#include "spot_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele01_db;
namespace tk = vosk::testkit;
namespace sf = vosk::spot_fixture;

namespace {

using vec3 = std::array<double, 3>;

// A model whose nodes all have equations: node n, degree of freedom i is
// equation (n - 1) ndofn + i, its velocity veloc of that equation.
class SpotForces : public ::testing::Test {
 protected:
  void open(const std::string& cards, int ndime, int ndofn, const std::vector<vec3>& x, int neulr = 0) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    sf::nodes(ndime, ndofn, x, neulr);
    const int np = int(x.size());
    for (int n = 1; n <= np; ++n)
      for (int i = 1; i <= ndofn; ++i) npo_db::ifpre(i, n) = (n - 1) * ndofn + i;
    npo_db::veloc.allocate(np * ndofn);
    npo_db::veloc = 0.0;
    npo_db::resid.allocate(ndofn, np);
    npo_db::resid = 0.0;
    npo_db::euler.allocate(std::max(neulr, 1), np);
    npo_db::euler = 0.0;
    if (neulr == 9)
      for (int n = 1; n <= np; ++n) npo_db::euler(1, n) = npo_db::euler(5, n) = npo_db::euler(9, n) = 1.0;
  }
  // The set named S read from the deck and set up where the nodes stand.
  ele01_set& read() {
    const tk::stop_info st = sf::input("S");
    EXPECT_FALSE(st.stopped) << st.message;
    elemt1(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return *sf::find("S");
  }
  static void velocity(int n, int i, double v) { npo_db::veloc((n - 1) * ctrl_db::ndofn + i) = v; }
  static void forces(ele01_set& s, double dtime) {
    resvp1(ctrl_db::ndime, ctrl_db::ndofn, s, npo_db::ifpre, npo_db::coora, npo_db::euler, npo_db::veloc,
           npo_db::resid, npo_db::emass, 0.0, dtime);
  }
  std::unique_ptr<tk::card_deck> deck;
};

// The axis of the spots below: A at (1, 2, 3), B 0.1 from it along
// (0.6, 0, 0.8).
const vec3 xa = {1.0, 2.0, 3.0};
const vec3 xb = {1.06, 2.0, 3.08};

TEST_F(SpotForces, TwoNodeSpringDampersGiveTheirHandForces) {
  struct row {
    const char* what;
    sf::spot_values sec;
    vec3 b;       // node B (A at xa)
    vec3 dv;      // velocity of B (A at rest)
    double n;     // axial force
    vec3 fa;      // internal force at A (minus that at B)
  };
  const std::vector<std::array<double, 2>> ramp = {{0.0, 50.0}, {0.2, 150.0}};
  const std::vector<row> rows = {
      // no rest length: N = k L
      {"a spring of stiffness 100 stretched to 0.1", {.astiff = 100}, xb, {}, 10.0, {-6.0, 0.0, -8.0}},
      // vx = 1.2 0.6 + 1.6 0.8 = 2; the y part crosses the axis
      {"damping of its axial velocity", {.astiff = 100, .adampi = 5}, xb, {1.2, 3.0, 1.6}, 20.0, {-12.0, 0.0, -16.0}},
      {"a stiffness curve read at the length", {.curves = {1, 0, 0, 0}, .curve = ramp}, xb, {}, 10.0,
       {-6.0, 0.0, -8.0}},
      // coincident nodes: along their relative velocity, |dv| = 5
      {"coincident nodes moving apart", {.astiff = 100, .adampi = 5}, xa, {0.0, 3.0, 4.0}, 25.0, {0.0, -15.0, -20.0}},
      {"coincident nodes at rest", {.astiff = 100, .adampi = 5}, xa, {}, 0.0, {}},
      {"a spring in Z alone between nodes separating along x", {.astiff = 100, .adampi = 5, .dir = 3},
       {1.1, 2.0, 3.0}, {1.0, 0.0, 0.0}, 0.0, {}},
      // XY keeps (0.06, 0): N = 6 along x
      {"a spring in the XY plane", {.astiff = 100, .dir = 4}, xb, {}, 6.0, {-6.0, 0.0, 0.0}},
      {"a stroke of 0 is no stroke", {.astiff = 100, .afini = 1, .afend = 2}, xb, {}, 10.0, {-6.0, 0.0, -8.0}},
      // before the stop: at most 1 + (3 - 1) 0.1 / 0.2 = 2
      {"the working stroke bounds the force", {.astiff = 100, .afini = 1, .afend = 3, .stroke = 0.2, .stopst = 0.3},
       xb, {}, 2.0, {-1.2, 0.0, -1.6}},
      // past the stop: 100 (0.1 - 0.02) + 5 2 + 3
      {"past the stop the spring takes over",
       {.astiff = 100, .adampi = 5, .afini = 1, .afend = 3, .stroke = 0.02, .stopst = 0.05},
       xb, {1.2, 0.0, 1.6}, 21.0, {-12.6, 0.0, -16.8}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    open("NNODE = 2\n1 1 10 20\nENDELE\n", 3, 3, {xa, r.b, {5.0, 5.0, 5.0}});
    sf::spot_section(1, r.sec);
    ele01_set& s = read();
    for (int i = 1; i <= 3; ++i) velocity(2, i, r.dv[std::size_t(i - 1)]);
    forces(s, 1.0e-3);
    EXPECT_NEAR(s.head->gausv(1), r.n, 1e-12);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(npo_db::resid(i, 1), r.fa[std::size_t(i - 1)], 1e-12) << i;
      EXPECT_NEAR(npo_db::resid(i, 2), -r.fa[std::size_t(i - 1)], 1e-12) << i;
      EXPECT_EQ(npo_db::resid(i, 3), 0.0);
    }
  }
}

// The spot keeps the node where it was at set-up: moved by 0.1 along x, the
// node is pulled back by 10 (its internal force +10 along x) and the ground
// takes nothing.
TEST_F(SpotForces, AGroundedSpotPullsItsNodeBackAndDropsTheReaction) {
  open("NNODE = 2\n1 1 10\nENDELE\n", 3, 3, {xa, {5.0, 5.0, 5.0}});
  sf::spot_section(1, {.astiff = 100, .adampi = 5});
  ele01_set& s = read();
  npo_db::coora(1, 1) += 0.1;
  velocity(1, 1, 2.0);  // moving away: vx = 2 along the axis back
  forces(s, 1.0e-3);
  EXPECT_DOUBLE_EQ(s.head->gausv(1), 20.0);
  EXPECT_NEAR(npo_db::resid(1, 1), 20.0, 1e-12);
  for (int i = 2; i <= 3; ++i) EXPECT_EQ(npo_db::resid(i, 1), 0.0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::resid(i, 2), 0.0);
}

// In a plane M = kr (phi2 - phi1) + cr omega, signed, on the rotations.
TEST_F(SpotForces, APlaneRotationalSpringGivesItsSignedMoment) {
  struct row {
    double phi1, phi2, omega, m;
  };
  for (const row& r : {row{0.1, 0.3, 0.5, 11.0}, row{0.3, 0.1, 0.0, -10.0}}) {
    SCOPED_TRACE(r.m);
    open("NNODE = 2\n1 1 10 20\nENDELE\n", 2, 3, {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}, 1);
    sf::spot_section(1, {.rstiff = 50, .rdampi = 2});
    ele01_set& s = read();
    npo_db::euler(1, 1) = r.phi1;
    npo_db::euler(1, 2) = r.phi2;
    velocity(2, 3, r.omega);
    forces(s, 1.0e-3);
    EXPECT_NEAR(s.head->gausv(2), r.m, 1e-12);
    EXPECT_NEAR(npo_db::resid(3, 1), -r.m, 1e-12);
    EXPECT_NEAR(npo_db::resid(3, 2), r.m, 1e-12);
  }
}

// In space the moment lies along the relative rotation of B's system seen
// from A's: B turned by 0.6 about n = (0, 0.6, 0.8) from A, itself turned
// about x, gives M = kr 0.6 n, plus cr omega n for a relative spin omega
// about n; the grounded spot measures from the system its node had.
TEST_F(SpotForces, ASpatialRotationalSpringActsAlongTheRotationAxis) {
  const vec3 n = {0.0, 0.6, 0.8};
  const double turn[3] = {0.3, 0.0, 0.0}, rel[3] = {0.0, 0.36, 0.48};
  double qa[9], r[9], qb[9];
  expot8(turn, qa);
  expot8(rel, r);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      qb[i + 3 * j] = 0.0;
      for (int k = 0; k < 3; ++k) qb[i + 3 * j] += qa[i + 3 * k] * r[k + 3 * j];
    }
  struct row {
    const char* cards;
    double omega, m;
  };
  for (const row& w : {row{"NNODE = 2\n1 1 10 20\nENDELE\n", 0.0, 6.0}, row{"NNODE = 2\n1 1 10 20\nENDELE\n", 1.5, 9.0},
                       row{"NNODE = 2\n1 1 10\nENDELE\n", 0.0, 6.0}}) {
    SCOPED_TRACE(w.cards);
    open(w.cards, 3, 6, {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}, 9);
    sf::spot_section(1, {.rstiff = 10, .rdampi = 2});
    ele01_set& s = read();
    const bool grounded = s.head->lnods(2) == 0;
    // A grounded node stood where B stands when the spot was set up.
    for (int k = 0; k < 9; ++k) {
      if (grounded) s.head->gausv(6 + k) = qb[k];
      npo_db::euler(k + 1, 1) = qa[k];
      npo_db::euler(k + 1, 2) = qb[k];
    }
    for (int i = 0; i < 3; ++i) velocity(2, 4 + i, w.omega * n[std::size_t(i)]);
    forces(s, 1.0e-3);
    EXPECT_NEAR(s.head->gausv(grounded ? 5 : 2), w.m, 1e-12);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(npo_db::resid(4 + i, 1), -w.m * n[std::size_t(i)], 1e-12) << i;
      EXPECT_NEAR(npo_db::resid(4 + i, 2), grounded ? 0.0 : w.m * n[std::size_t(i)], 1e-12) << i;
    }
  }
}

// A weld between the lower triangle (1, 0, 0), (0, 1, 0), (0, 0, 0) (frame
// t1 = x, t2 = y, t3 = z) and the upper one 1 above it, its weld point at
// area coordinates (0.25, 0.25, 0.5) on both: E A = 100, G A = 40, mass 2
// on every node. Each row moves the upper nodes and gives the six nodal
// forces and the six stored forces N, T1, T2, P4, P5, P6 by hand.
TEST_F(SpotForces, SixNodeWeldsBalanceTheirForcesInTensionShearAndClosing) {
  using forces6 = std::array<vec3, 6>;
  struct row {
    const char* what;
    std::array<vec3, 3> move;  // of the upper nodes
    double dtime;
    forces6 f;
    std::array<double, 6> g;  // gausv 17 .. 22
  };
  // Shear 0.1 along x: |d| = sqrt(1.01), T1 = 40 0.1; the couple 4 t3 on
  // node 1 and -4 t3 on node 3 (moment -4 y about the weld point, against
  // the moment 4 y of the shear pair 1 apart).
  const double ns = 100.0 * (std::sqrt(1.01) - 1.0);
  // Closing node 4 by 0.1: N = 100 (0.975 - 1); the reaction
  // p = (0.1 / 0.01^2) (-0.1) 2 = -200 on node 4, taken by node 1 under it.
  const double p = -200.0, q = 0.1 * 100.0 / 3.0 * -0.1 * 2.0;  // without a step: A E A / 3
  const std::vector<row> rows = {
      {"tension along the normal",
       {vec3{0.0, 0.0, 0.1}, vec3{0.0, 0.0, 0.1}, vec3{0.0, 0.0, 0.1}},
       0.01,
       {vec3{0, 0, -2.5}, vec3{0, 0, -2.5}, vec3{0, 0, -5.0}, vec3{0, 0, 2.5}, vec3{0, 0, 2.5}, vec3{0, 0, 5.0}},
       {10.0, 0, 0, 0, 0, 0}},
      {"shear along t1",
       {vec3{0.1, 0.0, 0.0}, vec3{0.1, 0.0, 0.0}, vec3{0.1, 0.0, 0.0}},
       0.01,
       {vec3{-1.0, 0, -0.25 * ns + 4.0}, vec3{-1.0, 0, -0.25 * ns}, vec3{-2.0, 0, -0.5 * ns - 4.0},
        vec3{1.0, 0, 0.25 * ns}, vec3{1.0, 0, 0.25 * ns}, vec3{2.0, 0, 0.5 * ns}},
       {ns, 4.0, 0, 0, 0, 0}},
      {"an upper node closing in",
       {vec3{0.0, 0.0, -0.1}, vec3{}, vec3{}},
       0.01,
       {vec3{0, 0, 0.625 - p}, vec3{0, 0, 0.625}, vec3{0, 0, 1.25}, vec3{0, 0, -0.625 + p}, vec3{0, 0, -0.625},
        vec3{0, 0, -1.25}},
       {-2.5, 0, 0, p, 0, 0}},
      {"closing in a pseudo-static stage",
       {vec3{0.0, 0.0, -0.1}, vec3{}, vec3{}},
       0.0,
       {vec3{0, 0, 0.625 - q}, vec3{0, 0, 0.625}, vec3{0, 0, 1.25}, vec3{0, 0, -0.625 + q}, vec3{0, 0, -0.625},
        vec3{0, 0, -1.25}},
       {-2.5, 0, 0, q, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The weld node 70 between the sheets fixes the weld point.
    open("NNODE = 6\n1 1 10 20 30 40 50 60 70\nENDELE\n", 3, 3,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0.25, 0.25, 0.5}});
    sf::spot_section(1, {.area = 0.1, .young = 1000, .shear = 400});
    ele01_set& s = read();
    rvec& g = s.head->gausv;
    const double ref[16] = {0.25, 0.25, 0.25, 0.25, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1};
    for (int k = 1; k <= 16; ++k) EXPECT_NEAR(g(k), ref[k - 1], 1e-15) << k;
    npo_db::emass = 2.0;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) npo_db::coora(i + 1, 4 + j) += r.move[std::size_t(j)][std::size_t(i)];
    forces(s, r.dtime);
    vec3 sum{};
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(npo_db::resid(i + 1, j + 1), r.f[std::size_t(j)][std::size_t(i)], 1e-12) << j << " " << i;
        sum[std::size_t(i)] += npo_db::resid(i + 1, j + 1);
      }
    for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-12);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(g(17 + k), r.g[std::size_t(k)], 1e-12) << 17 + k;
    if (r.g[1] == 0.0) continue;
    // The couple: the lower nodes' forces less their shares of the weld
    // force (T1, 0, N) have no resultant, and their moment about the weld
    // point (0.25, 0.25, 0) is -T g11 along y.
    const double lam[3] = {0.25, 0.25, 0.5}, fw[3] = {4.0, 0.0, ns};
    vec3 c[3], total{}, moment{};
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 3; ++i) c[k][std::size_t(i)] = npo_db::resid(i + 1, k + 1) + lam[k] * fw[i];
      const double rx = npo_db::coora(1, k + 1) - 0.25, ry = npo_db::coora(2, k + 1) - 0.25;
      const vec3& f = c[k];
      moment[0] += ry * f[2];
      moment[1] += -rx * f[2];
      moment[2] += rx * f[1] - ry * f[0];
      for (int i = 0; i < 3; ++i) total[std::size_t(i)] += f[std::size_t(i)];
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(total[std::size_t(i)], 0.0, 1e-12);
      EXPECT_NEAR(moment[std::size_t(i)], i == 1 ? -4.0 : 0.0, 1e-12);
    }
  }
}

}  // namespace
