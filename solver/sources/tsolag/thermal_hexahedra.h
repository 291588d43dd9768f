// The explicit-step tasks of the thermo-mechanical hexahedra, TSOLAG (type
// 27) and TSSOLA (type 28), written once for their element records (numel,
// matno, lnods, therf, next) with the type-4 base material of their
// sections: the lumped masses and heat capacities (on a volume rule the
// family gives), the critical mechanical and thermal increments and the
// heat residual.
//
// Material slots: prope 1 E, 2 nu, 4 K, 5 rho, 6 alpha, 7 c, 8 k; props
// holds the list positions of their temperature curves in the same slots
// (0 none). A value with a curve is taken at the element's mean nodal
// temperature T (npo_db::tempe), linear between the points, the end value
// beyond them; the density has no curve.
//
// Critical mechanical increment: the bound of the element's highest
// frequency with equal nodal masses from its centre gradients and Lame's
// constants of E and nu at T (solid/wave_bound.h), grown by its
// distortion: the dilatational speed over its smallest height with the
// Poisson coupling of its volume modes;
// an element whose centre Jacobian is not positive takes its shortest
// positive edge over the dilatational speed.
//
// Heat residual: one point at the centre on the current coordinates (B the
// centre derivatives, V = 8 det J), conduction k V B B^T T, less the heat
// of the step's plastic work therf(1) V / dt shared by the centre values
// N = 1/8, plus the thermo-elastic term (K alpha V / (1 + alpha T)) alpha
// dT / dt N N^T (T + tref), less therf(3) V / dt N N^T dT; dt is
// ctrl_db::tdtime, 1 before the first thermal step.
//
// Critical thermal increment: with lumped capacities this one-point
// conduction is stable up to 2 / lambda, lambda = 8 k / (rho tmscal c)
// times the largest eigenvalue of B^T B (rho tmscal c a^2 / (2 k) for a
// cube of edge a); an element gives the smaller of that and rho tmscal c
// L^2 / k.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/rf_force_sums.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_kernels.h"
#include "solag/mass_step18.h"
#include "solid/shape_library.h"
#include "ssolag/solid_shell_mass.h"
#include "solid/wave_bound.h"
#include "tsolag/heat_loop_work.h"

namespace vosk::thermal_hexahedra {

inline constexpr int th_young = 1, th_poiss = 2, th_bulk = 4, th_dens = 5, th_alpha = 6, th_hcapc = 7,
                     th_hcond = 8;

// A property slot of the material (0 when the array is shorter).
inline double th_slot(const rvec& a, int k) { return a.allocated() && k <= a.size() ? a(k) : 0.0; }

// The temperature curve of slot k of a material (c null: none), with the
// interval where its next search starts.
struct th_curve {
  const mat_dba::curve* c = nullptr;
  int np = 0, seg = 1;

