// Materials and sections of the shell and solid benchmarks, made directly
// as the readers leave them: a type-1 Mises material with linear
// hardening, a five-layer SHELL2 section and a SOLID section on it, and the
// SHELL4 sections of the shells with rotations.
#pragma once

#include <limits>
#include <memory>

#include "dome_sheet.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"

namespace vosk::bench {

// Material matno: type 1, E 210000, nu 0.3, Mises (F = G = H = 1/2, L = M =
// N = 3/2), the given yield stress and a hardening modulus of 1000.
inline mat_dba::mater& add_mises(int matno, double yield) {
  auto m = mat_dba::ini_mat();
  m->matno = matno;
  m->mtype = 1;
  m->matdef(2) = 2;
  m->matdef(3) = 2;
  m->matdef(4) = 2;
  m->matdef(5) = 1;
  const double e = 210000.0, nu = 0.3, c = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  m->prope = rvec(10);
  const double pe[10] = {e, nu, g, e / (3 * (1 - 2 * nu)), 7.8e-9, 0.0, c, nu * c, c, g};
  for (int i = 1; i <= 10; ++i) m->prope(i) = pe[i - 1];
  m->propp = rvec(27);
  m->propp = 0.0;
  m->propp(1) = yield;
  m->propp(2) = 1000.0;
  m->propp(5) = 1.0e30;
  for (int k = 0; k < 6; ++k) m->propp(16 + k) = m->propp(22 + k) = k < 3 ? 0.5 : 1.5;
  mat_dba::mater& r = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return r;
}

// The next section: SHELL2 of thickness 1 and five layers (four internal
// variables each) on material m, with its minimum strain.
inline void add_shell2(mat_dba::mater& m, double minstr) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 12;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(5);
  s->iprop = 0;
  s->iprop(1) = 5;
  s->iprop(2) = 4;
  s->rprop = rvec(17);
  s->rprop = 0.0;
  const double t = 1.0;
  s->rprop(1) = t;
  s->rprop(4) = minstr;
  for (int i = 0; i < 4; ++i) {
    s->rprop(5 + i) = t * m.prope(7 + i);
    s->rprop(9 + i) = s->rprop(5 + i) * t * t / 12;
  }
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

// The next material for SHELL1 sections (BST): E 210000, nu 0.3, elastic
// (submodel 1) or transversely isotropic Hill 1948 of ratio r (submodel 5,
// Mises for r = 1) with yield 250 and a hardening modulus of 1000 whose
// plasticity never ends.
inline mat_dba::mater& add_shell1_material(bool plastic, double r) {
  auto m = mat_dba::ini_mat();
  const double e = 210000.0, nu = 0.3;
  m->matno = mat_dba::numats + 1;
  m->mtype = plastic ? 2 : 1;
  m->matdef(2) = 2;
  m->matdef(3) = plastic ? 3 : 1;
  m->matdef(4) = 2;
  m->matdef(5) = 1;
  m->matdef(8) = plastic ? 5 : 1;
  m->prope = rvec(10);
  m->prope = 0.0;
  m->prope(1) = e;
  m->prope(2) = nu;
  m->prope(7) = e / (1 - nu * nu);
  m->prope(8) = nu * m->prope(7);
  m->prope(9) = m->prope(7);
  m->prope(10) = e / (2 * (1 + nu));
  m->propp = rvec(27);
  m->propp = 0.0;
  if (plastic) {
    m->propp(1) = 250.0;
    m->propp(2) = 1000.0;
    m->propp(5) = std::numeric_limits<double>::max();
    m->propp(12) = r;
    mat_dba::hillco(m->propp, m->matdef, m->prope);
  }
  mat_dba::mater& raw = *m;
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  ++mat_dba::numats;
  mat_dba::set_pmats();
  return raw;
}

// The next section: SHELL1 of thickness h0 and nlayr Gauss layers on
// material m, thickness ratios without limit; its position.
inline int add_shell1(mat_dba::mater& m, double h0, int nlayr) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 11;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(3);
  s->iprop = 0;
  s->iprop(1) = nlayr;
  s->rprop = rvec(3);
  s->rprop(1) = h0;
  s->rprop(2) = 0.0;
  s->rprop(3) = 1000.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  return mat_dba::nusect;
}

// A SHELL4 section of thickness 1 on material m as its reader leaves it:
// one elastic layer (kind 2) or five elastic-plastic layers (kind 0).
inline void add_shell4(mat_dba::mater& m, bool layers) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 14;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->secdef = 0;
  s->secdef(1) = 2;
  s->secdef(2) = layers ? 36 : 11;
  s->secdef(3) = layers ? 0 : 2;
  s->iprop = ivec(2);
  s->iprop(1) = layers ? 5 : 1;
  s->iprop(2) = 1;
  s->rprop = rvec(s->secdef(2));
  s->rprop = 0.0;
  rvec& r = s->rprop;
  const rvec& e = m.prope;
  r(1) = 1.0;
  r(3) = 1000.0;
  if (!layers) {
    r(5) = e(7);
    r(6) = e(8);
    r(7) = e(10);
    for (int i = 0; i < 3; ++i) r(8 + i) = r(5 + i) / 12.0;
    r(11) = 5.0 / 6.0 * r(7);
  } else {
    for (int i = 0; i < 4; ++i) r(5 + i) = e(7 + i);
    r(9) = 5.0 / 6.0 * r(8);
    r(10) = 1.0;
    const rvec& p = m.propp;
    r(11) = p(1);
    for (int i = 0; i < 3; ++i) r(12 + i) = p(2 + i);
    r(15) = p(6);
    r(22) = p(23) + p(24);
    r(23) = -p(24);
    r(24) = p(24) + p(22);
    for (int i = 0; i < 3; ++i) r(25 + i) = 2.0 * p(25 + i);
    r(16) = p(17) + p(18);
    r(17) = -p(18);
    r(18) = p(18) + p(16);
    for (int i = 0; i < 3; ++i) r(19 + i) = 2.0 * p(19 + i);
  }
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

// The next section: SOLID on material m with nvar internal variables a
// point.
inline void add_solid_section(mat_dba::mater& m, int nvar) {
  auto s = mat_dba::ini_sect();
  s->secno = mat_dba::nusect + 1;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->iprop = ivec(4);
  s->iprop = 0;
  s->iprop(2) = nvar;
  s->rprop = rvec(4);
  s->rprop = 0.0;
  mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
}

// The dome sheet of nx x ny unit cells (dome_sheet.h) with the nodal
// arrays of the shells with rotations (five rows of forces, nodal systems
// along the global axes) and their two SHELL4 sections: 1 elastic in one
// layer, 2 five elastic-plastic layers (Mises, yield stress 3000, hardening
// modulus 1000).
inline void rotation_shell_sheet(int nx, int ny) {
  dome_sheet_nodes(nx, ny);
  const int npoin = ctrl_db::npoin;
  npo_db::resid = rmat(5, npoin);
  npo_db::eule0 = rmat(3, npoin);
  npo_db::euler = rmat(9, npoin);
  for (int n = 1; n <= npoin; ++n) npo_db::euler(1, n) = npo_db::euler(5, n) = npo_db::euler(9, n) = 1.0;
  mat_dba::mater& elastic = add_mises(1, 1.0e30);
  elastic.matdef(3) = 1;  // elastic
  mat_dba::mater& plastic = add_mises(2, 3000.0);
  add_shell4(elastic, false);
  add_shell4(plastic, true);
}

}  // namespace vosk::bench
