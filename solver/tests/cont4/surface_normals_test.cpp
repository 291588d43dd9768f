// Normals of a contact-4 surface and the per-step caches: segment normals by
// the right-hand rule, angle-weighted node normals, the refresh intervals,
// the switch, and refreshes from several threads in one step.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

void c4n_near(const dim& got, const dim& want, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[std::size_t(k)], want[std::size_t(k)], 1e-14) << what << " " << k;
}

}  // namespace

TEST(SurfaceNormals, SegmentAndNodeNormals) {
  tk::card_deck deck("");
  ctrl_db::istep = 3;
  // Node 1 at a right-angled fold: triangle 1 in z = 0 with a 90 degree
  // corner at node 1, triangle 2 in y = 0 with a 45 degree corner there.
  // Triangle 3 reverses the first two corners of triangle 1. Node 5 is on
  // no triangle.
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}, {7, 7, 7}});
  auto s = tk::surface_of("S", {{1, 2, 3}, {1, 2, 4}, {2, 1, 3}});
  s->computeinverseconnectivitymatrix();
  s->computenormalatsegments();
  c4n_near(s->getnormalatsegment(1, 1), {0, 0, 1}, "right-hand rule");
  c4n_near(s->getnormalatsegment(2, 1), {0, -1, 0}, "y = 0 plane");
  c4n_near(s->getnormalatsegment(3, 1), {0, 0, -1}, "reversed");
  EXPECT_EQ(s->normalatsegments.laststepupdated(2), 3);

  // Node 1 of triangles 1 and 2 only: weights 90 and 45.
  auto fold = tk::surface_of("FOLD", {{1, 2, 3}, {1, 2, 4}});
  fold->computeinverseconnectivitymatrix();
  fold->computenormalatsegments();
  fold->computenormalatnodes();
  const double r5 = std::sqrt(5.0);
  c4n_near(fold->normalatnodes.value(1), {0, -1 / r5, 2 / r5}, "2:1 by the corner angles");
  c4n_near(fold->getnormalatnode(3, 0), {0, 0, 1}, "one segment");  // node 3 is on triangle 1 only
  c4n_near(fold->getnormalatnode(1, 0), {0, -1 / r5, 2 / r5}, "refreshed from coordinates");

  // A node on no segment keeps the zero normal.
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}});
  auto lone = tk::surface_of("LONE", {{1, 2, 3}});
  lone->ncnod = 4;
  lone->lcnod.resize(4);
  lone->lcnod(4) = 4;
  lone->nr(4) = 4;
  lone->computeinverseconnectivitymatrix();
  lone->computenormalatsegments();
  lone->computenormalatnodes();
  c4n_near(lone->normalatnodes.value(4), {0, 0, 0}, "no segment");
}

TEST(SurfaceNormals, AFanInOnePlaneHasThePlaneNormalAndANodeOffItsSegmentIsReported) {
  tk::card_deck deck("");
  // Unequal corner angles around node 1 in the plane x + y + z = 1 through it.
  tk::surface_nodes({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -2, 1}, {1.5, 0.5, -1}});
  auto s = tk::surface_of("FAN", {{1, 2, 3}, {1, 3, 4}, {1, 5, 2}});
  s->computeinverseconnectivitymatrix();
  s->computenormalatsegments();
  s->computenormalatnodes();
  const double r3 = 1 / std::sqrt(3.0);
  c4n_near(s->normalatnodes.value(1), {r3, r3, r3}, "plane");
  // A wrong table entry: node 4 listed with triangle 1, which lacks it.
  s->lcelnod(2, s->nr(4)) = 1;
  const tk::stop_info r = tk::catch_stop([&] { s->getnormalatnode(s->nr(4), 0); });
  EXPECT_EQ(r.screen, " Error in lcnod, subrroutine surfaceNormalAtNodes in cont4_db\n");
}