  void find(const mat_dba::mater& m, int k) {
    c = nullptr;
    np = 0;
    seg = 1;
    int npos = int(th_slot(m.props, k));
    if (npos <= 0) return;
    mat_dba::cur_point(npos, m.chead.get(), c);
    if (c) np = npos;
  }
  double at(double t) { return mat_dba::inte_cr(c->val, np, t, seg); }
};

// The base material of the section at position pos.
inline const mat_dba::mater& th_material(int pos) { return *mat_dba::psecs(pos).p->mtbas; }

// The element's mean nodal temperature.
template <class E>
double mean_temperature(const E& e) {
  if (!npo_db::tempe.allocated()) return 0.0;
  double t = 0.0;
  for (int n = 1; n <= 8; ++n) t += npo_db::tempe(1, e.lnods(n));
  return 0.125 * t;
}

// The smallest positive squared edge of the element at coord (the largest
// double when none is positive).
template <class E>
double shortest_edge2(const E& e, const rmat& coord, fmat<double, 3, 8>& x) {
  double l[12][3], q[12], l2 = 0.0;
  solid_shell::element_coordinates(e, coord, x);
  solid_shell::element_edges(x, solid_shell::hexahedron_edges, false, 1.0, 0.0, l, q);
  solid_shell::shortest_edge(q, l2);
  return l2;
}

// The shape values and natural derivatives of the hexahedron at its centre,
// and the hourglass base vectors of its conduction: the nodal values of
// xi eta, eta zeta, zeta xi and xi eta zeta (corner coordinates +-1, which
// are 8 times the centre derivatives).
struct centre_values {
  double shape[8] = {}, deriv[24] = {}, corner[3][8] = {}, hour[4][8] = {};
  centre_values() {
    shape5(deriv, shape, 0.0, 0.0, 0.0, 8);
    for (int a = 0; a < 8; ++a) {
      const double xi = deriv[a] > 0 ? 1.0 : -1.0, eta = deriv[8 + a] > 0 ? 1.0 : -1.0,
                   zeta = deriv[16 + a] > 0 ? 1.0 : -1.0;
      corner[0][a] = xi;
      corner[1][a] = eta;
      corner[2][a] = zeta;
      hour[0][a] = xi * eta;
      hour[1][a] = eta * zeta;
      hour[2][a] = zeta * xi;
      hour[3][a] = xi * eta * zeta;
    }
  }
};

// The conduction of a one-point hexahedron without its zero-energy
// temperature modes: to the centre term k V B0 B0^T T it adds, for the four
// hourglass modes h_i of the field, k sum_ij (g_i / 8) H_ij q_j with
// g_i = h_i - sum_k (h_i . x_k) B0_k (the mode made orthogonal to the linear
// fields), q_i = g_i . T / 8 its amplitude in T, and H_ij the integral of
// grad h_i . grad h_j over the element from the centre metric
// G = grad xi_a . grad xi_b: V/3 (G_aa + G_bb) for the modes of two
// coordinates, V/3 G of the coordinates they do not share for a pair of them,
// V/9 (G_11 + G_22 + G_33) for xi eta zeta, which couples with none. It is
// the 2 x 2 x 2 Gauss conduction exactly on any parallelepiped, so a heat
// load on part of a face, or a face split into triangles along either
// diagonal, spreads as in the fully integrated hexahedron. Adds into r(8).
inline void hourglass_conduction(const centre_values& cv, const double* cartd, const double* x, const double* t,
                                 double kv, double (&r)[8]) {
  // b(i, k) = d xi_i / d x_k = sum_a corner_i(a) B0_k(a).
  double b[3][3], g[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      double v = 0.0;
      for (int a = 0; a < 8; ++a) v += cv.corner[i][a] * cartd[8 * k + a];
      b[i][k] = v;
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = b[i][0] * b[j][0] + b[i][1] * b[j][1] + b[i][2] * b[j][2];
  double gam[4][8], q[4];
  for (int m = 0; m < 4; ++m) {
    double hx[3] = {};
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < 3; ++k) hx[k] += cv.hour[m][a] * x[3 * a + k];
    double qm = 0.0;
    for (int a = 0; a < 8; ++a) {
      gam[m][a] = cv.hour[m][a] - (hx[0] * cartd[a] + hx[1] * cartd[8 + a] + hx[2] * cartd[16 + a]);
      qm += gam[m][a] * t[a];
    }
    q[m] = 0.125 * qm;
  }
  // kv = k V; the modes: 0 xi eta, 1 eta zeta, 2 zeta xi, 3 xi eta zeta.
  const double third = kv / 3.0;
  const double f[4] = {third * ((g[0][0] + g[1][1]) * q[0] + g[0][2] * q[1] + g[1][2] * q[2]),
                       third * (g[0][2] * q[0] + (g[1][1] + g[2][2]) * q[1] + g[0][1] * q[2]),
                       third * (g[1][2] * q[0] + g[0][1] * q[1] + (g[2][2] + g[0][0]) * q[2]),
                       kv / 9.0 * (g[0][0] + g[1][1] + g[2][2]) * q[3]};
  for (int a = 0; a < 8; ++a)
    r[a] += 0.125 * (gam[0][a] * f[0] + gam[1][a] * f[1] + gam[2][a] * f[2] + gam[3][a] * f[3]);
}

// The volume rule of TSOLAG: 2 x 2 x 2 Gauss points (xi fastest, then eta,
// then zeta) on the reference coordinates; shares(e, coord, d) gives d(a)
// = the integral of N_a over the element and returns their sum. A
// non-positive Jacobian is only reported (jacob5, label 999): the set-up of
// the set has stopped on bad elements already.
struct gauss8_volume_rule {
  double deriv[8][24] = {}, shape[8][8] = {}, w[8] = {};

