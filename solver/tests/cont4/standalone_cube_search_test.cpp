// The stand-alone cube search: nearest-centroid pairs of two small surfaces,
// the single pair when nothing is in reach, the cube tables, the thick walk,
// triangle sampling and the curved-side marks of a pair grid's cubes.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cont4/cscm_standalone.h"
#include "input/fio.h"
#include "input/name_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

// Runs the cube search of cscm_mod first as a whole and then stage by stage. The whole runs build
// a master and a slave surface with surfaces() and then call search(), which dereferences both and
// leaves its results in the fixture's fields. The stage tests pass small hand-made tables straight
// to the routines that invert cube lists, join nodes with segments, sample triangles and walk
// through cubes. Coordinates and settings are global, hence the reset around each test.
class StandaloneSearch : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }

  // Master: two triangles of a 0.004 square at z = 0, centroids
  // (0.00133, 0.00133) and (0.00267, 0.00267); slave: one triangle of nodes
  // 5, 6, 7 at the given points.
  void surfaces(const std::vector<testkit::point3>& slave) {
    std::vector<testkit::point3> x = {{0, 0, 0}, {0.004, 0, 0}, {0, 0.004, 0}, {0.004, 0.004, 0}};
    x.insert(x.end(), slave.begin(), slave.end());
    testkit::surface_nodes(x);
    m = testkit::surface_of("M", {{1, 2, 3}, {2, 4, 3}});
    s = testkit::surface_of("S", {{5, 6, 7}});
  }
  // The slave goes in first and the master second, over one shared coordinate array. Row 1 of ne
  // is therefore a position in the slave's node list, not a node number, and row 2 a master
  // segment.
  void search() {
    const rmat& x = npo_db::coora;
    cscm_mod::cscm(x, s->lcnod, s->lcseg, s->nr, s->ncnod, s->nsegm, x, m->lcnod, m->lcseg, m->nr, m->ncnod, m->nsegm,
                   ne, ne_c, touch, ri);
  }
  std::unique_ptr<surf3_db> m, s;
  imat ne;
  int ne_c = -1;
  bool touch = false;
  double ri = 0.0;
};

TEST_F(StandaloneSearch, SlaveNodesPairWithTheNearestCentroidOfTheirCube) {
  surfaces({{0.001, 0.001, 0.001}, {0.003, 0.003, 0.001}, {0.001, 0.0035, 0.001}});
  search();
  EXPECT_EQ(ri, 0.002);
  EXPECT_TRUE(touch);
  ASSERT_EQ(ne_c, 3);
  // The map drops the order of the pairs; together with the count of 3 it still shows that no
  // slave node is paired twice.
  std::map<int, int> pairs;
  for (int j = 1; j <= ne_c; ++j) pairs[ne(1, j)] = ne(2, j);
  // Node 7 (position 3): (0.001, 0.0035) is 3.5e-6 squared from centroid 2
  // and 4.8e-6 from centroid 1.
  EXPECT_EQ(pairs, (std::map<int, int>{{1, 1}, {2, 2}, {3, 2}}));
}

TEST_F(StandaloneSearch, NothingInReachGivesTheSinglePairOneOne) {
  // The gap to the master is 0.046 along each axis, over ten times the side of its square. The
  // pair (1, 1) is then only a filler: touch, not ne_c, tells it from a real hit.
  surfaces({{0.05, 0.05, 0.05}, {0.052, 0.05, 0.05}, {0.05, 0.052, 0.05}});
  search();
  EXPECT_FALSE(touch);
  ASSERT_EQ(ne_c, 1);
  EXPECT_EQ(ne(1, 1), 1);
  EXPECT_EQ(ne(2, 1), 1);
}

