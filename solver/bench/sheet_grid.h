// The triangles of a sheet of nx x ny cells whose nodes are numbered row
// by row from 1: each cell split along its rising diagonal, the lower
// triangle first, in the order the benchmarks label their elements; the
// cells themselves as quadrilaterals, and the plane coordinates of a gently
// distorted block of such cells.
#pragma once

#include <cmath>

#include "auxil/farray.h"

namespace vosk::bench {

inline int grid_node(int nx, int i, int j) { return 1 + i + (nx + 1) * j; }

template <class Fn>
void for_each_grid_triangle(int nx, int ny, Fn&& fn) {
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int tri[2][3] = {{grid_node(nx, i, j), grid_node(nx, i + 1, j), grid_node(nx, i + 1, j + 1)},
                             {grid_node(nx, i, j), grid_node(nx, i + 1, j + 1), grid_node(nx, i, j + 1)}};
      for (const auto& t : tri) fn(t);
    }
}

// The cells row by row, each with its nodes counter-clockwise from the
// lower left one.
template <class Fn>
void for_each_grid_quad(int nx, int ny, Fn&& fn) {
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int q[4] = {grid_node(nx, i, j), grid_node(nx, i + 1, j), grid_node(nx, i + 1, j + 1),
                        grid_node(nx, i, j + 1)};
      fn(q);
    }
}

// x(2, (nx + 1)(ny + 1)): cells of about 0.01 x 0.01 from x = 1 (a radius of
// at least 1 in axisymmetry), their nodes moved by up to 0.001.
inline void distorted_block(int nx, int ny, rmat& x) {
  x = rmat(2, (nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = grid_node(nx, i, j);
      x(1, n) = 1.0 + 0.01 * i + 0.001 * std::sin(0.3 * j);
      x(2, n) = 0.01 * j + 0.001 * std::sin(0.2 * i);
    }
}

}  // namespace vosk::bench
