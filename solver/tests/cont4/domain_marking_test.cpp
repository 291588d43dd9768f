// Marking the cells of a box domain by points, listed points, edges and
// triangles, and the cell paths between two cells, against cell sets worked
// out by hand on the 14 x 14 x 14 grid of unit cells from (-2, -2, -2).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cont4/mdomain.h"

using namespace vosk;

namespace {

// Cell index of zero-based grid position (ix, iy, iz) in the 14^3 grid.
int domainmark_cell(int ix, int iy, int iz) { return 1 + ix + 14 * iy + 196 * iz; }

void domainmark_grid(domain_& d) {
  mdomain::initializershortbyminmaxpoints_domain_(d, -1, "MARK", {1, 1, 1}, {0, 0, 0, 10, 10, 10});
}

// The centre of the cell at grid position (ix, iy, iz).
std::array<double, 3> domainmark_centre(int ix, int iy, int iz) { return {ix - 1.5, iy - 1.5, iz - 1.5}; }

rmat domainmark_points(std::vector<std::array<double, 3>> pts) {
  rmat c(3, int(pts.size()));
  for (int j = 1; j <= int(pts.size()); ++j)
    for (int k = 1; k <= 3; ++k) c(k, j) = pts[j - 1][k - 1];
  return c;
}

rvec domainmark_factors(std::vector<double> f) {
  rvec a(int(f.size()));
  for (int i = 1; i <= int(f.size()); ++i) a(i) = f[i - 1];
  return a;
}

// Every cell with a record and its factor; also checks that the records of one
// marking were made in ascending cell order.
std::map<int, double> domainmark_marked(const domain_& d) {
  std::map<int, double> m;
  int last = 0;
  for (int j = 1; j <= d.nhexa; ++j) {
    const int p = d.info.poshexas(j);
    if (p == 0) continue;
    EXPECT_GT(p, last) << "records out of cell order at cell " << j;
    last = p;
    m[j] = d.info.hexas(p).reflengthtargetfactor;
  }
  return m;
}

// The cells of the box x0..x1, y0..y1, z0..z1 with one factor.
void domainmark_box(std::map<int, double>& m, int x0, int x1, int y0, int y1, int z0, int z1, double f) {
  for (int z = z0; z <= z1; ++z)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) m[domainmark_cell(x, y, z)] = f;
}

}  // namespace

TEST(DomainMarking, PointsKeepTheSmallestFactor) {
  {
    domain_ d;
    domainmark_grid(d);
    // Neighbouring cells (2,2,2) and (3,2,2), factors 0.8 and 0.5, width 1.
    d.markhexaedras(domainmark_points({domainmark_centre(2, 2, 2), domainmark_centre(3, 2, 2)}), "CURVE", 1,
                    domainmark_factors({0.8, 0.5}));
    std::map<int, double> want;
    domainmark_box(want, 1, 1, 1, 3, 1, 3, 0.8);
    domainmark_box(want, 2, 4, 1, 3, 1, 3, 0.5);
    EXPECT_EQ(domainmark_marked(d), want);
    EXPECT_TRUE(d.ishexacurvedwithoutreflength_domain_(domainmark_cell(1, 1, 1)));
    // A later marking overwrites the factor of the cells it reaches.
    d.markhexaedras(domainmark_points({domainmark_centre(1, 2, 2)}), "CURVE", 0, domainmark_factors({0.9}));
    double f = 0;
    EXPECT_TRUE(d.ishexacurved(domainmark_cell(1, 2, 2), f));
    EXPECT_EQ(f, 0.9);
  }
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(domainmark_points({domainmark_centre(5, 5, 5), domainmark_centre(5, 5, 5)}), "BORDER", std::nullopt,
                    domainmark_factors({0.8, 0.5}));
    std::map<int, double> want;
    domainmark_box(want, 4, 6, 4, 6, 4, 6, 0.5);
    EXPECT_EQ(domainmark_marked(d), want);
    EXPECT_TRUE(d.ishexaborderwithoutreflength_domain_(domainmark_cell(5, 5, 5)));
  }
}