  gauss8_volume_rule() {
    double z[2], wz[2];
    gaussq(2, z, wz);
    int l = 0;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i, ++l) {
          shape5(deriv[l], shape[l], z[i], z[j], z[k], 8);
          w[l] = wz[i] * wz[j] * wz[k];
        }
  }

  template <class E>
  double shares(const E& e, const rmat& coord, double (&d)[8]) const {
    fmat<double, 3, 8> x;
    solid_shell::element_coordinates(e, coord, x);
    double vol = 0.0, cartd[24];
    for (double& v : d) v = 0.0;
    for (int l = 0; l < 8; ++l) {
      double jac = 0.0;
      int flag = 0;
      jacob5(cartd, deriv[l], jac, x.data(), 8, 999, flag);
      const double dv = jac * w[l];
      for (int a = 0; a < 8; ++a) d[a] += shape[l][a] * dv;
      vol += dv;
    }
    return vol;
  }
};

// LUMASS of TSOLAG: rho d(a) into rows 1 to 3 of ymass(:, lnods(a)), the
// element masses into sumat.
template <class E>
void gauss8_masses(const E* heade, rmat& ymass, double& sumat, const rmat& coord) {
  const gauss8_volume_rule rule;
  double d[8], rho = 0.0;
  int osec = -1;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      osec = e->matno;
      rho = th_slot(th_material(osec).prope, th_dens);
    }
    rule.shares(*e, coord, d);
    ele18_db::add_nodal_masses(*e, d, rho, ymass);
    double m = 0.0;
    for (double v : d) m += v * rho;
    sumat += m;
  }
}

// TLMASS: rho c(T) shares(e, d) into ymass(iftmp(1, lnods(a))) for the
// nodes with a temperature equation.
template <class E, class Shares>
void capacities(const E* heade, rvec& ymass, const imat& iftmp, const Shares& shares) {
  double d[8], rho = 0.0, c0 = 0.0;
  th_curve cc;
  int osec = -1;
  for (const E* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      osec = e->matno;
      const mat_dba::mater& m = th_material(osec);
      rho = th_slot(m.prope, th_dens);
      c0 = th_slot(m.prope, th_hcapc);
      cc.find(m, th_hcapc);
    }
    const double c = cc.c ? cc.at(mean_temperature(*e)) : c0;
    shares(*e, d);
    const double f = rho * c;
    for (int a = 1; a <= 8; ++a) {
      const int q = iftmp(1, e->lnods(a));
      if (q > 0) ymass(q) += d[a - 1] * f;
    }
  }
}

