// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of
// the SHELQ sets.
#include <algorithm>
#include <cmath>
#include <limits>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "shelq/ele06_db.h"

namespace vosk::ele06_db {

namespace {

// The density and thickness of a section, loaded when the section position
// changes from one element to the next.
struct mass6_section {
  int matno = -1;
  double h = 0.0, rhoh = 0.0;
  // f = sqrt(rho mscal / C): C the largest membrane stiffness of the section
  // per unit thickness (E / (1 - nu^2) for an isotropic one), so that f
  // times a length is the time a plane-stress wave needs to cross it.
  double f = 0.0;

  void load(int m) {
    if (m == matno) return;
    matno = m;
    const mat_dba::section& sec = *mat_dba::psecs(m).p;
    h = sec.rprop(1);
    const double rho = sec.mtbas ? sec.mtbas->prope(5) : 0.0;
    rhoh = rho * h;
    auto r = [&sec](int k) { return k <= sec.rprop.size() ? sec.rprop(k) : 0.0; };
    double c = 0.0;
    switch (sec.secdef(3)) {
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
    f = std::sqrt(rho * ctrl_db::mscal / c);
  }
};

}  // namespace

void lumas6(const ele06_list& heade, rmat& emass, const rmat& coord, double& sumat, int iwrit) {
  const double ratio = std::sqrt(2.0 / 3.0);
  mass6_section s;
  double total = 0.0;
  for (const ele06& e : heade) {
    s.load(e.matno);
    double l2 = 0.0;
    for (int a = 1; a <= 4; ++a) {
      const int p = e.lnods(a), q = e.lnods(a % 4 + 1);
      double d2 = 0.0;
      for (int k = 1; k <= 3; ++k) d2 += (coord(k, q) - coord(k, p)) * (coord(k, q) - coord(k, p));
      l2 = std::max(l2, d2);
    }
    const double l = std::sqrt(l2);
    const double inertia = l / s.h <= ratio ? s.h * s.h / 12.0 : l * l * 0.125;
    double area = 0.0;
    for (int g = 1; g <= 4; ++g) area += e.dvolu(g);
    for (int a = 1; a <= 4; ++a) {
      double m = 0.0;
      for (int g = 1; g <= 4; ++g) m += shape(a, g) * e.dvolu(g);
      m *= s.rhoh;
      double* em = emass.ptr(1, e.lnods(a));
      em[0] += m;
      em[1] += m;
      em[2] += m;
      em[3] += inertia * m;
      em[4] += inertia * m;
    }
    total += s.rhoh * area;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for shell element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

void codel6(const ele06_list& heade, double& deltc, const rmat& coora) {
  mass6_section s;
  for (const ele06& e : heade) {
    s.load(e.matno);
    double x[4][3];
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 3; ++k) x[a][k] = coora(k + 1, e.lnods(a + 1));
    // The stable length of the bilinear membrane: the area over the root of
    // the summed squared diagonals (A / sqrt(2 sum |grad N|^2 A^2) at the
    // centre). The shortest side overshoots the element's own limit (1.2
    // times for a square at nu = 0.3, up to 1.8 for a skewed one): it is
    // kept only for an element without area.
    double d13[3], d24[3];
    for (int k = 0; k < 3; ++k) {
      d13[k] = x[2][k] - x[0][k];
      d24[k] = x[3][k] - x[1][k];
    }
    const double c0 = d13[1] * d24[2] - d13[2] * d24[1], c1 = d13[2] * d24[0] - d13[0] * d24[2],
                 c2 = d13[0] * d24[1] - d13[1] * d24[0];
    const double area = 0.5 * std::sqrt(c0 * c0 + c1 * c1 + c2 * c2);
    const double diag2 = d13[0] * d13[0] + d13[1] * d13[1] + d13[2] * d13[2] + d24[0] * d24[0] +
                         d24[1] * d24[1] + d24[2] * d24[2];
    double length = 0.0;
    if (area > 0.0 && diag2 > 0.0) {
      length = area / std::sqrt(diag2);
    } else {
      double shortest = std::numeric_limits<double>::max();
      for (int a = 0; a < 4; ++a) {
        const double* p = x[a];
        const double* q = x[(a + 1) % 4];
        const double d2 = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
        if (d2 > 0.0) shortest = std::min(shortest, d2);
      }
      if (shortest == std::numeric_limits<double>::max()) continue;  // all four nodes in one place
      length = std::sqrt(shortest);
    }
    deltc = std::min(deltc, s.f * length);
  }
}

}  // namespace vosk::ele06_db
