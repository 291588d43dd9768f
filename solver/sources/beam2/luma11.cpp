// Lumped masses (task LUMASS) and critical time step (task INCDLT) of a
// BEAM2 set.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "beam2/ele11_db.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

// Mass per length: rho A in plane stress (the section's area), rho t per
// unit width or circumference otherwise. Each node gets half the element's
// mass, in axisymmetry the element's length times 2 pi times the mean of
// its two initial radii.
void luma11(int nelem, rmat& ymass, double& sumat, const std::unique_ptr<ele11>& heade, int ntype,
            const rmat& coord) {
  double total = 0.0;
  int matno = -1;
  double factor = 0.0;
  int k = 0;
  for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      factor = s.mtbas->prope(5) * (ntype == 1 ? s.rprop(4) : s.rprop(1));
    }
    const int a = e->lnods[1], b = e->lnods[2];
    const double share = ntype == 3 ? e->l0[1] * 2.0 * std::numbers::pi * 0.25 * (coord(1, a) + coord(1, b))
                                    : e->l0[1] / 2.0;
    const double m = factor * share;
    for (int n : {a, b})
      for (int i = 1; i <= 2; ++i) ymass(i, n) += m;
    total += 2.0 * m;
  }
  sumat += total;
}

// The sound speed sqrt(E / rho) over the current length, rho enlarged by
// the mass-scaling factor.
void delt11(int nelem, double& deltc, const std::unique_ptr<ele11>& heade, const rmat& coord) {
  int matno = -1;
  double slow = 0.0;  // sqrt(rho mscal / E)
  int k = 0;
  for (const ele11* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::mater& m = *mat_dba::psecs(matno).p->mtbas;
      slow = std::sqrt(m.prope(5) * ctrl_db::mscal / m.prope(1));
    }
    const int a = e->lnods[1], b = e->lnods[2];
    const double dx = coord(1, b) - coord(1, a), dy = coord(2, b) - coord(2, a);
    deltc = std::min(deltc, std::sqrt(dx * dx + dy * dy) * slow);
  }
}

}  // namespace vosk::ele11_db