// INCDLT: deltc lowered to the critical increment of the first nelem
// elements at coord; who names the routine in the stop of a Poisson's ratio
// of 0.5 or more, where no modulus exists. The solid-shell (shell true)
// also grows its bound by the stiffening of its faces.
template <class E>
void critical_step(int nelem, const E* heade, double& deltc, const rmat& coord, std::string_view who,
                   bool shell = false) {
  double q = std::numeric_limits<double>::max(), rhos = 0.0, e0 = 0.0, nu0 = 0.0;
  th_curve ce, cnu;
  fmat<double, 3, 8> x;
  int osec = -1, k = 0;
  for (const E* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      osec = e->matno;
      const mat_dba::mater& m = th_material(osec);
      rhos = th_slot(m.prope, th_dens) * ctrl_db::mscal;
      e0 = th_slot(m.prope, th_young);
      nu0 = th_slot(m.prope, th_poiss);
      ce.find(m, th_young);
      cnu.find(m, th_poiss);
    }
    double young = e0, nu = nu0;
    if (ce.c || cnu.c) {
      const double t = mean_temperature(*e);
      if (ce.c) young = ce.at(t);
      if (cnu.c) nu = cnu.at(t);
    }
    if (!(1.0 - 2.0 * nu > 0.0)) {
      std::string v = fmt::ES(nu, 12, 4);
      v.erase(0, v.find_first_not_of(' '));
      runen3(std::string(who) + ": ELEMENT " + std::to_string(e->numel) + " HAS POISSON'S RATIO " + v +
             ": 1 - 2 NU IS NOT POSITIVE, THE CRITICAL TIME STEP IS UNDEFINED");
    }
    double lambda = 0.0, mu = 0.0, gm[3][3], ainv[3][3];
    wave_bound::lame(young, nu, lambda, mu);
    const double l2 = shortest_edge2(*e, coord, x);
    if (wave_bound::gradient_matrix(x.data(), wave_bound::hexahedron_centre, gm, ainv)) {
      const auto step2 = [&](double s1, double g) { return wave_bound::isotropic_step2(lambda, mu, rhos, 8, s1, g); };
      const double growth =
          shell ? wave_bound::solid_shell_growth(x.data(), ainv, [&](double s1, double g) { return 1.0 / step2(s1, g); })
                : wave_bound::hexahedron_growth(x.data(), ainv);
      q = std::min(q, step2(gm[0][0] + gm[1][1] + gm[2][2], wave_bound::largest_eigenvalue(gm)) *
                          wave_bound::multilinear_margin2 / growth);
    } else
      q = std::min(q, l2 * rhos / (std::max(lambda, 0.0) + 2.0 * mu));
  }
  deltc = std::min(deltc, std::sqrt(q));
}

// TINCDT: deltc lowered to the critical thermal increment of the first
// nelem elements at coord. A material that conducts no heat, and the
// eigenvalue bound of an element turned inside out, set no limit.
template <class E>
void heat_step(int nelem, const E* heade, double& deltc, const rmat& coord) {
  const centre_values cv;
  double m = deltc, rhos = 0.0, c0 = 0.0, k0 = 0.0;
  th_curve cc, ck;
  fmat<double, 3, 8> x;
  int osec = -1, n = 0;
  for (const E* e = heade; e && n < nelem; e = e->next.get(), ++n) {
    if (e->matno != osec) {
      osec = e->matno;
      const mat_dba::mater& mt = th_material(osec);
      rhos = th_slot(mt.prope, th_dens) * ctrl_db::tmscal;
      c0 = th_slot(mt.prope, th_hcapc);
      k0 = th_slot(mt.prope, th_hcond);
      cc.find(mt, th_hcapc);
      ck.find(mt, th_hcond);
    }
    double c = c0, k = k0;
    if (cc.c || ck.c) {
      const double t = mean_temperature(*e);
      if (cc.c) c = cc.at(t);
      if (ck.c) k = ck.at(t);
    }
    if (!(k > 0.0)) continue;
    const double f = c * rhos / k;
    m = std::min(m, shortest_edge2(*e, coord, x) * f);
    // The largest eigenvalue of B^T B (11, 22, 33, 12, 13, 23).
    double cartd[24], jac = 0.0;
    if (!jacob5_quiet(cartd, cv.deriv, jac, x.data(), 8)) continue;
    double s[6] = {};
    for (int a = 0; a < 8; ++a) {
      const double b1 = cartd[a], b2 = cartd[8 + a], b3 = cartd[16 + a];
      s[0] += b1 * b1;
      s[1] += b2 * b2;
      s[2] += b3 * b3;
      s[3] += b1 * b2;
      s[4] += b1 * b3;
      s[5] += b2 * b3;
    }
    double r[9], lb[3];
    int flag = 0;
    ele18_db::eige18(s, r, lb, flag);
    const double top = std::max({lb[0], lb[1], lb[2]});
    if (top > 0.0) m = std::min(m, f / (4.0 * top));  // 2 / (8 top / f)
  }
  deltc = std::min(deltc, m);
}

