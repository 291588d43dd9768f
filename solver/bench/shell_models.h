// Materials and sections of the shell and solid benchmarks, made directly
// as the readers leave them: a type-1 Mises material with linear
// hardening, a five-layer SHELL2 section and a SOLID section on it.
#pragma once

#include <memory>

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

}  // namespace vosk::bench
