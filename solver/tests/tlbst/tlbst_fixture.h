// Small TLBST sets for the tests: a thermo-mechanical material (type 4), a
// SHELL2 section on it, and sets of given elements (nodes from the LBST
// fixture: internal number = label = position).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lbst/lbst_patch_fixture.h"
#include "matdb/mat_dba.h"
#include "testkit/materials.h"
#include "tlbst/ele24_db.h"

namespace vosk::testkit {

// The 27 plastic values of a type-4 material: hardening constant,
// initial yield stress and exponent, then zeros.
inline std::vector<double> plastic_data(double k, double s0, double n) {
  std::vector<double> p(27, 0.0);
  p[0] = k;
  p[1] = s0;
  p[2] = n;
  return p;
}

// A material of type 4 numbered matno as its reader leaves it: Young's
// modulus e, Poisson's ratio nu, density rho, expansion coefficient alpha,
// heat capacity c and conductivity k in prope(1:8), the plane-stress
// coefficients in prope(10:13); a yield code 2 (Mises) and the Ludwik-Nadai
// law (code 3: hardening constant kh, yield stress s0, exponent n) unless
// elastic; no temperature curves (props(1:8) zero).
inline mat_dba::mater& add_thermal4(int matno, double e, double nu, double rho, bool elastic = false,
                                    double kh = 500.0, double s0 = 200.0, double n = 0.2, double alpha = 0.0,
                                    double c = 0.0, double k = 0.0) {
  const double c11 = e / (1.0 - nu * nu), g = e / (2.0 * (1.0 + nu));
  return add_material(matno, 4, {{2, 2}, {3, elastic ? 1 : 2}, {4, 3}},
                      {e, nu, g, e / (3.0 * (1.0 - 2.0 * nu)), rho, alpha, c, k, 1.0, c11, nu * c11, c11, g},
                      plastic_data(kh, s0, n), std::vector<double>(10, 0.0));
}

// A TLBST set of the given elements (label, vertices) on the section at
// position matno, appended to the module's list.
inline ele24_db::ele24_set& tlbst_set(const std::string& name, const std::vector<lbst_elem>& elems,
                                      int matno = 1) {
  auto s = ele24_db::new_ele24();
  s->sname = name;
  for (const lbst_elem& es : elems) {
    auto e = ele24_db::new_ele24e();
    e->numel = es.label;
    e->matno = matno;
    for (int i = 1; i <= 3; ++i) e->lnods(i) = es.vertices[std::size_t(i - 1)];
    ele24_db::add_ele24e(std::move(e), s->head, s->tail);
  }
  s->nelem = int(elems.size());
  ele24_db::updatepelems24(*s);
  ele24_db::ele24_set& r = *s;
  ele24_db::add_ele24(std::move(s), ele24_db::head, ele24_db::tail);
  return r;
}

}  // namespace vosk::testkit
