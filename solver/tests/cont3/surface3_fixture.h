// Small contact-3 surfaces built by hand: the nodes come from
// testkit::surface_nodes (internal nodes 1..n, labels 10, 20, ...), the
// surface gets its triangles, its ascending node list and the roles asked.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "cont4/surface_fixture.h"

namespace vosk::testkit {

inline std::unique_ptr<cont3_db::surf3_db> surface3(const std::string& name, const std::vector<tri3>& tris) {
  auto s = std::make_unique<cont3_db::surf3_db>();
  s->sname = name;
  fill_triangles(*s, tris);
  return s;
}

inline imat table3(const std::vector<tri3>& cols) {
  imat a(3, int(cols.size()));
  for (int j = 1; j <= int(cols.size()); ++j)
    for (int k = 1; k <= 3; ++k) a(k, j) = cols[std::size_t(j - 1)][std::size_t(k - 1)];
  return a;
}

inline std::vector<tri3> columns3(const imat& a) {
  std::vector<tri3> c;
  for (int j = 1; j <= int(a.size(2)); ++j) c.push_back({a(1, j), a(2, j), a(3, j)});
  return c;
}

}  // namespace vosk::testkit
