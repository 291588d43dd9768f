// Lumped masses (LUMASS) and the critical time increment (INCDLT) of a BSQ
// set. The section is looked up again only when it changes from one element
// to the next.
#include <algorithm>
#include <cmath>

#include "bsq/ele25_db.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"

namespace vosk::ele25_db {

void luma25(const ele25* heade, rmat& ymass, double& sumat) {
  int osec = -1;
  double mu = 0.0;  // mass per unit area
  for (const ele25* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      const mat_dba::section& s = *mat_dba::psecs(e->matno).p;
      mu = s.secty == 12 ? sec_util::slot(s.mtbas->prope, 5) * s.rprop(1) : sec_util::slot(s.rprop, 5);
      osec = e->matno;
    }
    const double m = mu * e->area(0);
    // Node k takes half of the weights of its two sides, k-1 and k.
    for (int k = 1; k <= 4; ++k) {
      const double share = m * (e->area(k) + e->area(k == 1 ? 4 : k - 1)) / 2.0;
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(k)) += share;
    }
    sumat += m;
  }
}

void delt25(int nelem, const ele25* heade, double& deltc, const rmat& coord) {
  double tcrit = 1.0e20;  // squared increments
  int osec = -1;
  bool iso = false;
  double c2 = 0.0, a1 = 0.0, a2 = 0.0, b2 = 0.0, t = 0.0, f = 0.0;
  int k = 0;
  for (const ele25* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      const mat_dba::section& s = *mat_dba::psecs(e->matno).p;
      const double mscal = ctrl_db::mscal;
      t = s.rprop(1);
      f = std::pow(t, 6);
      iso = false;
      if (s.secty == 12) {
        const mat_dba::mater& m = *s.mtbas;
        const double rho = sec_util::slot(m.prope, 5);
        if (m.mtype == 1 || m.mtype == 6) {
          // The free element's dilatation mode (uniform strain) has
          // omega^2 = 4 E / (rho mscal L^2 (1 - nu)): the plate speed
          // E / (rho (1 - nu^2)) times 1 + nu keeps the step below it.
          const double young = m.prope(1), nu = m.prope(2);
          c2 = young / (rho * mscal * (1.0 - nu));
          iso = true;
        } else {
          const double mm = 0.75 * rho * t * mscal;
          a1 = s.rprop(5) / mm;
          a2 = s.rprop(7) / mm;
          b2 = 2.0 * (s.rprop(6) + s.rprop(8)) / mm;
        }
      } else {
        const double mm = 0.75 * s.rprop(5) * mscal;
        a1 = s.rprop(6) / mm;
        a2 = s.rprop(9) / mm;
        b2 = 2.0 * (s.rprop(7) + s.rprop(11)) / mm;
      }
      osec = e->matno;
    }
    double x[4][3], sj[4][3], l2[4];
    for (int i = 0; i < 4; ++i)
      for (int d = 0; d < 3; ++d) x[i][d] = coord(d + 1, e->lnods(i + 1));
    for (int j = 0; j < 4; ++j) {
      for (int d = 0; d < 3; ++d) sj[j][d] = x[(j + 1) % 4][d] - x[j][d];
      l2[j] = sj[j][0] * sj[j][0] + sj[j][1] * sj[j][1] + sj[j][2] * sj[j][2];
    }
    // The stable length is the element's smallest height, not its
    // shortest side: a skewed element is stiffer across than along its
    // sides. h2 = min(shortest side, area / longest side)^2 with the area
    // half the cross product of the diagonals.
    double dg[3], d1[3], d2[3];
    for (int d = 0; d < 3; ++d) {
      d1[d] = x[2][d] - x[0][d];
      d2[d] = x[3][d] - x[1][d];
    }
    dg[0] = d1[1] * d2[2] - d1[2] * d2[1];
    dg[1] = d1[2] * d2[0] - d1[0] * d2[2];
    dg[2] = d1[0] * d2[1] - d1[1] * d2[0];
    const double a2x4 = dg[0] * dg[0] + dg[1] * dg[1] + dg[2] * dg[2];  // (2 area)^2
    const double lmin = std::min(std::min(l2[0], l2[1]), std::min(l2[2], l2[3]));
    const double lmax = std::max(std::max(l2[0], l2[1]), std::max(l2[2], l2[3]));
    const double h2 = std::min(lmin, 0.25 * a2x4 / lmax);
    if (iso) {
      double l = h2;
      if (t * t > l) l = l * l / (t * t);  // a sheet thicker than its element
      tcrit = std::min(tcrit, l / c2);
      continue;
    }
    for (int j = 1; j <= 4; ++j) {
      double g1[3] = {}, g2[3] = {};
      for (int i = 1; i <= 4; ++i)
        for (int d = 0; d < 3; ++d) {
          g1[d] += e->cartd(i, 1, j) * x[i - 1][d];
          g2[d] += e->cartd(i, 2, j) * x[i - 1][d];
        }
      const double* s = sj[j - 1];
      const double p = g1[0] * s[0] + g1[1] * s[1] + g1[2] * s[2];
      const double q = g2[0] * s[0] + g2[1] * s[1] + g2[2] * s[2];
      const double l6 = l2[j - 1] * l2[j - 1] * l2[j - 1];
      double step = l6 / (a1 * p * p * p * p + b2 * p * p * q * q + a2 * q * q * q * q);
      if (f > l6) step *= std::pow(l6, 0.3333) / (t * t);
      step *= std::min(1.0, h2 / l2[j - 1]);
      tcrit = std::min(tcrit, step);
    }
  }
  deltc = std::min(deltc, std::sqrt(tcrit));
}

}  // namespace vosk::ele25_db