TEST(DomainMarking, PointWidthsAndTheGridFaces) {
  struct row {
    std::optional<int> width;
    int cells;
  };
  const row rows[] = {{-2, 125}, {std::nullopt, 27}, {0, 1}, {2, 125}};
  for (const row& r : rows) {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(domainmark_points({domainmark_centre(6, 6, 6), {500, 0, 0}}), "ALL", r.width,
                    domainmark_factors({1.0, 0.1}));
    EXPECT_EQ(d.info.nhexa, r.cells);
    EXPECT_FALSE(d.ishexacurvedwithoutreflength_domain_(domainmark_cell(6, 6, 6)));
    EXPECT_TRUE(d.hashexainfo(domainmark_cell(6, 6, 6)));
  }
  // The first cell of the grid: the neighbourhood stops at the faces.
  domain_ d;
  domainmark_grid(d);
  ivec labels(2);
  labels(1) = 2;
  labels(2) = 2;
  d.markhexaedras(labels, domainmark_points({{400, 400, 400}, domainmark_centre(0, 0, 0)}), "CURVE", 1,
                  domainmark_factors({0.3, 0.3}));
  std::map<int, double> want;
  domainmark_box(want, 0, 1, 0, 1, 0, 1, 0.3);
  EXPECT_EQ(domainmark_marked(d), want);
  // An empty item list changes nothing.
  d.markhexaedras(rmat(3, 0), "CURVE", 1, rvec(0));
  EXPECT_EQ(d.info.nhexa, 8);
}

TEST(DomainMarking, CellPaths) {
  // A grid 100 cells long: the path from cell 1 to cell 150 (dx 49, dy 1)
  // has 50 cells and ends in cell 150.
  const std::array<int, 3> ndiv{100, 2, 2};
  lvec found(400);
  rvec value(400);
  value.fill(9.0);
  ivec path;
  std::vector<int> touched;
  mdomain::cubeinterpolation_domain_(1, 150, ndiv, 400, 0, found, value, 0.5, &path, &touched);
  ASSERT_EQ(path.size(), 9 * 49 + 27);
  for (int t = 0; t < 49; ++t) EXPECT_EQ(path(t + 1), 1 + t);
  EXPECT_EQ(path(50), 150);
  for (int i = 51; i <= path.size(); ++i) EXPECT_EQ(path(i), 0);
  EXPECT_EQ(touched.size(), 50u);
  EXPECT_TRUE(found(150));
  EXPECT_FALSE(found(50));
  EXPECT_EQ(value(150), 0.5);
  EXPECT_EQ(value(151), 9.0);

  // One cell with width 1 at the grid's first cell: clipped to 2 x 2 x 2.
  found.fill(false);
  touched.clear();
  mdomain::cubeinterpolation_domain_(1, 1, ndiv, 400, 1, found, value, 0.25, &path, &touched);
  EXPECT_FALSE(path.allocated());
  std::sort(touched.begin(), touched.end());
  EXPECT_EQ(touched, (std::vector<int>{1, 2, 101, 102, 201, 202, 301, 302}));
  EXPECT_FALSE(found(100));  // no wrap into the end of the row

  // A negative width marks nothing, but the path is still handed back.
  found.fill(false);
  mdomain::cubeinterpolation_domain_(1, 150, ndiv, 400, -1, found, value, 0.5, &path);
  EXPECT_EQ(path(50), 150);
  for (int j = 1; j <= 400; ++j) EXPECT_FALSE(found(j));

  lvec unset;
  testing::internal::CaptureStdout();
  mdomain::cubeinterpolation_domain_(1, 2, ndiv, 400, 0, unset, value, 0.5);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cubesFound is not associated"), std::string::npos);

  // The walk alone: along -y with x following, and an axis code that names none.
  ivec kp(5);
  int nk = 0;
  mdomain::edgecubeclass_domain_(1, -3, 0, 3, 2, 10, 10, 1000, 55, kp, nk);
  ASSERT_EQ(nk, 4);
  EXPECT_EQ(kp(2), 45);
  EXPECT_EQ(kp(3), 35);
  EXPECT_EQ(kp(4), 26);
  mdomain::edgecubeclass_domain_(1, -3, 0, 3, 4, 10, 10, 1000, 55, kp, nk);
  EXPECT_EQ(nk, 0);
}

