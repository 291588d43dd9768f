// The cube-search grid of a contact pair: widening and counting, point
// location, cube walks and the registration of master segments, against cube
// sets worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "cont4/cscm_mod.h"

using namespace vosk;
using cscm_mod::dim;

namespace {

// Cube number of zero-based position (ix, iy, iz) in an n x n x n grid.
int cubegrid_number(int ix, int iy, int iz, int n) { return ix + n * (iy + n * iz) + 1; }

// A master of nine nodes (internal numbers 11 to 19) and three segments in a
// 12 x 12 x 12 grid of unit cubes from the origin:
//   segment 1 lies inside cube (4, 4, 4);
//   segment 2 has its nodes in cubes (4, 4, 4), (6, 4, 4) and (4, 5, 4);
//   segment 3 lies inside cube (0, 0, 0), the first cube of the grid.
struct cubegrid_master {
  rmat coor{3, 20};
  ivec lcnod{9}, nr{20};
  imat lcseg{3, 3};
  cubegrid_master() {
    const double p[9][3] = {{4.2, 4.2, 4.2}, {4.5, 4.3, 4.2}, {4.3, 4.6, 4.4}, {4.5, 4.5, 4.5}, {6.5, 4.5, 4.5},
                            {4.5, 5.5, 4.5}, {0.5, 0.5, 0.5}, {0.6, 0.5, 0.5}, {0.5, 0.6, 0.5}};
    for (int q = 1; q <= 9; ++q) {
      lcnod(q) = 10 + q;
      nr(10 + q) = q;
      for (int k = 1; k <= 3; ++k) coor(k, 10 + q) = p[q - 1][k - 1];
    }
    const int seg[3][3] = {{11, 12, 13}, {14, 15, 16}, {17, 18, 19}};
    for (int e = 1; e <= 3; ++e)
      for (int i = 1; i <= 3; ++i) lcseg(i, e) = seg[e - 1][i - 1];
  }
};

// The cubes each segment must be registered in, by hand.
std::vector<std::set<int>> cubegrid_expected() {
  const int n = 12;
  std::set<int> s1, s2, s3;
  for (int c = -1; c <= 1; ++c)
    for (int b = -1; b <= 1; ++b)
      for (int a = -1; a <= 1; ++a) s1.insert(cubegrid_number(4 + a, 4 + b, 4 + c, n));
  // Segment 2: the fan covers (4,4), (5,4), (6,4), (4,5), (5,5) in layer 4;
  // dilated by one cube that is x 3..7 by y 3..6 without (7, 6), in layers 3 to 5.
  for (int z = 3; z <= 5; ++z)
    for (int y = 3; y <= 6; ++y)
      for (int x = 3; x <= 7; ++x)
        if (!(x == 7 && y == 6)) s2.insert(cubegrid_number(x, y, z, n));
  // Segment 3: the 27 numbers around cube 1 that lie in 1..ncubes (the offsets
  // run on into the neighbouring rows and layers).
  for (int v : {1, 2, 12, 13, 14, 132, 133, 134, 144, 145, 146, 156, 157, 158}) s3.insert(v);
  return {s1, s2, s3};
}

}  // namespace

