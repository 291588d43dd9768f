// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of a
// TRUSS set.
#include <algorithm>
#include <cmath>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"

namespace vosk::ele02_db {

// Half the mass of the bar at its initial length on each end, on every
// translation; the density is taken without mass scaling.
void lumas2(int ndime, int nelem, const ele02* heade, rmat& emass, int iwrit, double& sumat) {
  double total = 0.0;
  int matno = -1;
  double rho_a = 0.0;  // density times area of the element's section
  int k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      rho_a = s.rprop(1) * s.mtbas->prope(5);
    }
    const double m = rho_a * e->gausv(1) * 0.5;
    for (int n : e->lnods)
      for (int i = 1; i <= ndime; ++i) emass(i, n) += m;
    total += 2.0 * m;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for TRUSS element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The time a wave takes along the current length: L sqrt(rho mscal / E).
void deltc2(int nelem, int ndime, double& deltc, const ele02* heade, const rmat& coord) {
  int matno = -1;
  double slow = 0.0;  // sqrt(rho mscal / E)
  int k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::mater& m = *mat_dba::psecs(matno).p->mtbas;
      slow = std::sqrt(m.prope(5) * ctrl_db::mscal / m.prope(1));
    }
    const int a = e->lnods[0], b = e->lnods[1];
    double l2 = 0.0;
    for (int i = 1; i <= ndime; ++i) {
      const double d = coord(i, b) - coord(i, a);
      l2 += d * d;
    }
    deltc = std::min(deltc, std::sqrt(l2) * slow);
  }
}

}  // namespace vosk::ele02_db
