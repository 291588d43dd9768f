// The section cache, the report of a point without a thickness ratio, the
// gather and the assembly of the force loops of the shells with rotations.
#include "shelq/shell_section.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"

namespace vosk {

namespace {

// rprop from position k on; the constants a section kind does not read lie
// beyond its properties, and zeros stand for them.
const double* section_values(const mat_dba::section& sec, int k) {
  static constexpr double none[40] = {};
  return k >= 1 && k <= sec.rprop.size() ? sec.rprop.data() + (k - 1) : none;
}

}  // namespace

void shell_section::load(int m) {
  if (m == matno) return;
  matno = m;
  const mat_dba::section& sec = *mat_dba::psecs(m).p;
  matty = sec.secdef(3);
  plast = ele06_db::plastic_section(sec);
  nlayr = ele06_db::section_layers(sec);
  thico = sec.rprop(1);
  const int np = matty == 0 ? std::min(sec.secdef(2), 11) : 20;
  dmatx = section_values(sec, 5);
  props = section_values(sec, np);
}

void shell_step_section::load(int m) {
  if (m == matno) return;
  matno = m;
  const mat_dba::section& sec = *mat_dba::psecs(m).p;
  auto r = [&sec](int k) { return k <= sec.rprop.size() ? sec.rprop(k) : 0.0; };
  h = r(1);
  const double rho = sec.mtbas ? sec.mtbas->prope(5) : 0.0;
  rhoh = rho * h;
  c = 0.0;
  switch (sec.secdef.size() >= 3 ? sec.secdef(3) : 1) {
    case 0:  // layers: the material's own plane-stress stiffnesses
      c = std::max(r(5), r(7));
      break;
    case 1:
    case 2:
      c = r(5) / h;
      break;
    case 3:
      c = std::max(r(5), r(7)) / h;
      break;
    default:  // general and coupled: C1111 and C2222
      c = std::max(r(5), r(8)) / h;
      break;
  }
  if (!(c > 0.0) || !std::isfinite(c)) c = sec.mtbas ? sec.mtbas->prope(1) : 0.0;
  nu = sec.mtbas ? std::clamp(sec.mtbas->prope(2), 0.0, 1.0) : 1.0;
}

void shell_collapsed_point(std::string_view family, int numel, int g, int& istop) {
  wline(lispa0::lures, " " + std::string(family) + " element" + fmt::I(numel, 8) + " Gauss point" + fmt::I(g, 2) +
                           ": the director lies in the surface, no thickness ratio");
  istop = 1;
}

void shell_gather(int nnode, const int* lnods, const rmat& coora, const rmat& euler, double* x, double* t,
                  double* lb) {
  for (int a = 0; a < nnode; ++a) {
    const double* xn = coora.ptr(1, lnods[a]);
    const double* en = euler.ptr(1, lnods[a]);
    for (int k = 0; k < 3; ++k) {
      x[3 * a + k] = xn[k];
      lb[6 * a + k] = en[k];
      lb[6 * a + 3 + k] = en[3 + k];
      t[3 * a + k] = en[6 + k];
    }
  }
}

void shell_assemble(int nnode, const int* lnods, const double* bmsig, double thick, const rmat& euler, rmat& resid,
                    bool top, bool bottom, rmat& coort, rmat& coorb, ivec& ifact) {
  for (int a = 0; a < nnode; ++a) {
    double* r = resid.ptr(1, lnods[a]);
    for (int k = 0; k < 5; ++k) r[k] += bmsig[5 * a + k];
  }
  if (!top && !bottom) return;
  for (int a = 0; a < nnode; ++a) {
    const int n = lnods[a];
    const double* d = euler.ptr(7, n);
    for (int k = 1; k <= 3; ++k) {
      if (top) coort(k, n) += thick * d[k - 1];
      if (bottom) coorb(k, n) -= thick * d[k - 1];
    }
    ifact(n) += 2;
  }
}

}  // namespace vosk
