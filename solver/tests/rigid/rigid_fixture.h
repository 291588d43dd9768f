// Small models of the RIGID tests: labelled nodes with their nodal arrays,
// sections with a density and a thickness, and sets made by hand.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"
#include "testkit/materials.h"

namespace vosk::rigid_fixture {

// Nodes labelled 10, 20, ... at the given points (ndime coordinates are
// taken), with zero masses, active codes and, for a thermal model, a
// temperature equation each (node n: equation n).
inline void nodes(int ndime, int ndofn, const std::vector<std::array<double, 3>>& x) {
  const int n = int(x.size());
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndofn;
  ctrl_db::npoin = n;
  ctrl_db::neqt = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(ndime, n);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = 10 * i;
    for (int a = 1; a <= ndime; ++a) npo_db::coord(a, i) = x[std::size_t(i - 1)][std::size_t(a - 1)];
  }
  npo_db::coora = npo_db::coord;
  npo_db::emass.allocate(ndofn, n);
  npo_db::ifpre.allocate(ndofn, n);
  npo_db::iftmp.allocate(1, n);
  for (int i = 1; i <= n; ++i) npo_db::iftmp(1, i) = i;
  npo_db::tempe.allocate(1, n);
  npo_db::tmass.allocate(n);
  npo_db::tresi.allocate(n);
}

// Nodal systems (the identity) for every node; none has one of its own yet.
inline void nodal_systems() {
  const int n = ctrl_db::npoin;
  ctrl_db::neulr = ctrl_db::ndime == 2 ? 1 : 9;
  npo_db::euler.allocate(ctrl_db::neulr, n);
  if (ctrl_db::ndime == 3)
    for (int i = 1; i <= n; ++i) npo_db::euler(1, i) = npo_db::euler(5, i) = npo_db::euler(9, i) = 1.0;
  npo_db::naeul.allocate(n);
}

// A section secno of type secty on a new material of type mtype with
// density rho, thickness thick (first real property) and, for type 4, heat
// capacity c and conductivity k (elastic properties 7 and 8) with the
// positions of their curves (props 7 and 8, 0: constant).
inline mat_dba::section& section(int secno, int secty, double rho, double thick = 1.0, int mtype = 1, double c = 0.0,
                                 double k = 0.0, int ccurve = 0, int kcurve = 0) {
  std::vector<double> prope(13, 0.0);
  prope[0] = 1000.0;
  prope[1] = 0.3;
  prope[4] = rho;
  prope[6] = c;
  prope[7] = k;
  std::vector<double> props(10, 0.0);
  props[6] = ccurve;
  props[7] = kcurve;
  mat_dba::mater& m = testkit::add_material(secno, mtype, {}, prope, {0.0}, props);
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = secno;
  s->mtbas = &m;
  s->rprop.allocate(2);
  s->rprop(1) = thick;
  mat_dba::section& raw = *s;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return raw;
}

// A set of kind ntype over the given elements (internal node numbers), all
// of section position sec (0: no sections), appended to the list and
// counted among the element types in use.
inline ele10_set& set(int ntype, const std::vector<std::vector<int>>& elems, int nmast = 0, double tmass = 0.0,
                      int sec = 0, bool heat = false, const std::string& name = "BODY") {
  auto s = std::make_unique<ele10_set>();
  s->sname = name;
  s->ntype = ntype;
  s->nelem = ntype == 0 ? 1 : int(elems.size());
  s->nnode = ntype == 0 ? int(elems[0].size()) : int(elems.empty() ? 0 : elems[0].size());
  s->nmast = nmast;
  s->rbnod = nmast > 0 ? npo_db::label(nmast) : 0;
  s->tmass = tmass;
  s->heat = heat;
  ele10_db::poin10(s->nelem, s->nnode, s->lnods, s->matno, sec > 0);
  for (int e = 1; e <= s->nelem; ++e) {
    if (sec > 0) s->matno(e) = sec;
    for (int k = 1; k <= s->nnode; ++k) s->lnods(k, e) = elems[std::size_t(e - 1)][std::size_t(k - 1)];
  }
  ele10_set& r = *s;
  ele10_db::add_ele10(std::move(s), ele10_db::head, ele10_db::tail);
  esets_db::nelms(10) += 1;
  esets_db::elsets();
  return r;
}

}  // namespace vosk::rigid_fixture
