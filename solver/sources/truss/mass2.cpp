// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of a
// TRUSS set.
#include <algorithm>
#include <cmath>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solid/wave_bound.h"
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

// The step of the set's bars at their current lengths, bounded node by node:
// a bar of stiffness k = E A / L along its unit vector n stores k (n.(u_a -
// u_b))^2 / 2 <= k ((n.u_a)^2 + (n.u_b)^2), so with K_a = sum of k n n^T
// over the bars at node a and m_a = sum of their half masses rho mscal A L
// / 2, omega^2 <= max over the nodes of 2 lambda_max(K_a) / m_a. A lone bar
// or a straight chain gets its exact L sqrt(rho mscal / E); at a joint of a
// frame the bars along other directions add mass but not stiffness. A bar
// of no length gives no step.
void deltc2(int nelem, int ndime, double& deltc, const ele02* heade, const rmat& coord) {
  // node n's K_a (xx, yy, zz, xy, xz, yz) and m_a at 7 (n - 1); grown, never shrunk
  static std::vector<double> nodal;
  int nmax = 0, k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k)
    nmax = std::max({nmax, e->lnods[0], e->lnods[1]});
  if (nodal.size() < 7 * std::size_t(nmax)) nodal.resize(7 * std::size_t(nmax));
  k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int n : e->lnods) std::fill_n(nodal.begin() + 7 * (n - 1), 7, 0.0);
  int matno = -1;
  double ea = 0.0, rhoa = 0.0;  // E A and rho mscal A of the element's section
  k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != matno) {
      matno = e->matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      ea = s.mtbas->prope(1) * s.rprop(1);
      rhoa = s.mtbas->prope(5) * ctrl_db::mscal * s.rprop(1);
    }
    const int a = e->lnods[0], b = e->lnods[1];
    double d[3] = {0.0, 0.0, 0.0}, l2 = 0.0;
    for (int i = 1; i <= ndime; ++i) {
      d[i - 1] = coord(i, b) - coord(i, a);
      l2 += d[i - 1] * d[i - 1];
    }
    if (!(l2 > 0.0)) {
      deltc = std::min(deltc, 0.0);
      continue;
    }
    const double l = std::sqrt(l2), c = ea / (l2 * l), half = 0.5 * rhoa * l;  // k n n^T = E A d d^T / L^3
    for (int n : e->lnods) {
      double* q = nodal.data() + 7 * (n - 1);
      q[0] += c * d[0] * d[0];
      q[1] += c * d[1] * d[1];
      q[2] += c * d[2] * d[2];
      q[3] += c * d[0] * d[1];
      q[4] += c * d[0] * d[2];
      q[5] += c * d[1] * d[2];
      q[6] += half;
    }
  }
  double w2 = 0.0;
  k = 0;
  for (const ele02* e = heade; e && k < nelem; e = e->next.get(), ++k)
    for (int n : e->lnods) {
      const double* q = nodal.data() + 7 * (n - 1);
      if (!(q[6] > 0.0)) continue;
      const double kn[3][3] = {{q[0], q[3], q[4]}, {q[3], q[1], q[5]}, {q[4], q[5], q[2]}};
      w2 = std::max(w2, 2.0 * wave_bound::largest_eigenvalue(kn) / q[6]);
    }
  if (w2 > 0.0) deltc = std::min(deltc, 2.0 / std::sqrt(w2));
}

}  // namespace vosk::ele02_db
