// Small LBST sets for the tests of the patch topology, the initial geometry
// and the strain kernels: nodes given by their coordinates (internal number
// = position), elements by label and vertices, sections on given materials.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/materials.h"

namespace vosk::testkit {

struct lbst_elem {
  int label;
  std::array<int, 3> vertices;
  std::array<int, 3> ldv2sd = {1, 1, 1};
};

// Nodes at the given points: labels 1..n, coord = coora, iffix 0, every
// degree-of-freedom code 1 (as the equation numbering leaves them before
// the element tasks).
inline void lbst_nodes(const std::vector<std::array<double, 3>>& pts) {
  const int n = int(pts.size());
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(3, n);
  npo_db::coora = rmat(3, n);
  npo_db::iffix = ivec(n);
  npo_db::ifpre = imat(3, n);
  npo_db::ifpre.fill(1);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = k;
    for (int d = 1; d <= 3; ++d) npo_db::coord(d, k) = npo_db::coora(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
}

// A section (next position in psecs) of type secty (12 SHELL2, 13 SHELL3)
// with nlayr layers of total thickness thick on the material m, numbered
// secno (0: its position).
inline mat_dba::section& lbst_section(mat_dba::mater& m, int secty = 12, int nlayr = 3, double thick = 1.0,
                                      int secno = 0) {
  auto s = mat_dba::ini_sect();
  s->secno = secno != 0 ? secno : mat_dba::nusect + 1;
  s->secty = secty;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->iprop(1) = nlayr;
  s->rprop = rvec(4);
  s->rprop(1) = thick;
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// A SHELL2 section (next position in psecs) on material m as its reader
// leaves it: thickness t, nlayr Gauss layers, nvar internal variables per
// layer, minstr, the membrane and bending coefficients t c and t^3/12 c of
// the plane-stress coefficients c = prope(7:10).
inline mat_dba::section& lbst_shell2(const mat_dba::mater& m, int nlayr, double t, int nvar, double minstr) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 12;
  s->mabas = m.matno;
  s->mtbas = const_cast<mat_dba::mater*>(&m);
  s->iprop = ivec(5);
  s->iprop = 0;
  s->iprop(1) = nlayr;
  s->iprop(2) = nvar;
  s->rprop = rvec(12 + nlayr);
  s->rprop = 0.0;
  s->rprop(1) = t;
  s->rprop(4) = minstr;
  for (int i = 0; i < 4; ++i) {
    s->rprop(5 + i) = t * m.prope(7 + i);
    s->rprop(9 + i) = t * m.prope(7 + i) * t * t / 12.0;
  }
  mat_dba::section& r = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return r;
}

// An LBST set of the given elements on the section at position matno,
// appended to the module's list.
inline ele14_db::ele14_set& lbst_set(const std::string& name, const std::vector<lbst_elem>& elems, int matno = 1) {
  auto s = ele14_db::new_ele14();
  s->sname = name;
  for (const lbst_elem& es : elems) {
    auto e = ele14_db::new_ele14e();
    e->numel = es.label;
    e->matno = matno;
    for (int i = 1; i <= 3; ++i) {
      e->lnods(i) = es.vertices[std::size_t(i - 1)];
      e->ldv2sd(i) = es.ldv2sd[std::size_t(i - 1)];
    }
    ele14_db::add_ele14e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(elems.size());
  ele14_db::updatepelems14(*s);
  ele14_db::ele14_set& r = *s;
  ele14_db::add_ele14(std::move(s), ele14_db::head, ele14_db::tail);
  return r;
}

}  // namespace vosk::testkit
