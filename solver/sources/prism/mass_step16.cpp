// Critical time step, lumped masses and pseudo-static masses of the PRISM
// sets (tasks INCDLT, LUMASS, SLUMAS).
//
// The step and the pseudo-static masses share one estimate of each prism's
// highest frequency: its nine edges (1-2, 2-3, 3-1 of the bottom, 4-5, 5-6,
// 6-4 of the top, the lateral edges 1-4, 2-5, 3-6) and the bar wave speed
// of an isotropic material, or, for an elasticity matrix, the
// quasi-longitudinal wave speed along each edge. Lengths stay squared; the
// step takes one square root per set.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "auxil/shape_functions.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"
#include "solid/shape_library.h"

namespace vosk::ele16_db {

namespace {

constexpr int prism_edge[9][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}};
constexpr double prism_huge = std::numeric_limits<double>::max();

double prism_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// The section at position matno (a clear stop rather than a fault when the
// element names none).
const mat_dba::section& prism_section(int matno, const char* who) {
  if (matno < 1 || matno > int(mat_dba::psecs.size()) || !mat_dba::psecs(matno).p)
    runen3(std::string(who) + ": no section at position " + std::to_string(matno));
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  if (s.mabas >= 0 && !s.mtbas) runen3(std::string(who) + ": the section has no material");
  return s;
}

// The element's node coordinates.
void prism_gather(const ele16& e, const rmat& coord, fmat<double, 3, 6>& x) {
  for (int n = 1; n <= 6; ++n) {
    const double* c = coord.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
  }
}

// Edge vectors ls[j] (first node minus second) and squared lengths xl[j];
// with selective mass scaling a squared length below thl2 counts divided
// by alp (the vector stays).
void prism_edges(const fmat<double, 3, 6>& x, bool sms, double alp, double thl2, double (&ls)[9][3],
                 double (&xl)[9]) {
  for (int j = 0; j < 9; ++j) {
    double l2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      ls[j][i] = x(i + 1, prism_edge[j][0]) - x(i + 1, prism_edge[j][1]);
      l2 += ls[j][i] * ls[j][i];
    }
    xl[j] = sms && l2 < thl2 ? l2 / alp : l2;
  }
}

// The smallest positive squared length; the largest double when none is.
double prism_shortest(const double (&xl)[9]) {
  double m = prism_huge;
  for (double l : xl)
    if (l > 0.0) m = std::min(m, l);
  return m;
}

// The material constants of one section's wave-speed estimate. Isotropic
// (a base material of type 1 or 6): fac is rho mscal / E for the step and E
// for the pseudo-static masses. Otherwise the six coefficients c of the
// directional estimate from the matrix D (the section's own rprop(6..41),
// or the material's 3-D matrix: prope(45..80), for the composite of type
// 92 props(5..40)), divided by rho mscal (section) or 1.5 rho mscal
// (material) for the step, by 1 or 1.5 for the pseudo-static masses.
struct prism_wave {
  bool isotro = false;
  double fac = 0.0;
  double c[6] = {};

  void load(const mat_dba::section& s, bool step) {
    const rvec* a = &s.rprop;
    int off = 5;
    double r = step ? prism_slot(s.rprop, 3) * ctrl_db::mscal : 1.0;
    isotro = false;
    if (s.mabas >= 0) {
      const mat_dba::mater& m = *s.mtbas;
      const double rho = prism_slot(m.prope, 5);
      if (m.mtype == 1 || m.mtype == 6) {
        isotro = true;
        const double e = prism_slot(m.prope, 1);
        fac = step ? rho * ctrl_db::mscal / e : e;
        return;
      }
      const bool composite = m.mtype == 92;
      a = composite ? &m.props : &m.prope;
      off = composite ? 4 : 44;
      r = step ? 1.5 * rho * ctrl_db::mscal : 1.5;
    }
    auto d = [&](int i, int j) { return prism_slot(*a, off + i + 6 * (j - 1)); };
    c[0] = d(1, 1) / r;
    c[1] = d(2, 2) / r;
    c[2] = d(3, 3) / r;
    c[3] = 2.0 * (2.0 * d(4, 4) + d(2, 1)) / r;
    c[4] = 2.0 * (2.0 * d(5, 5) + d(3, 1)) / r;
    c[5] = 2.0 * (2.0 * d(6, 6) + d(3, 2)) / r;
  }

  // The squared transit time of edge j: xl^3 / (c1 a1^4 + ... + c6 a2^2
  // a3^2), a = t^T ls the edge in the element's axes, t = x cartd at the
  // first Gauss point.
  double transit(const double (&t)[3][3], const double* ls, double xl) const {
    double a[3];
    for (int k = 0; k < 3; ++k) a[k] = t[k][0] * ls[0] + t[k][1] * ls[1] + t[k][2] * ls[2];
    const double a1 = a[0] * a[0], a2 = a[1] * a[1], a3 = a[2] * a[2];
    return xl * xl * xl /
           (c[0] * a1 * a1 + c[1] * a2 * a2 + c[2] * a3 * a3 + c[3] * a1 * a2 + c[4] * a1 * a3 + c[5] * a2 * a3);
  }
};

