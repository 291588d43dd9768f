// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of
// the SHREV sets.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "shrev/ele09_db.h"

namespace vosk::ele09_db {

namespace {

constexpr double two_pi9m = 6.283185307179586;

}  // namespace

// Mass per unit reference length rho A (plane beam) or rho h, spread by
// the shape functions over the initial line (times 2 pi r0 in
// axisymmetry); the rotational inertia of a node is its mass times
// max(h^2/12, jac^2/2), which keeps the rotations no faster than the
// translations.
void lumas9(int iwrit, int ntype, const ele09_set& set, rmat& emass, double& sumat) {
  const double ratio = std::sqrt(1.0 / 6.0);
  const int nnode = set.nnode, ngaus = set.ngaus;
  int matno = -1;
  double h = 0.0, rhot = 0.0, total = 0.0;
  for (const ele09& e : set.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      const mat_dba::section& sec = *mat_dba::psecs(matno).p;
      h = sec.rprop(1);
      const int kind = sec.secdef(3);
      if (kind != 1 && kind != 2) {
        // Reusing the density of another section would give a wrong mass
        // (an infinite acceleration for the first).
        wline(lispa0::lures, fmt::ld(" material type not defined for beam/shell ", kind));
        runen3("LUMAS9:  material type not defined for beam/shell  " + std::to_string(kind) + " (SECTION " +
               std::to_string(sec.secno) + " OF SHREV SET " + std::string(trim(set.sname)) + ")");
      }
      const double rho = sec.mtbas->prope(5);
      rhot = rho * (ntype == 1 ? sec.rprop(4) : h);
    }
    const double inertia = e.jac(1) / h < ratio ? h * h * rhot / 12.0 : e.jac(1) * e.jac(1) * rhot * 0.5;
    double m[3] = {0.0, 0.0, 0.0}, a = 0.0;
    for (int g = 1; g <= ngaus; ++g) {
      double dv = set.weigh(g) * e.jac(g);
      if (ntype == 3) dv *= two_pi9m * e.r0(g);
      a += dv;
      for (int n = 1; n <= nnode; ++n) m[n - 1] += set.shape(n, g) * dv;
      // An end node near the axis would get next to no mass.
      if (ntype == 3 && nnode == 3) {
        if (m[2] > 20.0 * m[0]) {
          m[0] += 0.05 * m[2];
          m[2] = 0.95 * m[2];
        } else if (m[0] > 20.0 * m[2]) {
          m[2] += 0.05 * m[0];
          m[0] = 0.95 * m[0];
        }
      }
    }
    // The balancing of every point moves 5 % at a time and can leave an end
    // next to the axis far lighter than its partner (the shape functions
    // of the points near the axis are partly negative there); one more
    // transfer after the last point keeps the two end masses within a
    // factor 20, which the axis node needs for a stable step.
    if (ntype == 3 && nnode == 3)
      for (int pass = 0; pass < 100 && (m[2] > 20.0 * m[0] || m[0] > 20.0 * m[2]); ++pass) {
        if (m[2] > 20.0 * m[0]) {
          m[0] += 0.05 * m[2];
          m[2] = 0.95 * m[2];
        } else {
          m[2] += 0.05 * m[0];
          m[0] = 0.95 * m[0];
        }
      }
    total += a * rhot;
    for (int n = 1; n <= nnode; ++n) {
      double* em = emass.ptr(1, e.lnods(n));
      em[0] += rhot * m[n - 1];
      em[1] += rhot * m[n - 1];
      em[2] += inertia * m[n - 1];
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  Total mass for beam/shell element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The element's length over the bar wave speed sqrt(E / (rho mscal)); a
// three-node element takes its chord over sqrt(2.5).
void deltc9(const ele09_set& set, double& deltc, const rmat& coora) {
  int matno = -1;
  double f = 0.0;
  const int nnode = set.nnode;
  for (const ele09& e : set.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      const mat_dba::mater& m = *mat_dba::psecs(matno).p->mtbas;
      f = std::sqrt(m.prope(5) * ctrl_db::mscal / m.prope(1));
    }
    const int a = e.lnods(1), b = e.lnods(nnode);
    const double dx = coora(1, b) - coora(1, a), dy = coora(2, b) - coora(2, a);
    const double l = nnode == 3 ? std::sqrt((dx * dx + dy * dy) / 2.5) : std::sqrt(dx * dx + dy * dy);
    deltc = std::min(deltc, f * l);
  }
}

}  // namespace vosk::ele09_db