TEST(SurfaceNormals, EntriesAreRefreshedByTheirAge) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  auto s = tk::surface_of("S", {{1, 2, 3}});
  s->computeinverseconnectivitymatrix();
  ctrl_db::istep = 5;
  s->computenormalatsegments();
  s->computenormalatnodes();
  const auto tilt = [](double z) { npo_db::coora(3, 3) = z; };  // node 3 up: normal (0, -z, 1)/|.|
  const auto seg_z = [&](int each) { return s->getnormalatsegment(1, each)[2]; };

  tilt(1.0);  // still step 5
  EXPECT_EQ(seg_z(1), 1.0);                        // once per step: the stored value
  EXPECT_NEAR(seg_z(0), 1 / std::sqrt(2.0), 1e-15);  // every call recomputes
  tilt(0.0);
  EXPECT_EQ(seg_z(0), 1.0);

  // Stamped at step 5 and asked with the interval 200: refreshed at 205.
  tilt(1.0);
  ctrl_db::istep = 204;
  EXPECT_EQ(seg_z(200), 1.0);
  s->updatenormalatnode(1, 200);
  EXPECT_EQ(s->normalatnodes.value(1)[2], 1.0);
  EXPECT_EQ(s->normalatsegments.laststepupdated(1), 5);
  ctrl_db::istep = 205;
  EXPECT_NEAR(seg_z(200), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(s->normalatsegments.laststepupdated(1), 205);
  s->updatenormalatnode(1, 200);
  EXPECT_NEAR(s->normalatnodes.value(1)[2], 1 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(s->normalatnodes.laststepupdated(1), 205);

  // With the switch off nothing is refreshed.
  s->normalatsegments.isnecessarytoupdate = false;
  tilt(0.0);
  ctrl_db::istep = 1000;
  s->updatenormalatsegment(1, 0);
  EXPECT_NEAR(seg_z(0), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(s->normalatsegments.laststepupdated(1), 205);
  s->normalatsegments.isnecessarytoupdate = true;

  // Node normals computed at a later step refresh the segment normals on
  // the way.
  ctrl_db::istep = 1001;
  s->computenormalatnodes();
  EXPECT_EQ(s->normalatsegments.laststepupdated(1), 1001);
  EXPECT_EQ(s->normalatsegments.value(1)[2], 1.0);
}

namespace {

// A wavy 20 x 20 grid of quadrilaterals, two triangles each.
std::unique_ptr<surf3_db> c4n_grid(double phase) {
  const int m = 20;
  std::vector<tk::point3> x;
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) x.push_back({double(i), double(j), std::sin(0.3 * i + phase) * std::cos(0.2 * j)});
  tk::surface_nodes(x);
  std::vector<tk::tri3> t;
  const auto node = [&](int i, int j) { return 1 + i + (m + 1) * j; };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      t.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
      t.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
    }
  auto s = tk::surface_of("GRID", t);
  s->computeinverseconnectivitymatrix();
  return s;
}

}  // namespace

