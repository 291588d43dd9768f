// The section 1 of the heat-conduction benchmarks: a type-3 material of the
// given density, heat capacity and conductivity.
#pragma once

#include <memory>

#include "matdb/mat_dba.h"

namespace vosk::bench {

inline void heat_section(double rho, double c, double k) {
  auto m = mat_dba::ini_mat();
  m->mtype = 3;
  m->prope = rvec(6);
  m->prope(5) = rho;
  m->props = rvec(2);
  m->props(1) = c;
  m->props(2) = k;
  auto sec = mat_dba::ini_sect();
  sec->secno = 1;
  sec->mtbas = m.get();
  mat_dba::add_mat(std::move(m), mat_dba::mhead, mat_dba::mtail);
  mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
}

}  // namespace vosk::bench
