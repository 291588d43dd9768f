// Critical time increment, reference side length, lumped and fictitious
// masses of the SOLAG sets (see mass_step18.h).
#include "solag/mass_step18.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solid/shape_library.h"
#include "solid/wave_bound.h"

namespace vosk::ele18_db {

namespace {

constexpr int ms18_debug_unit = 58;
constexpr double ms18_start = 9.9e9;  // starting value of the length and increment minima
constexpr double ms18_huge = std::numeric_limits<double>::max();

// The twelve edges: first and second node.
constexpr int ms18_edge[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {5, 6}, {6, 7},
                                  {7, 8}, {5, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

// The coordinates of the element's nodes.
void ms18_gather(const ele18& e, const rmat& coord, fmat<double, 3, 8>& x) {
  for (int n = 1; n <= 8; ++n) {
    const double* c = coord.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
  }
}

// The lengths of the step estimate: 12 edges, then the 3 heights (the
// distances between opposite faces; entry 12 across the thickness). A
// skewed hexahedron is thinner than its shortest edge: a parallelepiped
// skewed by 30 degrees has the height 0.87 of its edges, and its stable
// increment follows that height.
constexpr int ms18_nlen = 15;
constexpr int ms18_thickness_height = 12;

// Edge vectors ls[j] (first node minus second) and squared lengths xl[j],
// then the height vectors and their squared lengths.
void ms18_edges(const fmat<double, 3, 8>& x, double (&ls)[ms18_nlen][3], double (&xl)[ms18_nlen]) {
  for (int j = 0; j < 12; ++j) {
    double l2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      ls[j][i] = x(i + 1, ms18_edge[j][0]) - x(i + 1, ms18_edge[j][1]);
      l2 += ls[j][i] * ls[j][i];
    }
    xl[j] = l2;
  }
  double hv[3][3], h2[3];
  hexa_heights(x.data(), hv, h2);
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < 3; ++i) ls[12 + p][i] = hv[p][i];
    xl[12 + p] = h2[p];
  }
}

// The smallest positive of xl[0 .. n-1]; the largest double when none is.
double ms18_shortest(const double (&xl)[ms18_nlen], int n) {
  double m = ms18_huge;
  for (int j = 0; j < n; ++j)
    if (xl[j] > 0.0) m = std::min(m, xl[j]);
  return m;
}

// The section at position matno (a clear stop rather than a fault when the
// element names none).
const mat_dba::section& ms18_section(int matno, const char* who) {
  if (matno < 1 || matno > int(mat_dba::psecs.size()) || !mat_dba::psecs(matno).p)
    runen3(std::string(who) + ": no section at position " + std::to_string(matno));
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  if (s.mabas >= 0 && !s.mtbas) runen3(std::string(who) + ": the section has no material");
  return s;
}

double ms18_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// t[i][j], the derivative of coordinate i of x along the element's material
// axis j at its first Gauss point (x cartd): the material axes as the
// element has carried them.
void ms18_axes(const ele18& e, const fmat<double, 3, 8>& x, double (&t)[3][3]) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (int n = 1; n <= 8; ++n) s += x(i, n) * e.cartd(n, j, 1);
      t[i - 1][j - 1] = s;
    }
}

// The material constants of the wave-speed estimate of one section: the
// two-constant case (mtype 1, 6, 8 of a base material) keeps fac, the
// matrix cases the six coefficients c of the directional estimate. With
// density the constants are per unit mass of the mass-scaled density (the
// critical increment), without it per unit density (the fictitious masses:
// fac is then Young's modulus).
struct ms18_wave {
  bool two = false;
  double fac = 0.0;
  double c[6] = {};

  // Lame's constants and the mass-scaled density of the two-constant case,
  // the bound of the elasticity matrix and its density otherwise (with
  // density), for the centre-gradient bound of delt18.
  double lambda = 0.0, mu = 0.0, m = 0.0, rho = 0.0;
  double dm[6][6] = {};  // the matrix cases' elasticity matrix, dm[i-1][j-1] = D(i, j)

