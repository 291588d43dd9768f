// Small contact surfaces built by hand for the tests of the surface
// databases: internal nodes 1..n at the given points (labels 10, 20, ...),
// reference and current coordinates set, and the surface's node list, position table and
// triangles filled as the surface input leaves them.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::testkit {

using point3 = std::array<double, 3>;
using tri3 = std::array<int, 3>;

inline void surface_nodes(const std::vector<point3>& x) {
  ctrl_db::ndime = 3;
  ctrl_db::npoin = int(x.size());
  npo_db::label.allocate(ctrl_db::npoin);
  npo_db::coora.allocate(3, ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::label(n) = 10 * n;
    for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) = x[std::size_t(n - 1)][std::size_t(k - 1)];
  }
  npo_db::coord = npo_db::coora;
}

// The triangles of a surface record of either contact algorithm, with its
// ascending node list and the counts.
template <class Surface>
void fill_triangles(Surface& s, const std::vector<tri3>& tris) {
  std::vector<int> nodes;
  for (const tri3& t : tris) nodes.insert(nodes.end(), t.begin(), t.end());
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  s.ncnod = int(nodes.size());
  s.nsegm = int(tris.size());
  s.lcnod.allocate(s.ncnod);
  for (int i = 1; i <= s.ncnod; ++i) s.lcnod(i) = nodes[std::size_t(i - 1)];
  s.lcseg.allocate(3, s.nsegm);
  for (int j = 1; j <= s.nsegm; ++j)
    for (int k = 1; k <= 3; ++k) s.lcseg(k, j) = tris[std::size_t(j - 1)][std::size_t(k - 1)];
}

// A surface of the triangles over the nodes already set (surface_nodes).
inline std::unique_ptr<surf3_db> surface_of(const std::string& name, const std::vector<tri3>& tris) {
  auto s = std::make_unique<surf3_db>();
  s->sname = name;
  fill_triangles(*s, tris);
  s->nr.allocate(ctrl_db::npoin);
  for (int i = 1; i <= s->ncnod; ++i) s->nr(s->lcnod(i)) = i;
  return s;
}

inline std::vector<tri3> triangles_of(const surf3_db& s) {
  std::vector<tri3> t;
  for (int j = 1; j <= s.nsegm; ++j) t.push_back({s.lcseg(1, j), s.lcseg(2, j), s.lcseg(3, j)});
  return t;
}

// Column j of a three-row table.
inline tri3 column3(const imat& a, int j) { return {a(1, j), a(2, j), a(3, j)}; }

}  // namespace vosk::testkit
