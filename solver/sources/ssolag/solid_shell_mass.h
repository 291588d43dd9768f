// The critical time increment, the lumped masses and the fictitious masses
// of the pseudo-static stage of the eight-node solid-shell sets (SSOLAG and
// its thermal twin TSSOLA), written once for their element records (lnods,
// matno, dvol, cartd, cdq, next).
//
// The increment is the time a wave needs to cross the shortest edge of an
// element (isotropic materials, with the dilatational modulus approximated
// by Young's modulus) or each of its edges in its own direction (the
// longitudinal wave speed of an elasticity matrix in that direction). The
// edge table: the four edges of face 1 (1-2, 2-3, 3-4, 4-1), the four of
// face 2 (5-6, 6-7, 7-8, 8-5), the four across the thickness (1-5, 2-6,
// 3-7, 4-8). Under selective mass scaling every squared edge shorter than
// the set's thl counts divided by its alp (thl squared on the caller's
// copy).
//
// Masses integrate the volume of each element at three Gauss points through
// the thickness on the element axis, the volume factor interpolated
// quadratically from dvol (zeta = -1, 0, +1) and shared among the nodes by
// the trilinear functions at (0, 0, zeta).
//
// All of it runs on the calling thread and adds into the nodal arrays.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solag/mass_step18.h"
#include "solid/shape_library.h"

namespace vosk::solid_shell {

inline constexpr int hexahedron_edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                                {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

// The coordinates of an element's nodes.
template <class E>
void element_coordinates(const E& e, const rmat& coord, fmat<double, 3, 8>& x) {
  for (int n = 1; n <= 8; ++n) {
    const double* c = coord.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
  }
}

// The edge vectors l (first node less second) and their squared lengths q,
// those shorter than thl2 divided by alp under selective mass scaling.
inline void element_edges(const fmat<double, 3, 8>& x, bool sms, double alp, double thl2, double (&l)[12][3],
                          double (&q)[12]) {
  for (int k = 0; k < 12; ++k) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
      l[k][i] = x(i + 1, hexahedron_edges[k][0]) - x(i + 1, hexahedron_edges[k][1]);
      s += l[k][i] * l[k][i];
    }
    q[k] = sms && s < thl2 ? s / alp : s;
  }
}

// The smallest positive of q; false when none is.
inline bool shortest_edge(const double (&q)[12], double& l2) {
  bool any = false;
  l2 = std::numeric_limits<double>::max();
  for (double v : q)
    if (v > 0.0) {
      l2 = std::min(l2, v);
      any = true;
    }
  return any;
}

// D(i, j) of the elasticity matrix of a section: its own (no base material,
// rprop(6:41)) or its material's (prope(45:80)), both by columns in the
// order 11, 22, 33, 12, 13, 23.
inline double section_matrix(const mat_dba::section& sec, int i, int j) {
  return sec.mabas < 0 ? sec.rprop(5 + i + 6 * (j - 1)) : mat_dba::get_c6(*sec.mtbas, i, j);
}

// A base material whose stiffness is its Young's modulus (types 1 and 6).
inline bool isotropic_section(const mat_dba::section& sec) {
  return sec.mabas >= 0 && (sec.mtbas->mtype == 1 || sec.mtbas->mtype == 6);
}

// The wave-speed constants of one section for the critical increment: f =
// rho mscal / E' for an isotropic material (E' = E, or E/(1 - 2 nu)/10 for
// a nearly incompressible one), else the six coefficients c of the
// directional estimate, per unit of the mass-scaled density (1.5 rho for a
// material's own matrix).
struct step_wave {
  bool isotropic = false;
  double f = 0.0;
  double c[6] = {};

