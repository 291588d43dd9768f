// SHREV elements: the initial geometry of straight, turned, cylindrical,
// degenerate and three-node elements; the nodal-force operator against
// finite differences of the strain measures; the internal forces of rigid
// motions, of an expanded ring, across the angle branch cut, with the
// stretch divisors and in resultant plasticity; the lumped masses and the
// critical step; the share of the top surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "shrev/ele09_db.h"
#include "shrev_model.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele09_db;
namespace tk = vosk::testkit;

namespace {

constexpr double pi = std::numbers::pi;

using ShrevElement = tk::shrev_model;

}  // namespace

TEST_F(ShrevElement, InitialGeometryOfStraightTurnedAndCylindricalElements) {
  // Straight along x, length 4, one point: jac = L/2, stra0 = (1, 0, 0),
  // sede0 = 1, nothing listed.
  ASSERT_FALSE(build({{1, 0}, {5, 0}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 1, 1).stopped);
  EXPECT_DOUBLE_EQ(element(1).jac(1), 2.0);
  EXPECT_DOUBLE_EQ(element(1).r0(1), 3.0);
  EXPECT_DOUBLE_EQ(element(1).stra0(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(element(1).stra0(2, 1), 0.0);
  EXPECT_DOUBLE_EQ(element(1).stra0(3, 1), 0.0);
  EXPECT_DOUBLE_EQ(element(1).sede0(1), 1.0);
  EXPECT_EQ(istop, 0);

  // Turned by 30 degrees with nodal angles 0: the element takes its chord
  // angle, so t.x' = 1, n.x' = 0 and nothing is listed.
  const double c = std::cos(pi / 6), s = std::sin(pi / 6);
  ASSERT_FALSE(build({{0, 0}, {2 * c, 2 * s}}, "NNODE = 2, NGAUS = 2\n1 2 1 2\nENDELE\n", 1).stopped);
  EXPECT_NEAR(element(1).phil(1), pi / 6, 1e-15);
  for (int g = 1; g <= 2; ++g) {
    EXPECT_NEAR(element(1).stra0(1, g), 1.0, 1e-15);
    EXPECT_NEAR(element(1).stra0(3, g), 0.0, 1e-15);
    EXPECT_NEAR(element(1).sede0(g), 1.0, 1e-15);
  }
  EXPECT_FALSE(tk::has_line(deck->listing(), "    1    1  0.0000000E+00  0.5000000E+00"));
  // Along -x: plane strain keeps the director along +x (back along the
  // line), plane stress, which cannot take that, turns it by the chord.
  ASSERT_FALSE(build({{0, 0}, {-2, 0}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 2).stopped);
  EXPECT_EQ(element(1).phil(1), 0.0);
  EXPECT_NEAR(element(1).stra0(1, 1), 1.0, 1e-15);  // x'.x'
  ASSERT_FALSE(build({{0, 0}, {-2, 0}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 1).stopped);
  EXPECT_NEAR(element(1).phil(1), pi, 1e-15);
  EXPECT_NEAR(element(1).stra0(1, 1), 1.0, 1e-15);  // t.x'
  // A plane-strain line climbing at 100 and then 80 degrees: the first
  // element turns its director the shorter way from +x, to -80 degrees; the
  // second keeps that side at the shared node, -100 degrees rather than 80.
  const double c100 = std::cos(5 * pi / 9), s100 = std::sin(5 * pi / 9);
  ASSERT_FALSE(build({{0, 0}, {c100, s100}, {0, 2 * s100}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\n2 2 2 3\nENDELE\n", 2)
                   .stopped);
  EXPECT_NEAR(element(1).phil(1), -4 * pi / 9, 1e-14);
  EXPECT_NEAR(element(2).phil(1), -5 * pi / 9, 1e-14);
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(element(k).stra0(5, 1), 0.0, 1e-15) << k;  // no initial shear

  // The same element with nodal angles of 10 degrees keeps them: 20 degrees
  // from the line, t.x' = cos 20, n.x' = sin 20, the line with stra0(2..3)
  // and the set's warning.
  const double d = pi / 18, c20 = std::cos(2 * d), s20 = std::sin(2 * d);
  ASSERT_FALSE(build({{0, 0, d}, {2 * c, 2 * s, d}}, "NNODE = 2, NGAUS = 2\n1 2 1 2\nENDELE\n", 1).stopped);
  for (int g = 1; g <= 2; ++g) {
    EXPECT_NEAR(element(1).stra0(1, g), c20, 1e-15);
    EXPECT_NEAR(element(1).stra0(3, g), s20, 1e-15);
    EXPECT_NEAR(element(1).sede0(g), std::pow(c20 * (1 - s20 * s20), 0.25), 1e-15);
  }
  EXPECT_TRUE(tk::has_line(deck->listing(), "    1    1  0.0000000E+00  0.3420201E+00"));
  EXPECT_TRUE(tk::has_line(deck->listing(), " WARNING: SHREV SET SHELL: 2 NODES HAVE A DIRECTOR MORE THAN 10 DEGREES "
                                            "FROM THE ELEMENT NORMAL, THE FIRST NODE 1: GIVE AXESCO = -2 (THE "
                                            "CHORD ANGLES) OR THE NODAL ANGLES"));

  // Axisymmetric cylinder wall at R = 4 along y, director along +y:
  // stra0 = (1, 1, 0, -1/R, 0), sede0 = 1, a line for the hoop curvature.
  ASSERT_FALSE(build({{4, 0, pi / 2}, {4, 3, pi / 2}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 3).stopped);
  const double want[5] = {1, 1, 0, -0.25, 0};
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(element(1).stra0(k, 1), want[k - 1], 1e-15) << k;
  EXPECT_NEAR(element(1).sede0(1), 1.0, 1e-15);
  bool listed = false;
  for (const std::string& line : deck->listing())
    listed = listed || (line.rfind("    1    1", 0) == 0 && line.find(" -0.2500000E+00  0.6123234E-16") == 25);
  EXPECT_TRUE(listed);

  // One offset of 90 degrees on a horizontal element with nodal angles 0:
  // the director lies along the line, and the set-up stops.
  const tk::stop_info st = build({{0, 0}, {1, 0}}, "NNODE = 2, NGAUS = 1, AXESCO = 1\n1 2 1 2\nENDELE\nSHRLOC\n"
                                                   "IELEM = 1, 90.0\nENDLOC\n", 1);
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "SHREV: THE DIRECTOR OF NODE 1 LIES ALONG THE AXIS OF ELEMENT 1 OF SET SHELL: GIVE AXESCO = -2 "
                        "(THE CHORD ANGLES) OR THE NODAL ANGLES");
}

TEST_F(ShrevElement, DegenerateElementsAreReportedAndMiddleNodesCompleted) {
  // Both nodes in one place: the Jacobian message at each point, istop 1.
  ASSERT_FALSE(build({{1, 1}, {1, 1}}, "NNODE = 2, NGAUS = 2\n7 2 1 2\nENDELE\n", 2).stopped);
  EXPECT_EQ(istop, 1);
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, " Negative or null Jacobian at beam/shell element (2)     7"));
  EXPECT_TRUE(tk::has_line(l, " at Gauss Point  2"));
  EXPECT_TRUE(tk::has_line(l, " Jacobian =   0.0000E+00"));

  // A point on the axis of revolution: reported the same way.
  istop = 0;
  ASSERT_FALSE(build({{-1, 0}, {1, 0}}, "NNODE = 2, NGAUS = 1\n7 2 1 2\nENDELE\n", 3).stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_TRUE(tk::has_line(deck->listing(), " Negative or null radius at beam/shell element (2)     7"));

  // A middle node given at the origin and without an angle lies at the
  // middle of the chord with the mean angle; jac is then constant.
  istop = 0;
  ASSERT_FALSE(build({{2, 1, 0.2}, {0, 0, 0}, {6, 4, 0.4}}, "NNODE = 3\n1 2 1 2 3\nENDELE\n", 2).stopped);
  EXPECT_EQ(npo_db::coord(1, 2), 4.0);
  EXPECT_EQ(npo_db::coord(2, 2), 2.5);
  EXPECT_NEAR(npo_db::eule0(1, 2), 0.3, 1e-15);
  EXPECT_NEAR(npo_db::euler(1, 2), 0.3, 1e-15);
  EXPECT_EQ(set().ngaus, 2);
  EXPECT_NEAR(element(1).jac(1), 2.5, 1e-14);  // half the chord of length 5
  EXPECT_NEAR(element(1).jac(2), 2.5, 1e-14);
  EXPECT_EQ(istop, 0);
}

// btstr9 against central differences of the strain measures (halved
// membrane measures for 5 components) on a curved three-node element with
// distinct nodal angles, for every problem type.
TEST(ShrevOperator, NodalForcesAreTheTransposedLinearisedMeasures) {
  const int nn = 3, ng = 3;
  double weigh[3], posgp[3], shape[9], deriv[9];
  shape9(weigh, posgp, shape, deriv, nn, ng);
  const double x0[6] = {2.0, 0.0, 2.6, 1.1, 2.9, 2.3};
  const double phi0[3] = {1.2, 1.0, 0.7};
  // initial lengths and radii (any positive values serve)
  const double jac[3] = {1.3, 1.2, 1.1}, r0[3] = {2.1, 2.5, 2.8};
  const double u[9] = {0.3, -0.2, 0.25, 0.1, 0.15, -0.3, -0.2, 0.05, 0.4};  // x, y, phi a node
  for (int ntype = 1; ntype <= 3; ++ntype) {
    SCOPED_TRACE(ntype);
    const int nstre = ntype == 1 ? 3 : 5;
    auto measures = [&](const double* q, double* eps) {
      double x[6], phi[3], dx[6], st[15];
      for (int n = 0; n < nn; ++n) {
        x[2 * n] = x0[2 * n] + q[3 * n];
        x[2 * n + 1] = x0[2 * n + 1] + q[3 * n + 1];
        phi[n] = phi0[n] + q[3 * n + 2];
      }
      stran9(nn, ng, nstre, ntype, x, dx, phi, st, shape, deriv, jac, r0);
      for (int k = 0; k < nstre * ng; ++k) eps[k] = st[k] * (nstre == 5 && k % 5 < 2 ? 0.5 : 1.0);
    };
    // resultants of each point
    double s[15];
    for (int k = 0; k < 15; ++k) s[k] = 0.7 + 0.37 * k - 0.05 * k * k;
    double x[6], phi[3], dx[6], st[15];
    for (int n = 0; n < nn; ++n) {
      x[2 * n] = x0[2 * n] + u[3 * n];
      x[2 * n + 1] = x0[2 * n + 1] + u[3 * n + 1];
      phi[n] = phi0[n] + u[3 * n + 2];
    }
    stran9(nn, ng, nstre, ntype, x, dx, phi, st, shape, deriv, jac, r0);
    double bts[9] = {};
    for (int g = 0; g < ng; ++g)
      btstr9(nn, ntype, deriv + nn * g, shape + nn * g, phi, x, r0[g], bts, dx + 2 * g, jac[g], s + nstre * g);
    const double h = 1e-6;
    for (int j = 0; j < 9; ++j) {
      double qp[9], qm[9], ep[15], em[15];
      for (int i = 0; i < 9; ++i) qp[i] = qm[i] = u[i];
      qp[j] += h;
      qm[j] -= h;
      measures(qp, ep);
      measures(qm, em);
      double work = 0.0;
      for (int k = 0; k < nstre * ng; ++k) work += s[k] * (ep[k] - em[k]) / (2 * h);
      EXPECT_NEAR(bts[j], work, 1e-7 * (1 + std::abs(work))) << j;
    }
  }
}

TEST_F(ShrevElement, RigidMotionsGiveNoForceExceptAlongTheAxisOfRevolution) {
  // A curved three-node plane-strain element with distinct angles, turned by
  // 0.7 and shifted, every angle turned too.
  const std::string cards = "NNODE = 3, NGAUS = 3\n1 3 1 2 3\nENDELE\n";
  ASSERT_FALSE(build({{2, 0, 1.2}, {2.6, 1.1, 1.0}, {2.9, 2.3, 0.7}}, cards, 2).stopped);
  move_rigidly(0.7, 3.0, -1.5);
  forces();
  EXPECT_LT(largest_force(), 1e-10);
  for (int g = 1; g <= 3; ++g) EXPECT_NEAR(element(1).sedef(g), 1.0, 1e-14) << g;
  // Every angle a full turn further: the same configuration.
  move_rigidly(2 * pi, 0.0, 0.0);
  forces();
  EXPECT_LT(largest_force(), 1e-10);

  // Axisymmetric: a shift along the axis gives no force.
  ASSERT_FALSE(build({{2, 0, 1.2}, {2.6, 1.1, 1.0}, {2.9, 2.3, 0.7}}, cards, 3).stopped);
  move_rigidly(0.0, 0.0, 4.0);
  forces();
  EXPECT_LT(largest_force(), 1e-10);
}

TEST_F(ShrevElement, AnExpandedRingCarriesItsHoopForce) {
  // A cylinder wall of length 1 at r0 = 10 (section 2: E 1000, nu 0, t 0.1,
  // D = E t = 100, D t^2/12 = 1/12) moved out to 1.01 r0, director kept.
  ASSERT_FALSE(build({{10, 0, pi / 2}, {10, 1, pi / 2}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 3).stopped);
  for (int n = 1; n <= 2; ++n) npo_db::coora(1, n) = 10.1;
  forces();
  const ele09& e = element(1);
  // e2 = (1.01^2 - 1)/2; the hoop bending e4 = -(10.1 - 10)/100; thickness
  // ratio 1/1.01 (the meridian keeps its length).
  const double e2 = 0.01005, e4 = -0.001, f1 = 1 / 1.01;
  EXPECT_NEAR(e.stres(2, 1), 100 * e2, 1e-12);
  EXPECT_NEAR(e.stres(1, 1), 0.0, 1e-12);
  EXPECT_NEAR(e.stres(4, 1), e4 / 12 * f1 * f1, 1e-15);
  EXPECT_NEAR(e.sedef(1), f1, 1e-15);
  // Virtual work on the initial surface 2 pi r0 L: a radial move dr of the
  // whole wall changes e2 by r dr/r0^2 and e4 by -dr/r0^2, so the radial
  // force is 2 pi r0 L (N2 r - M2)/r0^2, half at each node.
  const double n2 = 100 * e2, m2 = e4 / 12 * f1 * f1;
  const double radial = 2 * pi * 10 * 1 * (n2 * 10.1 - m2) / 100;
  EXPECT_NEAR(npo_db::resid(1, 1), radial / 2, 1e-12);
  EXPECT_NEAR(npo_db::resid(1, 2), radial / 2, 1e-12);
  EXPECT_NEAR(npo_db::resid(2, 1), 0.0, 1e-12);
  EXPECT_NEAR(npo_db::resid(3, 1), 0.0, 1e-12);
}

TEST_F(ShrevElement, AnglesAcrossTheBranchCutBendOnlyByTheirDifference) {
  // A beam of length 2 along -x with both initial angles pi; current angles
  // 3.1 and -3.1, which differ by 2 pi - 6.2 the short way round.
  ASSERT_FALSE(build({{0, 0, pi}, {-2, 0, pi}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 1).stopped);
  npo_db::euler(1, 1) = 3.1;
  npo_db::euler(1, 2) = -3.1;
  forces();
  // E I = 1000 * 0.1^3/12 (width 1)
  const double ei = 1000 * 0.001 / 12;
  EXPECT_NEAR(element(1).stres(2, 1), ei * (2 * pi - 6.2) / 2, 1e-12);
}

TEST_F(ShrevElement, StretchDivisorsOfASectionWithoutLarge) {
  // Plane strain, section 1 (kind 2, D = 100): stretched along the line to
  // x'.x' = 1.21: sigma1 = D (0.21/2)/1.21 and stres(1) = sigma1/1.21.
  ASSERT_FALSE(build({{0, 0}, {1, 0}}, "NNODE = 2, NGAUS = 1\n1 1 1 2\nENDELE\n", 2).stopped);
  npo_db::coora(1, 2) = 1.1;
  forces();
  const double sigma1 = 100 * (0.21 / 2) / 1.21;
  EXPECT_NEAR(element(1).stres(1, 1), sigma1 / 1.21, 1e-12);
  EXPECT_NEAR(element(1).stres(2, 1), 0.0, 1e-12);
  EXPECT_NEAR(element(1).sedef(1), 1 / 1.1, 1e-15);
}

TEST_F(ShrevElement, PlasticResultantsStayOnTheYieldSurface) {
  // Plane beam of section 4 (yield 2, A = 0.1) pulled to 1 %: the elastic
  // force E A 0.01 = 1 is five times the yield force sy A = 0.2.
  ASSERT_FALSE(build({{0, 0}, {1, 0}}, "NNODE = 2, NGAUS = 1\n1 4 1 2\nENDELE\n", 1).stopped);
  ASSERT_TRUE(element(1).ehist.allocated());
  npo_db::coora(1, 2) = 1.01;
  forces();
  EXPECT_EQ(istop, 0);
  EXPECT_NEAR(element(1).stres(1, 1), 0.2, 1e-4);
  EXPECT_NEAR(element(1).stres(2, 1), 0.0, 1e-12);
  // the plastic part of the axial strain: 0.01 less the elastic 0.2/100
  EXPECT_NEAR(element(1).strap(1, 1), 0.01 - 0.2 / 100, 1e-5);
  EXPECT_GT(element(1).ehist(1, 1), 0.0);
  const double ep = element(1).ehist(1, 1);
  // Unloaded to 0.7 % it returns elastically (the elastic range is 2 sy/E).
  npo_db::coora(1, 2) = 1.007;
  forces();
  EXPECT_NEAR(element(1).stres(1, 1), 100 * (0.007 - element(1).strap(1, 1)), 1e-12);
  EXPECT_EQ(element(1).ehist(1, 1), ep);

  // Plane strain pulled in steps to 5 %: the plastic flow leaves the hoop
  // strain to the elastic part, N2 tends to N1/2 and Mises gives
  // N1 = 2 sy t/sqrt(3).
  ASSERT_FALSE(build({{0, 0}, {1, 0}}, "NNODE = 2, NGAUS = 1\n1 4 1 2\nENDELE\n", 2).stopped);
  for (int k = 1; k <= 50; ++k) {
    npo_db::coora(1, 2) = 1.0 + 0.001 * k;
    forces();
  }
  EXPECT_EQ(istop, 0);
  const double n1 = element(1).stres(1, 1), n2 = element(1).stres(2, 1);
  EXPECT_NEAR(n1 * n1 - n1 * n2 + n2 * n2, 0.2 * 0.2, 1e-4 * 0.04);  // the return's tolerance
  EXPECT_NEAR(n1, 2 * 0.2 / std::sqrt(3.0), 0.01 * n1);
  EXPECT_NEAR(n2, n1 / 2, 0.02 * n1);
}

TEST_F(ShrevElement, LumpedMassesAndRotationalInertias) {
  // Length 2 along x, one point (jac 1, weight 2), plane strain, h = 0.1,
  // rho 2: rho h = 0.2 a node in x and y, jac/h = 10 gives the inertia
  // factor jac^2/2; the set's mass 2 rho h.
  ASSERT_FALSE(build({{0, 0}, {2, 0}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 2).stopped);
  outp_db::sumat = 0.0;
  task(etask::LUMASS);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_DOUBLE_EQ(npo_db::emass(1, n), 0.2);
    EXPECT_DOUBLE_EQ(npo_db::emass(2, n), 0.2);
    EXPECT_DOUBLE_EQ(npo_db::emass(3, n), 0.2 * 0.5);
  }
  EXPECT_DOUBLE_EQ(outp_db::sumat, 0.4);
  // h = 10: jac/h = 0.1 < sqrt(1/6), the factor h^2/12.
  ASSERT_FALSE(build({{0, 0}, {2, 0}}, "NNODE = 2, NGAUS = 1\n1 5 1 2\nENDELE\n", 2).stopped);
  task(etask::LUMASS);
  EXPECT_DOUBLE_EQ(npo_db::emass(1, 1), 20.0);
  EXPECT_NEAR(npo_db::emass(3, 1), 20.0 * 100.0 / 12.0, 1e-12);
  // Plane stress takes the area (0.5) for h.
  ASSERT_FALSE(build({{0, 0}, {2, 0}}, "NNODE = 2, NGAUS = 1\n1 6 1 2\nENDELE\n", 1).stopped);
  task(etask::LUMASS);
  EXPECT_DOUBLE_EQ(npo_db::emass(1, 1), 1.0);
  // Axisymmetric three-node element from the axis: the end masses stay
  // within a factor 20 of each other.
  for (int ngaus : {2, 3}) {
    ASSERT_FALSE(build({{0, 0}, {1, 0}, {2, 0}}, "NNODE = 3, NGAUS = " + std::to_string(ngaus) +
                                                            "\n1 2 1 2 3\nENDELE\n", 3)
                     .stopped);
    task(etask::LUMASS);
    const double m1 = npo_db::emass(1, 1), m3 = npo_db::emass(1, 3);
    EXPECT_GT(m1, 0.0) << ngaus;
    EXPECT_LE(m3, 20 * m1) << ngaus;
    // the element's mass is rho h 2 pi times the integral of r: 2 pi 0.2 * 2
    double total = 0;
    for (int n = 1; n <= 3; ++n) total += npo_db::emass(1, n);
    EXPECT_NEAR(total, 0.2 * 2 * pi * 2, 1e-12) << ngaus;
  }
}

TEST_F(ShrevElement, CriticalStepBoundsTheElementsHighestFrequency) {
  // Plane strain, E 1000, nu 0, rho 2, t 0.1, an element of chord 10. Two
  // nodes, one point: the bar, bending and shear terms do not couple, and
  // the shear of the deflection and the rotations (inertia jac^2 / 2 =
  // 12.5 per unit mass) is the fastest, omega^2 = L D_s (2 / L^2 + 2 (1/2)^2
  // / 12.5) / m = 25 with m = rho t L / 2 = 1 (the bar's 4 E / (rho L^2) =
  // 20): 2 / omega = 0.4. Three nodes, two points: 0.18257419, the largest
  // eigenvalue of the element's stiffness over its lumped masses
  // (shrev_stable_step.py). Both times 0.98; mass scaling 100 makes the
  // step ten times longer.
  struct row {
    std::vector<tk::shrev_node> nodes;
    std::string cards;
    double mscal, stable;
  };
  const row rows[] = {
      {{{0, 0}, {6, 8}}, "NNODE = 2\n1 2 1 2\nENDELE\n", 1, 0.4},
      {{{0, 0}, {3, 4}, {6, 8}}, "NNODE = 3\n1 2 1 2 3\nENDELE\n", 1, 0.18257419},
      {{{0, 0}, {6, 8}}, "NNODE = 2\n1 2 1 2\nENDELE\n", 100, 0.4},
  };
  for (const row& r : rows) {
    ASSERT_FALSE(build(r.nodes, r.cards, 2).stopped);
    ctrl_db::mscal = r.mscal;
    double dt = 1e30;
    task(etask::INCDLT, 0.0, &dt);
    EXPECT_NEAR(dt, 0.98 * r.stable * std::sqrt(r.mscal), 1e-8) << r.mscal;
  }
}

TEST_F(ShrevElement, TheTopSurfaceTakesTheCurrentThicknessAlongTheNormal) {
  ASSERT_FALSE(build({{0, 0, 0.3}, {1, 0, 0.3}}, "NNODE = 2, NGAUS = 1\n1 2 1 2\nENDELE\n", 2).stopped);
  ctrl_db::top = true;
  ctrl_db::bottom = false;
  npo_db::coort = rmat(2, 2);
  npo_db::coorb = rmat(2, 2);
  npo_db::ifact = ivec(2);
  forces();
  ctrl_db::top = false;
  const double h = 0.1 * element(1).sedef(1);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_NEAR(npo_db::coort(1, n), -std::sin(0.3) * h, 1e-15);
    EXPECT_NEAR(npo_db::coort(2, n), std::cos(0.3) * h, 1e-15);
    EXPECT_EQ(npo_db::coorb(1, n), 0.0);
    EXPECT_EQ(npo_db::ifact(n), 2);
  }
}
