// The operations of the trimming module that no stage runs: area
// coordinates of a point on a triangle, the node move onto the cutting line
// in space with its reference and post-processing coordinates, the
// refinement-zone element codes, and the cut debug mesh file. Every value is
// worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cuttin/cut_db.h"
#include "cuttin/cutdbg.h"
#include "input/name_db.h"
#include "mainp/surf_db.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A scratch surface of triangles (internal node numbers).
std::unique_ptr<cont_srf> cut_diag_surface(const std::vector<std::array<int, 3>>& elements) {
  auto s = surf_db::new_srf();
  for (const auto& e : elements) {
    auto g = surf_db::new_seg();
    for (int k = 1; k <= 3; ++k) g->nodes(k) = e[std::size_t(k - 1)];
    surf_db::add_seg(std::move(g), s->head, s->tail);
  }
  s->nelem = int(elements.size());
  return s;
}

rmat cut_diag_points(const std::vector<std::array<double, 3>>& p) {
  rmat x(3, int(p.size()));
  for (std::size_t n = 0; n < p.size(); ++n)
    for (int i = 1; i <= 3; ++i) x(i, int(n) + 1) = p[n][std::size_t(i - 1)];
  return x;
}

rvec cut_diag_row(const rmat& x, int i) {
  rvec v(int(x.size(2)));
  for (int n = 1; n <= x.size(2); ++n) v(n) = x(i, n);
  return v;
}

}  // namespace

