// Lumped masses (tasks LUMASS and SLUMAS) and the critical time step (task
// INCDLT) of the SPOT sets.
#include <algorithm>
#include <cmath>
#include <vector>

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

// The step of a spot set bounds the highest frequency of its springs
// against the nodal masses they join. A spring of stiffness k whose force
// acts on node i with the weight a_i (1 at both nodes of a two-node spot;
// a grounded spot has one node; a six-node weld pulls its weld points on
// the two triangles, its nodes weighted by their area coordinates, by the
// axial stiffness A E over its reference length, above its shear A G) adds
// k |a_i| sum_j |a_j| to row i of the stiffness: omega^2 <= max_i s_i / m_i,
// s_i the sum over the set's springs at node i (Gershgorin's bound, exact
// for one spring between equal masses and for a grounded spring), and the
// step is 2 / omega. A spot that acts on the rotations adds its rotational
// stiffness RSTIFF to the rows of the nodes' rotations alike, against their
// smallest rotational mass. A set with MASSFI takes the section's masses
// TMASS and RMASS, half on each node, in place of the nodal masses. A node
// without mass is left out (no inertia of its own to set a frequency).
namespace {

// The row sums s_i of the set, by node (2 n the translations, 2 n + 1 the
// rotations), zero between calls (only the entries a call touches are set
// and cleared again).
std::vector<double> spot_rows;

}  // namespace

void deltc1(int nnode, int nelem, int ndime, double& deltc, const ele01* heade, const rmat& /*coord*/,
            const rmat& emass, bool fmass) {
  namespace s = slots::spot;
  const std::size_t rows = 2 * (std::size_t(emass.ubound(2)) + 1);
  if (spot_rows.size() < rows) spot_rows.assign(rows, 0.0);
  const int last = emass.ubound(1);  // the nodes' last degree of freedom
  // pass 0 adds the rows, pass 1 takes the nodes' frequencies, pass 2 clears the rows
  double w2 = 0.0;
  for (int pass = 0; pass < 3; ++pass) {
    int osec = -1, n = 0;
    double ks = 0.0, kr = 0.0, tmass = 0.0, rmass = 0.0;  // ASTIFF (or A E of a weld), RSTIFF
    for (const ele01* e = heade; e && n < nelem; e = e->next.get(), ++n) {
      if (e->matno != osec) {
        const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
        ks = nnode == 2 ? sec.rprop(s::r_astiff) : sec.rprop(s::r_area) * sec.mtbas->prope(1);
        tmass = sec.rprop(s::r_tmass);
        kr = nnode == 2 ? sec.rprop(s::r_rstiff) : 0.0;
        rmass = sec.rprop(s::r_rmass);
        osec = e->matno;
      }
      const double k = nnode == 2 ? ks : ks / e->gausv(11);
      double a[6];
      int nodes[6], nn = 0;
      if (nnode == 2) {
        const bool grounded = e->lnods(2) <= 0;
        nn = grounded ? 1 : 2;
        for (int j = 0; j < nn; ++j) {
          nodes[j] = e->lnods(j + 1);
          a[j] = 1.0;
        }
      } else {
        const rvec& g = e->gausv;
        const double lam[6] = {g(1), g(2), 1.0 - g(1) - g(2), g(3), g(4), 1.0 - g(3) - g(4)};
        nn = 6;
        for (int j = 0; j < 6; ++j) {
          nodes[j] = e->lnods(j + 1);
          a[j] = std::abs(lam[j]);
        }
      }
      double asum = 0.0;
      for (int j = 0; j < nn; ++j) asum += a[j];
      const bool turns = e->rot && kr > 0.0 && last > ndime;
      for (int j = 0; j < nn; ++j) {
        double& r = spot_rows[2 * std::size_t(nodes[j])];
        double& rr = spot_rows[2 * std::size_t(nodes[j]) + 1];
        if (pass == 0) {
          r += k * a[j] * asum;
          if (turns) rr += kr * a[j] * asum;
        } else if (pass == 1) {
          const double m = fmass ? 0.5 * tmass : emass(1, nodes[j]);
          if (m > 0.0) w2 = std::max(w2, r / m);
          if (turns) {
            double mr = fmass ? 0.5 * rmass : emass(ndime + 1, nodes[j]);
            for (int i = ndime + 2; i <= last && !fmass; ++i) mr = std::min(mr, emass(i, nodes[j]));
            if (mr > 0.0) w2 = std::max(w2, rr / mr);
          }
        } else {
          r = rr = 0.0;
        }
      }
    }
  }
  if (w2 > 0.0) deltc = std::min(deltc, 2.0 / std::sqrt(w2));
}

}  // namespace vosk::ele01_db
