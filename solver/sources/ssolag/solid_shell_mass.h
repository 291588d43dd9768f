// The critical time increment, the lumped masses and the fictitious masses
// of the pseudo-static stage of the solid-shell sets, the eight-node
// hexahedra (SSOLAG and its thermal twin TSSOLA) and the six-node prism
// (SPRISM), written once for their element records (lnods, matno, dvol,
// cartd, cdq, next) with the element's shape as a parameter (its nodes, its
// edge table, its centre derivatives and its volume rule).
//
// The increment bounds the highest frequency of an element with its masses
// shared equally over its nodes from the gradients of its shape functions
// at its centre (solid/wave_bound.h): the dilatational speed over its
// smallest height, with the Poisson coupling of the volume modes, for the
// isotropic materials; the largest stiffness of the elasticity matrix
// otherwise. The hexahedron's bound grows with its distortion and with the
// stiffening of a face narrower than its centre, on which its in-plane
// strains are taken (wave_bound::solid_shell_growth). The edge table: the
// four edges of face 1 (1-2, 2-3, 3-4, 4-1), the four of face 2 (5-6, 6-7,
// 7-8, 8-5), the four across the thickness (1-5, 2-6, 3-7, 4-8). Under selective mass scaling every squared edge
// shorter than the set's thl counts divided by its alp (thl squared on the
// caller's copy), and the increment grows as the shortest of them does. The
// prism's edges: the three of face 1 (1-2, 2-3, 3-1), the three of face 2
// (4-5, 5-6, 6-4), the three across the thickness (1-4, 2-5, 3-6); only its
// own six nodes take part.
//
// Masses integrate the volume of each element at Gauss points through the
// thickness on the element axis, the volume factor interpolated
// quadratically from dvol (zeta = -1, 0, +1) and shared among the nodes by
// the shape functions there: three points at (0, 0, zeta) of the
// hexahedron, two at the centroid (1/3, 1/3, zeta) of the prism.
//
// All of it runs on the calling thread and adds into the nodal arrays.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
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
#include "solid/wave_bound.h"

namespace vosk::solid_shell {

inline constexpr int hexahedron_edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                                {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
inline constexpr int prism_edges[9][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}};

// The coordinates of an element's first N nodes.
template <class E, int N>
void element_coordinates(const E& e, const rmat& coord, fmat<double, 3, N>& x) {
  for (int n = 1; n <= N; ++n) {
    const double* c = coord.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
  }
}

// The edge vectors l (first node less second) and their squared lengths q,
// those shorter than thl2 divided by alp under selective mass scaling.
template <int N, int K>
void element_edges(const fmat<double, 3, N>& x, const int (&edge)[K][2], bool sms, double alp, double thl2,
                   double (&l)[K][3], double (&q)[K]) {
  for (int k = 0; k < K; ++k) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
      l[k][i] = x(i + 1, edge[k][0]) - x(i + 1, edge[k][1]);
      s += l[k][i] * l[k][i];
    }
    q[k] = sms && s < thl2 ? s / alp : s;
  }
}