TEST(CutDiagnostics, AreaCoordinatesOfAPointOnATriangle) {
  struct row {
    std::string what;
    std::array<double, 9> x;  // corners 1, 2, 3
    std::array<double, 3> p;
    double sn, tn;
  };
  // The flat triangle (0,0,0), (4,0,0), (0,2,0): (1, 0.5) = 0.5 X1 + 0.25 X2
  // + 0.25 X3, at any height. The tilted (0,0,0), (1,0,1), (0,1,0) has the
  // normal (X3 - X2) x (X1 - X3) = (-1, 0, 1): 0.2 X1 + 0.3 X2 + 0.5 X3 =
  // (0.3, 0.5, 0.3), moved by twice the normal.
  const std::array<double, 9> flat = {0, 0, 0, 4, 0, 0, 0, 2, 0}, tilted = {0, 0, 0, 1, 0, 1, 0, 1, 0};
  const std::vector<row> rows = {
      {"corner 1", flat, {0, 0, 0}, 1.0, 0.0},
      {"corner 2", flat, {4, 0, 0}, 0.0, 1.0},
      {"corner 3", flat, {0, 2, 0}, 0.0, 0.0},
      {"above the plane", flat, {1.0, 0.5, 7.0}, 0.5, 0.25},
      {"off a tilted plane", tilted, {-1.7, 0.5, 2.3}, 0.2, 0.3},
      {"outside the triangle", flat, {4.0, 2.0, 0.0}, -1.0, 1.0},
      {"a degenerate triangle", {0, 0, 0, 1, 1, 1, 2, 2, 2}, {1, 0, 0}, 0.0, 0.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    double sn = 9.0, tn = 9.0;
    srchco(r.p[0], r.p[1], r.p[2], r.x.data(), sn, tn);
    EXPECT_NEAR(sn, r.sn, 1e-14);
    EXPECT_NEAR(tn, r.tn, 1e-14);
  }
}

TEST(CutDiagnostics, ANodeMovesWithItsReferenceAndPostProcessingCoordinates) {
  // Triangle 1 (0,0,0), 2 (4,0,0), 3 (0,2,0); node 1 moves to (1, 0.5, 0),
  // area coordinates (0.5, 0.25, 0.25). coord = 2 coora + (1, 1, 1) and
  // coors = coora + (0, 0, 5) map affinely: (3, 2, 1) and (1, 0.5, 5).
  rmat coora = cut_diag_points({{0, 0, 0}, {4, 0, 0}, {0, 2, 0}});
  rmat coord = cut_diag_points({{1, 1, 1}, {9, 1, 1}, {1, 5, 1}});
  rmat coors = cut_diag_points({{0, 0, 5}, {4, 0, 5}, {0, 2, 5}});
  const int nodes[3] = {1, 2, 3};
  double tx = 0.0, ty = 3.0;
  newcoo(1, 2, 3, 1, coora, coord, coors, 0.0, tx, ty, 1.0, 0.5, 0.0, nodes);
  EXPECT_EQ(coora(1, 1), 1.0);
  EXPECT_EQ(coora(2, 1), 0.5);
  EXPECT_NEAR(coord(1, 1), 3.0, 1e-14);
  EXPECT_NEAR(coord(2, 1), 2.0, 1e-14);
  EXPECT_NEAR(coord(3, 1), 1.0, 1e-14);
  EXPECT_NEAR(coors(1, 1), 1.0, 1e-14);
  EXPECT_NEAR(coors(2, 1), 0.5, 1e-14);
  EXPECT_NEAR(coors(3, 1), 5.0, 1e-14);
  EXPECT_EQ(tx, 0.0);  // w = 0: (0, 1) in a flat element
  EXPECT_EQ(ty, 1.0);

  // Directions: in the tilted element (0,0,0), (1,0,1), (0,1,0) (normal
  // (-1, 0, 1)) the unit vector over x is (1, 0, 1)/sqrt(2); a ty of 1e-15
  // counts as none.
  rmat t = cut_diag_points({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}});
  rmat tc = t, ts = t;
  tx = 2.0;
  ty = 1.0e-15;
  newcoo(1, 2, 3, 3, t, tc, ts, 0.0, tx, ty, 0.0, 1.0, 0.0, nodes);
  EXPECT_EQ(ty, 0.0);
  EXPECT_NEAR(tx, 1.0 / std::sqrt(2.0), 1e-15);
  // ty = -1, tx = 1: w = -1, o = (1 + 0)/1 = 1, ty = -1/sqrt(3), tx = 1/sqrt(3).
  tx = 1.0;
  ty = -1.0;
  newcoo(1, 2, 3, 3, t, tc, ts, 0.0, tx, ty, 0.0, 1.0, 0.0, nodes);
  EXPECT_NEAR(ty, -1.0 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(tx, 1.0 / std::sqrt(3.0), 1e-15);

  // An element whose plane holds the stamping axis leaves the node alone.
  rmat v = cut_diag_points({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  rmat vc = v, vs = v;
  tx = 1.0;
  ty = 1.0;
  newcoo(1, 2, 3, 1, v, vc, vs, 0.0, tx, ty, 5.0, 5.0, 5.0, nodes);
  EXPECT_EQ(v(1, 1), 0.0);
  EXPECT_EQ(vc(1, 1), 0.0);
}

TEST(CutDiagnostics, BoundaryNodesMoveOntoTheLineOnce) {
  // The open line (0,0,0) - (10,0,0). Node 1 (11, 1, 0) is nearest to the
  // end: its foot (11, 0, 0) lies on the extension of the segment. It is a
  // node of e1 (1, 3, 4) and e2 (1, 2, 3), with 2 (14, 1), 3 (12, 3),
  // 4 (10, 3); e1 comes first: (11, 0) = 1.5 X1 - 0.25 X3 - 0.25 X4 there,
  // so coord z = -0.25 * 5 with node 4 at z = 5 in coord (2 in coors). In
  // e2, (11, 0) = 4/3 X1 + 1/6 X2 - 1/2 X3 would have given z = 0.
  // Node 5 (5, 5, 0) lies as far from all three points of the open line
  // (0,0,0) - (10,0,0) - (10,10,0) of the second case; the later point
  // wins, so its foot is (10, 5, 0) on the last segment.
  rmat coora = cut_diag_points({{11, 1, 0}, {14, 1, 0}, {12, 3, 0}, {10, 3, 0}});
  rmat coord = coora, coors = coora;
  coord(3, 4) = 5.0;
  coors(3, 4) = 2.0;
  const auto surf = cut_diag_surface({{1, 3, 4}, {1, 2, 3}});
  ivec edgen(4), inside(2);
  edgen.fill(1);
  edgen(1) = 0;
  inside.fill(1);
  rvec xl(2), yl(2), zl(2);
  xl(1) = 0.0, xl(2) = 10.0;
  yl.fill(0.0);
  zl.fill(0.0);
  moven(3, 1, 2, 2, 2, 4, 1, edgen, inside, xl, yl, zl, coora, coord, coors, surf->head.get());
  EXPECT_EQ(edgen(1), 10);
  EXPECT_NEAR(coora(1, 1), 11.0, 1e-14);
  EXPECT_NEAR(coora(2, 1), 0.0, 1e-14);
  EXPECT_NEAR(coord(1, 1), 11.0, 1e-13);
  EXPECT_NEAR(coord(2, 1), 0.0, 1e-13);
  EXPECT_NEAR(coord(3, 1), -1.25, 1e-13);
  EXPECT_NEAR(coors(3, 1), -0.5, 1e-13);
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(edgen(n), 1);

  rmat c2 = cut_diag_points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 5, 0}, {6, 8, 0}});
  rmat d2 = c2, s2 = c2;
  const auto surf2 = cut_diag_surface({{4, 5, 2}});
  ivec e2(5), in2(1);
  e2.fill(1);
  e2(4) = 0;
  in2(1) = 2;
  rvec x3 = cut_diag_row(c2, 1), y3 = cut_diag_row(c2, 2), z3 = cut_diag_row(c2, 3);
  x3.resize(3);
  y3.resize(3);
  z3.resize(3);
  moven(3, 1, 2, 1, 3, 5, 1, e2, in2, x3, y3, z3, c2, d2, s2, surf2->head.get());
  EXPECT_NEAR(c2(1, 4), 10.0, 1e-14);
  EXPECT_NEAR(c2(2, 4), 5.0, 1e-14);
  EXPECT_EQ(e2(4), 10);
  EXPECT_EQ(e2(5), 1);

  // A line of a single point moves and marks nothing.
  rvec one(1);
  one.fill(0.0);
  e2(4) = 0;
  moven(3, 1, 2, 1, 1, 5, 1, e2, in2, one, one, one, c2, d2, s2, surf2->head.get());
  EXPECT_EQ(e2(4), 0);
}