  void load(const mat_dba::section& sec) {
    isotropic = isotropic_section(sec);
    if (isotropic) {
      const rvec& p = sec.mtbas->prope;
      const double e = p(1), nu = p(2);
      const double ep = nu > 0.45 ? e / (1.0 - 2.0 * nu) / 10.0 : e;
      f = p(5) * ctrl_db::mscal / ep;
      return;
    }
    const double rho = sec.mabas < 0 ? sec.rprop(3) * ctrl_db::mscal : 1.5 * sec.mtbas->prope(5) * ctrl_db::mscal;
    auto d = [&sec](int i, int j) { return section_matrix(sec, i, j); };
    c[0] = d(1, 1) / rho;
    c[1] = d(2, 2) / rho;
    c[2] = d(3, 3) / rho;
    c[3] = 2.0 * (2.0 * d(4, 4) + d(2, 1)) / rho;
    c[4] = 2.0 * (2.0 * d(5, 5) + d(3, 1)) / rho;
    c[5] = 2.0 * (2.0 * d(6, 6) + d(3, 2)) / rho;
  }
};

// v scaled to unit length (a zero vector stays zero).
inline void unit_vector(double* v) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

// The smallest squared increment over the edges of an element by their
// directions in its axes: t3 the thickness direction at the centre, t1 the
// first in-plane direction at the first mid-side point of both faces
// (derivatives of the face, coordinates of nodes 1 to 4), t2 = t3 x t1; an
// edge of squared length q and components a in those axes gives q^3 /
// (c1 a1^4 + c2 a2^4 + c3 a3^4 + c4 a1^2 a2^2 + c5 a1^2 a3^2 + c6 a2^2 a3^2).
template <class E>
double directional_step(const step_wave& w, const E& e, const fmat<double, 3, 8>& x, const double (&l)[12][3],
                        const double (&q)[12], double s) {
  double t1[3], t2[3], t3[3];
  for (int i = 1; i <= 3; ++i) {
    double a = 0.0, b = 0.0;
    for (int n = 1; n <= 8; ++n) a += e.cartd(n) * x(i, n);
    for (int m = 1; m <= 4; ++m) b += (e.cdq(m, 1, 1, 1) + e.cdq(m, 1, 1, 2)) * x(i, m);
    t3[i - 1] = a;
    t1[i - 1] = b / 2.0;
  }
  unit_vector(t3);
  unit_vector(t1);
  t2[0] = t3[1] * t1[2] - t3[2] * t1[1];
  t2[1] = t3[2] * t1[0] - t3[0] * t1[2];
  t2[2] = t3[0] * t1[1] - t3[1] * t1[0];
  for (int k = 0; k < 12; ++k) {
    const double* v = l[k];
    const double a1 = v[0] * t1[0] + v[1] * t1[1] + v[2] * t1[2];
    const double a2 = v[0] * t2[0] + v[1] * t2[1] + v[2] * t2[2];
    const double a3 = v[0] * t3[0] + v[1] * t3[1] + v[2] * t3[2];
    const double b1 = a1 * a1, b2 = a2 * a2, b3 = a3 * a3;
    const double den = w.c[0] * b1 * b1 + w.c[1] * b2 * b2 + w.c[2] * b3 * b3 + w.c[3] * b1 * b2 +
                       w.c[4] * b1 * b3 + w.c[5] * b2 * b3;
    const double cand = q[k] * q[k] * q[k] / den;
    if (cand > 0.0) s = std::min(s, cand);
  }
  return s;
}

// Lowers deltc to the stable increment of the first nelem elements (see the
// head of this file).
template <class E>
void critical_step(int nelem, const E* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
                   double thl) {
  const double thl2 = sms ? thl * thl : thl;
  double s = (deltc / btscal) * (deltc / btscal);
  step_wave w;
  int osec = -1;
  fmat<double, 3, 8> x;
  double l[12][3], q[12];
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      w.load(*mat_dba::psecs(e->matno).p);
      osec = e->matno;
    }
    element_coordinates(*e, coord, x);
    element_edges(x, sms, alp, thl2, l, q);
    if (w.isotropic) {
      double l2 = 0.0;
      if (shortest_edge(q, l2)) s = std::min(s, l2 * w.f);
    } else {
      s = directional_step(w, *e, x, l, q, s);
    }
  }
  deltc = std::min(deltc, std::sqrt(s) * btscal);
}