  void load(const mat_dba::section& s, bool density) {
    const bool base = s.mabas >= 0;
    two = base && (s.mtbas->mtype == 1 || s.mtbas->mtype == 6 || s.mtbas->mtype == 8);
    if (two) {
      const rvec& p = s.mtbas->prope;
      const double nu = ms18_slot(p, 2);
      if (density) {
        if (!(nu < 0.5)) runen3("DELT18: POISSON'S RATIO OF 0.5 OR MORE HAS NO WAVE SPEED");
        wave_bound::lame(ms18_slot(p, 1), nu, lambda, mu);
        rho = ms18_slot(p, 5) * ctrl_db::mscal;
      }
      fac = density ? ms18_slot(p, 5) * ctrl_db::mscal * (1.0 + nu) * (1.0 - 2.0 * nu) / ((1.0 - nu) * ms18_slot(p, 1))
                    : ms18_slot(p, 1);
      return;
    }
    // D(i, j): the material's prope(44 + i + 6(j-1)) (the composite of type
    // 92 keeps its matrix in props(4 + i + 6(j-1))) or the section's own
    // rprop(5 + i + 6(j-1)).
    const rvec* a = &s.rprop;
    int off = 5;
    double rho = ms18_slot(s.rprop, 3);
    if (base) {
      const bool composite = s.mtbas->mtype == 92;
      a = composite ? &s.mtbas->props : &s.mtbas->prope;
      off = composite ? 4 : 44;
      rho = ms18_slot(s.mtbas->prope, 5);
    }
    auto d = [&](int i, int j) { return ms18_slot(*a, off + i + 6 * (j - 1)); };
    const double r = density ? rho * ctrl_db::mscal : 1.0;
    this->rho = r;
    m = wave_bound::matrix_bound(d);
    for (int j = 1; j <= 6; ++j)
      for (int i = 1; i <= 6; ++i) dm[i - 1][j - 1] = d(i, j);
    c[0] = d(1, 1) / r;
    c[1] = d(2, 2) / r;
    c[2] = d(3, 3) / r;
    c[3] = 2.0 * (2.0 * d(4, 4) + d(2, 1)) / r;
    c[4] = 2.0 * (2.0 * d(5, 5) + d(3, 1)) / r;
    c[5] = 2.0 * (2.0 * d(6, 6) + d(3, 2)) / r;
  }

  // The smallest positive squared increment over the edges and heights of
  // non-zero length, from start: a length of squared value l2 whose direction in the
  // element's axes is a = t^T ls gives l2^3 / (c1 a1^4 + ... + c6 a2^2 a3^2);
  // t = x cartd at the first Gauss point.
  double directional(const ele18& e, const fmat<double, 3, 8>& x, const double (&ls)[ms18_nlen][3],
                     const double (&xl)[ms18_nlen], double start) const {
    double t[3][3];
    ms18_axes(e, x, t);
    double m = start;
    for (int k = 0; k < ms18_nlen; ++k) {
      if (xl[k] == 0.0) continue;
      double a[3];
      for (int j = 0; j < 3; ++j) a[j] = t[0][j] * ls[k][0] + t[1][j] * ls[k][1] + t[2][j] * ls[k][2];
      const double a1 = a[0] * a[0], a2 = a[1] * a[1], a3 = a[2] * a[2];
      const double q =
          xl[k] * xl[k] * xl[k] /
          (c[0] * a1 * a1 + c[1] * a2 * a2 + c[2] * a3 * a3 + c[3] * a1 * a2 + c[4] * a1 * a3 + c[5] * a2 * a3);
      if (q > 0.0) m = std::min(m, q);
    }
    return m;
  }

  // The squared increment of the matrix cases from the centre gradients
  // gm (global axes) of the element at x, ainv the inverse of its centre
  // Jacobian: the largest eigenvalue of the matrix with the gradients in
  // the element's present material axes (the rotation of t, which turns
  // the reference axes with the material), grown by the element's
  // distortion; the largest row sum m of the matrix where the axes or the
  // eigenvalue are not to be had (no geometry, a matrix that is not
  // positive definite).
  double centre_step2(const ele18& e, const fmat<double, 3, 8>& x, const double (&gm)[3][3],
                      const double (&ainv)[3][3]) const {
    double t[3][3], q[3][3];
    ms18_axes(e, x, t);
    double lam = 0.0;
    if (wave_bound::polar_rotation(t, q)) {
      double gq[3][3];  // q^T gm q
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double v = 0.0;
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) v += q[k][i] * gm[k][l] * q[l][j];
          gq[i][j] = v;
        }
      lam = wave_bound::matrix_gradient_bound([this](int i, int j) { return dm[i - 1][j - 1]; }, gq) *
            wave_bound::hexahedron_growth(x.data(), ainv);
    }
    if (!(lam > 0.0)) lam = m * wave_bound::largest_eigenvalue(gm);
    return 4.0 * rho / (8.0 * lam);
  }
};

