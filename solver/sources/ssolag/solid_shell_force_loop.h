// The element loop of the internal forces of the eight-node solid-shell
// sets (solid_shell_forces.h), written once for SSOLAG and its thermal
// twin TSSOLA: the families differ in their section caches, which give the
// stress of a thickness point and what an element keeps beside it.
//
// Nothing is allocated in the element loop: the threads' work (kept for the
// run) is sized before the region for the largest count of internal
// variables of the set's sections, every element whose internal variables
// may change gets its gausv storage reserved before the region, and its
// first commit only publishes that storage, so that results, restart and
// export see no internal variables before the element first yields.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "auxil/fmat.h"
#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "lbst/rf_force_sums.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_kernels.h"
#include "solag/force_loop18.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_forces.h"
#include "ssolag/solid_shell_matrices.h"
#include "ssolag/solid_shell_stress.h"

namespace vosk::solid_shell {

namespace force_loop {

constexpr int ssf_maxgp = ele23_db::maxgp;

// The thickness rule of a call: the Gauss-Legendre abscissae z and weights w
// (times 4, the area of the natural square of the one in-plane point), the
// linear interpolation between the faces shape(z) = ((1 - z)/2, (1 + z)/2)
// and the quadratic one through zeta = -1, 0, +1 of the volume factors,
// sh(z) = (-z(1 - z)/2, 1 - z^2, z(1 + z)/2).
struct ssf_rule {
  int ngaus = 0;
  double z[ssf_maxgp] = {}, w[ssf_maxgp] = {};
  double shape[ssf_maxgp][2] = {}, sh[ssf_maxgp][3] = {};