// The three-point volume rule on the element axis: the weights (times 4)
// with the quadratic interpolation of dvol folded in, lq(g, j), and the node
// shares N_n(0, 0, zeta_g).
struct axis_volume_rule {
  double lq[3][3] = {};
  double share[3][8] = {};

  axis_volume_rule() {
    double z[3], w[3];
    gaussq(3, z, w);
    for (int g = 0; g < 3; ++g) {
      const double t = z[g], w4 = 4.0 * w[g];
      lq[g][0] = -t * (1.0 - t) / 2.0 * w4;
      lq[g][1] = (1.0 - t * t) * w4;
      lq[g][2] = t * (1.0 + t) / 2.0 * w4;
      double deriv[24];
      shape5(deriv, share[g], 0.0, 0.0, t, 8);
    }
  }

  // d(n) = sum over the points of N_n v_g, v_g the point's volume; returns
  // the element's volume.
  template <class E>
  double shares(const E& e, double (&d)[8]) const {
    double vol = 0.0;
    for (double& v : d) v = 0.0;
    for (int g = 0; g < 3; ++g) {
      const double v = e.dvol(1) * lq[g][0] + e.dvol(2) * lq[g][1] + e.dvol(3) * lq[g][2];
      vol += v;
      for (int n = 0; n < 8; ++n) d[n] += share[g][n] * v;
    }
    return vol;
  }
};

// The lumped masses of the elements (the section's own density without a
// base material, else the material's; no mass scaling), the listing line
// of the set's total ("  total mass for <family> element:" in E15.7 after
// two empty lines) and the total added to sumat.
template <class E>
void lumped_masses(const E* heade, rmat& ymass, double& sumat, std::string_view family) {
  const axis_volume_rule rule;
  double total = 0.0, rho = 0.0, d[8];
  int osec = -1;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      rho = sec.mabas < 0 ? sec.rprop(3) : sec.mtbas->prope(5);
      osec = e->matno;
    }
    total += rule.shares(*e, d) * rho;
    ele18_db::add_nodal_masses(*e, d, rho, ymass);
  }
  wline(lispa0::lures, "");
  wline(lispa0::lures, "");
  wline(lispa0::lures, "  total mass for " + std::string(family) + " element:" + fmt::E(total, 15, 7));
  sumat += total;
}

// The fictitious masses of the first nelem elements: the volume shares
// times F E / L^2, F = (1 / (dtscal btscal))^2, E Young's modulus (types 1
// and 6) or the largest normal stiffness of the elasticity matrix, L the
// shortest edge (with the selective scaling of the increment).
template <class E>
void pseudo_static_masses(int nelem, const E* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal,
                          bool sms, double alp, double thl) {
  const double thl2 = sms ? thl * thl : thl;
  const double f = (1.0 / (dtscal * btscal)) * (1.0 / (dtscal * btscal));
  const axis_volume_rule rule;
  fmat<double, 3, 8> x;
  double l[12][3], q[12], d[8], young = 0.0;
  int osec = -1, k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      const mat_dba::section& sec = *mat_dba::psecs(e->matno).p;
      young = isotropic_section(sec) ? sec.mtbas->prope(1)
                                     : std::max({section_matrix(sec, 1, 1), section_matrix(sec, 2, 2),
                                                 section_matrix(sec, 3, 3)});
      osec = e->matno;
    }
    rule.shares(*e, d);
    element_coordinates(*e, coord, x);
    element_edges(x, sms, alp, thl2, l, q);
    double l2 = 0.0;
    if (shortest_edge(q, l2)) ele18_db::add_nodal_masses(*e, d, f * young / l2, ymass);
  }
}

}  // namespace vosk::solid_shell
