// Curvature of a contact-4 surface: at nodes (angle over the second-smallest
// neighbour distance, the sharp-node value) and at segments (the edge values
// on a sphere, the border-node normal, the clamp of a refresh, refreshes
// from several threads).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

TEST(SurfaceCurvature, AtNodes) {
  // Node 1 with neighbours 2, 3, 4 at the given distances (along x, y, -x);
  // the angle at node 1 is set directly.
  const double big = std::numeric_limits<double>::max();
  struct row {
    double d2, d3, d4, angle;
    bool one_neighbour;
    double want;
  } rows[] = {
      {1, 2, 2, 72.0, false, 100000.0},
      {1, 2, 2, 71.9, false, 71.9 / 2.0},
      {1, 1, 3, 71.9, false, 71.9 / 1.0},
      {3, 1, 2, 10.0, false, 10.0 / 2.0},
      {1, 2, 2, 71.9, true, 71.9 / big},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    tk::surface_nodes({{0, 0, 0}, {r.d2, 0, 0}, {0, r.d3, 0}, {-r.d4, 0, 0}});
    auto s = tk::surface_of("S", {{1, 2, 3}, {1, 3, 4}});
    s->computeinverseconnectivitymatrix();
    s->computenormalatsegments();
    s->computeangleatnodes();
    s->angleatnodes.isnecessarytoupdate = false;
    s->angleatnodes.value(1) = r.angle;
    if (r.one_neighbour) {
      s->computeneighboringnodes();
      s->neighboringnodes(1, 1) = 1;
    }
    s->computecurvatureatnodes();  // builds the neighbour lists when missing
    EXPECT_EQ(s->curvatureatnodes.value(1), r.want) << r.d2 << " " << r.d3 << " " << r.d4 << " " << r.angle;
  }
}

TEST(SurfaceCurvature, SegmentValuesComputeAndRefresh) {
  // Triangle (0,0,0), (1,0,0), (0,1,0) with the node normals set directly.
  // Edge opposite vertex v runs from next(v) to next(next(v)):
  // value 1 = (N3 - N2).(-1,1,0), value 2 = (N1 - N3).(0,-1,0),
  // value 3 = (N2 - N1).(1,0,0).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    const char* what;
    dim n2;
    bool border2;
    dim computed, refreshed;
  } rows[] = {
      {"1.5 kept by a compute only", {1.5, 0, 1}, false, {0.5, -1.0, 1.5}, {0.5, -1.0, 0.0}},
      // A border vertex takes the segment's normal (0, 0, 1).
      {"border vertex", {1.5, 0, 1}, true, {-1.0, -1.0, 0.0}, {-1.0, -1.0, 0.0}},
      {"not a number", {nan, 0, 1}, false, {nan, -1.0, nan}, {0.0, -1.0, 0.0}},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    ctrl_db::istep = 10;
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto s = tk::surface_of("S", {{1, 2, 3}});
    s->computeinverseconnectivitymatrix();
    s->computenormalatsegments();
    s->computenormalatnodes();
    s->normalatnodes.isnecessarytoupdate = false;
    s->normalatnodes.value(1) = {0, 0, 1};
    s->normalatnodes.value(2) = r.n2;
    s->normalatnodes.value(3) = {0, -1, 1};
    s->nodesborder.allocate(3);
    s->nodesborder(2) = r.border2;
    s->computecurvaturesatsegments();
    const dim c = s->curvaturesatsegments.value(1);
    for (int k = 0; k < 3; ++k) {
      if (std::isnan(r.computed[std::size_t(k)]))
        EXPECT_TRUE(std::isnan(c[std::size_t(k)])) << r.what << " " << k;
      else
        EXPECT_EQ(c[std::size_t(k)], r.computed[std::size_t(k)]) << r.what << " " << k;
    }
    ctrl_db::istep = 109;
    s->getcurvatureatsegment(1, 100);  // fresh until step 110
    EXPECT_EQ(s->curvaturesatsegments.laststepupdated(1), 10) << r.what;
    ctrl_db::istep = 110;
    EXPECT_EQ(s->getcurvatureatsegment(1, 100), r.refreshed) << r.what;
    EXPECT_EQ(s->curvaturesatsegments.laststepupdated(1), 110) << r.what;
  }
}

TEST(SurfaceCurvature, SphereEdgesAndThreadedRefresh) {
  // A regular grid of spacing 0.2 on the tangent plane at the pole of a
  // sphere of radius 10, projected onto the sphere, two triangles per cell,
  // normals outward. Away from the border each edge value is close to the
  // squared edge length over the radius.
  tk::card_deck deck("");
  ctrl_db::istep = 7;
  const double rad = 10.0, h = 0.2;
  const int n = 13;
  std::vector<tk::point3> x;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double u = (i - n / 2) * h, v = (j - n / 2) * h;
      const double len = std::sqrt(u * u + v * v + rad * rad);
      x.push_back({rad * u / len, rad * v / len, rad * rad / len});
    }
  std::vector<tk::tri3> tris;
  const auto id = [&](int i, int j) { return j * n + i + 1; };
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  tk::surface_nodes(x);
  auto s = tk::surface_of("SPHERE", tris);
  s->curved = true;
  cont4_db::setupsurface_surf3_db(*s, {});
  int inner = 0;
  for (int seg = 1; seg <= s->nsegm; ++seg) {
    bool onborder = false;
    for (int v = 1; v <= 3; ++v) onborder = onborder || s->nodesborder(s->nr(s->lcseg(v, seg)));
    if (onborder) continue;
    ++inner;
    for (int v = 1; v <= 3; ++v) {
      const int a = s->lcseg(cont4_db::counterclockwise(v), seg), b = s->lcseg(cont4_db::clockwise(v), seg);
      double l2 = 0.0;
      for (int k = 1; k <= 3; ++k) l2 += std::pow(npo_db::coora(k, b) - npo_db::coora(k, a), 2);
      const double got = s->curvaturesatsegments.value(seg)[std::size_t(v - 1)];
      EXPECT_NEAR(got / (l2 / rad), 1.0, 0.02) << "segment " << seg << " edge " << v;
    }
  }
  EXPECT_EQ(inner, 2 * (n - 3) * (n - 3));

  // Four threads refresh every segment in one later step, in different
  // orders: every entry ends with the serial value and the new stamp.
  std::vector<dim> serial;
  for (int seg = 1; seg <= s->nsegm; ++seg) serial.push_back(s->curvaturesatsegments.value(seg));
  ctrl_db::istep = 8;
  std::vector<std::thread> pool;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    pool.emplace_back([&, t] {
      for (int q = 0; q < s->nsegm; ++q) {
        const int seg = (q * (2 * t + 1)) % s->nsegm + 1;
        if (s->getcurvatureatsegment(seg, 1) != serial[std::size_t(seg - 1)]) ++wrong[std::size_t(t)];
      }
    });
  for (auto& th : pool) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[std::size_t(t)], 0) << "thread " << t;
  for (int seg = 1; seg <= s->nsegm; ++seg) EXPECT_EQ(s->curvaturesatsegments.laststepupdated(seg), 8);
}
