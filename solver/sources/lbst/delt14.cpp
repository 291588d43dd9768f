// Critical time increment of an LBST set (task INCDLT), with the reference
// side length and the automatic element mass scaling; and the lumped and
// the pseudo-static scaled masses of the set (tasks LUMASS, SLUMAS). The
// increment and the lumped mass are those of every rotation-free triangle
// (rf_time_step); LBST keeps its element's derivatives in column 0.
#include <algorithm>

#include "lbst/ele14_db.h"
#include "lbst/rf_time_step.h"

namespace vosk::ele14_db {

namespace {

void delt14_grad(const ele14& e, int i, double& ai, double& bi) {
  ai = e.a(i, 0);
  bi = e.b(i, 0);
}

}  // namespace

void delt14(int nelem, const ele14* heade, double& deltc, const rmat& coord) {
  rf_time_step::delt(nelem, heade, deltc, coord, delt14_grad);
}

void factor14(int /*nelem*/, const ele14* /*heade*/, double& factor, const rmat& /*coord*/) { factor = 1.0; }

void luma14(const ele14* heade, rmat& ymass, double& sumat) { rf_time_step::luma(heade, ymass, sumat); }

void slum14(int nelem, const ele14* heade, rmat& ymass, const rmat& coord, double dtscal) {
  const double tau = 2.0 * dtscal * dtscal;
  rf_time_step::section_values s;
  int osec = -1;
  int k = 0;
  for (const ele14* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      s.load(e->matno, false, false);
      osec = e->matno;
    }
    const double* v[3] = {coord.ptr(1, e->lnods(1)), coord.ptr(1, e->lnods(2)), coord.ptr(1, e->lnods(3))};
    double eigen[3], fthic = 1.0;
    if (s.closed) {
      double r = 0.0, a = 0.0, h = 0.0;
      rf_time_step::closed_eigen(s, v[0], v[1], v[2], eigen, r, a, h, false);
      fthic = s.thick * e->lb / std::min(a, h);
    } else {
      double t1[3], t2[3];
      rf_time_step::tangents(*e, coord, delt14_grad, t1, t2);
      rf_time_step::side_eigen(s, t1, t2, v, eigen);
    }
    double t = tau / std::max({eigen[0], eigen[1], eigen[2]});
    if (fthic > 1.0) t /= fthic * fthic;
    const double m = (1.0 / t) * e->area1 * s.thick;
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 3; ++d) ymass(d, e->lnods(i)) += m / 3.0;
  }
}

}  // namespace vosk::ele14_db