// The smallest positive of q; false when none is.
template <int K>
bool shortest_edge(const double (&q)[K], double& l2) {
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

// The material constants of one section for the critical increment: Lame's
// constants of an isotropic material (types 1 and 6) or the bound of its
// elasticity matrix, with the mass-scaled density (the section's own or
// its material's: a density raised for the estimate alone would take the
// increment beyond the element's stable one). A Poisson's ratio of 0.5 or
// more has no finite wave speed and stops the run.
struct step_wave {
  bool isotropic = false;
  double lambda = 0.0, mu = 0.0, m = 0.0, rho = 0.0;

  void load(const mat_dba::section& sec) {
    isotropic = isotropic_section(sec);
    if (isotropic) {
      const rvec& p = sec.mtbas->prope;
      if (!(p(2) < 0.5)) runen3("CRITICAL TIME STEP: POISSON'S RATIO OF 0.5 OR MORE HAS NO WAVE SPEED");
      wave_bound::lame(p(1), p(2), lambda, mu);
      rho = p(5) * ctrl_db::mscal;
      return;
    }
    rho = (sec.mabas < 0 ? sec.rprop(3) : sec.mtbas->prope(5)) * ctrl_db::mscal;
    m = wave_bound::matrix_bound([&sec](int i, int j) { return section_matrix(sec, i, j); });
  }

  // The squared increment of an element of n nodes with the gradient sums
  // s1 and g.
  double step2(int n, double s1, double g) const {
    return isotropic ? wave_bound::isotropic_step2(lambda, mu, rho, n, s1, g) : wave_bound::matrix_step2(m, rho, n, g);
  }

  // The squared increment of an edge of squared length l2 (an element whose
  // centre Jacobian is not positive): l2 over the squared dilatational speed.
  double edge_step2(double l2) const { return l2 * rho / (isotropic ? std::max(lambda, 0.0) + 2.0 * mu : m); }
};

// The volume rule on the element axis: the Gauss weights w_g (times the
// area of the reference face) with the quadratic interpolation of dvol
// folded in, lq(g, j), and the node shares of the points.
template <int G, int N>
struct axis_volume_rule {
  double lq[G][3] = {};
  double share[G][N] = {};

  // The point g at zeta with its scaled weight w.
  void point(int g, double zeta, double w) {
    lq[g][0] = -zeta * (1.0 - zeta) / 2.0 * w;
    lq[g][1] = (1.0 - zeta * zeta) * w;
    lq[g][2] = zeta * (1.0 + zeta) / 2.0 * w;
  }

  // d(n) = sum over the points of N_n v_g, v_g the point's volume; returns
  // the element's volume.
  template <class E>
  double shares(const E& e, double (&d)[N]) const {
    double vol = 0.0;
    for (double& v : d) v = 0.0;
    for (int g = 0; g < G; ++g) {
      const double v = e.dvol(1) * lq[g][0] + e.dvol(2) * lq[g][1] + e.dvol(3) * lq[g][2];
      vol += v;
      for (int n = 0; n < N; ++n) d[n] += share[g][n] * v;
    }
    return vol;
  }
};

// The hexahedron: three points of weights times 4 at (0, 0, zeta).
struct hexahedron_shape {
  static constexpr int nodes = 8;
  static constexpr const int (&edge)[12][2] = hexahedron_edges;
  static constexpr const double (&centre)[8][3] = wave_bound::hexahedron_centre;
  using volume_rule = axis_volume_rule<3, 8>;
  // The squared increment of the element x from step2(s1, g) of the
  // gradient sums at its centre, lowered by the element's distortion or the
  // stiffening of its faces (wave_bound::solid_shell_growth); false when
  // the centre Jacobian is not positive.
  template <class F>
  static bool step2(const double* x, const F& step2_at, double& s2) {
    double gm[3][3], ainv[3][3];
    if (!wave_bound::gradient_matrix(x, centre, gm, ainv)) return false;
    s2 = step2_at(gm[0][0] + gm[1][1] + gm[2][2], wave_bound::largest_eigenvalue(gm)) /
         wave_bound::solid_shell_growth(x, ainv, [&](double s1, double g) { return 1.0 / step2_at(s1, g); });
    return true;
  }
  static volume_rule rule() {
    volume_rule r;
    double z[3], w[3];
    gaussq(3, z, w);
    for (int g = 0; g < 3; ++g) {
      r.point(g, z[g], 4.0 * w[g]);
      double deriv[24];
      shape5(deriv, r.share[g], 0.0, 0.0, z[g], 8);
    }
    return r;
  }
};

// The prism: two points of weights times 1/2 at the centroid, the node
// shares (1 -/+ zeta)/6.
struct prism_shape {
  static constexpr int nodes = 6;
  static constexpr const int (&edge)[9][2] = prism_edges;
  static constexpr const double (&centre)[6][3] = wave_bound::prism_centre;
  using volume_rule = axis_volume_rule<2, 6>;
  // The squared increment of the element x from step2(s1, g) of the
  // gradient sums at its centre; false when its Jacobian is not positive.
  template <class F>
  static bool step2(const double* x, const F& step2_at, double& s2) {
    double s1 = 0.0, g = 0.0;
    if (!wave_bound::gradient_sums(x, centre, s1, g)) return false;
    s2 = step2_at(s1, g);
    return true;
  }
  static volume_rule rule() {
    volume_rule r;
    double z[2], w[2];
    gaussq(2, z, w);
    for (int g = 0; g < 2; ++g) {
      r.point(g, z[g], w[g] / 2.0);
      for (int n = 0; n < 3; ++n) {
        r.share[g][n] = (1.0 - z[g]) / 6.0;
        r.share[g][n + 3] = (1.0 + z[g]) / 6.0;
      }
    }
    return r;
  }
};

// The squared stable increment of one element of shape S at x (w its
// section's wave constants; see the head of this file); false when the
// element has no positive edge to take it from.
template <class S, int N, int K>
bool element_step2(const fmat<double, 3, N>& x, const step_wave& w, bool sms, double alp, double thl2,
                   double (&l)[K][3], double (&q)[K], double& cand) {
  cand = 0.0;
  const bool centred = S::step2(x.data(), [&w](double s1, double g) { return w.step2(N, s1, g); }, cand);
  if (centred) cand *= wave_bound::multilinear_margin2;
  if (sms || !centred) {
    // the shortest edge, and under selective mass scaling its gain
    element_edges(x, S::edge, false, alp, thl2, l, q);
    double l2 = 0.0;
    if (!shortest_edge(q, l2)) return false;
    if (!centred) cand = w.edge_step2(l2);
    if (sms) {
      double l2s = 0.0;
      element_edges(x, S::edge, true, alp, thl2, l, q);
      shortest_edge(q, l2s);
      cand *= l2s / l2;
    }
  }
  return true;
}

// Lowers deltc to the stable increment of the first nelem elements of
// shape S (see the head of this file).
template <class S = hexahedron_shape, class E>
void critical_step(int nelem, const E* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
                   double thl) {
  constexpr int N = S::nodes, K = int(std::size(S::edge));
  const double thl2 = sms ? thl * thl : thl;
  double s = (deltc / btscal) * (deltc / btscal);
  step_wave w;
  int osec = -1;
  fmat<double, 3, N> x;
  double l[K][3], q[K];
  int k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      w.load(*mat_dba::psecs(e->matno).p);
      osec = e->matno;
    }
    element_coordinates(*e, coord, x);
    double cand = 0.0;
    if (!element_step2<S>(x, w, sms, alp, thl2, l, q, cand)) continue;
    s = std::min(s, cand);
  }
  deltc = std::min(deltc, std::sqrt(s) * btscal);
}

