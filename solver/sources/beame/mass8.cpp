// Lumped masses of the BEAM sets (task LUMASS).
//
// Each node takes rho A times its share of the element length,
// trmas(n) = sum_g N_n(g) jac(g) w(g), on its translations, and on its
// rotations the inertias per length times the same share: torsion
// rho (I2 + I3), bending 4 rho I2 and 4 rho I3. An element that is long
// against its section (c jac(1) >= 1, c = sqrt(A / (2 I))) takes
// jac(1)^2 rho A / 2 for a bending inertia instead, which keeps the
// rotations from setting a shorter critical step than the translations.
#include <algorithm>
#include <cmath>

#include "beame/ele08_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::ele08_db {

void lumas8(int ndime, int nelem, int iwrit, int nnode, int ngaus, int axesc, const std::unique_ptr<ele08>& heade,
            const rvec& weigh, rmat& emass, const rmat& shape, double& sumat) {
  namespace s = slots::beam;
  int osec = -1;
  double rhoa = 0.0, rhoi2 = 0.0, rhoi3 = 0.0, c2 = 0.0, c3 = 0.0;
  double total = 0.0;
  const int nrot = 6 - ndime;
  int k = 0;
  for (const ele08* e = heade.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      const rvec& p = mat_dba::psecs(e->matno).p->rprop;
      const double rho = p(s::r_dens) / p(s::r_young);
      rhoa = p(s::r_ea) * rho;
      rhoi2 = p(s::r_ei2) * rho;
      rhoi3 = p(s::r_ei3) * rho;
      c2 = std::sqrt(0.5 * p(s::r_ea) / p(s::r_ei2));
      c3 = std::sqrt(0.5 * p(s::r_ea) / p(s::r_ei3));
      osec = e->matno;
    }
    const double j1 = e->jac(1);
    const double i2 = c2 * j1 >= 1.0 ? j1 * j1 * rhoa * 0.5 : rhoi2;
    const double i3 = c3 * j1 >= 1.0 ? j1 * j1 * rhoa * 0.5 : rhoi3;
    double trmas[beam_most_nodes] = {}, length = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      const double dl = e->jac(g) * weigh(g);
      length += dl;
      for (int n = 1; n <= nnode; ++n) trmas[n - 1] += shape(n, g) * dl;
    }
    for (int n = 1; n <= nnode; ++n) {
      const double rotms[3] = {(i2 + i3) * trmas[n - 1], 4.0 * i2 * trmas[n - 1], 4.0 * i3 * trmas[n - 1]};
      double inert[3];
      if (axesc < 1) {
        std::copy(rotms, rotms + 3, inert);
      } else {
        // the row sums of L diag(rotms) L^T, L the node's local system
        const double* l = &e->llbd(1, 1, std::min(axesc, n));
        for (int j = 0; j < 3; ++j) {
          inert[j] = 0.0;
          for (int c = 0; c < 3; ++c) inert[j] += l[j + 3 * c] * rotms[c] * (l[3 * c] + l[1 + 3 * c] + l[2 + 3 * c]);
        }
      }
      const int node = e->lnods(n);
      for (int i = 1; i <= ndime; ++i) emass(i, node) += rhoa * trmas[n - 1];
      for (int i = 1; i <= nrot; ++i) emass(ndime + i, node) += inert[i - 1];
    }
    total += rhoa * length;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  Total mass for Beam element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

}  // namespace vosk::ele08_db
