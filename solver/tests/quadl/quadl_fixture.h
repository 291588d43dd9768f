// Small QUADL models for the unit tests: plane nodes (the QUAD4 fixture's),
// solid sections on materials of type 1 (elastic or plastic), 5 and 6 made
// directly, and sets read through the set input from a card deck.
#pragma once

#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/esets_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "quadl/ele17_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

namespace vosk::testkit {

// A SOLID section secno on material m, thickness thick.
inline mat_dba::section& quadl_section_on(int secno, mat_dba::mater& m, double thick = 1.0) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->rprop = rvec(2);
  s->rprop(1) = thick;
  return add_section(std::move(s));
}

// An elastic type-1 material numbered secno and a section of that number.
inline mat_dba::section& quadl_section(int secno, double e, double nu, double rho, double thick = 1.0) {
  return quadl_section_on(secno, add_elastic1(secno, e, nu, rho), thick);
}

// INPUT of the set named name from the open deck; a stop is returned.
inline stop_info quadl_read(const std::string& name, int iwrit = 1) {
  return catch_stop([&] {
    int nelms = esets_db::nelms(17);
    inpd17("INPUT", iwrit, name, nelms);
    esets_db::nelms(17) = nelms;
  });
}

// The first QUADL set.
inline ele17_db::ele17_set& quadl_first() { return *ele17_db::head; }

}  // namespace vosk::testkit
