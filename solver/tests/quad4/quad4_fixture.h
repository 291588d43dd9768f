// Small QUAD4 models for the unit tests: plane nodes by label and
// coordinates, sections on materials of type 3 (elastic) and 12 made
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
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "testkit/materials.h"

namespace vosk::testkit {

using point2 = std::array<double, 2>;

// Nodes labelled labels(k) at pts(k) (labels ascending) in a plane model of
// problem type ntype, two degrees of freedom a node: reference, current and
// previous coordinates alike, every code 1, masses and residual zero.
inline void quad4_nodes(const std::vector<int>& labels, const std::vector<point2>& pts, int ntype = 2) {
  const int n = int(pts.size());
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::ntype = ntype;
  ctrl_db::npoin = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(2, n);
  npo_db::ifpre = imat(2, n);
  npo_db::ifpre.fill(1);
  npo_db::emass = rmat(2, n);
  npo_db::resid = rmat(2, n);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = labels[std::size_t(k - 1)];
    for (int d = 1; d <= 2; ++d) npo_db::coord(d, k) = pts[std::size_t(k - 1)][std::size_t(d - 1)];
  }
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
}

// Nodes 1..n at pts, labelled 1..n.
inline void quad4_nodes(const std::vector<point2>& pts, int ntype = 2) {
  std::vector<int> labels;
  for (int k = 1; k <= int(pts.size()); ++k) labels.push_back(k);
  quad4_nodes(labels, pts, ntype);
}

// An elastic material of type mtype (3 or 12, the latter without Ogden
// terms) with E, nu and the density, and a SOLID section secno on it of
// thickness thick.
inline mat_dba::section& quad4_section(int secno, double e, double nu, double rho, double thick = 1.0,
                                       int mtype = 3) {
  const double g = e / (2.0 * (1.0 + nu)), k = e / (3.0 * (1.0 - 2.0 * nu));
  // type 12 reads its Ogden constants in prope(7:18) (none here) and its
  // plasticity and relaxation time in propp (none)
  std::vector<double> prope = {e, nu, g, k, rho, 0, 0, 0, 0, 0};
  std::vector<double> propp = {0.0};
  if (mtype == 12) {
    prope.resize(18, 0.0);
    propp.assign(16, 0.0);
  }
  mat_dba::mater& m = add_material(secno, mtype, {{1, 2}, {2, 2}, {3, 1}, {8, 1}}, prope, propp);
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->rprop = rvec(2);
  s->rprop(1) = thick;
  return add_section(std::move(s));
}

// A set named name of ngaus points a direction over the given elements
// (internal node numbers) with section codes codes (position 1 when not
// given), its rule made, appended to the module's list and counted.
inline ele03_db::ele03_set& quad4_set(const std::string& name, const std::vector<std::array<int, 4>>& elems,
                                      const std::vector<int>& codes = {}, int ngaus = 2) {
  using namespace ele03_db;
  auto s = std::make_unique<ele03_set>();
  int nelem = int(elems.size()), nreqs = 0, narch = 0;
  point3(nelem, nreqs, ngaus, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv, s->strsg);
  rule3(ngaus, s->posgp, s->weigp, s->shape, s->deriv);
  for (int e = 1; e <= nelem; ++e) {
    s->matno(e) = codes.empty() ? 1 : codes[std::size_t(e - 1)];
    for (int k = 1; k <= 4; ++k) s->lnods(k, e) = elems[std::size_t(e - 1)][std::size_t(k - 1)];
  }
  std::string n = name;
  commv3(0, nelem, nreqs, ngaus, narch, n, *s);
  ele03_set& r = *s;
  add_ele03(std::move(s), head, tail);
  esets_db::nelms(3) += 1;
  return r;
}

// The names of the module's sets, in order.
inline std::vector<std::string> quad4_names() {
  std::vector<std::string> out;
  for (const ele03_db::ele03_set* s = ele03_db::head.get(); s; s = s->next.get()) out.push_back(s->sname);
  return out;
}

// GAUSSC, then one RESVPL step from coorc to coora, through the
// dispatcher; the residual starts at zero. Returns the stop flag.
inline int quad4_step() {
  int istop = 0;
  bool yes = true;
  elemt3(etask::GAUSSC, esets_db::nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, &yes, nullptr);
  npo_db::resid.fill(0.0);
  double dt = 1.0e-6, tt = 0.0;
  elemt3(etask::RESVPL, esets_db::nelms, "", &dt, &tt, &istop, nullptr, nullptr, nullptr, nullptr);
  return istop;
}

}  // namespace vosk::testkit