// ---- the heat residual ----

// The material values of a thread's last section.
struct th_heat_section {
  int matno = -1;
  double young = 0.0, nu = 0.0, bulk = 0.0, alpha = 0.0, cond = 0.0;
  th_curve ce, cnu, ca, ck;
  bool curves = false;

  void load(int pos) {
    matno = pos;
    const mat_dba::mater& m = th_material(pos);
    young = th_slot(m.prope, th_young);
    nu = th_slot(m.prope, th_poiss);
    bulk = th_slot(m.prope, th_bulk);
    alpha = th_slot(m.prope, th_alpha);
    cond = th_slot(m.prope, th_hcond);
    ce.find(m, th_young);
    cnu.find(m, th_poiss);
    ca.find(m, th_alpha);
    ck.find(m, th_hcond);
    curves = ce.c || cnu.c || ca.c || ck.c;
  }
};

struct alignas(64) th_heat_thread {
  th_heat_section sec;
};

inline std::vector<std::unique_ptr<th_heat_thread>> th_heat_pool;

// The element's residual r(8); false when its centre Jacobian is not
// positive.
template <class E>
bool element_heat(const E& e, th_heat_section& s, const centre_values& cv, const rmat& coora, double td,
                  double tref, double (&r)[8]) {
  double x[24], t[8], dt[8], tsum = 0.0, dsum = 0.0;
  const bool has_dt = npo_db::dtemp.allocated();
  for (int a = 0; a < 8; ++a) {
    const int n = e.lnods(a + 1);
    const double* c = coora.ptr(1, n);
    x[3 * a] = c[0];
    x[3 * a + 1] = c[1];
    x[3 * a + 2] = c[2];
    t[a] = npo_db::tempe(1, n);
    dt[a] = has_dt ? npo_db::dtemp(1, n) : 0.0;
    tsum += t[a];
    dsum += dt[a];
  }
  const double tbar = 0.125 * tsum, dtbar = 0.125 * dsum;
  double kb = s.bulk, alpha = s.alpha, cond = s.cond;
  if (s.curves) {
    double young = s.young, nu = s.nu;
    if (s.ce.c) young = s.ce.at(tbar);
    if (s.cnu.c) nu = s.cnu.at(tbar);
    if (s.ca.c) alpha = s.ca.at(tbar);
    if (s.ck.c) cond = s.ck.at(tbar);
    if (s.ce.c || s.cnu.c) kb = young / (1.0 - 2.0 * nu) / 3.0;
  }
  double cartd[24], jac = 0.0;
  if (!jacob5_quiet(cartd, cv.deriv, jac, x, 8)) return false;
  const double vol = 8.0 * jac;
  double grad[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 8; ++b) grad[i] += cartd[8 * i + b] * t[b];
  const double kv = cond * vol;
  const double plastic = e.therf(1) * vol / td;
  const double beta = (kb * alpha * vol / (1.0 + alpha * tbar)) * alpha * dtbar / td;
  const double change = e.therf(3) * vol / td;
  double st = 0.0, sd = 0.0;
  for (int b = 0; b < 8; ++b) {
    st += cv.shape[b] * (t[b] + tref);
    sd += cv.shape[b] * dt[b];
  }
  for (int a = 0; a < 8; ++a) {
    const double na = cv.shape[a];
    r[a] = kv * (cartd[a] * grad[0] + cartd[8 + a] * grad[1] + cartd[16 + a] * grad[2]) - plastic * na +
           beta * na * st - change * na * sd;
  }
  hourglass_conduction(cv, cartd, x, t, kv, r);
  return true;
}

