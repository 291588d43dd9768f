// The start segment of a slave node's projection: the orientation filter
// and the nearest centroid of the two-surface search, and the facing and
// side tests of self contact. Normals are set in the cache where the filter
// values must be exact.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "mainp/ctrl_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using geomdim::dim;

namespace {

// Separate small triangles (normal +z) with their centroids at (cx, 0, 0):
// nodes (cx, 0, 0) + (-1/8, -1/8), (1/4, -1/8), (-1/8, 1/4), so that the
// centroids are exact for whole cx.
std::unique_ptr<surf3_db> nrs_triangles(const std::vector<double>& cx) {
  std::vector<tk::point3> x;
  std::vector<tk::tri3> t;
  for (double c : cx) {
    const int b = int(x.size());
    x.push_back({c - 0.125, -0.125, 0});
    x.push_back({c + 0.25, -0.125, 0});
    x.push_back({c - 0.125, 0.25, 0});
    t.push_back({b + 1, b + 2, b + 3});
  }
  tk::surface_nodes(x);
  auto s = tk::surface_of("CANDIDATES", t);
  s->computenormalatsegments();
  return s;
}

// Fixed cached normals (no refresh).
void nrs_normals(surf3_db& s, const std::vector<dim>& n) {
  s.normalatsegments.isnecessarytoupdate = false;
  for (int i = 1; i <= s.nsegm; ++i) s.normalatsegments.value(i) = n[std::size_t(i - 1)];
}

}  // namespace

TEST(NearestSegment, TwoSurfaceFilterAndDistance) {
  tk::card_deck deck("");
  const dim up{0, 0, 1};
  const int all[3] = {1, 2, 3};
  struct row {
    const char* what;
    std::vector<double> cx;  // centroids along x; the node sits at the origin
    std::vector<double> proj;  // n . normalatnode of each candidate
    int want;
  } rows[] = {
      // threshold -1.0 + 0.5: the nearest (third) is never taken
      {"filtered", {2.0, 1.0, 0.5}, {-1.0, -0.6, -0.4}, 2},
      {"filtered, first nearer", {1.0, 2.0, 0.5}, {-1.0, -0.6, -0.4}, 1},
      // all 1.0: threshold 1.5, everything passes
      {"all pass", {2.0, 1.0, 0.5}, {1.0, 1.0, 1.0}, 3},
      // equal distances keep the first listed
      {"tie", {-1.0, 1.0, 3.0}, {1.0, 1.0, 1.0}, 1},
      // a die under the sheet: the facet below faces along the node's
      // normal; the facets across the opening face against it, farther off
      {"die below", {13.0, 0.5, 9.0}, {-0.34, 0.94, -0.3}, 2},
      // the facet along the normal is farther than the one facing the node
      {"behind, farther", {1.0, 6.0, 9.0}, {-0.9, 0.9, -0.9}, 1},
  };
  for (const row& r : rows) {
    auto s = nrs_triangles(r.cx);
    std::vector<dim> n;
    for (double p : r.proj) n.push_back({std::sqrt(1.0 - p * p), 0.0, p});
    nrs_normals(*s, n);
    int nearn = -7;
    cont4_db::nears4(*s, s->lcseg, all, 3, nearn, dim{0, 0, 0}, up);
    EXPECT_EQ(nearn, r.want) << r.what;
  }
  // One candidate is taken whatever its orientation; none gives 0.
  auto s = nrs_triangles({5.0});
  nrs_normals(*s, {{0, 0, 1}});
  int nearn = 0;
  cont4_db::nears4(*s, s->lcseg, all, 1, nearn, dim{0, 0, 0}, up);
  EXPECT_EQ(nearn, 1);
  cont4_db::nears4(*s, s->lcseg, all, 0, nearn, dim{0, 0, 0}, up);
  EXPECT_EQ(nearn, 0);
}

TEST(NearestSegment, TwoSurfaceNormalIsRefreshedAfterTwentySteps) {
  tk::card_deck deck("");
  ctrl_db::istep = 100;
  auto s = nrs_triangles({1.0});
  const int one[1] = {1};
  s->normalatsegments.value(1) = {0, 0, -1};  // stale value
  s->normalatsegments.laststepupdated(1) = 81;
  int nearn = 0;
  cont4_db::nears4(*s, s->lcseg, one, 1, nearn, dim{0, 0, 0}, dim{0, 0, 1});
  EXPECT_EQ(s->normalatsegments.value(1)[2], -1.0);  // 19 steps old: kept
  ctrl_db::istep = 101;
  cont4_db::nears4(*s, s->lcseg, one, 1, nearn, dim{0, 0, 0}, dim{0, 0, 1});
  EXPECT_EQ(s->normalatsegments.value(1)[2], 1.0);
  EXPECT_EQ(s->normalatsegments.laststepupdated(1), 101);
}

TEST(NearestSegment, SelfContactFacingAndSideTests) {
  tk::card_deck deck("");
  const dim tn{0, 0, 1};
  const int all[2] = {1, 2};
  // Candidate 1 at centroid (1, 0, 0), candidate 2 at (2, 0, 0); the node at
  // (0, 0, 0.1), so n . ts = -0.1 for n = (0, 0, -1).
  struct row {
    const char* what;
    dim n1;
    double cutoff;
    int want;
  } rows[] = {
      {"n.tn = -0.2 faces", {std::sqrt(0.96), 0, -0.2}, -1.0, 1},
      {"n.tn = -0.19 does not", {std::sqrt(1 - 0.19 * 0.19), 0, -0.19}, -1.0, 2},
      {"n.ts equal to the cut-off", {0, 0, -1}, -0.1, 1},
      {"n.ts below the cut-off", {0, 0, -1}, -0.0999, 0},
  };
  for (const row& r : rows) {
    auto s = nrs_triangles({1.0, 2.0});
    nrs_normals(*s, {r.n1, {0, 0, -1}});
    int nearn = -7;
    cont4_db::nearsa_cscm(all, 2, s->lcseg, dim{0, 0, 0.1}, tn, r.cutoff, *s, nearn);
    EXPECT_EQ(nearn, r.want) << r.what;
  }
  // A flat surface whose normals follow the slave normal gives nothing; the
  // refresh interval 0 recomputes the normals at every call.
  auto s = nrs_triangles({1.0, 2.0});
  s->normalatsegments.value(1) = {0, 0, -1};
  int nearn = -7;
  cont4_db::nearsa_cscm(all, 2, s->lcseg, dim{0, 0, 0.1}, tn, -1.0, *s, nearn);
  EXPECT_EQ(nearn, 0);
  // Every centroid at 1e10 or more (squared) gives nothing.
  auto far = nrs_triangles({1.0e5, 2.0e5});
  nrs_normals(*far, {{0, 0, -1}, {0, 0, -1}});
  cont4_db::nearsa_cscm(all, 2, far->lcseg, dim{0, 0, 0.1}, tn, -1.0, *far, nearn);
  EXPECT_EQ(nearn, 0);
}
