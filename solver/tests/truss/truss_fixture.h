// Small TRUSS models for the tests of the internal forces and the set
// input: nodes given by their coordinates (labels 1..n, internal number =
// label), TRUSS sections as their reader leaves them and a set built from
// element records.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/materials.h"
#include "truss/ele02_db.h"

namespace vosk::testkit {

// Nodes at the given points in a model of ndime dimensions, coord = coora,
// every degree-of-freedom code 1, resid zero.
inline void truss_nodes(int ndime, const std::vector<std::array<double, 3>>& pts) {
  const int n = int(pts.size());
  ctrl_db::ndime = ndime;
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(ndime, n);
  npo_db::coora = rmat(ndime, n);
  npo_db::resid = rmat(ndime, n);
  npo_db::resid = 0.0;
  npo_db::ifpre = imat(ndime, n);
  npo_db::ifpre.fill(1);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = k;
    for (int d = 1; d <= ndime; ++d) npo_db::coord(d, k) = npo_db::coora(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
}

// A TRUSS section numbered secno (next position in psecs) on material m:
// strain type stype, area, initial strain strai.
inline mat_dba::section& truss_section(mat_dba::mater& m, int secno, int stype, double area, double strai = 0.0) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 1;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(2);
  s->iprop = 0;
  s->iprop(1) = stype;
  s->rprop = rvec(2);
  s->rprop(1) = area;
  s->rprop(2) = strai;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

struct truss_bar {
  int label;
  int secpos;                  // position in psecs
  std::array<int, 2> nodes;    // internal numbers
  double sigma0 = 0.0;         // initial stress gausv(2)
};

// A set of the given bars, their state sized by the plasticity of their
// section's material (8 or 4 values), appended to the module's list.
inline ele02_db::ele02_set& truss_set(const std::vector<truss_bar>& bars, const std::string& name = "BARS") {
  auto s = std::make_unique<ele02_db::ele02_set>();
  s->sname = name;
  for (const truss_bar& b : bars) {
    auto e = std::make_unique<ele02_db::ele02>();
    e->numel = b.label;
    e->matno = b.secpos;
    e->lnods = b.nodes;
    const bool plastic = mat_dba::psecs(b.secpos).p->mtbas->matdef(3) > 1;
    e->gausv = rvec(plastic ? 8 : 4);
    e->gausv = 0.0;
    e->gausv(2) = b.sigma0;
    ele02_db::add_ele02e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  ele02_db::ele02_set& r = *s;
  ele02_db::add_ele02(std::move(s), ele02_db::head, ele02_db::tail);
  return r;
}

}  // namespace vosk::testkit
