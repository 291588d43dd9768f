// BEAM2 internal forces through the set's dispatcher: closed forms of
// stretched beams, strips and rings (elastic, plastic and rubber layers),
// no forces under rigid motions, the balance of forces and moments of a
// free body (branching node and reference-direction clamp included), the
// one-point stabilisation against central differences of its energy, the
// shear estimate, the surface offsets and the thickness-ratio limits.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam2_model.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;
using std::numbers::pi;

namespace {



struct Beam2Forces : tk::beam2_model {
  // Sum of the nodal forces and of their moments about the origin.
  static void resultants(double& fx, double& fy, double& mz) {
    fx = fy = mz = 0.0;
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coora(1, n), y = npo_db::coora(2, n);
      const double f1 = npo_db::resid(1, n), f2 = npo_db::resid(2, n);
      fx += f1;
      fy += f2;
      mz += x * f2 - y * f1;
    }
  }
  // The difference of the end bending measures of element `pos` (one
  // point) in the current coordinates, from the measures alone.
  double end_difference(int pos) {
    const ele11& e = element(pos);
    std::array<int, 4> ln{e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[3]};
    slots4 x{};
    for (int k = 0; k < 4; ++k)
      if (ln[std::size_t(k)] > 0)
        for (int i = 0; i < 2; ++i) x[std::size_t(k)][std::size_t(i)] = npo_db::coora(i + 1, ln[std::size_t(k)]);
    std::array<bool, 2> fix{e.lnods[4] == -1, e.lnods[5] == -1};
    std::array<std::array<double, 4>, 2> cab = e.cab;
    std::array<double, 3> lambd = e.lambd;
    pair2 r0{}, pff{}, curv{};
    double t[2], n[2];
    stra11(1, 1, x, nullptr, nullptr, fix, ln, e.l0, cab, r0, lambd, pff, curv, t, n, set().shap);
    return curv[1][0];
  }
};

// A chain of four elements along a quarter circle of radius 4.
std::vector<std::array<double, 2>> quarter_arc() {
  std::vector<std::array<double, 2>> p;
  for (int k = 0; k <= 4; ++k) p.push_back({4.0 * std::cos(k * pi / 8), 4.0 * std::sin(k * pi / 8)});
  return p;
}
const std::string arc_elements = "1 1 1 2\n2 1 2 3\n3 1 3 4\n4 1 4 5\nENDELE\n";

}  // namespace

TEST_F(Beam2Forces, AStraightBeamUnderStretchPullsItsEndsOnly) {
  struct row {
    const char* what;
    int ntype, sec;
    const char* options;
    double force;  // at the ends, for the stretch lambda
    double stint_force;
  };
  const double lam = 1.01, le = std::log(lam);
  // Plane stress: the area (6) times E ln(lambda) / lambda; plane strain
  // (unit width): the thickness (2) times E / (1 - nu^2) ln(lambda) / lambda.
  const double c1 = 1000.0 / (1.0 - 0.09);
  const std::vector<row> rows = {
      {"plane stress, two points", 1, 1, "NREQS = 0", 6.0 * 1000.0 * le / lam, 6.0 * 1000.0 * le / lam / lam},
      {"plane stress, one point", 1, 1, "NGAUS = 1", 6.0 * 1000.0 * le / lam, 6.0 * 1000.0 * le / lam / lam},
      {"plane strain, two points", 2, 3, "NREQS = 0", 2.0 * c1 * le / lam, 2.0 * c1 * le / lam / lam},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string s = std::to_string(r.sec);
    build({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}, std::string(r.options) + "\n1 " + s + " 1 2\n2 " + s + " 2 3\nENDELE\n",
          r.ntype);
    for (int n = 1; n <= 3; ++n) npo_db::coora(1, n) = lam * npo_db::coord(1, n);
    forces();
    EXPECT_EQ(istop, 0);
    EXPECT_NEAR(npo_db::resid(1, 1), -r.force, 1e-12 * r.force);
    EXPECT_NEAR(npo_db::resid(1, 3), r.force, 1e-12 * r.force);
    EXPECT_NEAR(npo_db::resid(1, 2), 0.0, 1e-12 * r.force);
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(npo_db::resid(2, n), 0.0, 1e-12 * r.force);
    // Per point: the force, no moment, no shear.
    const ele11_set& st = set();
    const int rows_a_point = st.nstre + 1;
    for (int e = 1; e <= 2; ++e)
      for (int g = 0; g < st.ngaus; ++g) {
        EXPECT_NEAR(st.stint(1 + g * rows_a_point, e), r.stint_force, 1e-12 * r.force);
        for (int k = 1 + st.nstre / 2; k <= st.nstre + 1; ++k)
          EXPECT_NEAR(st.stint(k + g * rows_a_point, e), 0.0, 1e-12 * r.force);
      }
  }
}

