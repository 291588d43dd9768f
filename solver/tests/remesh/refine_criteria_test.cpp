// The size limit of a marking (triangles of areas 1 and 2, worked by hand)
// and the marks from per-triangle codes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine_criteria.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Nodes (0,0), (2,0), (0,1), (2,2) at height z; triangles (1,2,3) of area 1
// and (2,4,3) of area 2; the fourth node moved onto the line of 2 and 3
// makes the second degenerate.
struct two_tris {
  imat lnods = imat(3, 2);
  rmat x = rmat(3, 4);
  explicit two_tris(bool degenerate = false) {
    const double p[4][2] = {{0, 0}, {2, 0}, {0, 1}, {-2, 2}};
    for (int n = 1; n <= 4; ++n) {
      x(1, n) = p[n - 1][0];
      x(2, n) = p[n - 1][1];
      x(3, n) = 0.5;
    }
    if (!degenerate) {
      x(1, 4) = 2.0;
      x(2, 4) = 2.0;
    }
    const int t[2][3] = {{1, 2, 3}, {2, 4, 3}};
    for (int e = 1; e <= 2; ++e)
      for (int j = 1; j <= 3; ++j) lnods(j, e) = t[e - 1][j - 1];
  }
};

}  // namespace

TEST(Cminsz, SizeLimitAndLabelBase) {
  struct row {
    double eminsz;
    int levmax;
    double msize;  // the caller passes 0
    int minlbl;    // for 1000 nodes
  };
  // k = levmax / 2: 2^k below 15 gives 15 per node, 2^5 = 32 beyond.
  for (const row& r : {row{0.0, 2, 1.0 / 16.0, 15000}, row{0.0, 4, 1.0 / 256.0, 15000},
                       row{0.0, 10, 1.0 / 1048576.0, 32000}, row{0.3, 10, 0.3, 32000}, row{0.0, 0, 0.0, 15000}}) {
    SCOPED_TRACE(r.levmax);
    tk::card_deck deck("");
    ctrl_db::npoin = 1000;
    meshmo_db::minlbl = 0;
    const two_tris m;
    double msize = 0.0;
    cminsz(2, m.lnods, m.x, r.eminsz, r.levmax, msize);
    EXPECT_NEAR(msize, r.msize, 1e-15);
    EXPECT_EQ(meshmo_db::minlbl, r.minlbl);
  }
  // A base already set stays.
  tk::card_deck deck("");
  ctrl_db::npoin = 1000;
  meshmo_db::minlbl = 7;
  const two_tris m;
  double msize = 0.0;
  cminsz(2, m.lnods, m.x, 0.0, 2, msize);
  EXPECT_EQ(meshmo_db::minlbl, 7);
}

TEST(Cminsz, ADegenerateTriangleOrABaseBeyondTheLabelsStops) {
  {
    tk::card_deck deck("");
    ctrl_db::npoin = 4;
    const two_tris m(true);
    double msize = 0.0;
    const tk::stop_info s = tk::catch_stop([&] { cminsz(2, m.lnods, m.x, 0.0, 2, msize); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "CMINSZ ERROR: Neg. area");
  }
  {
    // 2^15 per node for 100000 nodes is beyond 2^31 - 1.
    tk::card_deck deck("");
    ctrl_db::npoin = 100000;
    meshmo_db::minlbl = 0;
    const two_tris m;
    double msize = 0.0;
    const tk::stop_info s = tk::catch_stop([&] { cminsz(2, m.lnods, m.x, 0.0, 30, msize); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "CMINSZ: the label base of the refined nodes exceeds the integer range");
  }
}

TEST(Mrcrt0, MarksTheTrianglesWhoseCodeIsZero) {
  ivec codes(4);
  codes(2) = 3;
  codes(4) = -1;
  lvec marks(4);
  marks(2) = true;  // a stale mark is rewritten
  int newele = -1;
  mrcrt0(4, codes, newele, marks);
  EXPECT_EQ(newele, 2);
  EXPECT_EQ((std::vector<bool>{marks(1), marks(2), marks(3), marks(4)}), (std::vector<bool>{true, false, true, false}));
}

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

// Triangles on nodes given by their coordinates, with their neighbours and
// side kinds in the refinement convention (side j from corner j to corner
// j mod 3 + 1).
struct tri_model {
  int nelem = 0, npoin = 0;
  imat lnods, lside, ldv2sd;
  rmat coora, coord;
  tri_model(const std::vector<std::array<double, 3>>& x, const std::vector<std::array<int, 3>>& t,
            const std::vector<std::array<int, 3>>& nb)
      : nelem(int(t.size())), npoin(int(x.size())), lnods(3, nelem), lside(3, nelem), ldv2sd(3, nelem),
        coora(3, npoin) {
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= 3; ++d) coora(d, n) = x[std::size_t(n - 1)][std::size_t(d - 1)];
    coord = coora;
    for (int e = 1; e <= nelem; ++e)
      for (int j = 1; j <= 3; ++j) {
        lnods(j, e) = t[std::size_t(e - 1)][std::size_t(j - 1)];
        lside(j, e) = nb[std::size_t(e - 1)][std::size_t(j - 1)];
        ldv2sd(j, e) = 1;
      }
  }
  // Runs GEOMET (2) or CORDAL (3); the marks as a list.
  std::vector<bool> marks(int crit, double maxerr, double msize, bool resfac, int& newele) const {
    lvec refele(nelem);
    for (int e = 1; e <= nelem; ++e) refele(e) = true;  // every criterion rewrites them
    if (crit == 2)
      mrcrt2(nelem, npoin, maxerr, msize, resfac, lnods, lside, ldv2sd, coora, coord, newele, refele);
    else
      mrcrt3(nelem, npoin, maxerr, msize, resfac, lnods, lside, ldv2sd, coora, coord, newele, refele);
    std::vector<bool> m;
    for (int e = 1; e <= nelem; ++e) m.push_back(refele(e));
    return m;
  }
};

// A hinge: triangle (0,0,0), (1,0,0), (0.5,1,0) of area 0.5 (normal +z)
// and, across its side 1, triangle (2, 1, 4) with node 4 at
// (0.5, -w cos a, w sin a), whose normal is +z turned by a about the hinge;
// its area is w / 2. first_small puts the second triangle first.
tri_model hinge(double a, double w = 1.0, bool first_small = false) {
  const std::vector<std::array<double, 3>> x = {
      {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -w * std::cos(a), w * std::sin(a)}};
  if (!first_small) return tri_model(x, {{1, 2, 3}, {2, 1, 4}}, {{2, 0, 0}, {1, 0, 0}});
  return tri_model(x, {{2, 1, 4}, {1, 2, 3}}, {{2, 0, 0}, {1, 0, 0}});
}

}  // namespace

