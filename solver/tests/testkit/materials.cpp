/*
 * Fills the global material and section lists of mat_dba for tests, either from given numbers or
 * through the input readers. A material comes first, because a section built here keeps a pointer
 * to it; the lists own both, and the returned references point into them.
 */
#include "testkit/materials.h"

#include <gtest/gtest.h>

#include "input/runend.h"
#include "mainp/ctrl_db.h"

namespace vosk::testkit {

using namespace vosk::mat_dba;

namespace {

rvec to_rvec(const std::vector<double>& v) {
  rvec r(static_cast<int>(v.size()));
  for (int i = 1; i <= static_cast<int>(v.size()); ++i) r(i) = v[i - 1];
  return r;
}

}  // namespace

mater& add_material(int matno, int mtype, std::initializer_list<std::pair<int, int>> matdef,
                    const std::vector<double>& prope, const std::vector<double>& propp,
                    const std::vector<double>& props) {
  auto m = ini_mat();
  m->matno = matno;
  m->mtype = mtype;
  for (const auto& [slot, value] : matdef) m->matdef(slot) = value;
  m->prope = to_rvec(prope);
  m->propp = to_rvec(propp);
  m->props = to_rvec(props);
  // The lengths are stored after the caller's matdef pairs, so they replace anything given for
  // slots 9 to 11.
  m->matdef(9) = static_cast<int>(prope.size());
  m->matdef(10) = static_cast<int>(propp.size());
  m->matdef(11) = static_cast<int>(props.size());
  // Taken before the move, which leaves m empty.
  mater& raw = *m;
  add_mat(std::move(m), mhead, mtail);
  ++numats;
  set_pmats();
  return raw;
}

mater& add_elastic1(int matno, double e, double nu, double dens) {
  // For e = 210 and nu = 0.3, c is 230.8, g is 80.8 and the bulk modulus below is 175. A nu of 0.5
  // or 1 would divide by zero.
  const double c = e / (1.0 - nu * nu), g = e / (2.0 * (1.0 + nu));
  return add_material(matno, 1, {{2, 2}, {3, 1}},
                      {e, nu, g, e / (3.0 * (1.0 - 2.0 * nu)), dens, 0.0, c, nu * c, c, g});
}

section& add_section(std::unique_ptr<section> s) {
  section& r = *s;
  add_sect(std::move(s), shead, stail);
  ++nusect;
  set_psecs();
  return r;
}

void add_heat_section(int secno, double rho, double c, double k, int mtype, int secty) {
  // The elastic values agree with each other: 1000 / 2.6 = 384.6 and 1000 / 1.2 = 833.3. Material
  // and section share the number secno.
  mater& m = add_material(secno, mtype, {}, {1000, 0.3, 384.6, 833.3, rho, 0}, {0.0}, {c, k});
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = secty;
  s->mabas = secno;
  s->mtbas = &m;
  add_section(std::move(s));
}

void add_shell4(mater& m, int secno, int kind, int nlayr) {
  auto s = ini_sect();
  s->secno = secno;
  s->secty = 14;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->secdef(3) = kind;
  s->iprop = ivec(2);
  s->iprop(1) = nlayr;
  s->rprop = rvec(4);
  s->rprop(1) = 0.1;
  add_sect(std::move(s), shead, stail);
  ++nusect;
  set_psecs();
}

mater& add_plastic1(int matno, double e, double nu, std::initializer_list<std::pair<int, double>> plastic,
                    std::initializer_list<std::pair<int, int>> matdef) {
  mater& m = add_elastic1(matno, e, nu);
  m.matdef(3) = 2;  // MISES
  m.matdef(4) = 2;  // IHLINE
  m.matdef(5) = 1;  // KHNONE
  for (const auto& [slot, value] : matdef) m.matdef(slot) = value;
  m.propp = rvec(27);
  // Each slot gets its own value, slot 3 holding 30, unless plastic replaces it.
  for (int i = 1; i <= 27; ++i) m.propp(i) = 10.0 * i;
  for (const auto& [slot, value] : plastic) m.propp(slot) = value;
  // The length stored at creation belonged to the propp replaced above, so it is set again.
  m.matdef(10) = 27;
  return m;
}

section& read_section(void (*reader)(section&), int secno) {
  auto s = ini_sect();
  s->secno = secno;
  // The reader runs before the section joins the list, so one that throws leaves list and count as
  // they were.
  reader(*s);
  section& raw = *s;
  add_sect(std::move(s), shead, stail);
  ++nusect;
  return raw;
}

void read_materials() {
  ctrl_db::ndime = 3;
  try {
    mat_dba::mat_inp();
  } catch (const run_stopped& e) {
    ADD_FAILURE() << "stopped: " << e.message;
    // ADD_FAILURE only records the failure; throwing again keeps the caller from going on with
    // materials half read.
    throw;
  }
}

}  // namespace vosk::testkit