TEST_F(Beam2Forces, RigidMotionsOfBentBeamsGiveNoForces) {
  struct row {
    const char* what;
    std::vector<std::array<double, 2>> nodes;
    std::string cards;
    std::vector<std::pair<int, int>> codes;
  };
  std::vector<std::array<double, 2>> referenced = quarter_arc();
  referenced.push_back({6.0, 0.0});
  referenced.push_back({6.0, 1.0});
  const std::vector<row> rows = {
      {"an arc, two points", quarter_arc(), "NREQS = 0\n" + arc_elements, {}},
      {"an arc, one point", quarter_arc(), "NGAUS = 1\n" + arc_elements, {}},
      {"a T", {{-1.0, 0.0}, {0.0, 0.0}, {2.0, 0.5}, {0.3, 4.0}}, "NREQS = 0\n1 1 1 2\n2 1 2 3\n3 1 4 2\nENDELE\n", {}},
      {"an arc clamped to a moving direction", referenced, "NREQS = 0\n" + arc_elements, {{1, -1}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build(r.nodes, r.cards, 1, r.codes, false);
    reference_direction(6, 7);
    task(etask::GAUSSC);
    move_rigidly(0.7, 3.0, -2.0);
    forces();
    EXPECT_EQ(istop, 0);
    EXPECT_LT(largest_force(), 1e-10);
    // A bend of the same shape does give forces.
    npo_db::coora(2, 3) += 0.01;
    forces();
    EXPECT_GT(largest_force(), 1e-3);
  }
}

TEST_F(Beam2Forces, TheForcesOfAFreeBodyBalance) {
  struct row {
    const char* what;
    std::vector<std::array<double, 2>> nodes;
    std::string cards;
    std::vector<std::pair<int, int>> codes;
    // Node moves: (node, dx, dy) applied after the geometry; or branch
    // turns about node 2 when `turns` is set.
    std::vector<std::array<double, 3>> moves;
    bool turns = false;
  };
  std::vector<std::array<double, 2>> referenced = {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {0.0, 3.0}, {1.0, 3.2}};
  const std::vector<row> rows = {
      // Stretched and bent anyhow: the measures across neighbours are exact.
      {"an arc, two points",
       quarter_arc(),
       "NREQS = 0\n" + arc_elements,
       {},
       {{{2.0, 0.05, -0.02}}, {{3.0, -0.04, 0.07}}, {{5.0, 0.1, 0.02}}}},
      {"an arc, one point with stabilisation",
       quarter_arc(),
       "NGAUS = 1, STABS = 0.15\n" + arc_elements,
       {},
       {{{2.0, 0.05, -0.02}}, {{3.0, -0.04, 0.07}}, {{5.0, 0.1, 0.02}}}},
      // At a branching node and a clamped direction the bending rows hold
      // for elements of their initial length: branches turned about the
      // node, an element turned about its clamped end.
      {"a T whose branches turn", {{-1.0, 0.0}, {0.0, 0.0}, {2.0, 0.5}, {0.3, 4.0}},
       "NREQS = 0\n1 1 1 2\n2 1 2 3\n3 1 4 2\nENDELE\n", {}, {}, true},
      {"two elements clamped to a direction", referenced, "NREQS = 0\n1 1 1 2\n2 1 2 3\nENDELE\n", {{1, -1}}, {}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build(r.nodes, r.cards, 1, r.codes, false);
    reference_direction(4, 5);
    task(etask::GAUSSC);
    for (const auto& m : r.moves) {
      npo_db::coora(1, int(m[0])) += m[1];
      npo_db::coora(2, int(m[0])) += m[2];
    }
    if (r.turns) {
      // Nodes 1 and 3 turn about node 2 by 0.1 and -0.2 rad; node 4 by 0.05.
      const double turn[4] = {0.1, 0.0, -0.2, 0.05};
      for (int n : {1, 3, 4}) {
        if (n > 3 && r.codes.size() > 0) continue;  // the reference nodes stay
        const double c = std::cos(turn[n - 1]), s = std::sin(turn[n - 1]);
        const double dx = npo_db::coord(1, n) - npo_db::coord(1, 2), dy = npo_db::coord(2, n) - npo_db::coord(2, 2);
        npo_db::coora(1, n) = npo_db::coord(1, 2) + c * dx - s * dy;
        npo_db::coora(2, n) = npo_db::coord(2, 2) + s * dx + c * dy;
      }
    }
    forces();
    EXPECT_EQ(istop, 0);
    const double scale = largest_force();
    EXPECT_GT(scale, 1e-2);
    double fx, fy, mz;
    resultants(fx, fy, mz);
    EXPECT_NEAR(fx, 0.0, 1e-11 * scale);
    EXPECT_NEAR(fy, 0.0, 1e-11 * scale);
    EXPECT_NEAR(mz, 0.0, 1e-11 * scale);
  }
}

TEST_F(Beam2Forces, TheStabilisationIsTheGradientOfItsEnergy) {
  // One point: the forces with STABS less those without are, per element,
  // the gradient of STABS E I / 12 (k2 - k1)^2 L0 / 2, k2 - k1 the
  // difference of its end measures (here by central differences of the
  // measures alone).
  build(quarter_arc(), "NGAUS = 1, STABS = 0.15\n" + arc_elements);
  npo_db::coora(1, 2) += 0.05;
  npo_db::coora(2, 3) -= 0.03;
  npo_db::coora(1, 4) += 0.02;
  forces();
  const rmat with = npo_db::resid;
  set().stabs = 0.0;
  forces();
  const rmat without = npo_db::resid;
  const double factor = 0.15 * 2000.0 / 12.0, h = 1e-6;
  rmat want(2, 5);
  for (int e = 1; e <= 4; ++e) {
    const double d = end_difference(e);
    const double l0 = element(e).l0[1];
    for (int k = 0; k < 4; ++k) {
      const int node = element(e).lnods[std::size_t(k)];
      if (node <= 0) continue;
      for (int i = 1; i <= 2; ++i) {
        const double keep = npo_db::coora(i, node);
        npo_db::coora(i, node) = keep + h;
        const double up = end_difference(e);
        npo_db::coora(i, node) = keep - h;
        const double down = end_difference(e);
        npo_db::coora(i, node) = keep;
        want(i, node) += factor * d * l0 * (up - down) / (2 * h);
      }
    }
  }
  double scale = 0.0;
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 2; ++i) scale = std::max(scale, std::abs(want(i, n)));
  EXPECT_GT(scale, 1e-3);
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(with(i, n) - without(i, n), want(i, n), 1e-6 * scale);

  // A one-layer section has no moments and no stabilisation: a chain of
  // elements that keep their lengths has no forces.
  build(quarter_arc(), "NGAUS = 1, STABS = 0.15\n1 2 1 2\n2 2 2 3\n3 2 3 4\n4 2 4 5\nENDELE\n");
  const double c = std::cos(0.1), s = std::sin(0.1);
  for (int n = 3; n <= 5; ++n) {  // the elements after node 2 turn about it
    const double dx = npo_db::coord(1, n) - npo_db::coord(1, 2), dy = npo_db::coord(2, n) - npo_db::coord(2, 2);
    npo_db::coora(1, n) = npo_db::coord(1, 2) + c * dx - s * dy;
    npo_db::coora(2, n) = npo_db::coord(2, 2) + s * dx + c * dy;
  }
  forces();
  EXPECT_LT(largest_force(), 1e-10);
  for (double v : set().stint) EXPECT_NEAR(v, 0.0, 1e-10);
}

TEST_F(Beam2Forces, TheShearEstimateTakesTheMomentsOfTheLastEvaluation) {
  // Two points: sqrt(3) (M2 - M1) / L0.
  build({{0.0, 0.0}, {2.0, 0.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n");
  set().stint(2, 1) = 1.0;
  set().stint(5, 1) = 4.0;
  forces();
  EXPECT_NEAR(set().stint(3, 1), 3.0 * 1.732050808 / 2.0, 1e-15);
  EXPECT_NEAR(set().stint(6, 1), 3.0 * 1.732050808 / 2.0, 1e-15);
  // One point: a free end takes -M as its ghost moment, so an end element
  // whose neighbour carries its own moment M gets M / L0.
  build({{0.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}}, "NGAUS = 1\n1 1 1 2\n2 1 2 3\nENDELE\n");
  set().stint(2, 1) = 5.0;
  set().stint(2, 2) = 5.0;
  forces();
  EXPECT_NEAR(set().stint(3, 1), 5.0 / 2.0, 1e-15);
}

TEST_F(Beam2Forces, PlasticLayersYieldUntilPlasticityEnds) {
  // Plane stress, perfectly plastic (yield 2, E 1000), compressed by 1 %:
  // every layer at -2, so the end forces are the area (6) times 2 over the
  // stretch, and the plastic strain is ln(lambda) + 2 / E.
  const double lam = 0.99;
  for (const double ttime : {0.0, 2.0}) {
    SCOPED_TRACE(ttime);
    build({{0.0, 0.0}, {1.0, 0.0}}, "NREQS = 0\n1 5 1 2\nENDELE\n");
    npo_db::coora(1, 2) = lam;
    forces(ttime);
    EXPECT_NEAR(npo_db::resid(1, 2), -6.0 * 2.0 / lam, 1e-12);
    const ele11& e = element(1);
    ASSERT_EQ(e.gausv.size(1), 2);
    for (int g = 1; g <= 2; ++g)
      for (int k = 1; k <= 5; ++k) {
        // Past the time of section 5's material plasticity no longer
        // accumulates.
        EXPECT_NEAR(e.gausv(1, k, g), ttime < 1.0 ? std::log(lam) + 0.002 : 0.0, 1e-15);
        EXPECT_NEAR(e.gausv(2, k, g), ttime < 1.0 ? -std::log(lam) - 0.002 : 0.0, 1e-15);
      }
  }
}

TEST_F(Beam2Forces, ARubberStripCarriesItsNominalStress) {
  // Neo-Hooke C10 50, one layer, area 6: P = 2 C10 (lambda - lambda^-2).
  build({{0.0, 0.0}, {1.0, 0.0}}, "NREQS = 0\n1 6 1 2\nENDELE\n");
  const double lam = 1.3;
  npo_db::coora(1, 2) = lam;
  forces();
  EXPECT_NEAR(npo_db::resid(1, 2), 6.0 * 100.0 * (lam - 1.0 / (lam * lam)), 1e-10);
}

TEST_F(Beam2Forces, ARingPushedOutwardsCarriesItsHoopForce) {
  // A cylinder of radius 3 and length 2 (two elements along the axis),
  // E 1000, nu 0.3, thickness 2, widened to radius 3 lambda: per element
  // the radial force 2 pi L0 t c3 ln(lambda) / lambda, shared by its nodes,
  // and the axial force t c2 ln(lambda) 2 pi R at the ends.
  build({{3.0, 0.0}, {3.0, 1.0}, {3.0, 2.0}}, "NREQS = 0\n1 3 1 2\n2 3 2 3\nENDELE\n", 3);
  const double lam = 1.02, c1 = 1000.0 / 0.91, c2 = 0.3 * c1;
  for (int n = 1; n <= 3; ++n) npo_db::coora(1, n) = 3.0 * lam;
  forces();
  EXPECT_EQ(istop, 0);
  const double radial = 2.0 * pi * 2.0 * c1 * std::log(lam) / lam;
  const double axial = 2.0 * c2 * std::log(lam) * 2.0 * pi * 3.0;
  EXPECT_NEAR(npo_db::resid(1, 1), radial / 2.0, 1e-10 * radial);
  EXPECT_NEAR(npo_db::resid(1, 2), radial, 1e-10 * radial);
  EXPECT_NEAR(npo_db::resid(1, 3), radial / 2.0, 1e-10 * radial);
  EXPECT_NEAR(npo_db::resid(2, 1), -axial, 1e-10 * axial);
  EXPECT_NEAR(npo_db::resid(2, 2), 0.0, 1e-10 * axial);
  EXPECT_NEAR(npo_db::resid(2, 3), axial, 1e-10 * axial);
}

TEST_F(Beam2Forces, SurfaceOffsetsFollowTheNormalOrTheClampedDirection) {
  // One element along x turned to the vertical about node 1, which is
  // clamped: node 1 keeps the clamped direction's normal (0, 1), node 2
  // takes the element's (-1, 0); the thickness (2) on either side.
  build({{0.0, 0.0}, {1.0, 0.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n", 1, {{1, 1}});
  ctrl_db::top = ctrl_db::bottom = true;
  npo_db::coort = rmat(2, 2);
  npo_db::coorb = rmat(2, 2);
  npo_db::ifact = ivec(2);
  npo_db::coora(1, 2) = 0.0;
  npo_db::coora(2, 2) = 1.0;
  forces();
  ctrl_db::top = ctrl_db::bottom = false;
  const double want_t[2][2] = {{0.0, 2.0}, {-2.0, 0.0}};
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(npo_db::ifact(n), 2);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_NEAR(npo_db::coort(i, n), want_t[n - 1][i - 1], 1e-15);
      EXPECT_NEAR(npo_db::coorb(i, n), -want_t[n - 1][i - 1], 1e-15);
    }
  }
}

TEST_F(Beam2Forces, AThicknessRatioBeyondItsLimitsIsAnsweredNo) {
  // Section 7 allows 0.99 to 1.01; stretched by 3 %, a plane-stress element
  // thins to 1 / sqrt(1.03) = 0.985. The question is asked once for the
  // first element, answered no, and the step goes on.
  build({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}, "NREQS = 0\n1 7 1 2\n2 7 2 3\nENDELE\n");
  for (int n = 1; n <= 3; ++n) npo_db::coora(1, n) = 1.03 * npo_db::coord(1, n);
  const tk::stop_info st = tk::catch_stop([&] { forces(); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(st.screen, " thickness ratio limit exceeded, TH_RATIO:    0.985\n Do you want to continue [Y/N]\n");
  EXPECT_NE(deck->run_log().find(" thickness ratio limit exceeded, TH_RATIO:    0.985\n Do you want to continue [Y/N]\n"),
            std::string::npos);
  EXPECT_NEAR(npo_db::resid(1, 3), 6.0 * 1000.0 * std::log(1.03) / 1.03, 1e-9);
}