TEST(Mrcrt2, MarksByTheAngleBetweenNeighbourNormals) {
  int newele = -1;
  // Coplanar: angle 0, never marked, even with a zero limit.
  EXPECT_EQ(hinge(0.0).marks(2, 0.0, 0.0, false, newele), (std::vector<bool>{false, false}));
  EXPECT_EQ(newele, 0);
  // Folded by 40 degrees: both sides see 40 > 15.
  EXPECT_EQ(hinge(40 * deg).marks(2, 15 * deg, 0.0, false, newele), (std::vector<bool>{true, true}));
  EXPECT_EQ(newele, 2);
  // Folded back onto itself (normals opposite): pi, not a NaN that compares false.
  EXPECT_EQ(hinge(180 * deg).marks(2, 170 * deg, 0.0, false, newele), (std::vector<bool>{true, true}));
  // A triangle without neighbours is never marked.
  tri_model lone({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}, {{0, 0, 0}});
  EXPECT_EQ(lone.marks(2, -1.0, 0.0, false, newele), (std::vector<bool>{false}));
  EXPECT_EQ(newele, 0);
}

TEST(Mrcrt2, TheReferenceFlagMeasuresTheChangeFromTheInitialShape) {
  // 30 degrees apart initially, 40 now: a change of 10 degrees.
  tri_model m = hinge(40 * deg);
  const tri_model initial = hinge(30 * deg);
  m.coord = initial.coora;
  int newele = -1;
  EXPECT_EQ(m.marks(2, 15 * deg, 0.0, true, newele), (std::vector<bool>{false, false}));
  EXPECT_EQ(newele, 0);
  EXPECT_EQ(m.marks(2, 15 * deg, 0.0, false, newele), (std::vector<bool>{true, true}));
  EXPECT_EQ(m.marks(2, 9.9 * deg, 0.0, true, newele), (std::vector<bool>{true, true}));
}

