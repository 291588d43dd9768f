// The TR2D and TTR2D neighbour search and corner-diagonal swap: the outer
// nodes and the side table of small meshes worked out by hand, and of a
// mesh of 100 000 triangles against the search as a plain scan of the
// later elements (the oracle here), with the time the search takes.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <vector>

#include "tr2d/ele20_db.h"
#include "ttr2d/ele19_db.h"

using namespace vosk;
using ele20_db::ele20;

namespace {

std::vector<ele20> nb_mesh(const std::vector<std::array<int, 3>>& tris) {
  std::vector<ele20> v(tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e)
    for (int k = 0; k < 3; ++k) v[e].lnods[std::size_t(k)] = tris[e][std::size_t(k)];
  return v;
}

// The search as a scan: side i of e (from vertex i+1 to i+2) against the
// unpaired sides of every later element in order; the first side of a
// candidate that starts at b ends the look at it. On the connectivity alone
// (six numbers an element), which a scan of a large mesh reads fast.
void nb_oracle(std::vector<std::array<int, 6>>& v, imat& eside) {
  const int nx[3] = {1, 2, 0};
  const int ne = int(v.size());
  for (int ie = 0; ie < ne; ++ie)
    for (int i = 0; i < 3; ++i) {
      std::array<int, 6>& e = v[std::size_t(ie)];
      if (e[std::size_t(3 + i)] != 0) continue;
      const int a = e[std::size_t(nx[i])], b = e[std::size_t(nx[nx[i]])];
      bool found = false;
      for (int je = ie + 1; je < ne && !found; ++je) {
        std::array<int, 6>& f = v[std::size_t(je)];
        for (int j = 0; j < 3; ++j) {
          if (f[std::size_t(3 + j)] != 0) continue;
          if (f[std::size_t(nx[j])] != b) continue;
          if (f[std::size_t(nx[nx[j]])] == a) {
            e[std::size_t(3 + i)] = f[std::size_t(j)];
            f[std::size_t(3 + j)] = e[std::size_t(i)];
            eside(i + 1, ie + 1) = je + 1;
            eside(j + 1, je + 1) = ie + 1;
            found = true;
          }
          break;
        }
      }
    }
}

// Nodes of an nx x ny grid of squares, each split along the diagonal from
// its lower right to its upper left corner, row by row.
std::vector<std::array<int, 3>> nb_grid(int nx, int ny) {
  std::vector<std::array<int, 3>> t;
  auto n = [nx](int i, int j) { return 1 + i + (nx + 1) * j; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      t.push_back({n(i, j), n(i + 1, j), n(i, j + 1)});
      t.push_back({n(i + 1, j), n(i + 1, j + 1), n(i, j + 1)});
    }
  return t;
}

}  // namespace

// A square of 2 x 2 cells in 8 triangles (nodes 1-9 row by row), without
// the swap: each pair of triangles across a side sees the other's far
// vertex, and the side table links them both ways.
TEST(Tr2dNeighbours, SquareOfEightTriangles) {
  std::vector<ele20> v = nb_mesh(nb_grid(2, 2));
  imat eside(3, 8);
  bool lside = false;
  ele20_db::toar20(v, lside, false, eside);
  EXPECT_TRUE(lside);
  // worked out from the sides by hand: (a b c) has side 1 b-c, side 2 c-a,
  // side 3 a-b; the triangles are (1 2 4), (2 5 4), (2 3 5), (3 6 5),
  // (4 5 7), (5 8 7), (5 6 8), (6 9 8)
  const int outer[8][3] = {{5, 0, 0}, {7, 1, 3}, {6, 4, 0}, {8, 2, 0}, {8, 0, 2}, {0, 4, 6}, {9, 7, 3}, {0, 5, 0}};
  const int nbr[8][3] = {{2, 0, 0}, {5, 1, 3}, {4, 2, 0}, {7, 3, 0}, {6, 0, 2}, {0, 5, 7}, {8, 6, 4}, {0, 7, 0}};
  for (int e = 0; e < 8; ++e)
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(v[std::size_t(e)].lnods[std::size_t(3 + i)], outer[e][i]) << e + 1 << " " << i + 1;
      EXPECT_EQ(eside(i + 1, e + 1), nbr[e][i]) << e + 1 << " " << i + 1;
    }
  // two triangles over the same side in the same direction are no pair
  std::vector<ele20> w = nb_mesh({{1, 2, 3}, {1, 2, 4}});
  imat ew(3, 2);
  ele20_db::toar20(w, lside, true, ew);
  for (const ele20& e : w)
    for (int i = 3; i < 6; ++i) EXPECT_EQ(e.lnods[std::size_t(i)], 0);
}