TEST(DomainMarking, Edges) {
  domain_ d;
  domainmark_grid(d);
  rmat coords = domainmark_points({{0, 0, 0},
                                   domainmark_centre(2, 2, 2),
                                   domainmark_centre(7, 3, 2),
                                   domainmark_centre(9, 9, 9),
                                   {0.6, 1.1, 2.2},
                                   {99, 0, 0}});
  ivec labels(6);
  for (int i = 1; i <= 6; ++i) labels(i) = i;  // node i is column i
  imat conn(2, 1);
  conn(1, 1) = 2, conn(2, 1) = 3;
  d.markhexaedras(conn, labels, coords, "BORDER", 0, domainmark_factors({0.4}));
  // The path (2,2,2) to (7,3,2): y follows as (t * 1) / 5, so only the last cell steps.
  std::map<int, double> want;
  domainmark_box(want, 2, 6, 2, 2, 2, 2, 0.4);
  want[domainmark_cell(7, 3, 2)] = 0.4;
  EXPECT_EQ(domainmark_marked(d), want);

  // Both ends in one cell: that cell's neighbourhood; width -1: nothing.
  imat same(2, 2);
  same(1, 1) = 4, same(2, 1) = 4;
  same(1, 2) = 1, same(2, 2) = 5;  // (0,0,0) and (0.6,1.1,2.2): different cells
  domain_ e;
  domainmark_grid(e);
  e.markhexaedras(same, labels, coords, "CURVE", -1, domainmark_factors({0.2, 0.2}));
  EXPECT_EQ(e.info.nhexa, 0);
  e.markhexaedras(same, labels, coords, "CURVE", std::nullopt, domainmark_factors({0.2, 0.7}));
  std::map<int, double> want2;
  domainmark_box(want2, 8, 10, 8, 10, 8, 10, 0.2);
  const std::map<int, double> got2 = domainmark_marked(e);
  for (const auto& [cell, f] : want2) EXPECT_EQ(got2.at(cell), f) << cell;

  // An end outside the domain: a message per end outside and no cell.
  domain_ o;
  domainmark_grid(o);
  imat out(2, 1);
  out(1, 1) = 6, out(2, 1) = 2;
  testing::internal::CaptureStdout();
  o.markhexaedras(out, labels, coords, "CURVE", 1, domainmark_factors({0.5}));
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NE(screen.find("ERROR, THE POinT IS NOT in THE doMAin. FILE: domainmodule. subroutine: "
                        "markHexaedraByEdgeViaLabelListAndCoordinates_domain_()"),
            std::string::npos);
  EXPECT_EQ(o.info.nhexa, 0);
}

TEST(DomainMarking, Triangles) {
  const rmat coords = domainmark_points({domainmark_centre(2, 2, 2),
                                         domainmark_centre(6, 2, 2),
                                         domainmark_centre(2, 4, 2),
                                         {0.6, 0.7, 0.8},
                                         {500, 0, 0}});
  auto tri = [](int a, int b, int c) {
    imat t(3, 1);
    t(1, 1) = a, t(2, 1) = b, t(3, 1) = c;
    return t;
  };
  // The fan from the first edge (x 2..6 at y 2) to the third corner (2, 4).
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(tri(1, 2, 3), coords, "CURVE", 0, domainmark_factors({0.6}));
    std::map<int, double> want;
    domainmark_box(want, 2, 6, 2, 2, 2, 2, 0.6);
    domainmark_box(want, 2, 4, 3, 3, 2, 2, 0.6);
    want[domainmark_cell(2, 4, 2)] = 0.6;
    EXPECT_EQ(domainmark_marked(d), want);
  }
  // Corners 1 and 2 in one cell: the walk from it to corner 3, with neighbourhoods.
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(tri(1, 4, 3), coords, "CURVE", 1, domainmark_factors({0.6}));
    std::map<int, double> want;
    domainmark_box(want, 1, 3, 1, 5, 1, 3, 0.6);
    EXPECT_EQ(domainmark_marked(d), want);
  }
  // Three corners in one cell: its neighbourhood; with a negative width nothing.
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(tri(1, 4, 1), coords, "CURVE", 1, domainmark_factors({0.6}));
    EXPECT_EQ(d.info.nhexa, 27);
    domain_ e;
    domainmark_grid(e);
    e.markhexaedras(tri(1, 4, 1), coords, "CURVE", -1, domainmark_factors({0.6}));
    EXPECT_EQ(e.info.nhexa, 0);
  }
  // A negative width leaves only the walk between the first two corners.
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(tri(1, 2, 3), coords, "CURVE", -1, domainmark_factors({0.6}));
    std::map<int, double> want;
    domainmark_box(want, 2, 6, 2, 2, 2, 2, 0.6);
    EXPECT_EQ(domainmark_marked(d), want);
  }
  // A corner outside the domain: nothing.
  {
    domain_ d;
    domainmark_grid(d);
    d.markhexaedras(tri(1, 2, 5), coords, "CURVE", 1, domainmark_factors({0.6}));
    EXPECT_EQ(d.info.nhexa, 0);
  }
}
