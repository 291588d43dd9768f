// Offsets and curved surfaces of contact 3: nodes moved along their
// angle-weighted normals, nodal normals and edge curvatures of spheres,
// plates and folds (closed forms), and what a surface keeps by its roles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cont3/cont3_db.h"
#include "mainp/npo_db.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using tk::tri3;

namespace {

// A fold of 90 degrees along the edge P (node 1) - Q (node 2): triangle 1
// (P, A, Q) in the plane z = 0 with normal +z, triangle 2 (P, Q, C) in the
// plane x = 0 with normal -x; both of area 1/2.
void c3c_fold() { tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}); }
const std::vector<tri3> c3c_fold_tris = {{1, 3, 2}, {1, 2, 4}};

std::unique_ptr<cont3_db::surf3_db> c3c_master(const std::vector<tri3>& tris, bool slave = false) {
  auto s = tk::surface3("TOOL", tris);
  s->imcod = s->curved = true;
  s->iscod = slave;
  s->nhseg.allocate(3, s->nsegm);
  cont3_db::mastd3(s->nsegm, 3, s->lcseg, s->nhseg);
  return s;
}

}  // namespace

TEST(CurvedOffset, AFlatSquareMovesByTheOffset) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 3}});
  for (int n = 1; n <= 5; ++n) npo_db::coora(3, n) += 1.0;  // the current place differs
  const auto s = tk::surface3("PAD", {{1, 2, 3}, {3, 2, 4}});
  cont3_db::coffs3(0.25, npo_db::coord, *s, 5);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_DOUBLE_EQ(npo_db::coord(3, n), 0.25) << n;
    EXPECT_DOUBLE_EQ(npo_db::coora(3, n), 1.25) << n;
    EXPECT_EQ(npo_db::coord(1, n), npo_db::coora(1, n)) << n;
    EXPECT_EQ(npo_db::coord(2, n), npo_db::coora(2, n)) << n;
  }
  EXPECT_EQ(npo_db::coord(3, 1 + 4), 3.0);  // on no triangle of the surface
  EXPECT_EQ(npo_db::coora(3, 5), 4.0);
}

TEST(CurvedOffset, TheOffsetWeighsTheNormalsByTheCornerAngles) {
  tk::card_deck deck("");
  // P (node 1) has a 90-degree corner in triangle 1 (normal +z) and a
  // 45-degree one in triangle 2 (normal -x): it moves along (-1, 0, 2).
  // Q (node 2) is the third node of triangle 1, whose angle there is
  // 3.14159 - pi/2 - pi/4, and has a 90-degree corner in triangle 2.
  tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, -1}});
  const auto s = tk::surface3("PAD", c3c_fold_tris);
  cont3_db::coffs3(1.0, npo_db::coord, *s, 4);
  const double r5 = std::sqrt(5.0);
  EXPECT_NEAR(npo_db::coord(1, 1), -1 / r5, 1e-14);
  EXPECT_NEAR(npo_db::coord(2, 1), 0.0, 1e-14);
  EXPECT_NEAR(npo_db::coord(3, 1), 2 / r5, 1e-14);
  const double aq = 3.14159 - 0.75 * std::numbers::pi, bq = std::numbers::pi / 2;
  const double lq = std::hypot(aq, bq);
  EXPECT_NEAR(npo_db::coord(1, 2), -bq / lq, 1e-12);
  EXPECT_NEAR(npo_db::coord(2, 2), 1.0, 1e-14);
  EXPECT_NEAR(npo_db::coord(3, 2), aq / lq, 1e-12);
  EXPECT_NEAR(npo_db::coora(3, 2), aq / lq, 1e-12);
}

TEST(CurvedOffset, ASphereIsConvexTowardsItsNormals) {
  // An octahedron on a sphere of radius 2: every nodal normal is radial by
  // symmetry, so each edge of length L = 2 sqrt(2) has (N_b - N_a) .
  // (x_b - x_a) = L^2 / R = 4; with inward triangles -4.
  tk::card_deck deck("");
  constexpr double r = 2.0;
  tk::surface_nodes({{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}});
  for (int sign : {1, -1}) {
    std::vector<tri3> tris;
    for (int sx : {1, 2})
      for (int sy : {3, 4})
        for (int sz : {5, 6}) {
          // (x, y, z) runs counter-clockwise seen from outside when an even
          // number of the three axes point negative.
          const bool outward = ((sx == 2) + (sy == 4) + (sz == 6)) % 2 == 0;
          tris.push_back(outward == (sign > 0) ? tri3{sx, sy, sz} : tri3{sx, sz, sy});
        }
    auto s = c3c_master(tris, true);
    cont3_db::curve3(npo_db::coord, *s, 6);
    for (int j = 1; j <= 8; ++j)
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s->cu(k, j), sign * 4.0, 1e-13) << sign << ": " << k << "," << j;
    for (int i = 1; i <= 6; ++i)
      for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(s->tn(k, i), sign * npo_db::coord(k, s->lcnod(i)) / r, 1e-15) << sign << ": node " << i;
  }
}