TEST(RefineCriteria, NoTriangleIsDividedBesideOneTooSmallToBeDivided) {
  // The second triangle of the hinge has area 0.1, below 4 msize = 0.2; the
  // first (0.5) is large enough. Folded by 40 degrees, limits far below.
  int newele = -1;
  for (int crit : {2, 3}) {
    SCOPED_TRACE(crit);
    const double lim = crit == 2 ? 15 * deg : 1e-9;
    // Without a size limit both are marked.
    EXPECT_EQ(hinge(40 * deg, 0.2).marks(crit, lim, 0.0, false, newele), (std::vector<bool>{true, true}));
    // Large one first: marked, then unmarked when the small one is processed.
    EXPECT_EQ(hinge(40 * deg, 0.2).marks(crit, lim, 0.05, false, newele), (std::vector<bool>{false, false}));
    EXPECT_EQ(newele, 0);
    // Small one first: the large one is marked and unmarked in its own step.
    EXPECT_EQ(hinge(40 * deg, 0.2, true).marks(crit, lim, 0.05, false, newele), (std::vector<bool>{false, false}));
    EXPECT_EQ(newele, 0);
  }
  // GEOMET tests side by side: a third triangle (0.5 area, folded by 40
  // degrees across side 2 of the large one, numbered after it) marks the
  // large one again after the rule unmarked it, and is marked itself.
  const double c = std::cos(40 * deg), s = std::sin(40 * deg);
  // Across side 2 (from (1,0,0) to (0.5,1,0), outward in-plane normal
  // (2,1)/sqrt(5)), the far corner at distance 1 from its midpoint, folded up.
  const double ox = 2 / std::sqrt(5.0), oy = 1 / std::sqrt(5.0), d = 1.0;
  const std::array<double, 3> mid = {0.75, 0.5, 0.0};
  tri_model three({{0, 0, 0},
                   {1, 0, 0},
                   {0.5, 1, 0},
                   {0.5, -0.2 * std::cos(40 * deg), 0.2 * std::sin(40 * deg)},
                   {mid[0] + d * c * ox, mid[1] + d * c * oy, d * s}},
                  {{2, 1, 4}, {1, 2, 3}, {3, 2, 5}}, {{2, 0, 0}, {1, 3, 0}, {2, 0, 0}});
  EXPECT_EQ(three.marks(2, 15 * deg, 0.05, false, newele), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(newele, 2);
  // CORDAL tests each triangle once: the large one stays unmarked.
  EXPECT_FALSE(three.marks(3, 1e-9, 0.05, false, newele)[1]);
}

namespace {

// An equilateral triangle of side 1 (circumradius R = 1/sqrt(3), centroid at
// the origin, normal +z) with a vertical triangle of the same area hanging
// down from each side (its far corner sqrt(3)/2 below the side's midpoint,
// its normal the side's outward normal). At each corner of the middle
// triangle the area-weighted nodal normal is then (z + v) / |z + v|, v the
// unit direction from the centroid to the corner (the two outward side
// normals at a corner add up to v): tilted by 45 degrees, so the curvature
// is the same along every direction, k = sin 45 / R, and the width is 2 R.
// CORDAL marks the middle triangle when k > 8 e / (2R)^2, that is when
// e < sqrt(2) R / 4 = 0.20412414523193151.
tri_model cap(double scale) {
  const double r = 1.0 / std::sqrt(3.0), h = std::sqrt(3.0) / 2.0;
  auto corner = [r](double a) { return std::array<double, 2>{r * std::cos(a * deg), r * std::sin(a * deg)}; };
  const std::array<double, 2> a = corner(90), b = corner(210), c = corner(330);
  auto below = [h](std::array<double, 2> p, std::array<double, 2> q) {
    return std::array<double, 3>{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, -h};
  };
  std::vector<std::array<double, 3>> x = {{a[0], a[1], 0}, {b[0], b[1], 0}, {c[0], c[1], 0},
                                          below(a, b),     below(b, c),     below(c, a)};
  for (auto& p : x)
    for (double& v : p) v *= scale;
  return tri_model(x, {{1, 2, 3}, {2, 1, 4}, {3, 2, 5}, {1, 3, 6}},
                   {{2, 3, 4}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
}

constexpr double cap_error = 0.20412414523193151;

}  // namespace

TEST(Mrcrt3, MarksWhereTheCurvatureExceedsTheChordalError) {
  int newele = -1;
  // A flat sheet: no curvature, nothing marked for any error.
  tri_model flat({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 3, 4}}, {{0, 0, 2}, {1, 0, 0}});
  EXPECT_EQ(flat.marks(3, 1e-12, 0.0, false, newele), (std::vector<bool>{false, false}));
  EXPECT_EQ(newele, 0);
  // The cap's middle triangle, just below and above the critical error.
  EXPECT_TRUE(cap(1.0).marks(3, 0.99 * cap_error, 0.0, false, newele)[0]);
  EXPECT_FALSE(cap(1.0).marks(3, 1.01 * cap_error, 0.0, false, newele)[0]);
}

TEST(Mrcrt3, TheReferenceFlagAddsTheInitialCurvatureAtTheCurrentSize) {
  int newele = -1;
  // Initially flat: nothing to add, the same limit as without the flag.
  tri_model m = cap(1.0);
  tri_model flat = cap(1.0);
  // Unfolded into the plane, a hanging corner lies outward of its side's
  // midpoint (at R / 2) by sqrt(3) / 2 = 1.5 R: at four times the midpoint.
  for (int n = 4; n <= 6; ++n) {
    flat.coora(3, n) = 0.0;
    for (int d = 1; d <= 2; ++d) flat.coora(d, n) *= 4.0;
  }
  m.coord = flat.coora;
  EXPECT_TRUE(m.marks(3, 0.99 * cap_error, 0.0, true, newele)[0]);
  // Initially the same cap at twice the size: half the curvature, scaled by
  // (L0 / L)^2 = 4, adds 2 k to the limit: not marked even at half the
  // critical error (with L / L0 in place of L0 / L it would be).
  m.coord = cap(2.0).coora;
  EXPECT_FALSE(m.marks(3, 0.5 * cap_error, 0.0, true, newele)[0]);
  EXPECT_TRUE(m.marks(3, 0.5 * cap_error, 0.0, false, newele)[0]);
}