TEST(CutDiagnostics, TheRefinementZoneWidensTheCrossedElements) {
  // The open line (0,0,0) - (10,0,0), tolerance 1. Right (code +1) is y < 0.
  //   e1 right, node (0, -0.5) at 0.5 from the line;
  //   e2 left, node (0, 0.5) at 0.5;
  //   e3 crossed;
  //   e4 left, nearest node (2, 1) at exactly 1: never marked;
  //   e5 left, nodes (5, 3), (0, 1), (10, 1): the last two both at 1 from
  //      their nearest points, the later position wins insidm.
  rmat coora = cut_diag_points({{0, -0.5, 0}, {1, -1, 0}, {0, -2, 0},    // e1
                                {0, 0.5, 0},  {1, 2, 0},   {0, 2, 0},     // e2
                                {2, 1, 0},    {3, 2, 0},   {2, 2, 0},     // e4
                                {5, 3, 0},    {0, 1, 0},   {10, 1, 0}});  // e5
  const auto surf = cut_diag_surface({{1, 2, 3}, {4, 5, 6}, {1, 4, 5}, {7, 8, 9}, {10, 11, 12}});
  imat insidn(3, 5);
  const int codes[5][3] = {{1, 1, 1}, {-1, -1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  for (int e = 1; e <= 5; ++e)
    for (int k = 1; k <= 3; ++k) insidn(k, e) = codes[e - 1][k - 1];
  rvec xl(2), yl(2), zl(2);
  xl(1) = 0.0, xl(2) = 10.0;
  yl.fill(0.0);
  zl.fill(0.0);
  struct row {
    std::string what;
    bool relief;
    int ir;
    std::vector<int> want;  // from inside = 7 everywhere
  };
  const std::vector<row> rows = {
      {"INSIDE: the left element near the line", false, 1, {7, 0, 0, 7, 7}},
      {"OUTSID: the right element near the line", false, -1, {0, 7, 0, 7, 7}},
      {"relief: both", true, 1, {0, 0, 0, 7, 7}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    ivec inside(5), insidm(5);
    inside.fill(7);
    insidm.fill(0);
    locetl(3, 1, 2, 5, 2, 12, 1, insidm, insidn, inside, xl, yl, zl, coora, 1.0, r.relief, r.ir, surf->head.get());
    EXPECT_EQ(std::vector<int>(inside.begin(), inside.end()), r.want);
    // e3 (1, 4, 5): nodes 1 and 4 both at 0.5 from P(1): the later, 2.
    EXPECT_EQ(std::vector<int>(insidm.begin(), insidm.end()), (std::vector<int>{1, 1, 2, 1, 3}));
  }
}

TEST(CutDiagnostics, TheDebugMeshFile) {
  tk::reset_all();
  tk::tmpdir dir;
  name_db::rsfprj = dir.file("job");
  name_db::rsfstg = ".@2";
  ivec label(5);
  for (int n = 1; n <= 5; ++n) label(n) = 10 * n;
  const rmat coora = cut_diag_points({{-1.5, 0.0, 12.5}, {1, 2, 3}, {0.5, -0.25, 100}, {4, 0, 0}, {1e-3, 2.5e5, -7}});
  cut_db::delete_nod(cut_db::headn, cut_db::tailn);
  for (int n : {1, 3, 5}) {
    auto p = std::make_unique<cut_db::node>();
    p->node = n;
    cut_db::add_nod(std::move(p), cut_db::headn, cut_db::tailn);
  }
  cut_db::npoic = 3;
  imat lnods(3, 2);
  const int conn[2][3] = {{2, 4, 5}, {2, 5, 4}};
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 3; ++k) lnods(k, e) = conn[e - 1][k - 1];
  wrtcut3d(coora, label, lnods, true);
  const std::string want =
      " MESH \"Surface\"  dimension = 3 ElemType Triangle    Nnode =  3\n"
      " Coordinates\n"
      "        20   0.100000E+01   0.200000E+01   0.300000E+01\n"
      "        30   0.500000E+00  -0.250000E+00   0.100000E+03\n"
      "        40   0.400000E+01   0.000000E+00   0.000000E+00\n"
      "        50   0.100000E-02   0.250000E+06  -0.700000E+01\n"
      " End Coordinates\n"
      " Elements\n"
      "       1      20      40      50\n"
      "       2      20      50      40\n"
      " end elements\n"
      " MESH \"Cut-line\"  dimension = 3 ElemType Linear    Nnode =  2\n"
      " Coordinates\n"
      "        10  -0.150000E+01   0.000000E+00   0.125000E+02\n"
      " End Coordinates\n"
      " Elements\n"
      "       1      10      30\n"
      "       2      30      50\n"
      "       3      50      10\n"
      " end elements\n";
  EXPECT_EQ(tk::slurp(dir.file("job.@2CUT-PAIR.msh")), want);

  // No element, an open line: every line point in the second mesh, n - 1
  // segments.
  wrtcut3d(coora, label, imat(3, 0), false);
  const std::string none =
      " MESH \"Surface\"  dimension = 3 ElemType Triangle    Nnode =  3\n"
      " Coordinates\n End Coordinates\n Elements\n end elements\n"
      " MESH \"Cut-line\"  dimension = 3 ElemType Linear    Nnode =  2\n"
      " Coordinates\n"
      "        10  -0.150000E+01   0.000000E+00   0.125000E+02\n"
      "        30   0.500000E+00  -0.250000E+00   0.100000E+03\n"
      "        50   0.100000E-02   0.250000E+06  -0.700000E+01\n"
      " End Coordinates\n"
      " Elements\n"
      "       1      10      30\n"
      "       2      30      50\n"
      " end elements\n";
  EXPECT_EQ(tk::slurp(dir.file("job.@2CUT-PAIR.msh")), none);
  tk::reset_all();
}
