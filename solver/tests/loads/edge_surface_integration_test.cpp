// Consistent nodal forces of edge and surface loads (dedge1, dsurf1),
// against the integrals worked out by hand for straight edges and flat
// faces.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "loads/edge_surface.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Nodes labelled 1, 2, ... at the given points; ndofn = ndime.
struct Geometry {
  tk::card_deck deck{""};
  int ndime;
  rmat coord;
  rvec loadv;
  Geometry(int nd, const std::vector<std::vector<double>>& points) : ndime(nd) {
    const int npoin = int(points.size());
    ctrl_db::npoin = npoin;
    npo_db::label.allocate(npoin);
    coord.allocate(nd, npoin);
    for (int n = 1; n <= npoin; ++n) {
      npo_db::label(n) = n;
      for (int i = 1; i <= nd; ++i) coord(i, n) = points[n - 1][i - 1];
    }
    loadv.allocate(nd * npoin);
  }
  double f(int i, int node) const { return loadv(ndime * (node - 1) + i); }
};

std::unique_ptr<loa_db::edg_nod> edge(char sys, std::vector<int> nodes, std::vector<std::vector<double>> q,
                                      std::array<double, 3> xa = {}) {
  auto e = std::make_unique<loa_db::edg_nod>();
  e->systm2 = sys;
  e->nn2 = int(nodes.size());
  for (int k = 0; k < e->nn2; ++k) {
    e->lnod2[k] = nodes[k];
    for (std::size_t i = 0; i < q[k].size(); ++i) e->press2[k][i] = q[k][i];
  }
  e->xa = xa;
  return e;
}

std::unique_ptr<loa_db::srf_nod> face(char sys, std::vector<int> nodes, std::vector<double> p,
                                      std::array<double, 3> dir = {0, 0, 1}) {
  auto f = std::make_unique<loa_db::srf_nod>();
  f->systm3 = sys;
  f->nn3 = int(nodes.size());
  for (int k = 0; k < f->nn3; ++k) {
    f->lnod3[k] = nodes[k];
    f->press3[k] = p[k];
  }
  f->direc3 = dir;
  return f;
}

void edges(Geometry& g, std::unique_ptr<loa_db::edg_nod> e, int ntype = 0) {
  const auto st = tk::catch_stop([&] {
    dedge1(1, ntype, g.ndime, g.ndime, ctrl_db::npoin, 1, g.coord, g.loadv.data(), e.get());
  });
  ASSERT_FALSE(st.stopped) << st.message;
}

}  // namespace

TEST(EdgeLoads, StraightEdgesInTheGlobalSystem) {
  // A 2-node edge of length 4 with q = (0, 3) at both ends: q L / 2 each.
  Geometry g2(2, {{1, 1}, {5, 1}});
  edges(g2, edge('G', {1, 2}, {{0, 3}, {0, 3}}));
  EXPECT_NEAR(g2.f(1, 1), 0.0, 1e-14);
  EXPECT_NEAR(g2.f(2, 1), 6.0, 1e-14);
  EXPECT_NEAR(g2.f(2, 2), 6.0, 1e-14);
  // A 3-node edge of length 4 (middle node second): q L / 6, 2 q L / 3, q L / 6.
  Geometry g3(3, {{0, 0, 0}, {0, 2, 0}, {0, 4, 0}});
  edges(g3, edge('G', {1, 2, 3}, {{0, 0, 3}, {0, 0, 3}, {0, 0, 3}}));
  EXPECT_NEAR(g3.f(3, 1), 2.0, 1e-13);
  EXPECT_NEAR(g3.f(3, 2), 8.0, 1e-13);
  EXPECT_NEAR(g3.f(3, 3), 2.0, 1e-13);
  // A linear load 0 .. 6 on a 2-node edge of length 4: L/6 (2 q1 + q2), L/6 (q1 + 2 q2).
  Geometry gl(2, {{0, 0}, {4, 0}});
  edges(gl, edge('G', {1, 2}, {{0, 0}, {0, 6}}));
  EXPECT_NEAR(gl.f(2, 1), 4.0, 1e-13);
  EXPECT_NEAR(gl.f(2, 2), 8.0, 1e-13);
}

TEST(EdgeLoads, LocalFrames) {
  // 2-D: on an edge along +x the first component acts along +y, the second
  // along +x.
  Geometry a(2, {{0, 0}, {2, 0}});
  edges(a, edge('L', {1, 2}, {{1, 0}, {1, 0}}));
  EXPECT_NEAR(a.f(1, 1), 0.0, 1e-14);
  EXPECT_NEAR(a.f(2, 1), 1.0, 1e-14);
  Geometry b(2, {{0, 0}, {2, 0}});
  edges(b, edge('L', {1, 2}, {{0, 1}, {0, 1}}));
  EXPECT_NEAR(b.f(1, 2), 1.0, 1e-14);
  EXPECT_NEAR(b.f(2, 2), 0.0, 1e-14);
  // 3-D: (0, 0, 1) acts towards the reference point, perpendicular to the
  // edge; (1, 0, 0) along the edge from its first node to its last.
  Geometry c(3, {{0, 0, 0}, {2, 0, 0}});
  edges(c, edge('L', {1, 2}, {{0, 0, 1}, {0, 0, 1}}, {1, 3, 4}));
  EXPECT_NEAR(c.f(1, 1), 0.0, 1e-14);
  EXPECT_NEAR(c.f(2, 1), 0.6, 1e-14);
  EXPECT_NEAR(c.f(3, 1), 0.8, 1e-14);
  Geometry d(3, {{0, 0, 0}, {2, 0, 0}});
  edges(d, edge('L', {1, 2}, {{1, 0, 0}, {1, 0, 0}}, {1, 3, 4}));
  EXPECT_NEAR(d.f(1, 2), 1.0, 1e-14);
  EXPECT_NEAR(d.f(2, 2), 0.0, 1e-14);
  EXPECT_NEAR(d.f(3, 2), 0.0, 1e-14);
}

