// Small tables of plane meshes for the remeshing tests: node coordinates
// and element connectivities from brace lists.
#pragma once

#include <utility>
#include <vector>

#include "auxil/farray.h"

namespace vosk::plane_tables {

using pts = std::vector<std::pair<double, double>>;

// coords(2, n): column j the point j.
inline rmat coords(const pts& p) {
  rmat c(2, int(p.size()));
  for (int j = 1; j <= int(p.size()); ++j) c(1, j) = p[std::size_t(j - 1)].first, c(2, j) = p[std::size_t(j - 1)].second;
  return c;
}

// elements(nnode, ne): column k the nodes of element k.
inline imat elements(const std::vector<std::vector<int>>& e) {
  imat l(int(e[0].size()), int(e.size()));
  for (int k = 1; k <= int(e.size()); ++k)
    for (int i = 1; i <= int(e[0].size()); ++i) l(i, k) = e[std::size_t(k - 1)][std::size_t(i - 1)];
  return l;
}

}  // namespace vosk::plane_tables
