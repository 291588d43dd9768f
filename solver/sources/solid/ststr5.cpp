// Initial stresses of a SOLID set turned into the inverse left Cauchy-Green
// tensors that the stress update integrates.
#include <string>

#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"
#include "solid/shape_library.h"

namespace vosk::ele05_db {

// The elastic law of the update, sigma = -G dev(b^-1) + 1.5 K (1 - tr(b^-1)/3) I,
// inverted: the pressure p gives the volumetric part bvol = 1 - p / (1.5 K)
// (of the point, or of the element from its volume-weighted mean pressure),
// the deviatoric stress s the deviatoric part s / (-G). Rows 1 to 6 keep the
// stresses given, row 13 its value.
void ststr5(const rmat& coora, rmat& strsg, const rvec& weigp, const rarr3& deriv, const imat& lnods, const ivec& matno,
            int ngaus, int nelem) {
  int osec = -1;
  double gneg = 0.0, kvol = 0.0;
  double elcod[24], cartd[24], dev[8][6], bvol[8];
  for (int e = 1; e <= nelem; ++e) {
    const int s = matno(e) % 1000;
    if (s != osec) {
      if (s < 1 || s > int(mat_dba::psecs.size()) || !mat_dba::psecs(s).p || !mat_dba::psecs(s).p->mtbas)
        runen3("STSTR5: NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(s));
      const mat_dba::mater& m = *mat_dba::psecs(s).p->mtbas;
      const double young = m.prope(1), poiss = m.prope(2);
      gneg = -0.5 * young / (poiss + 1.0);
      kvol = young / (1.0 - 2.0 * poiss) / 3.0;
      osec = s;
    }
    const bool averaged = matno(e) < 1000;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) elcod[(n - 1) * 3 + i - 1] = coora(i, lnods(n, e));
    double spv = 0.0, sv = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      const double* sig = strsg.ptr(1, (e - 1) * ngaus + g);
      for (int k = 0; k < 6; ++k) dev[g - 1][k] = sig[k];
      const double p = (sig[0] + sig[1] + sig[2]) / 3.0;
      double det = 0.0;
      int failed = 0;  // reported by jacob5; the conversion goes on
      jacob5(cartd, deriv.ptr(1, 1, g), det, elcod, 8, e, failed);
      const double dv = det * weigp(g);
      if (averaged) {
        spv += p * dv;
        sv += dv;
      } else {
        bvol[g - 1] = 1.0 - p / (1.5 * kvol);
        for (int k = 0; k < 3; ++k) dev[g - 1][k] -= p;
      }
    }
    if (averaged) {
      const double pm = spv / sv;
      for (int g = 1; g <= ngaus; ++g) {
        bvol[g - 1] = 1.0 - pm / (1.5 * kvol);
        for (int k = 0; k < 3; ++k) dev[g - 1][k] -= pm;
      }
    }
    for (int g = 1; g <= ngaus; ++g) {
      double* c = strsg.ptr(1, (e - 1) * ngaus + g);
      for (int k = 0; k < 3; ++k) c[6 + k] = dev[g - 1][k] / gneg + bvol[g - 1];
      for (int k = 3; k < 6; ++k) c[6 + k] = dev[g - 1][k] / gneg;
    }
  }
}

}  // namespace vosk::ele05_db
