// Follower pressures of a step (loadfl): the forces of 2-, 3- and 4-node
// segments on the current geometry, the volumes enclosed around a centre
// node, the inflation and tube-hydroforming models, and the stops on a
// degenerate triangle or a division by zero.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "loads/follower_model.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fm = vosk::testkit::follower;

namespace {

constexpr double pi = std::numbers::pi;

void step(double t) {
  npo_db::resid.fill(0.0);
  int istop = 0;
  loadfl(t, istop);
}

// The unit tetrahedron (nodes 1 to 4) with a centre node 5 inside; its
// faces ordered so that their right-hand normals point outwards.
const std::vector<std::array<double, 3>> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.25, 0.25, 0.25}};
const std::vector<std::vector<int>> tetra_faces = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};

void scale_model(double s) {
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= ctrl_db::ndime; ++i) npo_db::coora(i, n) = s * npo_db::coord(i, n);
}

struct FollowerForces : ::testing::Test {
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(FollowerForces, SegmentForcesAreThePressureOnTheCurrentAreaSharedAmongTheNodes) {
  struct row {
    const char* what;
    int ndime, ntype;
    std::vector<std::array<double, 3>> xyz;
    std::vector<int> nodes;
    std::array<double, 3> per_node;  // the residual change of every node
  };
  // Pressure 3, curve value 2, factor 1.5: p = 9.
  const double p = 9.0;
  const std::vector<row> rows = {
      {"line", 2, 1, {{0, 0, 0}, {1, 0, 0}}, {1, 2}, {0.0, -p / 2, 0.0}},
      {"axisymmetric line", 2, 3, {{1, 0, 0}, {1, 1, 0}}, {1, 2}, {pi * p, 0.0, 0.0}},
      // Area 3 in the plane z = 0, normal +z by the node order.
      {"triangle", 3, 0, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {1, 2, 3}, {0.0, 0.0, -p * 3.0 / 3.0}},
      // Tilted: area |(1,0,1) x (0,2,0)| / 2 = sqrt(2), normal (-1, 0, 1)/sqrt(2).
      {"tilted triangle", 3, 0, {{0, 0, 0}, {1, 0, 1}, {0, 2, 0}}, {1, 2, 3}, {p / 3.0, 0.0, -p / 3.0}},
      // Area 2, normal -z by the node order.
      {"quadrilateral", 3, 0, {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}, {1, 2, 3, 4}, {0.0, 0.0, p * 2.0 / 4.0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck d("");
    fm::model(r.ndime, r.xyz, r.ntype);
    fm::load_set("EMPTY", 1.0, "", 5.0);  // a set without segments takes no part
    loa_db::loa_set& s = fm::load_set("P", 1.5, "SIMPLE", 2.0);
    fm::segment(s, r.nodes, 3.0);
    fm::curves_ready();
    step(0.5);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= r.ndime; ++i) EXPECT_NEAR(npo_db::resid(i, n), r.per_node[std::size_t(i - 1)], 1e-12);
    // Formed again on the moved geometry: twice the size, four times the
    // force in 3-D (twice in 2-D, and twice again for the axisymmetric radius).
    scale_model(2.0);
    step(0.5);
    const double k = r.ndime == 3 || r.ntype == 3 ? 4.0 : 2.0;
    for (int i = 1; i <= r.ndime; ++i) EXPECT_NEAR(npo_db::resid(i, 1), k * r.per_node[std::size_t(i - 1)], 1e-12);
  }
}

TEST_F(FollowerForces, EnclosedVolumesAroundTheCentreNode) {
  struct row {
    const char* what;
    int ndime, ntype;
    std::vector<std::array<double, 3>> xyz;
    std::vector<std::vector<int>> faces;
    double volume;
  };
  std::vector<std::vector<int>> reversed;
  for (const auto& f : tetra_faces) reversed.push_back({f[2], f[1], f[0]});
  // The unit cube, faces outward, centre node 9.
  const std::vector<std::array<double, 3>> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                                                   {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.3, 0.6, 0.5}};
  const std::vector<std::vector<int>> cube_faces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                    {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  // A square (plane: area 1) and a ring section r in [1, 2], z in [0, 1]
  // (axisymmetric: 2 pi times the first moment 1.5), anticlockwise; the
  // axisymmetric centre node on the axis.
  const std::vector<std::array<double, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}};
  const std::vector<std::array<double, 3>> ring = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 0.5, 0}};
  const std::vector<std::vector<int>> loop = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  const std::vector<row> rows = {
      {"tetrahedron", 3, 0, tetra, tetra_faces, 1.0 / 6.0},
      {"tetrahedron reversed", 3, 0, tetra, reversed, -1.0 / 6.0},
      {"cube of quadrilaterals", 3, 0, cube, cube_faces, 1.0},
      {"square", 2, 1, square, loop, 1.0},
      {"ring", 2, 3, ring, loop, 3.0 * pi},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck d("");
    fm::model(r.ndime, r.xyz, r.ntype);
    loa_db::loa_set& s = fm::load_set("V", 1.0, "INFLAT", 1.0);
    for (const auto& f : r.faces) fm::segment(s, f, 1.0);
    s.flpar.nodcen = int(r.xyz.size());
    s.flpar.timini = 10.0;
    fm::curves_ready();
    step(0.0);
    EXPECT_NEAR(s.flpar.vol, r.volume, 1e-14);
  }
}