TEST_F(StandaloneSearch, SurfacesTooFarApartForItsCubeSideStopTheRun) {
  // With a cube side of 0.002, an extent of 1.002 needs about 501 cubes per direction, some 1.26e8
  // in all.
  surfaces({{1, 1, 1}, {1.002, 1, 1}, {1, 1.002, 1}});
  testkit::tmpdir tmp;
  name_db::input_path = tmp.path().string();
  name_db::output = "job";
  ASSERT_EQ(fio::open(55, tmp.file("job.rep")), 0);
  testing::internal::CaptureStdout();
  // Stays in place if search() returns normally, so the expectation below fails with a readable
  // text.
  std::string stopped = "the run did not stop";
  try {
    search();
  } catch (const run_stopped& e) {
    stopped = e.message;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_NE(stopped.find("TOO MANY CUBES"), std::string::npos) << stopped;
  // TearDown runs only after tmp is destroyed; this reset comes while the directory still exists.
  testkit::reset_all();
}

TEST_F(StandaloneSearch, CubeTablesFromItemToCubeLists) {
  // Segment 1 in cubes 3 and 5, segment 2 in cube 5.
  imat ec(3, 2);
  // Row 1 of an ec column is the number of cubes, and the cube numbers follow.
  ec(1, 1) = 2, ec(2, 1) = 3, ec(3, 1) = 5;
  ec(1, 2) = 1, ec(2, 2) = 5;
  imat ce;
  int r = 0, c = 0;
  ivec pos, found;
  cscm_mod::ecce(ec, 2, 6, ce, r, c, pos, found);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(c, 2);
  // A ce column holds the cube, its segment count and the segments, so r is 2 + 2 for the fullest
  // cube. pos gives a cube's column, and found is a flag, not a count: it is 1 for cube 5 with its
  // two segments.
  EXPECT_EQ((std::vector<int>{ce(1, 1), ce(2, 1), ce(3, 1)}), (std::vector<int>{3, 1, 1}));
  EXPECT_EQ((std::vector<int>{ce(1, 2), ce(2, 2), ce(3, 2), ce(4, 2)}), (std::vector<int>{5, 2, 1, 2}));
  EXPECT_EQ((std::vector<int>{pos(1), pos(3), pos(5), found(3), found(4), found(5)}),
            (std::vector<int>{0, 1, 2, 1, 0, 1}));

  // Nodes 1 and 3 in cube 5, node 2 in cube 2, node 4 nowhere: candidates
  // for the nodes of cube 5 only.
  ivec nc(4);
  nc(1) = 5, nc(2) = 2, nc(3) = 5;
  imat cn, cne;
  int cn_r = 0, cn_c = 0, cne_r = 0, cne_c = 0;
  ivec posn, foundn;
  cscm_mod::nccn(nc, 4, 6, cn, cn_r, cn_c, posn, foundn);
  EXPECT_EQ(cn_r, 4);
  EXPECT_EQ(cn_c, 2);
  bool touch = false;
  // Only cube 5 holds both nodes and segments; cube 2 lacks segments and cube 3 lacks nodes, so
  // neither adds a column. Each cne column is a node position, a candidate count and the
  // candidates.
  cscm_mod::maycontact(cn, posn, foundn, ce, pos, found, 6, 4, cne, cne_r, cne_c, touch);
  EXPECT_TRUE(touch);
  EXPECT_EQ(cne_r, 4);
  ASSERT_EQ(cne_c, 2);
  EXPECT_EQ((std::vector<int>{cne(1, 1), cne(2, 1), cne(3, 1), cne(4, 1), cne(1, 2)}),
            (std::vector<int>{1, 2, 1, 2, 3}));
}

TEST_F(StandaloneSearch, CandidatesAllFarAwayLeaveSegmentZero) {
  testkit::surface_nodes({{0, 0, 0}, {2e8, 0, 0}, {2e8, 1, 0}, {2e8, 0, 1}});
  imat lcseg(3, 1);
  lcseg(1, 1) = 2, lcseg(2, 1) = 3, lcseg(3, 1) = 4;
  ivec lcnod(1);
  lcnod(1) = 1;
  imat cne(3, 1);
  // One candidate for node 1, about 2e8 away. The pair is still counted, so a segment number of 0
  // has to be ruled out before it is used as an index.
  cne(1, 1) = 1, cne(2, 1) = 1, cne(3, 1) = 1;
  imat ne;
  int ne_c = 0;
  cscm_mod::nearestt2(npo_db::coora, lcnod, 1, npo_db::coora, lcnod, lcseg, lcnod, 1, cne, 3, 1, ne, ne_c);
  EXPECT_EQ(ne_c, 1);
  EXPECT_EQ(ne(1, 1), 1);
  EXPECT_EQ(ne(2, 1), 0);
}

TEST_F(StandaloneSearch, TriangleSamplesRowByRow) {
  rmat p;
  int n = 0;
  cscm_mod::elemmesh(geomdim::dim{0, 0, 0}, geomdim::dim{1, 0, 0}, geomdim::dim{0, 1, 0}, 2, p, n);
  ASSERT_EQ(n, 6);
  // Two divisions give 1 + 2 + 3 points, in rows that start at the first vertex and end on the
  // side opposite it.
  const double expected[6][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {1, 0}, {0.5, 0.5}, {0, 1}};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_DOUBLE_EQ(p(1, i), expected[i - 1][0]) << i;
    EXPECT_DOUBLE_EQ(p(2, i), expected[i - 1][1]) << i;
  }
  double l = 0;
  cscm_mod::maxside(geomdim::dim{0, 0, 0}, geomdim::dim{3, 0, 0}, geomdim::dim{0, 4, 0}, l);
  EXPECT_EQ(l, 5.0);
  int d = 0;
  cscm_mod::numofdiv(l, 1.0 / 0.3, d);
  // The second argument is a reciprocal length: 5 * 3.33 = 16.67, cut off to 16.
  EXPECT_EQ(d, 16);
  cscm_mod::dcubemax(1, 1 + 2 + 5 * 3, 1 + 5 * 5 * 1, 5, 5, d);  // (0,0,0), (2,3,0), (0,0,1)
  // The largest index difference along a single axis, here 3 in y, not the sum 2 + 3.
  EXPECT_EQ(d, 3);
}