// t[k][i]: coordinate i differentiated along the element's local axis k at
// the first Gauss point.
void prism_axes(const ele16& e, const fmat<double, 3, 6>& x, double (&t)[3][3]) {
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) {
      double s = 0.0;
      for (int n = 1; n <= 6; ++n) s += x(i, n) * e.cartd(n, k, 1);
      t[k - 1][i - 1] = s;
    }
}

// The two mass points at the triangle centroid (xi = eta = third) and the
// Gauss-Legendre abscissae through the thickness, each of weight 0.5.
struct prism_mass_rule {
  double shape[2][6];
  double deriv[2][18];

  explicit prism_mass_rule(double third) {
    double pos[2], wei[2];
    gaussq(2, pos, wei);
    for (int g = 0; g < 2; ++g) shape4(6, shape[g], deriv[g], third, third, pos[g]);
  }

  // diagm(n) = sum over the points of N_n det J 0.5 scale; false when a
  // determinant is zero or negative (jacob5 has reported it, as element 999).
  bool shares(const fmat<double, 3, 6>& x, double scale, double (&diagm)[6]) const {
    bool ok = true;
    for (double& m : diagm) m = 0.0;
    for (int g = 0; g < 2; ++g) {
      double cd[18], detj = 0.0;
      int err = 0;
      jacob5(cd, deriv[g], detj, x.data(), 6, 999, err);
      if (err != 0) ok = false;
      const double w = scale * detj * 0.5;
      for (int n = 0; n < 6; ++n) diagm[n] += shape[g][n] * w;
    }
    return ok;
  }
};

void prism_assemble(const ele16& e, const double (&diagm)[6], double fac, rmat& ymass) {
  for (int n = 1; n <= 6; ++n) {
    double* m = ymass.ptr(1, e.lnods(n));
    const double v = fac * diagm[n - 1];
    m[0] += v;
    m[1] += v;
    m[2] += v;
  }
}

}  // namespace

void delt16(int nelem, const ele16* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl) {
  const double thl2 = thl * thl;
  double d = (deltc / btscal) * (deltc / btscal);
  bool lowered = false;
  prism_wave w;
  int osec = -1;
  fmat<double, 3, 6> x;
  double ls[9][3], xl[9], t[3][3];
  int k = 0;
  for (const ele16* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      w.load(prism_section(e->matno, "DELT16"), true);
      osec = e->matno;
    }
    prism_gather(*e, coord, x);
    prism_edges(x, sms, alp, thl2, ls, xl);
    if (w.isotro) {
      const double s = prism_shortest(xl) * w.fac;
      if (s < d) {
        d = s;
        lowered = true;
      }
      continue;
    }
    prism_axes(*e, x, t);
    for (int j = 0; j < 9; ++j) {
      const double q = w.transit(t, ls[j], xl[j]);
      if (q > 0.0 && q < d) {
        d = q;
        lowered = true;
      }
    }
  }
  // A set whose elements do not lower the step leaves it as it came.
  if (lowered) deltc = std::min(deltc, btscal * std::sqrt(d));
}

void luma16(const ele16* heade, rmat& ymass, double& sumat, const rmat& coord) {
  const prism_mass_rule rule(1.0 / 3.0);
  fmat<double, 3, 6> x;
  double diagm[6];
  double rho = 0.0;
  int osec = -1;
  for (const ele16* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      const mat_dba::section& s = prism_section(e->matno, "LUMA16");
      rho = s.mabas < 0 ? prism_slot(s.rprop, 3) : prism_slot(s.mtbas->prope, 5);
      osec = e->matno;
    }
    prism_gather(*e, coord, x);
    // The reference geometry was checked at GAUSSC, on the same points.
    rule.shares(x, rho, diagm);
    prism_assemble(*e, diagm, 1.0, ymass);
    double m = 0.0;
    for (double v : diagm) m += v;
    sumat += m;
  }
}

void slum16(int nelem, const ele16* heade, rmat& ymass, const rmat& coord, double btscal, double dtscal, bool sms,
            double alp, double thl) {
  const double thl2 = thl * thl;
  const double f = ((1.0 / btscal) / dtscal) * ((1.0 / btscal) / dtscal);
  const prism_mass_rule rule(0.333333333333333);
  prism_wave w;
  int osec = -1;
  bool failed = false;
  fmat<double, 3, 6> x;
  double ls[9][3], xl[9], t[3][3], diagm[6];
  int k = 0;
  for (const ele16* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    prism_gather(*e, coord, x);
    if (!rule.shares(x, 1.0, diagm)) failed = true;
    if (e->matno != osec) {
      w.load(prism_section(e->matno, "SLUM16"), false);
      osec = e->matno;
    }
    prism_edges(x, sms, alp, thl2, ls, xl);
    double stiff = 0.0;
    if (w.isotro) {
      stiff = w.fac / prism_shortest(xl);
    } else {
      prism_axes(*e, x, t);
      double q = 1.0e30;
      for (int j = 0; j < 9; ++j) {
        if (xl[j] == 0.0) continue;
        const double qj = w.transit(t, ls[j], xl[j]);
        if (qj > 0.0) q = std::min(q, qj);
      }
      stiff = 1.0 / q;
    }
    prism_assemble(*e, diagm, f * stiff, ymass);
  }
  // On the current coordinates a turned element would get a negative mass.
  if (failed) runen3("SLUM16: zero or negative volume");
}

}  // namespace vosk::ele16_db