TEST(SurfaceNormals, EightThreadsInOneStepSeeTheSerialValuesAndStamps) {
  tk::card_deck deck("");
  // The serial values at step 2 after the surface moved.
  auto serial = c4n_grid(0.0);
  ctrl_db::istep = 1;
  serial->computenormalatsegments();
  serial->computenormalatnodes();
  auto moved = c4n_grid(0.7);  // same topology, the coordinates of step 2
  ctrl_db::istep = 2;
  std::vector<dim> seg_ref, node_ref;
  for (int i = 1; i <= serial->nsegm; ++i) seg_ref.push_back(serial->getnormalatsegment(i, 1));
  for (int i = 1; i <= serial->ncnod; ++i) node_ref.push_back(serial->getnormalatnode(i, 1));

  for (int round = 0; round < 5; ++round) {
    auto s = c4n_grid(0.0);
    ctrl_db::istep = 1;
    s->computenormalatsegments();
    s->computenormalatnodes();
    c4n_grid(0.7);  // move the nodes
    ctrl_db::istep = 2;
    const int nthreads = 8;
    std::vector<std::vector<dim>> segs(nthreads), nodes(nthreads);
    std::vector<std::thread> pool;
    for (int t = 0; t < nthreads; ++t)
      pool.emplace_back([&, t] {
        // Every thread walks every entry, each from its own starting point.
        for (int k = 0; k < s->nsegm; ++k) {
          const int i = 1 + (k + 97 * t) % s->nsegm;
          if (k % 3 == 0) s->updatenormalatsegment(i, 1);
          segs[std::size_t(t)].push_back(s->getnormalatsegment(i, 1));
        }
        for (int k = 0; k < s->ncnod; ++k) {
          const int i = 1 + (k + 53 * t) % s->ncnod;
          nodes[std::size_t(t)].push_back(s->getnormalatnode(i, 1));
        }
      });
    for (auto& th : pool) th.join();
    for (int t = 0; t < nthreads; ++t) {
      for (int k = 0; k < s->nsegm; ++k)
        ASSERT_EQ(segs[std::size_t(t)][std::size_t(k)], seg_ref[std::size_t((k + 97 * t) % s->nsegm)]) << t << " " << k;
      for (int k = 0; k < s->ncnod; ++k)
        ASSERT_EQ(nodes[std::size_t(t)][std::size_t(k)], node_ref[std::size_t((k + 53 * t) % s->ncnod)]) << t << " " << k;
    }
    for (int i = 1; i <= s->nsegm; ++i) {
      ASSERT_EQ(s->normalatsegments.laststepupdated(i), 2);
      ASSERT_EQ(s->normalatsegments.value(i), seg_ref[std::size_t(i - 1)]);
    }
    for (int i = 1; i <= s->ncnod; ++i) {
      ASSERT_EQ(s->normalatnodes.laststepupdated(i), 2);
      ASSERT_EQ(s->normalatnodes.value(i), node_ref[std::size_t(i - 1)]);
    }
  }
}

// The set-up's node caches (the node normals and the angles at nodes) in
// blocks of one node on 2, 3 and 5 threads: the values and stamps of one
// thread, bit for bit; at the fold of two triangles at right angles the
// node normal weighted 2:1 by the corner angles and the angle 90 degrees.
TEST(SurfaceNormals, TheNodeCachesInBlocksOnThreadsAreThoseOfOneThread) {
  tk::card_deck deck("");
  const int grain = node_cache_grain, most = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  node_cache_grain = 1;
  leave_busy_cores = false;
  ctrl_db::istep = 4;
  std::vector<dim> normals1;
  std::vector<double> angles1;
  for (int nth : {1, 2, 3, 5}) {
    SCOPED_TRACE(nth);
    omp_set_num_threads(nth);
    auto s = c4n_grid(0.4);
    s->computenormalatsegments();
    s->computenormalatnodes();
    s->computeangleatnodes();
    std::vector<dim> normals;
    std::vector<double> angles;
    for (int i = 1; i <= s->ncnod; ++i) {
      normals.push_back(s->normalatnodes.value(i));
      angles.push_back(s->angleatnodes.value(i));
      ASSERT_EQ(s->normalatnodes.laststepupdated(i), 4);
      ASSERT_EQ(s->angleatnodes.laststepupdated(i), 4);
    }
    if (nth == 1) {
      normals1 = normals;
      angles1 = angles;
    }
    EXPECT_EQ(normals, normals1);
    EXPECT_EQ(angles, angles1);

    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}});
    auto fold = tk::surface_of("FOLD", {{1, 2, 3}, {1, 2, 4}});
    fold->computeinverseconnectivitymatrix();
    fold->computenormalatsegments();
    fold->computenormalatnodes();
    fold->computeangleatnodes();
    const double r5 = std::sqrt(5.0);
    c4n_near(fold->normalatnodes.value(1), {0, -1 / r5, 2 / r5}, "2:1 by the corner angles");
    c4n_near(fold->normalatnodes.value(3), {0, 0, 1}, "one segment");
    EXPECT_NEAR(fold->angleatnodes.value(1), 90.0, 1e-12);
    EXPECT_EQ(fold->angleatnodes.value(3), 0.0);
  }
  omp_set_num_threads(most);
  leave_busy_cores = leave;
  node_cache_grain = grain;
}
