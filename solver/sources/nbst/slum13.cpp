// Scaled nodal masses of an NBST set for the pseudo-static solution (task
// SLUMAS): each element gets the mass with which its membrane stiffness
// bound gives the increment 1/dtscal.
#include <algorithm>
#include <cmath>

#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

// Walks the element list, turns each element's largest stiffness bound into one nodal mass and
// adds it to all three translations of its three nodes. The bound comes from a closed formula or
// from a per-side estimate, depending on the section. ymass is added to and not cleared here, so
// values already in it remain.
void slum13(int nelem, const ele13* heade, rmat& ymass, const rmat& coord, double dtscal) {
  const double fac = 2.0 * dtscal * dtscal;
  bool closed = false;
  double t = 0.0, e = 0.0, nu = 0.0, f = 0.0, d1 = 0.0, d2 = 0.0, d3 = 0.0, c = 0.0, tt = 0.0;
  int osec = -1;
  int k = 0;
  // Stops at nelem elements or at the end of the list, whichever comes first.
  for (const ele13* el = heade; el && k < nelem; el = el->next.get(), ++k) {
    // Section data carry over while matno stays the same, so whatever is derived from the section
    // must be set inside this block.
    if (el->matno != osec) {
      osec = el->matno;
      const mat_dba::section& sec = *mat_dba::psecs(osec).p;
      t = sec.rprop(1);
      const int mt = sec.secty == 12 && sec.mtbas ? sec.mtbas->mtype : 0;
      closed = mt == 1 || mt == 6;
      if (closed) {
        e = sec.mtbas->prope(1);
        nu = sec.mtbas->prope(2);
        f = e / (1.0 - nu * nu);
      } else {
        const double rt = 0.75 * t;
        if (sec.secty == 12) {
          d1 = sec.rprop(5) / rt;
          d2 = sec.rprop(7) / rt;
          d3 = 2.0 * (sec.rprop(6) + sec.rprop(8)) / rt;
        } else {
          d1 = sec.rprop(6) / rt;
          d2 = sec.rprop(9) / rt;
          d3 = 2.0 * (sec.rprop(7) + sec.rprop(11)) / rt;
        }
        c = t * t;
        tt = std::pow(t * t, 3);
      }
    }
    const double* x[3] = {coord.ptr(1, el->lnods(1)), coord.ptr(1, el->lnods(2)), coord.ptr(1, el->lnods(3))};
    // The fourth entry is a thickness factor, not a bound; 1 leaves the mass alone, as in the
    // per-side branch.
    double lmax[4] = {0.0, 0.0, 0.0, 1.0};
    if (closed) {
      double t1[3], t2[3];
      for (int d = 0; d < 3; ++d) {
        t1[d] = x[1][d] - x[0][d];
        t2[d] = x[2][d] - x[1][d];
      }
      // In the element's plane, side 1-2 has length a1, and node 3 lies a2 beyond node 2 along it,
      // at height b2.
      const double a1 = std::sqrt(t1[0] * t1[0] + t1[1] * t1[1] + t1[2] * t1[2]);
      const double a2 = (t1[0] * t2[0] + t1[1] * t2[1] + t1[2] * t2[2]) / a1;
      const double b2 = std::sqrt(t2[0] * t2[0] + t2[1] * t2[1] + t2[2] * t2[2] - a2 * a2);
      const double ab2 = (a1 * b2) * (a1 * b2);
      const double r = (b2 * b2 + a2 * a2 + a1 * a2 + a1 * a1) / ab2;
      const double g = std::sqrt(2.0 * a1 * a1 * a1 * a2 - a1 * a1 * b2 * b2 + a1 * a1 * a1 * a1 + b2 * b2 * b2 * b2 +
                                 a2 * a2 * a2 * a2 + 3.0 * nu * nu * a1 * a1 * b2 * b2 + 2.0 * b2 * b2 * a1 * a2 +
                                 3.0 * a2 * a2 * a1 * a1 + 2.0 * a1 * a2 * a2 * a2 + 2.0 * a2 * a2 * b2 * b2) /
                       ab2;
      // With a1 = b2 = 1, a2 = 0 and nu = 0, r = 2 and g = 1, so the three bounds are e, 3e and
      // 2e.
      lmax[0] = (r - g) * f;
      lmax[1] = (r + g) * f;
      lmax[2] = r * e / (1.0 + nu);
      lmax[3] = t * el->lb / std::min(a1, b2);
    } else {
      double t1[3] = {0.0, 0.0, 0.0}, t2[3] = {0.0, 0.0, 0.0};
      for (int i = 0; i < 3; ++i)
        for (int d = 0; d < 3; ++d) {
          t1[d] -= el->b(i + 1) * x[i][d];
          t2[d] += el->a(i + 1) * x[i][d];
        }
      for (int j = 1; j <= 3; ++j) {
        const double* p = x[hh(2, j) - 1];
        const double* q = x[hh(3, j) - 1];
        double s1 = 0.0, s2 = 0.0;
        for (int d = 0; d < 3; ++d) {
          s1 += t1[d] * (p[d] - q[d]);
          s2 += t2[d] * (p[d] - q[d]);
        }
        // The cubed squared length matches tt = t^6, so the comparison below needs no root.
        const double qq = std::pow(s1 * s1 + s2 * s2, 3);
        double l = (d1 * s1 * s1 * s1 * s1 + d3 * s1 * s1 * s2 * s2 + d2 * s2 * s2 * s2 * s2) / qq;
        // The factor is about (t / length)^2: t = 2 and length 1 give 64 > 1 and l times 4.
        if (tt > qq) l = l * c / std::pow(qq, 0.3333);  // the projected side is shorter than the thickness
        lmax[j - 1] = l;
      }
    }
    double m = fac / std::max({lmax[0], lmax[1], lmax[2]});
    if (lmax[3] > 1.0) m = m / (lmax[3] * lmax[3]);
    // Without the thickness factor this is area1 * t * max / (6 * dtscal^2); a factor of 2 makes
    // it four times larger.
    const double diagm = el->area1 * t / (3.0 * m);
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, el->lnods(i)) += diagm;
  }
}

}  // namespace vosk::ele13_db
