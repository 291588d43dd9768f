// Small SOLID models for the unit tests: nodes by label and coordinates,
// hexahedra as boxes, sections on materials of type 3 (elastic) and 12 made
// directly, and sets appended to the module's list.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using point3 = std::array<double, 3>;

// Nodes labelled labels(k) at pts(k) (labels ascending) in a 3-D model of
// three degrees of freedom a node: reference, current and previous
// coordinates alike, every code 1, masses and residual zero.
inline void solid_nodes(const std::vector<int>& labels, const std::vector<point3>& pts) {
  const int n = int(pts.size());
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(3, n);
  npo_db::ifpre = imat(3, n);
  npo_db::ifpre.fill(1);
  npo_db::emass = rmat(3, n);
  npo_db::resid = rmat(3, n);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = labels[std::size_t(k - 1)];
    for (int d = 1; d <= 3; ++d) npo_db::coord(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
}

// The corners of the box with corner 1 at o and edges a, b, c along x, y, z,
// in local node order.
inline std::vector<point3> solid_box(const point3& o, double a, double b, double c) {
  const double xy[4][2] = {{0, 0}, {a, 0}, {a, b}, {0, b}};
  std::vector<point3> x;
  for (int i = 0; i < 8; ++i) x.push_back({o[0] + xy[i % 4][0], o[1] + xy[i % 4][1], o[2] + (i >= 4 ? c : 0.0)});
  return x;
}

// An elastic material of type 3 (submodel 1, three-dimensional) with E, nu
// and the density, and a SOLID section secno on it.
inline mat_dba::section& solid_section(int secno, double e, double nu, double rho, int mtype = 3) {
  const double g = e / (2.0 * (1.0 + nu)), k = e / (3.0 * (1.0 - 2.0 * nu));
  mat_dba::mater& m = add_material(secno, mtype, {{1, 3}, {2, 2}, {3, 1}, {8, 1}}, {e, nu, g, k, rho, 0, 0, 0, 0, 0});
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// A set named name of ngaus points over the given elements (internal node
// numbers) with section codes codes (position 1 when not given), appended to
// the module's list and counted.
inline ele05_db::ele05_set& solid_set(const std::string& name, const std::vector<std::array<int, 8>>& elems,
                                      const std::vector<int>& codes = {}, int ngaus = 8, int nreqs = 0) {
  using namespace ele05_db;
  auto s = std::make_unique<ele05_set>();
  int nelem = int(elems.size());
  point5(nelem, nreqs, ngaus, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv, s->strsg);
  for (int e = 1; e <= nelem; ++e) {
    s->matno(e) = codes.empty() ? 1 : codes[std::size_t(e - 1)];
    for (int k = 1; k <= 8; ++k) s->lnods(k, e) = elems[std::size_t(e - 1)][std::size_t(k - 1)];
  }
  int narch = 0;
  std::string n = name;
  commv5(0, nelem, nreqs, narch, ngaus, n, *s);
  ele05_set& r = *s;
  add_ele05(std::move(s), head, tail);
  esets_db::nelms(5) += 1;
  return r;
}

// The sets of the module's list, in order.
inline std::vector<ele05_db::ele05_set*> solid_sets() {
  std::vector<ele05_db::ele05_set*> out;
  for (ele05_db::ele05_set* s = ele05_db::head.get(); s; s = s->next.get()) out.push_back(s);
  return out;
}

}  // namespace vosk::testkit