TEST(CubeGrid, WideningAndCounting) {
  // A flat master (all nodes at y = 0) still gets cubes across y.
  for (double ri : {0.3, 0.1, 0.7, 1.0 / 3.0, 0.25}) {
    dim pmin{0, 0, 0}, pmax{1, 0, 2};
    int nx, ny, nz, ncubes;
    cscm_mod::ndivcalc(pmin, pmax, ri, nx, ny, nz, ncubes);
    EXPECT_EQ(ny, int(8 * ri * (1 / ri))) << ri;
    EXPECT_EQ(ny, 8) << ri;
    EXPECT_EQ(pmin[1], -4 * ri);
    EXPECT_EQ(ncubes, nx * ny * nz);
  }
  // ri 0.3 over [0, 1]: the lower corner drops to -1.2, int(3.4 / 0.3) = 11
  // cubes, so the upper corner is -1.2 + 3.3 = 2.1 (3.7 cubes above 1).
  dim pmin{0, 0, 0}, pmax{1, 1, 1};
  int nx, ny, nz, ncubes;
  cscm_mod::ndivcalc(pmin, pmax, 0.3, nx, ny, nz, ncubes);
  EXPECT_EQ(nx, 11);
  EXPECT_EQ(ncubes, 1331);
  EXPECT_NEAR(pmin[0], -1.2, 1e-15);
  EXPECT_NEAR(pmax[0], 2.1, 1e-14);

  cubegrid_master m;
  dim lo, hi, l;
  cscm_mod::domain(m.coor, m.lcnod, 9, lo, hi);
  EXPECT_EQ(lo, (dim{0.5, 0.5, 0.5}));
  EXPECT_EQ(hi, (dim{6.5, 5.5, 4.5}));
  rmat all(3, 2);
  all(1, 1) = -1, all(2, 1) = 2, all(3, 1) = 0;
  all(1, 2) = 3, all(2, 2) = 1, all(3, 2) = 0;
  cscm_mod::domaint(all, l);
  EXPECT_EQ(l, (dim{12, 3, 0}));
}

TEST(CubeGrid, PointLocation) {
  const dim pmin{0, 0, 0}, pmax{12, 12, 12};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    dim p;
    int cube;
  };
  const row rows[] = {
      {{0, 0, 0}, 1},
      {{4.5, 4.5, 4.5}, cubegrid_number(4, 4, 4, 12)},
      {{11.999, 0.5, 11.999}, cubegrid_number(11, 0, 11, 12)},
      {{12.0, 0.5, 0.5}, 0},  // the upper face belongs to no cube
      {{-0.5, 0.5, 0.5}, 0},  // less than a cube below: not cube 1
      {{0.5, 0.5, 13.0}, 0},
      {{nan, 0.5, 0.5}, 0},
  };
  for (const row& r : rows) {
    int icube = -7;
    cscm_mod::nodeclass3(r.p, pmin, pmax, 12, 12, 12, icube);
    EXPECT_EQ(icube, r.cube) << r.p[0] << " " << r.p[1] << " " << r.p[2];
  }
  // Block grid: 2 * (int(3 * 30 / 12) + 1) + 1 = 17 blocks per axis, the grid in block (8, 8, 8).
  cscm_mod::pairgrid g;
  g.pmin = pmin;
  g.pmax = pmax;
  cscm_mod::blockgrid(g, dim{30, 30, 30});
  EXPECT_EQ(g.nt, (std::array<int, 3>{17, 17, 17}));
  EXPECT_EQ(g.pmint, (dim{-96, -96, -96}));
  EXPECT_EQ(g.pmaxt, (dim{108, 108, 108}));
  EXPECT_EQ(g.mcub, 8 + 17 * (8 + 17 * 8) + 1);
}

TEST(CubeGrid, WalksAndMainAxis) {
  std::array<int, 3> p;
  cscm_mod::cubeposition(cubegrid_number(3, 5, 7, 12), 12, 12, p);
  EXPECT_EQ(p, (std::array<int, 3>{3, 5, 7}));
  cscm_mod::cubeposition(12, 12, 12, p);
  EXPECT_EQ(p, (std::array<int, 3>{11, 0, 0}));
  struct tie {
    std::array<int, 3> diff;
    int axis, d;
  };
  const tie ties[] = {{{2, 2, 1}, 1, 2}, {{1, 2, 2}, 2, 2}, {{2, -2, 2}, 1, 2}, {{0, 0, -3}, 3, 3}, {{0, 0, 0}, 1, 0}};
  for (const tie& t : ties) {
    int x, y, z, d, dmax;
    cscm_mod::dirmax({1, 1, 1}, {1 + t.diff[0], 1 + t.diff[1], 1 + t.diff[2]}, x, y, z, d, dmax);
    EXPECT_EQ(dmax, t.axis);
    EXPECT_EQ(d, t.d);
    EXPECT_EQ((std::array<int, 3>{x, y, z}), t.diff);
  }
  ivec kp(10);
  int nk = 0;
  const int k0 = cubegrid_number(5, 5, 5, 12);
  // Differences (2, -1, 0): the y offsets int(-0.5) = 0, then -1 (toward the start).
  cscm_mod::edgepcubeclass(2, -1, 0, 2, 1, 12, 12, 1728, k0, kp, nk);
  ASSERT_EQ(nk, 3);
  EXPECT_EQ(kp(1), k0);
  EXPECT_EQ(kp(2), k0 + 1);
  EXPECT_EQ(kp(3), k0 + 2 - 12);
  // Along -z with x following: (1, 0, -3).
  cscm_mod::edgepcubeclass(1, 0, -3, 3, 3, 12, 12, 1728, k0, kp, nk);
  ASSERT_EQ(nk, 4);
  EXPECT_EQ(kp(2), k0 - 144);
  EXPECT_EQ(kp(3), k0 - 288);
  EXPECT_EQ(kp(4), k0 + 1 - 432);
  cscm_mod::edgepcubeclass(0, 0, 0, 0, 1, 12, 12, 1728, k0, kp, nk);
  EXPECT_EQ(nk, 1);
  EXPECT_EQ(kp(1), k0);
}

