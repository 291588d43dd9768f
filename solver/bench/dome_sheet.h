// The deformed sheet of the shell force benchmarks: the nodes of an nx x ny
// grid of unit cells (numbered as sheet_grid.h numbers them, labels equal
// to the numbers), stretched by 2 % along x and 1 % along y and bent into a
// shallow dome, with the nodal arrays the force loops read and write.
#pragma once

#include <cmath>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "sheet_grid.h"

namespace vosk::bench {

inline void dome_sheet_nodes(int nx, int ny) {
  const int npoin = (nx + 1) * (ny + 1);
  ctrl_db::npoin = npoin;
  npo_db::coord = rmat(3, npoin);
  npo_db::coora = rmat(3, npoin);
  npo_db::resid = rmat(3, npoin);
  npo_db::iffix = ivec(npoin);
  npo_db::ifpre = imat(3, npoin);
  npo_db::ifpre = 1;
  npo_db::coorb = rmat(3, npoin);
  npo_db::coort = rmat(3, npoin);
  npo_db::ifact = ivec(npoin);
  npo_db::label = ivec(npoin);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = grid_node(nx, i, j);
      const double x = i, y = j;
      npo_db::label(n) = n;
      npo_db::coord(1, n) = x;
      npo_db::coord(2, n) = y;
      npo_db::coora(1, n) = 1.02 * x;
      npo_db::coora(2, n) = 1.01 * y;
      npo_db::coora(3, n) = 0.1 * std::sin(0.05 * x) * std::sin(0.05 * y);
    }
}

}  // namespace vosk::bench