// The lumped masses of the elements of shape S (the section's own density
// without a base material, else the material's; no mass scaling), the
// total added to sumat and, for a family named, the listing line of the
// set's total ("  total mass for <family> element:" in E15.7 after two
// empty lines).
template <class S = hexahedron_shape, class E>
void lumped_masses(const E* heade, rmat& ymass, double& sumat, std::string_view family) {
  const typename S::volume_rule rule = S::rule();
  double total = 0.0, rho = 0.0, d[S::nodes];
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
  if (!family.empty()) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for " + std::string(family) + " element:" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The fictitious masses of the first nelem elements of shape S: the volume
// shares of each element times 1 / (dtscal btscal dt)^2, dt the element's
// own stable increment with a unit density (the one critical_step takes,
// with the selective scaling of the increment), so that the unit step of
// the relaxation is dtscal of the element's stable step whatever its shape:
// a bound of the edges alone (E / L^2, L the shortest edge) leaves the
// prism's heights, the dilatation's Poisson stiffening and the distortion
// of a leaning hexahedron out, and the relaxation diverges on them.
template <class S = hexahedron_shape, class E>
void pseudo_static_masses(int nelem, const E* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal,
                          bool sms, double alp, double thl) {
  constexpr int N = S::nodes, K = int(std::size(S::edge));
  const double thl2 = sms ? thl * thl : thl;
  const double f = (1.0 / (dtscal * btscal)) * (1.0 / (dtscal * btscal));
  const typename S::volume_rule rule = S::rule();
  step_wave w;
  fmat<double, 3, N> x;
  double l[K][3], q[K], d[N];
  int osec = -1, k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      w.load(*mat_dba::psecs(e->matno).p);
      w.rho = 1.0;
      osec = e->matno;
    }
    rule.shares(*e, d);
    element_coordinates(*e, coord, x);
    double cand = 0.0;
    if (element_step2<S>(x, w, sms, alp, thl2, l, q, cand) && cand > 0.0 && std::isfinite(cand))
      ele18_db::add_nodal_masses(*e, d, f / cand, ymass);
  }
}

}  // namespace vosk::solid_shell