  explicit ssf_rule(int n) : ngaus(n) {
    gaussq(n, z, w);
    for (int g = 0; g < n; ++g) {
      const double t = z[g];
      w[g] *= 4.0;
      shape[g][0] = (1.0 - t) / 2.0;
      shape[g][1] = (1.0 + t) / 2.0;
      sh[g][0] = -t * (1.0 - t) / 2.0;
      sh[g][1] = 1.0 - t * t;
      sh[g][2] = t * (1.0 + t) / 2.0;
    }
  }
};

// What the element loop reads of the set and of the call.
struct ssf_call {
  const ssf_rule* rule = nullptr;
  bool small = false, updiv = true;
  double ttime = 0.0;
  fvec<double, 3> beta{};
  // The smallest loop position of an element that failed (INT_MAX none):
  // the elements after it are of no use, those before it all run, so the
  // first failure in loop order is found on any number of threads.
  const std::atomic<int>* first_failed = nullptr;
};

// The work of one thread, kept for the run; each thread makes its own. Sec
// is the section cache of the family's materials (ss_section, or the
// thermal twin's), with
//   matno, nvar, stm, sts             the section held (-1 none), its internal
//                                     variables per point, stabilisation moduli
//   load(pos, beta, ttime)            the section at position pos
//   begin(e, ngaus)                   the values of element e before its points
//   point(small, varin, p, ierr, g)   the stress of point g (ss_stress)
//   commit(e, ngaus, dv)              what the element keeps beside its stresses
//   may_change(sec) (static)          whether the section may change internal variables
template <class Sec>
struct alignas(64) ssf_thread {
  Sec sec;
  rvec varin;                          // (nvar, ngaus) internal variables of the element
  fmat<double, 3, 8> x, rl;            // current coordinates, nodal forces
  fmat4<double, 3, 2, 4, 2> tq;        // in-plane gradient vectors (component, axis, point, face)
  fmat4<double, 3, 4, 3, 2> bq;        // rows of the face metrics C11/2, C22/2, C12
  fmat3<double, 12, 4, 2> bm;          // rows of C12 at the mid-side points
  fmat3<double, 3, 8, 2> bs[2];        // rows of the face shears 13, 23
  fmat<double, 24, 2> bh[2];           // rows of the face shear hourglass values
  fmat3<double, 24, 2, 2> bh2;         // the same for both faces together
  double sig[ssf_maxgp][6] = {};       // the stresses of the points, stored once the element succeeded
  double dv[ssf_maxgp] = {};           // the volumes of the points
  ele18_db::distortion18_slot distortion;  // the first distortion report of the thread's block
};

template <class Sec>
inline std::vector<std::unique_ptr<ssf_thread<Sec>>> ssf_pool;

// The natural in-plane coordinates of the nodes of a face.
inline constexpr double ssf_xi[4] = {-1.0, 1.0, 1.0, -1.0}, ssf_eta[4] = {-1.0, -1.0, 1.0, 1.0};

inline double ssf_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The internal forces of one element into w.rl; false when a point failed
// (the element is then abandoned: nothing of it is stored).
template <class Sec, class E>
bool ssf_element(const ssf_call& c, E& e, ssf_thread<Sec>& w, int& ierr) {
  if (e.matno != w.sec.matno) w.sec.load(e.matno, c.beta, c.ttime);
  Sec& s = w.sec;
  s.begin(e, c.rule->ngaus);
  const ssf_rule& rule = *c.rule;
  const int ngaus = rule.ngaus, nvar = s.nvar;
  fmat<double, 3, 8>& x = w.x;
  for (int n = 1; n <= 8; ++n) {
    const double* p = npo_db::coora.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = p[i - 1];
  }
  w.rl = {};

  // The faces: the in-plane metric (C11, C22, C12) averaged over the
  // mid-side points and the deviations of c12 from it, the assumed shears
  // (C13, C23) and their hourglass values, and their rows.
  double cm[2][3], csh[2][2], dev[2][4], hg[2][2];
  for (int f = 1; f <= 2; ++f) {
    const int off = f == 1 ? 0 : 4;
    double c11 = 0.0, c22 = 0.0, c12 = 0.0, c12k[4];
    for (int k = 1; k <= 4; ++k) {
      double q[2][3];
      for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 3; ++i) {
          double v = 0.0;
          for (int m = 1; m <= 4; ++m) v += x(i, m + off) * e.cdq(m, a, k, f);
          w.tq(i, a, k, f) = v;
          q[a - 1][i - 1] = v;
        }
      const double wk = e.area(k, f);
      c12k[k - 1] = ssf_dot(q[0], q[1]);
      c11 += wk * ssf_dot(q[0], q[0]);
      c22 += wk * ssf_dot(q[1], q[1]);
      c12 += wk * c12k[k - 1];
    }
    cm[f - 1][0] = c11, cm[f - 1][1] = c22, cm[f - 1][2] = c12;
    for (int k = 0; k < 4; ++k) dev[f - 1][k] = c12k[k] - c12;

    fmat<double, 3, 4> gas, tas;
    double gamma[4];
    for (int k = 1; k <= 4; ++k) {
      const int from = side_nodes[k - 1][0] + off, to = side_nodes[k - 1][1] + off;
      for (int i = 1; i <= 3; ++i) {
        double t = 0.0;
        for (int n = 1; n <= 8; ++n) t += x(i, n) * e.nfdas(n, k, f);
        tas(i, k) = t;
        gas(i, k) = (x(i, to) - x(i, from)) / 2.0;
      }
      gamma[k - 1] = gas(1, k) * tas(1, k) + gas(2, k) * tas(2, k) + gas(3, k) * tas(3, k);
    }
    const double gxi = (gamma[1] + gamma[3]) / 2.0, geta = (gamma[0] + gamma[2]) / 2.0;
    csh[f - 1][0] = e.jacin(1, 1, f) * gxi + e.jacin(2, 1, f) * geta;
    csh[f - 1][1] = e.jacin(1, 2, f) * gxi + e.jacin(2, 2, f) * geta;
    hg[f - 1][0] = gamma[3] - gamma[1];
    hg[f - 1][1] = gamma[2] - gamma[0];
    shear_matrices(gas, tas, &e.nfdas(1, 1, f), w.bs[f - 1], &e.jacin(1, 1, f), f, w.bh[f - 1]);
  }
  membrane_matrices(e.cdq, w.bq, w.tq, w.bm, e.area, false);

