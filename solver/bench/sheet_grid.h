// The triangles of a sheet of nx x ny cells whose nodes are numbered row
// by row from 1: each cell split along its rising diagonal, the lower
// triangle first, in the order the benchmarks label their elements.
#pragma once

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

}  // namespace vosk::bench