// The box [0, 12]^3 in cubes of 1 and the work arrays of its grid.
struct cubegrid_unit {
  cscm_mod::pairgrid g;
  ivec cen, cubesfilled, cube_aux;
  lvec cubesfound;
  cubegrid_unit() {
    g.pmin = {0, 0, 0};
    g.pmax = {12, 12, 12};
    g.ri = 1.0;
    g.nx = g.ny = g.nz = 12;
    g.ncubes = 1728;
    g.cubposl = int(1.1 * g.ncubes);
    cen.allocate(g.cubposl);
    cubesfilled.allocate(g.cubposl);
    cube_aux.allocate(g.cubposl);
    cubesfound.allocate(g.cubposl);
  }
};

TEST(CubeGrid, RegistrationOfSegments) {
  cubegrid_master m;
  cubegrid_unit u;
  cscm_mod::pairgrid& g = u.g;
  ivec &cen = u.cen, &cubesfilled = u.cubesfilled, &cube_aux = u.cube_aux;
  lvec& cubesfound = u.cubesfound;
  // Walk lists deliberately short: the passes grow them for longer walks.
  cscm_mod::fillgrid(g, m.coor, m.lcnod, 9, m.lcseg, m.nr, 3, cen, cubesfilled, cubesfound, cube_aux, 2, 2);

  const std::vector<std::set<int>> expect = cubegrid_expected();
  EXPECT_EQ(expect[0].size(), 27u);
  EXPECT_EQ(expect[1].size(), 57u);
  std::set<int> any;
  for (const auto& s : expect) any.insert(s.begin(), s.end());
  EXPECT_EQ(g.ncubfill, int(any.size()));
  int total = 0;
  for (int j = 1; j <= g.ncubes; ++j) {
    EXPECT_EQ(g.cubpos(j) == 0, cen(j) == 0) << j;
    EXPECT_FALSE(cubesfound(j));  // every flag reset
    std::vector<int> want;
    for (int e = 1; e <= 3; ++e)
      if (expect[e - 1].count(j)) want.push_back(e);
    EXPECT_EQ(cen(j), int(want.size())) << j;
    total += cen(j);
    if (g.cubpos(j) == 0) continue;
    const cube_& c = g.ce(g.cubpos(j));
    EXPECT_EQ(c.id, j);
    EXPECT_EQ(cubesfilled(g.cubpos(j)), j);
    EXPECT_EQ(c.count, c.nelem);
    ASSERT_EQ(c.nelem, int(want.size()));
    for (int i = 1; i <= c.nelem; ++i) EXPECT_EQ(c.elem(i), want[i - 1]) << j;  // ascending, once each
  }
  EXPECT_EQ(total, 27 + 57 + 14);
  // Non-empty cubes in ascending number.
  for (int l = 2; l <= g.ncubfill; ++l) EXPECT_LT(g.ce(l - 1).id, g.ce(l).id);
  // The lists sit one after another in the block.
  EXPECT_EQ(g.ceblock.size(), total);
  EXPECT_EQ(g.ce(1).elems, g.ceblock.data());

  // A copy owns its own block; its records view it.
  cscm_mod::pairgrid copy;
  {
    cscm_mod::pairgrid tmp = g;
    copy = tmp;
  }
  cscm_mod::releasecubes(g);
  const int l629 = copy.cubpos(cubegrid_number(4, 4, 4, 12));
  ASSERT_GT(l629, 0);
  EXPECT_EQ(copy.ce(l629).nelem, 2);
  EXPECT_EQ(copy.ce(l629).elem(1), 1);
  EXPECT_EQ(copy.ce(l629).elem(2), 2);
  EXPECT_GE(copy.ce(l629).elems, copy.ceblock.data());
  EXPECT_LT(copy.ce(l629).elems, copy.ceblock.data() + copy.ceblock.size());
}