  // The thickness vector at the centre and its metric; the natural base of
  // the current position on the element axis, g1 and g2 linear in zeta, g3
  // constant, for the orientation of each point.
  double lam[3], g1[2][3] = {}, g2[2][3] = {}, g3[3] = {};
  for (int i = 1; i <= 3; ++i) {
    double l = 0.0;
    for (int n = 1; n <= 8; ++n) l += x(i, n) * e.cartd(n);
    lam[i - 1] = l;
    for (int m = 1; m <= 4; ++m)
      for (int f = 0; f < 2; ++f) {
        const double xv = x(i, m + 4 * f);
        g1[f][i - 1] += ssf_xi[m - 1] * xv / 8.0;
        g2[f][i - 1] += ssf_eta[m - 1] * xv / 8.0;
        g3[i - 1] += (f == 0 ? -xv : xv) / 8.0;
      }
  }
  const double c33 = ssf_dot(lam, lam);

  // The thickness points.
  double* varin = w.varin.data();
  if (nvar > 0) ele18_db::load_gausv18(e.gausv, varin, nvar, ngaus);
  double rf[2][5] = {};  // face resultants of S11, S22, S12, S13, S23
  double r33 = 0.0, ra = 0.0, ka = 0.0;
  double ff[3][2] = {};  // the stabilisation factors of the faces
  bool plastic = false;
  ss_point p;
  for (int g = 0; g < ngaus; ++g) {
    const double z = rule.z[g], eg = std::exp(2.0 * e.alpha * z);
    const double dv = (rule.sh[g][0] * e.dvol(1) + rule.sh[g][1] * e.dvol(2) + rule.sh[g][2] * e.dvol(3)) * rule.w[g];
    const double s1 = rule.shape[g][0], s2 = rule.shape[g][1];
    p.c[0] = s1 * cm[0][0] + s2 * cm[1][0];
    p.c[1] = s1 * cm[0][1] + s2 * cm[1][1];
    p.c[2] = c33 * eg;
    p.c[3] = s1 * cm[0][2] + s2 * cm[1][2];
    p.c[4] = s1 * csh[0][0] + s2 * csh[1][0];
    p.c[5] = s1 * csh[0][1] + s2 * csh[1][1];
    // An element turned inside out at the point has no strain: the
    // distortion report, and the element is abandoned.
    double a1[3], a2[3];
    for (int i = 0; i < 3; ++i) {
      a1[i] = (1.0 - z) * g1[0][i] + (1.0 + z) * g1[1][i];
      a2[i] = (1.0 - z) * g2[0][i] + (1.0 + z) * g2[1][i];
    }
    if (inside_out(a1, a2, g3, p.c, ierr)) return false;
    if (!s.point(c.small, varin + g * nvar, p, ierr, g)) return false;
    if (w.distortion.at > c.first_failed->load(std::memory_order_relaxed)) return false;
    plastic = plastic || p.plastic;
    const double ws[2] = {s1 * rule.w[g], s2 * rule.w[g]};
    for (int i = 0; i < 3; ++i)
      for (int f = 0; f < 2; ++f) ff[i][f] += p.fff[i] * ws[f];
    for (int k = 0; k < 6; ++k) w.sig[g][k] = p.sig[k];
    w.dv[g] = dv;
    const double* S = p.s;
    const double sv[5] = {S[0] * dv, S[1] * dv, S[3] * dv, S[4] * dv, S[5] * dv};
    for (int k = 0; k < 5; ++k) {
      rf[0][k] += sv[k] * s1;
      rf[1][k] += sv[k] * s2;
    }
    const double s33 = S[2] * dv;
    r33 += s33 * eg;
    ra += s33 * p.c[2] * z;
    ka += (p.d33 * p.c[2] * z * dv + 2.0 * s33 * z) * p.c[2] * z;
  }

