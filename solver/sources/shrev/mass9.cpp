// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of
// the SHREV sets.
#include <algorithm>
#include <cmath>
#include <string>

#include "mainp/step_setter.h"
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

// The lumped masses of one element: m(nnode) the length (or, in
// axisymmetry, area) share of each node, to be multiplied by rho A or rho h,
// inertia the rotational inertia per unit of that mass, a the element's
// length or area. Spread by the shape functions over the initial line
// (times 2 pi r0 in axisymmetry); the rotational inertia of a node is its
// mass times max(h^2/12, jac^2/2), which keeps the rotations no faster than
// the translations.
namespace {

void element_mass9(int ntype, const ele09_set& set, const ele09& e, double h, double* m, double& inertia,
                   double& a) {
  const double ratio = std::sqrt(1.0 / 6.0);
  const int nnode = set.nnode, ngaus = set.ngaus;
  inertia = e.jac(1) / h < ratio ? h * h / 12.0 : e.jac(1) * e.jac(1) * 0.5;
  m[0] = m[1] = m[2] = 0.0;
  a = 0.0;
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
}

}  // namespace

void lumas9(int iwrit, int ntype, const ele09_set& set, rmat& emass, double& sumat) {
  const int nnode = set.nnode;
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
    double m[3], inertia = 0.0, a = 0.0;
    element_mass9(ntype, set, e, h, m, inertia, a);
    total += a * rhot;
    for (int n = 1; n <= nnode; ++n) {
      double* em = emass.ptr(1, e.lnods(n));
      em[0] += rhot * m[n - 1];
      em[1] += rhot * m[n - 1];
      em[2] += inertia * rhot * m[n - 1];
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  Total mass for beam/shell element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

namespace {

// What the step needs of a section: the mass per unit length (or area)
// rho A or rho h times the mass scaling, its thickness, and the elastic
// stiffness of the strain measures as the factor L of D = L L^T (lower
// triangular, row-major 5 x 5): diagonal for the plane beam (E A,
// E I, the shear stiffness), the membrane and bending pairs of the shell
// coupled by Poisson's ratio.
struct step_section9 {
  int matno = -1;
  bool stretched = false;  // a material of type 1 without LARGE: the stretch divides the strains
  double rhot = 0.0, h = 0.0;
  double l[25] = {};

  void load(int m, int ntype, int nstre) {
    if (m == matno) return;
    matno = m;
    const mat_dba::section& sec = *mat_dba::psecs(m).p;
    h = sec.rprop(1);
    stretched = sec.secdef(3) == 2;
    rhot = sec.mtbas->prope(5) * ctrl_db::mscal * (ntype == 1 ? sec.rprop(4) : h);
    auto r = [&sec](int k) { return k <= sec.rprop.size() ? sec.rprop(k) : 0.0; };
    for (double& v : l) v = 0.0;
    if (nstre == 3) {
      for (int i = 0; i < 3; ++i) l[6 * i] = std::sqrt(std::max(r(11 + i), 0.0));
      return;
    }
    // [[a, b], [b, a]] = L L^T with L = [[sqrt a, 0], [b / sqrt a, sqrt(a - b^2 / a)]]
    auto pair = [this](int i, double a, double b) {
      if (!(a > 0.0)) return;
      const double sa = std::sqrt(a);
      l[5 * i + i] = sa;
      l[5 * (i + 1) + i] = b / sa;
      l[5 * (i + 1) + i + 1] = std::sqrt(std::max(a - b * b / a, 0.0));
    };
    pair(0, r(21), r(22));
    pair(2, r(23), r(24));
    l[24] = std::sqrt(std::max(r(25), 0.0));
  }
};

}  // namespace

// The element's highest frequency bounded from its own stiffness at the
// current geometry and its lumped masses: at every point g the rows of the
// linearised strain measures B (of all nodal x, y and rotation), weighted
// by the point's length (or area) and the section's stiffness factor L,
// form the rows of G = (w L^T B); the nonzero eigenvalues of M^-1 K are
// those of the small matrix G M^-1 G^T (of the points' strain measures),
// whose largest is below its largest absolute row sum. So the rotation's
// coupling to the axial and shear terms (a director off the normal of the
// line, a three-node element, a short element with its small rotational
// inertia) enters as it acts. The bound is exact for the bar mode of a
// straight element; the factor 0.98 leaves a margin for the geometric
// stiffness of a loaded element. A set's step is no larger than the
// smallest step of its elements (the assembled mass is the sum of the
// elements' lumped shares). At most a few hundred flops an element, no
// eigen-solve.
void deltc9(int ntype, const ele09_set& set, double& deltc, const rmat& coora, const rmat& euler) {
  const int nnode = set.nnode, ngaus = set.ngaus, nstre = set.nstre, ndof = 3 * nnode, nrow = ngaus * nstre;
  step_section9 s;
  double x[6], phin[3], minv[9], g[15 * 9], dx[2], unit[5], bts[9];
  for (const ele09& e : set.elems) {
    s.load(e.matno, ntype, nstre);
    double m[3], inertia = 0.0, a = 0.0;
    element_mass9(ntype, set, e, s.h, m, inertia, a);
    bool massless = false;
    for (int n = 0; n < nnode; ++n) {
      const int p = e.lnods(n + 1);
      x[2 * n] = coora(1, p);
      x[2 * n + 1] = coora(2, p);
      phin[n] = euler(1, p) + offset9(e, set.axesc, n + 1);
      const double mt = s.rhot * m[n];
      massless = massless || !(mt > 0.0);
      minv[3 * n] = minv[3 * n + 1] = 1.0 / mt;
      minv[3 * n + 2] = 1.0 / (inertia * mt);
    }
    if (massless) continue;  // no inertia to rate (a node with next to no mass is held)
    // Angles on both sides of +-pi stay continuous across the element.
    if (std::abs(phin[nnode - 1] - phin[0]) > 3.2)
      for (int n = 0; n < nnode; ++n)
        if (phin[n] < 0.0) phin[n] += 2.0 * 3.141592653589793;
    for (int q = 1; q <= ngaus; ++q) {
      double w = set.weigh(q) * e.jac(q);
      if (ntype == 3) w *= two_pi9m * e.r0(q);
      const double sw = std::sqrt(std::max(w, 0.0));
      dx[0] = dx[1] = 0.0;
      for (int n = 0; n < nnode; ++n) {
        const double cd = set.deriv(n + 1, q) / e.jac(q);
        dx[0] += cd * x[2 * n];
        dx[1] += cd * x[2 * n + 1];
      }
      // The factors of the strain measures as the resultants take them: the
      // stretch along the director (or of the line and the hoop) divides
      // them in the form without LARGE, which for a director off the
      // normal stiffens the element by 1 / cos^2; the thickness ratio
      // scales the bending and shear of the shell.
      double fac[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
      if (nstre == 3) {
        double tx = 0.0;
        if (s.stretched) {
          double phi = 0.0;
          for (int n = 0; n < nnode; ++n) phi += set.shape(n + 1, q) * phin[n];
          tx = std::cos(phi) * dx[0] + std::sin(phi) * dx[1];
        }
        if (tx > 0.0) fac[0] = fac[1] = 1.0 / tx, fac[2] = 1.0 / std::sqrt(tx);
      } else {
        const double f1 = e.sedef(q) > 0.0 ? e.sedef(q) : 1.0;
        double l1 = 1.0, l2 = 1.0;
        if (s.stretched) {
          double r = 0.0;
          for (int n = 0; n < nnode; ++n) r += set.shape(n + 1, q) * x[2 * n];
          l1 = dx[0] * dx[0] + dx[1] * dx[1];
          if (ntype == 3) l2 = (r / e.r0(q)) * (r / e.r0(q));
        }
        if (l1 > 0.0 && l2 > 0.0) {
          fac[0] = 1.0 / l1, fac[1] = 1.0 / l2;
          fac[2] = f1 / l1, fac[3] = f1 / l2;
          // the shear measure is scaled by f1 and divided by sqrt(l1) f1
          fac[4] = std::sqrt(f1) / (s.stretched ? std::sqrt(l1) * f1 : 1.0);
        }
      }
      // Row i of G: the nodal forces of the unit resultant (F L)^T e_i, F
      // the factors, times sqrt(w).
      for (int i = 0; i < nstre; ++i) {
        for (int k = 0; k < nstre; ++k) unit[k] = fac[k] * s.l[5 * k + i];
        for (int k = 0; k < ndof; ++k) bts[k] = 0.0;
        btstr9(nnode, ntype, &set.deriv(1, q), &set.shape(1, q), phin, x, e.r0(q), bts, dx, e.jac(q), unit);
        double* row = g + ndof * (nstre * (q - 1) + i);
        for (int k = 0; k < ndof; ++k) row[k] = sw * bts[k];
      }
    }
    double lmax = 0.0;
    for (int i = 0; i < nrow; ++i) {
      const double* gi = g + ndof * i;
      double sum = 0.0;
      for (int j = 0; j < nrow; ++j) {
        const double* gj = g + ndof * j;
        double c = 0.0;
        for (int k = 0; k < ndof; ++k) c += gi[k] * minv[k] * gj[k];
        sum += std::abs(c);
      }
      lmax = std::max(lmax, sum);
    }
    if (lmax > 0.0) step_setter::lower(deltc, 0.98 * 2.0 / std::sqrt(lmax), e.numel);
  }
}

}  // namespace vosk::ele09_db