// The 2 x 2 x 2 rule of the mass integration: point 4(i-1) + 2(j-1) + k
// at the i-th, j-th and k-th abscissae (k fastest).
struct ms18_rule {
  double w[8];
  double shape[8][8];
  double deriv[8][24];

  ms18_rule() {
    double pos[2], wei[2];
    gaussq(2, pos, wei);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
          const int p = 4 * i + 2 * j + k;
          w[p] = wei[i] * wei[j] * wei[k];
          shape5(deriv[p], shape[p], pos[i], pos[j], pos[k], 8);
        }
  }

  // diagm(n) = sum over the points of N_n det J w scale; false when a
  // determinant is zero or negative (jacob5 has reported it).
  bool shares(const fmat<double, 3, 8>& x, double scale, double (&diagm)[8]) const {
    bool ok = true;
    for (double& m : diagm) m = 0.0;
    for (int p = 0; p < 8; ++p) {
      double cartd[24], jac = 0.0;
      int istop = 0;
      jacob5(cartd, deriv[p], jac, x.data(), 8, 999, istop);
      if (istop != 0) ok = false;
      const double dv = jac * w[p] * scale;
      for (int n = 0; n < 8; ++n) diagm[n] += shape[p][n] * dv;
    }
    return ok;
  }
};

// The reference side length of the set from the shortest positive squared
// edge eleng of each active element and the in-plane extremes: the fullest
// of eleven bins between the extremes (the lowest on a tie) gives the
// length xmin + 0.064 p (xmax - xmin), p the bin's number from 1.
void ms18_reference_length(const std::vector<double>& eleng, double xmin, double xmax, double xmininplane,
                           double xmaxinplane) {
  ctrl_db::rleng = xmin;
  ctrl_db::rlengmininplane = std::sqrt(xmininplane);
  ctrl_db::rlengmaxinplane = std::sqrt(xmaxinplane);
  if (xmax - xmin > 1.0e-9) {
    const double fac = 10.0 / (xmax - xmin);
    int counter[11] = {};
    for (double l : eleng) {
      const double b = std::ceil((l - xmin) * fac);
      ++counter[b >= 10.0 ? 10 : b <= 0.0 ? 0 : int(b)];  // rounding may give 11 at xmax
    }
    int best = 0;
    for (int b = 1; b <= 10; ++b)
      if (counter[b] > counter[best]) best = b;
    ctrl_db::rleng += (xmax - xmin) * 0.064 * (best + 1);
  }
  ctrl_db::rleng = std::sqrt(ctrl_db::rleng);
  ctrl_db::rleng_derived = true;
  const std::string line = "     Reference side length:  rleng = " + fmt::EN(ctrl_db::rleng * 1000.0, 13, 4) + " mm";
  fio::screen(line);
  wline(ms18_debug_unit, line);
}

}  // namespace