// The same square with the swap: the two corner triangles (1 2 4) and
// (6 9 8) each have one neighbour with three, so their diagonals 2-4 and
// 6-8 become 1-5 and 9-5, and the neighbours across the outer sides (3 and
// 5 for the first, 6 and 4 for the second) see the new triangles.
TEST(Tr2dNeighbours, CornerDiagonalSwap) {
  std::vector<ele20> v = nb_mesh(nb_grid(2, 2));
  imat eside(3, 8);
  bool lside = false;
  ele20_db::toar20(v, lside, true, eside);
  const int lnods[8][6] = {{1, 2, 5, 3, 4, 0}, {4, 1, 5, 2, 7, 0}, {2, 3, 5, 6, 1, 0}, {3, 6, 5, 9, 2, 0},
                           {4, 5, 7, 8, 0, 1}, {5, 8, 7, 0, 4, 9}, {6, 9, 5, 8, 3, 0}, {9, 8, 5, 7, 6, 0}};
  const int nbr[8][3] = {{3, 2, 0}, {1, 5, 0}, {4, 1, 0}, {7, 3, 0}, {6, 0, 2}, {0, 5, 8}, {8, 4, 0}, {6, 7, 0}};
  for (int e = 0; e < 8; ++e) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[std::size_t(e)].lnods[std::size_t(k)], lnods[e][k]) << e + 1 << " " << k + 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(eside(i + 1, e + 1), nbr[e][i]) << e + 1 << " " << i + 1;
  }
  // a corner triangle whose neighbour has two neighbours keeps its diagonal:
  // the square of two triangles
  std::vector<ele20> two = nb_mesh(nb_grid(1, 1));
  imat e2(3, 2);
  ele20_db::toar20(two, lside, true, e2);
  EXPECT_EQ(two[0].lnods, (std::array<int, 6>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(two[1].lnods, (std::array<int, 6>{2, 4, 3, 0, 1, 0}));
}

// 100 000 triangles (a smaller mesh under the bounds checks): the search
// gives the oracle's outer nodes and side table, in well under a second;
// the TTR2D twin gives the same.
TEST(Tr2dNeighbours, LargeMeshAgainstTheOracle) {
#ifdef VOSK_BOUNDS_CHECK
  const int nx = 50, ny = 40;
#else
  const int nx = 250, ny = 200;
#endif
  const std::vector<std::array<int, 3>> tris = nb_grid(nx, ny);
  const int ne = int(tris.size());
  std::vector<ele20> v = nb_mesh(tris);
  std::vector<std::array<int, 6>> w(tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e)
    for (int k = 0; k < 3; ++k) w[e][std::size_t(k)] = tris[e][std::size_t(k)];
  imat eside(3, ne), ew(3, ne);
  bool lside = false;
  // processor time, as the machine may be shared; the quadratic scan takes
  // tens of seconds here
  const std::clock_t t0 = std::clock();
  ele20_db::toar20(v, lside, false, eside);
  const double seconds = double(std::clock() - t0) / CLOCKS_PER_SEC;
#ifndef VOSK_BOUNDS_CHECK
  EXPECT_LT(seconds, 0.5);
#else
  (void)seconds;
#endif
  nb_oracle(w, ew);
  int paired = 0;
  for (int e = 0; e < ne; ++e) {
    ASSERT_EQ(v[std::size_t(e)].lnods, w[std::size_t(e)]) << e + 1;
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(eside(i, e + 1), ew(i, e + 1)) << e + 1 << " " << i;
      paired += eside(i, e + 1) > 0;
    }
  }
  // every side but the 2 (nx + ny) on the boundary is paired, from both sides
  EXPECT_EQ(paired, 3 * ne - 2 * (nx + ny));

  std::vector<ele19_db::ele19> t(tris.size());
  for (int e = 0; e < ne; ++e)
    for (int k = 0; k < 3; ++k) t[std::size_t(e)].lnods[std::size_t(k)] = tris[std::size_t(e)][std::size_t(k)];
  imat et(3, ne);
  ele19_db::toar19(t, lside, false, et);
  for (int e = 0; e < ne; ++e) ASSERT_EQ(t[std::size_t(e)].lnods, w[std::size_t(e)]) << e + 1;
}