TEST_F(StandaloneSearch, ThickWalkCoversThreeByThreeBlocksFromBeforeToBeyond) {
  ivec k;
  int nk = 0;
  // 7 x 7 x 7 grid, start in the centre cube (3,3,3) = 172.
  cscm_mod::edgecubeclass(0, 0, 0, 0, 1, 7, 7, 343, 172, k, nk);
  // The count and the set comparison together rule out duplicates; entries of k beyond nk are not
  // looked at.
  ASSERT_EQ(nk, 27);
  std::set<int> cubes(k.begin(), k.begin() + nk);
  std::set<int> around;
  for (int c = -1; c <= 1; ++c)
    for (int b = -1; b <= 1; ++b)
      for (int a = -1; a <= 1; ++a) around.insert(172 + a + 7 * b + 49 * c);
  EXPECT_EQ(cubes, around);
  // Two cubes along +x: x from -1 to +3 around the start, y and z +-1.
  cscm_mod::edgecubeclass(2, 0, 0, 2, 1, 7, 7, 343, 172, k, nk);
  // 5 * 3 * 3 cubes. The walk ends at x index 6, the last of the row; one cube more would be
  // numbered into the next row.
  ASSERT_EQ(nk, 45);
  std::set<int> line(k.begin(), k.begin() + nk);
  std::set<int> box;
  for (int c = -1; c <= 1; ++c)
    for (int b = -1; b <= 1; ++b)
      for (int a = -1; a <= 3; ++a) box.insert(172 + a + 7 * b + 49 * c);
  EXPECT_EQ(line, box);
}

TEST_F(StandaloneSearch, CurvedSideInsideOneCubeMarksTheTwentySevenAround) {
  // A 5 x 5 x 5 grid of unit cubes from the origin with every cube filled.
  testkit::surface_nodes({{2.2, 2.2, 2.2}, {2.5, 2.2, 2.2}, {2.2, 2.5, 2.2}});
  ctrl_db::initialminthickness = 0.8;
  ivec cubpos(125);
  farray<cube_, 1> ce(125);
  // Makes the position in ce equal to the cube number, so marked can be compared with cube numbers
  // directly.
  for (int n = 1; n <= 125; ++n) cubpos(n) = n;
  imat lcseg(3, 1);
  lcseg(1, 1) = 1, lcseg(2, 1) = 2, lcseg(3, 1) = 3;
  ivec lcnod(3);
  for (int i = 1; i <= 3; ++i) lcnod(i) = i;
  for (int code : {0, 7, 3, 9}) {
    // Without fresh cubes the marks left by code 3 would still be there for code 9 and hide a
    // missing one.
    for (int n = 1; n <= 125; ++n) ce(n) = cube_{};
    ivec segcurv(1);
    segcurv(1) = code;
    cscm_mod::elemscurvclass(npo_db::coora, lcnod, 3, 1, lcseg, 5, 5, 5, 125, geomdim::dim{0, 0, 0},
                             geomdim::dim{5, 5, 5}, cubpos, ce, 4, segcurv);
    std::set<int> marked;
    for (int n = 1; n <= 125; ++n)
      if (ce(n).contactcolor == 10) {
        marked.insert(n);
        EXPECT_TRUE(cubetype::getrefmarker(ce(n)));
        EXPECT_EQ(cubetype::getreflength(ce(n)), 0.8);
      }
    std::set<int> around;
    if (code == 3 || code == 9)
      for (int c = -1; c <= 1; ++c)
        for (int b = -1; b <= 1; ++b)
          for (int a = -1; a <= 1; ++a) around.insert(63 + a + 5 * b + 25 * c);  // cube (2,2,2)
    EXPECT_EQ(marked, around) << code;
  }
}

}  // namespace