  // The element succeeded: its stresses, and its internal variables after a
  // plastic correction (the first commit gives it its reserved storage).
  for (int g = 0; g < ngaus; ++g)
    for (int k = 0; k < 6; ++k) e.stint(k + 1, g + 1) = w.sig[g][k];
  if (c.updiv && plastic && nvar > 0) ele18_db::commit_gausv18(e.gausv, varin, nvar, ngaus);
  s.commit(e, ngaus, w.dv);

  // The nodal forces of the resultants: the face rows, the shear rows and
  // the thickness rows lam cartd(n).
  fmat<double, 3, 8>& rl = w.rl;
  for (int f = 1; f <= 2; ++f) {
    const double* r = rf[f - 1];
    const int off = f == 1 ? 0 : 4;
    for (int m = 1; m <= 4; ++m)
      for (int i = 1; i <= 3; ++i)
        rl(i, m + off) += w.bq(i, m, 1, f) * r[0] + w.bq(i, m, 2, f) * r[1] + w.bq(i, m, 3, f) * r[2];
    const fmat3<double, 3, 8, 2>& bs = w.bs[f - 1];
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) rl(i, n) += bs(i, n, 1) * r[3] + bs(i, n, 2) * r[4];
  }
  for (int n = 1; n <= 8; ++n) {
    const double t = e.cartd(n) * r33;
    for (int i = 1; i <= 3; ++i) rl(i, n) += lam[i - 1] * t;
  }

  // One Newton step of the enhanced parameter (a tangent that is not
  // positive leaves it as it is).
  if (ka > 0.0) e.alpha -= ra / ka;

  // The stabilisation of the in-plane and transverse-shear hourglass modes.
  const double v2 = e.dvol(2);
  fmat<double, 4, 2> ehm;
  fmat<double, 2, 2> ehs;
  for (int f = 1; f <= 2; ++f) {
    for (int k = 1; k <= 4; ++k) ehm(k, f) = s.stm * v2 * dev[f - 1][k - 1] * e.area(k, f) * ff[0][f - 1];
    ehs(1, f) = s.sts * v2 * hg[f - 1][0] * ff[1][f - 1];
    ehs(2, f) = s.sts * v2 * hg[f - 1][1] * ff[2][f - 1];
    for (int j = 1; j <= 2; ++j)
      for (int r = 1; r <= 24; ++r) w.bh2(r, j, f) = w.bh[f - 1](r, j);
  }
  membrane_stabilisation(rl, w.bm, ehm);
  shear_stabilisation(rl, w.bh2, ehs, e.jacin);
  return true;
}

// The internal forces of the set (solid_shell_forces.h) on the section
// cache Sec.
template <class Sec, class S>
void run(S& set, int& ierr, double ttime) {
  ele18_db::force_positions18(set);
  const int count = std::min(set.nelem, int(set.pelems.size()));
  if (count <= 0) return;

  const ssf_rule rule(set.ngaus);
  const int maxv = prepare_variables<Sec>(set, count);
  ssf_call c;
  c.rule = &rule;
  c.small = set.small;
  c.updiv = gvar_db::updiv;
  c.ttime = ttime;
  c.beta = set.beta;

  // No thread gets fewer than the loop's grain of elements.
  const int nth = loop_threads(count, loop_grains::ssolag);
  ele18_db::force_pool18(ssf_pool<Sec>, nth, maxv * ssf_maxgp);

  std::atomic<int> first_failed{ierr == 1 ? 0 : ele18_db::force_loop18_none};
  c.first_failed = &first_failed;
  ele18_db::force_loop18(
      count, nth, ssf_pool<Sec>, first_failed, set.slots, npo_db::resid,
      [&](int ie) { return set.pelems[std::size_t(ie - 1)]; },
      [&](ssf_thread<Sec>& w, auto& e) -> const double* {
        int lerr = 0;
        return ssf_element(c, e, w, lerr) ? w.rl.data() : nullptr;
      });
  if (first_failed.load() != ele18_db::force_loop18_none) ierr = 1;
  ele18_db::pending_stop18();
}

}  // namespace force_loop

}  // namespace vosk::solid_shell
