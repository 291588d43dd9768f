// The geometry set-up of BEAM sets (GAUSSC) against hand values: straight
// elements along x and along y, triads of auxiliary nodes made relative to
// the nodal systems, a half turn between the nodes (curvature pi / L), a
// degenerate element that stops the pass, and a second pass that changes
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam_model.h"
#include "mainp/nodal_rotations.h"

using namespace vosk;
using namespace vosk::ele08_db;
namespace tk = vosk::testkit;
using std::numbers::pi;

namespace {

using Beam8Geometry = tk::beam_model;

std::vector<double> column(const rmat& m, int g) {
  std::vector<double> v;
  for (int i = 1; i <= m.size(1); ++i) v.push_back(m(i, g));
  return v;
}

}  // namespace

TEST_F(Beam8Geometry, AStraightElementAlongXIsStraightAndNotListed) {
  build({{0, 0, 0}, {2, 0, 0}}, "1 1 1 2\nENDELE\nEND_SET\n", 2, 2, 0);
  setup();
  EXPECT_EQ(istop, 0);
  for (int g = 1; g <= 2; ++g) {
    EXPECT_EQ(element(1).jac(g), 1.0);  // half the length
    EXPECT_EQ(element(1).sedef(g), 1.0);
    EXPECT_EQ(column(element(1).stran, g), (std::vector<double>{1, 0, 0, 0, 0, 0}));
  }
  EXPECT_NEAR(set->posgp(2), 1.0 / std::sqrt(3.0), 1e-15);
  const std::vector<std::string> l = listing_from("  Initial strains in beams (if exist) ");
  ASSERT_EQ(l.size(), 1u);
}

TEST_F(Beam8Geometry, AnElementAlongYWithGlobalAxesIsListed) {
  build({{0, 0, 0}, {0, 3, 0}}, "4 1 1 2\nENDELE\nEND_SET\n", 2, 1, 0);
  setup();
  EXPECT_EQ(element(1).jac(1), 1.5);
  EXPECT_EQ(column(element(1).stran, 1), (std::vector<double>{0, 1, 0, 0, 0, 0}));
  const std::vector<std::string> l = listing_from("  Elemt.");
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[0], "  Elemt.    4 gauss point  1");
  EXPECT_EQ(l[1], " -0.1000E+01  0.1000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
}

TEST_F(Beam8Geometry, AuxiliaryNodeTriadsBecomeRelativeToTheNodalSystems) {
  // Along y, both nodes with the nodal system of the angles (0.3, 0.2, 0.1);
  // the auxiliary node 3 gives the global triad W = (y, -x, z) by columns.
  const std::array<double, 3> ang{0.3, 0.2, 0.1};
  build({{0, 0, 0}, {0, 3, 0}, {0, 1, 4}}, "1 1 1 2 3\nENDELE\nEND_SET\n", 2, 2, -1, {ang, ang, {0, 0, 0}});
  setup();
  EXPECT_EQ(set->axesc, 1);
  for (int g = 1; g <= 2; ++g) {
    const std::vector<double> s = column(element(1).stran, g);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[std::size_t(i)], i == 0 ? 1.0 : 0.0, 1e-14) << g << i;
  }
  double r[9];
  inrotm(ang.data(), r);
  const double w[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;  // (R^T W)(i, j)
      for (int k = 0; k < 3; ++k) v += r[k + 3 * i] * w[k + 3 * j];
      EXPECT_NEAR(element(1).llbd(i + 1, j + 1, 1), v, 1e-15) << i << j;
    }
}

TEST_F(Beam8Geometry, AHalfTurnBetweenTheNodesIsAFiniteCurvature) {
  // Node 2 turned by pi about z (Euler angles (pi, 0, 0)): the relative
  // rotation vector has length pi, interpolated linearly, so the curvature
  // about z is pi / L with L = 2 at both points, and the tangent of the
  // point turned by pi N2 about z.
  build({{0, 0, 0}, {2, 0, 0}}, "1 1 1 2\nENDELE\nEND_SET\n", 2, 2, 0, {{0, 0, 0}, {pi, 0, 0}});
  setup();
  for (int g = 1; g <= 2; ++g) {
    const std::vector<double> s = column(element(1).stran, g);
    const double n2 = set->shape(2, g);
    EXPECT_NEAR(s[0], std::cos(pi * n2), 1e-12) << g;
    EXPECT_NEAR(s[1], -std::sin(pi * n2), 1e-12) << g;
    EXPECT_NEAR(s[3], 0.0, 1e-12);
    EXPECT_NEAR(s[4], 0.0, 1e-12);
    EXPECT_NEAR(std::abs(s[5]), pi / 2.0, 1e-12) << g;
  }
}

TEST_F(Beam8Geometry, ACoincidentElementStopsThePassAndASecondPassChangesNothing) {
  build({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}}, "1 1 1 2\n2 1 2 3\nENDELE\nEND_SET\n", 2, 1, 0);
  setup();
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(element(1).jac(1), 1.0);
  EXPECT_EQ(element(2).jac(1), 0.0);
  const std::vector<std::string> l = listing_from(" Negative or null jacobian");
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], " Negative or null jacobian at beam element (8)     2");
  EXPECT_EQ(l[1], " at gauss point  1");
  EXPECT_EQ(l[2], " Jacobian =   0.0000E+00");
  // A stopped pass leaves the code of auxiliary-node triads as it was.
  build({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {0, 0, 5}}, "1 1 1 2 4\n2 1 2 3 4\nENDELE\nEND_SET\n", 2, 1, -1);
  istop = 0;
  setup();
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(set->axesc, -1);

  build({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}}, "1 1 1 2\n2 1 2 3\nENDELE\nEND_SET\n", 2, 1, 0);
  setup();
  const std::vector<double> first = column(element(2).stran, 1);
  npo_db::coord(3, 3) = 7.0;  // moved: a set-up element keeps its reference
  setup();
  EXPECT_EQ(column(element(2).stran, 1), first);
  EXPECT_EQ(element(2).jac(1), 1.5);
}