TEST(EdgeLoads, AxisymmetricCircumference) {
  // On the axis nothing; at radius 3 the plane result times 2 pi 3.
  Geometry a(2, {{0, 0}, {0, 2}});
  edges(a, edge('G', {1, 2}, {{1, 0}, {1, 0}}), 3);
  EXPECT_EQ(a.f(1, 1), 0.0);
  EXPECT_EQ(a.f(1, 2), 0.0);
  Geometry b(2, {{3, 0}, {3, 2}});
  edges(b, edge('G', {1, 2}, {{1, 0}, {1, 0}}), 3);
  EXPECT_NEAR(b.f(1, 1), 2 * std::numbers::pi * 3 * 1.0, 1e-12);
  EXPECT_NEAR(b.f(1, 2), 2 * std::numbers::pi * 3 * 1.0, 1e-12);
}

TEST(SurfaceLoads, FlatFacesOfEveryKindInOneSet) {
  // Nodes 1-3: a triangle of area 3; 4-7: a unit square; 8-13: a 6-node
  // triangle of area 3 (vertices, then the mid-sides of 1-2, 2-3, 3-1).
  Geometry g(3, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0},
                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                 {0, 0, 2}, {2, 0, 2}, {0, 3, 2}, {1, 0, 2}, {1, 1.5, 2}, {0, 1.5, 2}});
  std::unique_ptr<loa_db::srf_nod> head = face('L', {1, 2, 3}, {2, 2, 2});
  head->next = face('L', {4, 5, 6, 7}, {4, 4, 4, 4});
  head->next->next = face('L', {8, 9, 10, 11, 12, 13}, {2, 2, 2, 2, 2, 2});
  const auto st = tk::catch_stop([&] { dsurf1(3, 3, 3, ctrl_db::npoin, 1, g.coord, g.loadv.data(), head.get()); });
  ASSERT_FALSE(st.stopped) << st.message;
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(g.f(3, n), 3.0 * 2 / 3, 1e-13) << n;   // A p / 3
  for (int n = 4; n <= 7; ++n) EXPECT_NEAR(g.f(3, n), 4.0 / 4, 1e-13) << n;      // p / 4
  for (int n = 8; n <= 10; ++n) EXPECT_NEAR(g.f(3, n), 3.0 * 2 / 12, 1e-13) << n;  // A p / 12
  for (int n = 11; n <= 13; ++n) EXPECT_NEAR(g.f(3, n), 3.0 * 2 / 4, 1e-13) << n;  // A p / 4
  for (int n = 1; n <= 13; ++n) {
    EXPECT_NEAR(g.f(1, n), 0.0, 1e-14);
    EXPECT_NEAR(g.f(2, n), 0.0, 1e-14);
  }
}

TEST(SurfaceLoads, DirectionsAndLocalFrames) {
  // A triangle in the plane x = 0 (normal +x): the local frame has e1 = +y,
  // e2 = +z; a global direction ignores the normal.
  Geometry g(3, {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  std::unique_ptr<loa_db::srf_nod> head = face('L', {1, 2, 3}, {1, 1, 1}, {1, 0, 0});
  head->next = face('L', {1, 2, 3}, {1, 1, 1}, {0, 0, 1});
  head->next->next = face('G', {1, 2, 3}, {1, 1, 1}, {0, 1, 0});
  const auto st = tk::catch_stop([&] { dsurf1(3, 3, 3, ctrl_db::npoin, 0, g.coord, g.loadv.data(), head.get()); });
  ASSERT_FALSE(st.stopped) << st.message;
  // Per face and node A p / 3 = 1: along +y (local e1), +x (normal), +y (global).
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NEAR(g.f(1, n), 1.0, 1e-13);
    EXPECT_NEAR(g.f(2, n), 2.0, 1e-13);
    EXPECT_NEAR(g.f(3, n), 0.0, 1e-13);
  }
}

TEST(SurfaceLoads, OnlyThreeFourOrSixNodes) {
  Geometry g(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}});
  std::unique_ptr<loa_db::srf_nod> f = face('L', {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1});
  const auto st = tk::catch_stop([&] { dsurf1(1, 3, 3, ctrl_db::npoin, 0, g.coord, g.loadv.data(), f.get()); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "DSURF1:ERROR NN can be only 3 4 6");
}