void delt18(int nelem, const ele18* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double /*thl*/) {
  fmat<double, 3, 8> x;
  double ls[ms18_nlen][3], xl[ms18_nlen];
  auto lengths = [&](const ele18& e) {
    ms18_gather(e, coord, x);
    ms18_edges(x, ls, xl);
    if (sms) {
      for (int j = 8; j < 12; ++j) xl[j] /= alp;
      xl[ms18_thickness_height] /= alp;
    }
  };

  // The reference length, once: a set without an active element has none
  // to give (its 9.9e9 would scale every element of the model).
  if (ctrl_db::rleng == 0.0) {
    std::vector<double> eleng;
    double xmin = ms18_start, xmax = 0.0, xminin = ms18_start, xmaxin = 0.0;
    int k = 0;
    for (const ele18* e = heade; e && k < nelem; e = e->next.get(), ++k) {
      if (!e->active) continue;
      lengths(*e);
      const double l = ms18_shortest(xl, 12), lin = ms18_shortest(xl, 8);
      eleng.push_back(l);
      xmin = std::min(xmin, l);
      xmax = std::max(xmax, l);
      xminin = std::min(xminin, lin);
      xmaxin = std::max(xmaxin, lin);
    }
    if (!eleng.empty()) ms18_reference_length(eleng, xmin, xmax, xminin, xmaxin);
  }

  double s = (deltc / btscal) * (deltc / btscal);
  bool lowered = false;
  ms18_wave w;
  int osec = -1;
  int k = 0;
  for (const ele18* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (!e->active) continue;
    if (e->matno != osec) {
      w.load(ms18_section(e->matno, "DELT18"), true);
      osec = e->matno;
    }
    lengths(*e);
    // the centre-gradient bound, grown by the element's distortion and
    // under selective mass scaling as the shortest length is; an element
    // inverted at its centre takes its shortest length over the wave speed
    double gm[3][3], ainv[3][3], deltm = 0.0;
    if (wave_bound::gradient_matrix(x.data(), wave_bound::hexahedron_centre, gm, ainv)) {
      deltm = w.two ? wave_bound::isotropic_step2(w.lambda, w.mu, w.rho, 8, gm[0][0] + gm[1][1] + gm[2][2],
                                                  wave_bound::largest_eigenvalue(gm)) /
                          wave_bound::hexahedron_growth(x.data(), ainv)
                    : w.centre_step2(*e, x, gm, ainv);
      deltm *= wave_bound::multilinear_margin2;
      if (sms) {
        double xs[ms18_nlen];
        std::copy(std::begin(xl), std::end(xl), xs);
        ms18_edges(x, ls, xl);
        deltm *= ms18_shortest(xs, ms18_nlen) / ms18_shortest(xl, ms18_nlen);
      }
    } else {
      deltm = w.two ? std::min(ms18_start, w.fac * ms18_shortest(xl, ms18_nlen))
                    : w.directional(*e, x, ls, xl, ms18_start);
    }
    if (deltm < s) {
      s = deltm;
      lowered = true;
    }
  }
  // A set whose elements do not lower it leaves the increment as it came.
  if (lowered) deltc = std::min(deltc, btscal * std::sqrt(s));
}

void luma18(const ele18* heade, rmat& ymass, double& sumat, const rmat& coord) {
  const ms18_rule rule;
  fmat<double, 3, 8> x;
  double diagm[8];
  double dens = 0.0;
  int osec = -1;
  bool failed = false;
  int first = 0;
  for (const ele18* e = heade; e; e = e->next.get()) {
    if (!e->active) continue;
    if (e->matno != osec) {
      const mat_dba::section& s = ms18_section(e->matno, "LUMA18");
      dens = s.mabas < 0 ? ms18_slot(s.rprop, 3) : ms18_slot(s.mtbas->prope, 5);
      osec = e->matno;
    }
    ms18_gather(*e, coord, x);
    if (!rule.shares(x, dens, diagm) && !failed) {
      failed = true;
      first = e->numel;
    }
    add_nodal_masses(*e, diagm, 1.0, ymass);
    for (double m : diagm) sumat += m;
  }
  if (failed) {
    const stop_element at({}, first);
    runen3("LUMA18: zero or negative volume" + element_here());
  }
}

void slum18(int nelem, const ele18* heade, rmat& ymass, const rmat& coord, double dtscal, double btscal, bool sms,
            double alp, double thl) {
  const double target = (1.0 / dtscal / btscal) * (1.0 / dtscal / btscal);
  const double thl2 = sms ? thl * thl : thl;
  const ms18_rule rule;
  fmat<double, 3, 8> x;
  double ls[ms18_nlen][3], xl[ms18_nlen], diagm[8];
  ms18_wave w;
  int osec = -1;
  bool failed = false;
  int first = 0;
  int k = 0;
  for (const ele18* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (!e->active) continue;
    if (e->matno != osec) {
      w.load(ms18_section(e->matno, "SLUM18"), false);
      osec = e->matno;
    }
    ms18_gather(*e, coord, x);
    if (!rule.shares(x, 1.0, diagm) && !failed) {
      failed = true;
      first = e->numel;
    }
    ms18_edges(x, ls, xl);
    if (sms)
      for (double& l : xl)
        if (l < thl2) l /= alp;
    const double deltm = w.two ? ms18_shortest(xl, ms18_nlen) / w.fac : w.directional(*e, x, ls, xl, 1.0e30);
    add_nodal_masses(*e, diagm, target / deltm, ymass);
  }
  if (failed) {
    const stop_element at({}, first);
    runen3("SLUM18: zero or negative volume" + element_here());
  }
}

}  // namespace vosk::ele18_db