TEST_F(FollowerForces, InflationIsSimpleBeforeItsStartThenFollowsTheGasLaw) {
  fm::model(3, tetra);
  // The curve rises from 1 at time 0 to 3 at time 1: the pressure factor
  // before the start, the temperature ratio after it.
  loa_db::loa_set& s = fm::load_set("GAS", 1.0, "INFLAT", 0.0, {{0.0, 1.0}, {1.0, 3.0}});
  for (const auto& f : tetra_faces) fm::segment(s, f, 1.0);
  s.flpar.nodcen = 5;
  s.flpar.timini = 0.5;
  s.flpar.pext = 0.5;
  fm::curves_ready();
  const double v0 = 1.0 / 6.0;
  // Node 1 (the origin) lies on the three faces of area 1/2 with the outward
  // normals -x, -y, -z: it gets p/6 along each, subtracted from resid.
  const auto node1 = [](double p) {
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::resid(i, 1), p / 6.0, 1e-12) << i;
  };
  step(0.25);  // as SIMPLE: fload times the curve (1.5)
  node1(1.5);
  EXPECT_EQ(s.flpar.volin, 0.0);
  EXPECT_NEAR(s.flpar.press, 1.5, 1e-15);
  // At the start: volin = v0, q = curve(0.5) = 2, temperature ratio 2/1:
  // (1 * 2 + 0.5) * 2 - 0.5.
  step(0.5);
  EXPECT_NEAR(s.flpar.volin, v0, 1e-15);
  node1(4.5);
  // Shrunk to 0.9 of its size: the volume ratio 1/0.729, the temperature
  // ratio 2.5; q stays at its value at the start.
  scale_model(0.9);
  step(0.75);
  const double p = 2.5 * 2.5 / 0.729 - 0.5;
  EXPECT_NEAR(s.flpar.vol, 0.729 * v0, 1e-15);
  EXPECT_NEAR(s.flpar.press, p, 1e-12);
  node1(p * 0.81);
}

TEST_F(FollowerForces, TubeHydroformingKeepsItsPressureAndLosesItWithGrowth) {
  fm::model(3, tetra);
  loa_db::loa_set& s = fm::load_set("TUBE", 1.0, "TUBHYD", 2.0);
  for (const auto& f : tetra_faces) fm::segment(s, f, 1.0);
  s.flpar.nodcen = 5;
  s.flpar.timini = 0.5;
  s.flpar.kvol = 100.0;
  s.flpar.qref = 0.0;  // no flux
  fm::curves_ready();
  ctrl_db::dtime = 0.01;
  const double v0 = 1.0 / 6.0;
  step(0.25);  // before the start: fload times the curve
  EXPECT_NEAR(s.flpar.press, 2.0, 1e-15);
  step(0.5);  // the pressure goes on from there
  step(0.6);
  EXPECT_NEAR(s.flpar.press, 2.0, 1e-15);
  EXPECT_NEAR(npo_db::resid(1, 1), 2.0 / 6.0, 1e-14);
  // Grown by dV: the pressure drops by kvol dV / V.
  scale_model(1.1);
  step(0.7);
  const double v1 = 1.331 * v0, p1 = 2.0 - 100.0 * (v1 - v0) / v1;
  EXPECT_NEAR(s.flpar.press, p1, 1e-12);
  EXPECT_NEAR(s.flpar.vol, v1, 1e-15);
  // A flux Q = curve * factor * qref adds Q dt kvol / V at constant volume.
  s.flpar.qref = 0.5;
  step(0.8);
  EXPECT_NEAR(s.flpar.press, p1 + 2.0 * 0.5 * 0.01 * 100.0 / v1, 1e-12);
}

TEST_F(FollowerForces, DegenerateTrianglesAndDivisionsByZeroStop) {
  struct row {
    const char* fltype;
    std::vector<int> face;
    std::vector<std::pair<double, double>> curve;
    const char* message;
  };
  // Node 5 lies in the plane of the face (1, 2, 3) shifted: a triangle on
  // three nodes of one line has no area; a face through the centre node
  // encloses no volume.
  const std::vector<row> rows = {
      {"SIMPLE", {1, 2, 6}, {}, "AXEPLD: ELEMENT DISTORTION OCCURRED"},
      {"INFLAT", {1, 2, 3}, {}, "APLFOL: THE ENCLOSED VOLUME OF LOAD SET Z IS ZERO"},
      {"TUBHYD", {1, 2, 3}, {}, "APLFOL: THE ENCLOSED VOLUME OF LOAD SET Z IS ZERO"},
      {"INFLAT", {1, 2, 4}, {{0.0, 0.0}, {1.0, 1.0}}, "APLFOL: THE TIME CURVE AT TIME 0 OF LOAD SET Z IS ZERO"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.fltype) + " " + r.message);
    tk::card_deck d("");
    fm::model(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, 0.3, 0}, {2, 0, 0}});
    loa_db::loa_set& s = fm::load_set("Z", 1.0, r.fltype, 1.0, r.curve);
    fm::segment(s, r.face, 1.0);
    s.flpar.nodcen = 5;
    fm::curves_ready();
    const auto st = tk::catch_stop([] { step(0.5); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    if (std::string(r.message).starts_with("AXEPLD")) {
      EXPECT_NE(st.screen.find("ERROR: AREA2 == 0 "), std::string::npos) << st.screen;
    }
  }
}
