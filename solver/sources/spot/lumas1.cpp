// Lumped masses (tasks LUMASS and SLUMAS) and the critical time step (task
// INCDLT) of the SPOT sets.
#include <algorithm>
#include <cmath>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
#include "spot/ele01_db.h"

namespace vosk::ele01_db {

// Half the section's translational and rotational mass on each node; a
// grounded spot counts its whole mass in the total, though its second half
// has no node to go to.
void lumas1(int ndime, int ndofn, int nelem, const ele01* heade, rmat& emass, int iwrit, double& sumat,
            bool fmass) {
  namespace s = slots::spot;
  double total = 0.0;
  if (!fmass) {
    int osec = -1;
    double m = 0.0, mr = 0.0;
    int k = 0;
    for (const ele01* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      if (e->matno != osec) {
        const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
        m = sec.rprop(s::r_tmass) / 2.0;
        mr = sec.rprop(s::r_rmass) / 2.0;
        osec = e->matno;
      }
      for (int j = 1; j <= 2; ++j) {
        const int n = e->lnods(j);
        if (n <= 0) continue;
        for (int i = 1; i <= ndime; ++i) emass(i, n) += m;
        if (e->rot)
          for (int i = ndime + 1; i <= ndofn; ++i) emass(i, n) += mr;
      }
      total += 2.0 * m;
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for SPOT  element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// Two-node spots: sqrt(m / k) with the axial stiffness k and the section's
// mass (MASSFI) or the larger nodal mass; six-node welds: for each pair of
// a lower node and the upper node over it, sqrt((m_i + m_i+3) / (A E))
// times the weld's reference length.
void deltc1(int nnode, int nelem, int /*ndime*/, double& deltc, const ele01* heade, const rmat& /*coord*/,
            const rmat& emass, bool fmass) {
  namespace s = slots::spot;
  double dt = 1.0e20;
  int osec = -1;
  double k = 0.0, tmass = 0.0;
  int n = 0;
  for (const ele01* e = heade; e && n < nelem; e = e->next.get(), ++n) {
    if (e->matno != osec) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      k = nnode == 2 ? sec.rprop(s::r_astiff) : sec.rprop(s::r_area) * sec.mtbas->prope(1);
      tmass = sec.rprop(s::r_tmass);
      osec = e->matno;
    }
    if (nnode == 2) {
      const int a = e->lnods(1), b = e->lnods(2);
      const double m = fmass ? tmass : std::max(emass(1, a), b > 0 ? emass(1, b) : 0.0);
      dt = std::min(dt, std::sqrt(m / k));
    } else {
      for (int i = 1; i <= 3; ++i) {
        const double m = emass(1, e->lnods(i)) + emass(1, e->lnods(i + 3));
        dt = std::min(dt, std::sqrt(m / k) * e->gausv(11));
      }
    }
  }
  deltc = std::min(deltc, dt);
}

}  // namespace vosk::ele01_db