TEST(CurvedOffset, AFlatPlateHasNoCurvature) {
  // A 2 x 2 grid on the tilted plane z = 0.3 x + 0.2 y with an uneven
  // middle node: each triangle's first node has the triangle's normal and
  // one of its two edges is the cell diagonal, so every triangle is flat.
  tk::card_deck deck("");
  std::vector<tk::point3> x;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const double px = i == 1 && j == 1 ? 1.13 : i, py = i == 1 && j == 1 ? 0.91 : j;
      x.push_back({px, py, 0.3 * px + 0.2 * py});
    }
  tk::surface_nodes(x);
  std::vector<tri3> tris;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int a = 3 * j + i + 1, b = a + 1, c = a + 3, d = a + 4;
      tris.push_back({a, b, d});
      tris.push_back({a, d, c});
    }
  auto s = c3c_master(tris);
  cont3_db::curve3(npo_db::coord, *s, 9);
  for (int j = 1; j <= 8; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(s->cu(k, j), 0.0) << k << "," << j;
}

TEST(CurvedOffset, AFoldIsCurvedOnTheEdgesLeadingToIt) {
  // Normals over twice the areas (both 1): the fold nodes get
  // (-1, 0, 1) / sqrt(2), A and C their triangle's normal. Triangle 1
  // (P, A, Q): edge 1 A -> Q and edge 3 P -> A give 1/sqrt(2), the fold
  // edge 2 gives 0; its node A has the triangle's normal but two border
  // edges, so the triangle is not made flat. Triangle 2 (P, Q, C) likewise.
  tk::card_deck deck("");
  c3c_fold();
  auto s = c3c_master(c3c_fold_tris, true);
  cont3_db::curve3(npo_db::coord, *s, 4);
  const double h = 1.0 / std::sqrt(2.0);
  const double want[2][3] = {{h, 0, h}, {h, h, 0}};
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s->cu(k, j), want[j - 1][k - 1], 1e-15) << k << "," << j;
  const double tn[4][3] = {{-h, 0, h}, {-h, 0, h}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(s->tn(k, i), tn[i - 1][k - 1], 1e-15) << "node " << i;
}

TEST(CurvedOffset, WhatACurvedSurfaceKeeps) {
  tk::card_deck deck("");
  c3c_fold();
  struct row {
    const char* what;
    bool master, slave, self;
    bool kept;  // node list, nodal normals and node map
  } rows[] = {
      {"master only", true, false, false, false},
      {"slave only", false, true, false, true},
      {"master and slave", true, true, false, true},
      {"self contact", true, false, true, true},
  };
  for (const row& r : rows) {
    auto s = tk::surface3("TOOL", c3c_fold_tris);
    s->imcod = r.master;
    s->iscod = r.slave;
    s->auto_ = r.self;
    s->curved = true;
    cont3_db::curve3(npo_db::coord, *s, 4);
    EXPECT_EQ(s->lcnod.allocated(), r.kept) << r.what;
    EXPECT_EQ(s->tn.allocated() && s->tn.size(2) == 4, r.kept) << r.what;
    EXPECT_EQ(s->nr.allocated() && s->nr.size() == 4, r.kept) << r.what;
    EXPECT_EQ(s->cu.allocated(), r.master) << r.what;
    EXPECT_EQ(s->ncnod, 4) << r.what;
  }

  // A slave node on no triangle keeps a zero normal, and tables of an
  // earlier size are made again.
  auto s = tk::surface3("BLANK", c3c_fold_tris);
  s->iscod = s->curved = true;
  s->ncnod = 5;
  s->lcnod.resize(5);
  s->lcnod(5) = 5;
  tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {7, 7, 7}});
  s->tn.allocate(3, 2);
  s->nr.allocate(2);
  cont3_db::curve3(npo_db::coord, *s, 5);
  ASSERT_EQ(s->tn.size(2), 5);
  EXPECT_EQ(s->nr(5), 5);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s->tn(k, 5), 0.0);
  EXPECT_NEAR(s->tn(3, 3), 1.0, 1e-15);
}