TEST(CubeGrid, GridBuiltFromTheMasterKeepsThreeLayersAroundEveryNode) {
  cubegrid_master m;
  cscm_mod::pairgrid g;
  cscm_mod::domain(m.coor, m.lcnod, 9, g.pmin, g.pmax);
  g.ri = 0.7;
  cscm_mod::ndivcalc(g.pmin, g.pmax, g.ri, g.nx, g.ny, g.nz, g.ncubes);
  g.cubposl = int(1.1 * g.ncubes);
  ivec cen(g.cubposl), cubesfilled(g.cubposl), cube_aux(g.cubposl);
  lvec cubesfound(g.cubposl);
  cscm_mod::fillgrid(g, m.coor, m.lcnod, 9, m.lcseg, m.nr, 3, cen, cubesfilled, cubesfound, cube_aux, 4, 81);
  for (int q = 1; q <= 9; ++q) {
    const double* p = &m.coor(1, m.lcnod(q));
    int icube;
    cscm_mod::nodeclass3(p, g.pmin, g.pmax, g.nx, g.ny, g.nz, icube);
    ASSERT_GT(icube, 0);
    std::array<int, 3> c;
    cscm_mod::cubeposition(icube, g.nx, g.ny, c);
    EXPECT_GE(std::min({c[0], c[1], c[2]}), 3);
    EXPECT_LE(c[0], g.nx - 4);
    EXPECT_LE(c[1], g.ny - 4);
    EXPECT_LE(c[2], g.nz - 4);
    // Every node's cube lists the segments of the node.
    const int l = g.cubpos(icube);
    ASSERT_GT(l, 0);
    const int e = (q - 1) / 3 + 1;
    const cube_& cube = g.ce(l);
    EXPECT_TRUE(std::find(cube.elems, cube.elems + cube.nelem, e) != cube.elems + cube.nelem) << q;
  }
}

TEST(CubeGrid, AGridRebuiltWithFewerCubesNamesNoListOfTheOldOne) {
  cubegrid_master m;
  cubegrid_unit u;
  cscm_mod::pairgrid& g = u.g;
  ivec &cen = u.cen, &cubesfilled = u.cubesfilled, &cube_aux = u.cube_aux;
  lvec& cubesfound = u.cubesfound;
  cscm_mod::fillgrid(g, m.coor, m.lcnod, 9, m.lcseg, m.nr, 3, cen, cubesfilled, cubesfound, cube_aux, 4, 81);
  const int before = g.ncubfill;
  // The same box in cubes of 2: 216 cubes, the table of 1900 entries kept.
  g.ri = 2.0;
  g.nx = g.ny = g.nz = 6;
  g.ncubes = 216;
  cscm_mod::releasecubes(g);
  cscm_mod::fillgrid(g, m.coor, m.lcnod, 9, m.lcseg, m.nr, 3, cen, cubesfilled, cubesfound, cube_aux, 4, 81);
  ASSERT_LT(g.ncubfill, before);
  ASSERT_EQ(g.cubpos.size(), 1900);
  for (int j = 1; j <= 1900; ++j) {
    EXPECT_LE(g.cubpos(j), g.ncubfill) << j;
    if (j > g.ncubes) {
      EXPECT_EQ(g.cubpos(j), 0) << j;
    }
  }
}