// TRESID: the heat residual of the set's elements at coora added to
// tresi(iftmp(1, node)), on as many threads as the set has grains of
// elements, contiguous blocks of the list (schedule(static, chunk)); each
// element writes its eight contributions into its own slots, which the
// equations gather in element order. An element whose centre Jacobian is
// not positive adds nothing, nor do the elements after it in the list; the
// first such element is reported after the loop (jacob5) and ierr becomes
// 1. An entry ierr of 1 adds nothing.
template <class S>
void heat_residual(S& set, const rmat& coora, rvec& tresi, int& ierr) {
  if (ierr == 1) return;
  auto& pe = set.heat.pelems;
  const std::size_t want = std::size_t(std::max(set.nelem, 0));
  if (pe.size() != want || (want > 0 && (pe.front() != set.head.get() || pe.back() != set.tail))) {
    pe.clear();
    pe.reserve(want);
    for (auto* e = set.head.get(); e && pe.size() < want; e = e->next.get()) pe.push_back(e);
  }
  const int count = int(pe.size());
  if (count <= 0) return;

  const centre_values cv;
  const double td = ctrl_db::tdtime == 0.0 ? 1.0 : ctrl_db::tdtime, tref = ctrl_db::tref;
  const imat& iftmp = npo_db::iftmp;
  const int nth = loop_threads(count, loop_grains::thermal_solid_heat);
  if (int(th_heat_pool.size()) < nth) th_heat_pool.resize(std::size_t(nth));
  nodal_slots<1>& slots = set.heat.slots;
  slots.size(count, 8, false);
  std::atomic<int> first_failed{INT_MAX};

  run_on_threads(nth, [&](int tid, int nt) {
    std::unique_ptr<th_heat_thread>& own = th_heat_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<th_heat_thread>();
    th_heat_section& sec = own->sec;
    sec.matno = -1;
    const int chunk = (count + nt - 1) / nt;
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) {
        slots.none_from(ie, 0);
        continue;
      }
      const auto& e = *pe[std::size_t(ie - 1)];
      if (e.matno != sec.matno) sec.load(e.matno);
      double r[8];
      if (!element_heat(e, sec, cv, coora, td, tref, r)) {
        int cur = first_failed.load(std::memory_order_relaxed);
        while (ie < cur && !first_failed.compare_exchange_weak(cur, ie, std::memory_order_relaxed)) {
        }
        slots.none_from(ie, 0);
        continue;
      }
      for (int a = 0; a < 8; ++a) {
        const int q = iftmp(1, e.lnods(a + 1));
        if (q > 0)
          *slots.at(ie, a, q) = r[a];
        else
          slots.none(ie, a);
      }
    }
    if (first_failed.load(std::memory_order_relaxed) == INT_MAX) {
      slots.refresh();
      slots_gather(slots, tresi);
    }
  });

  const int bad = first_failed.load();
  if (bad == INT_MAX) return;
  // Only the elements before the first failure in list order add theirs,
  // on any number of threads.
  for (int ie = bad; ie <= count; ++ie) slots.none_from(ie, 0);
  slots.refresh();
  slots_gather(slots, tresi);
  const auto& e = *pe[std::size_t(bad - 1)];
  fmat<double, 3, 8> x;
  solid_shell::element_coordinates(e, coora, x);
  double cartd[24], jac = 0.0;
  jacob5(cartd, cv.deriv, jac, x.data(), 8, e.numel, ierr);
  ierr = 1;
  jacob5_pending_stop();
}

}  // namespace vosk::thermal_hexahedra
