// Internal forces of the BEAM sets (task RESVPL) and their resultant
// plasticity.
//
// Each pass measures the strains of the current configuration with the
// construction of the set-up (stran8), takes the increments over the step,
// adds the rigidities times the increments to the resultants and returns
// them to the yield surface
//   f = s1^2 + s2^2 + s3^2 + s4^2 + g + c_j s2 s4 + c_k s1 sqrt(g)
//       + c_l s3 s4 - (1 + kp epdef)^2,   g = s5^2 + c_i s5 s6 + s6^2,
// s the resultants over their limits and c = +-0.288675134. A sign whose
// product of resultants is below the tolerance has one surface, else two;
// up to 16 surfaces are evaluated and the largest is returned to.
//
// Resultants and strains are in the axes of the point: axial force, shear
// forces along axes 2 and 3, torque, moments about axes 2 and 3. Nodal
// moments are about the nodal axes (the section axes of a node turned back
// by its local system).
//
// The rotary term of the equations of motion, omega x (J omega) per length
// with J = diag(rho (I2 + I3), rho I2, rho I3), comes from the rotation
// velocities of the nodes (rows 4 to 6 of velnp, in nodal axes) and is
// weighted by the length of the point, so that a beam in straight motion
// feels none and a spinning one feels it in proportion to its length.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "auxil/vector_helpers.h"
#include "beame/ele08_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"

namespace vosk::ele08_db {

namespace {

constexpr int beam_return_passes = 101;
constexpr double beam_signo[2] = {0.288675134, -0.288675134};

// 1 when |p| is below toler, else 2: the number of signs a term takes.
int beam_signs(double p, double toler) { return std::abs(p) < toler ? 1 : 2; }

// The number of the largest strictly positive value of yield(1..n) (the
// first of equal ones), 0 when none is positive.
int beam_largest(const double* yield, int n) {
  int ny = 0;
  double best = 0.0;
  for (int k = 1; k <= n; ++k)
    if (yield[k - 1] > best) {
      best = yield[k - 1];
      ny = k;
    }
  return ny;
}

// A return that did not converge inside the parallel force loop: what its
// record needs, kept by the thread (its loop position at, 0 none) for the
// record made after the loop.
struct alignas(64) beam_failure {
  int at = 0, pos = 0, ielem = 0;
  double sigy = 0.0, s[6] = {};
};
std::vector<beam_failure> beam_failures;

// The listing record of a return that does not converge.
void beam_return_record(int ielem, double sigy, const double* s) {
  wline(lispa0::lures, " PROGRAM halted in radial return algorithm for beams model 1");
  wline(lispa0::lures, "  Element number " + fmt::I(ielem, 5));
  wline(lispa0::lures, " input DATA is as follows: sigy =" + fmt::F(std::sqrt(sigy), 10, 6));
  std::string head = " and the normalized stresses are ";
  for (int a = 0; a < 6; ++a) {
    head.resize(39, ' ');  // the value starts in column 40
    wline(lispa0::lures, head + fmt::E(s[a], 12, 4));
    head.clear();
  }
  wline(lispa0::lures, "");
}

// The record now outside the force loop, else kept for after it.
void beam_return_failed(int ielem, double sigy, const double* s) {
  if (!in_parallel_loop()) {
    beam_return_record(ielem, sigy, s);
    return;
  }
  beam_failure& f = beam_failures[std::size_t(omp_get_thread_num())];
  f.at = f.pos;
  f.ielem = ielem;
  f.sigy = sigy;
  std::copy(s, s + 6, f.s);
}

// A resultant-plastic section needs every limit positive: the return divides
// by them.
void beam_check_limits(const mat_dba::section& sec) {
  namespace s = slots::beam;
  const rvec& p = sec.rprop;
  if (!(p(s::r_laxf) > 0.0)) return;
  for (int i = s::r_lshf2; i <= s::r_lbm3; ++i)
    if (!(p(i) > 0.0))
      runen3("RESVP8: THE BEAM SECTION " + std::to_string(sec.secno) + " HAS A LIMIT RESULTANT " +
             std::to_string(i - s::r_laxf + 1) + " THAT IS NOT POSITIVE");
  if (!(p(s::r_yield) > 0.0) || !(p(s::r_young) > 0.0))
    runen3("RESVP8: THE BEAM SECTION " + std::to_string(sec.secno) + " HAS NO POSITIVE YIELD STRESS OR MODULUS");
}

}  // namespace

void yiel18(int ii, int jj, int kk, int ll, const double* s, double sigy, double* yield) {
  const double base = s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + s[3] * s[3];
  const double s24 = s[1] * s[3], s34 = s[2] * s[3];
  int n = 0;
  for (int i = 0; i < ii; ++i) {
    const double g = s[4] * s[4] + beam_signo[i] * s[4] * s[5] + s[5] * s[5];
    const double rg = std::sqrt(g);
    for (int j = 0; j < jj; ++j)
      for (int k = 0; k < kk; ++k)
        for (int l = 0; l < ll; ++l)
          yield[n++] = base + g + beam_signo[j] * s24 + beam_signo[k] * s[0] * rg + beam_signo[l] * s34 - sigy;
  }
}

void flux18(int ii, int jj, int kk, int ll, int ny, const double* s, double* flux, double toly,
            const double* named) {
  (void)ii;
  const double* t = named ? named : s;
  // (i, j, k, l) of surface ny in the nesting order of yiel18
  int r = ny - 1;
  const int l = r % ll;
  r /= ll;
  const int k = r % kk;
  r /= kk;
  const int j = r % jj;
  const int i = r / jj;
  const double g = s[4] * s[4] + beam_signo[i] * s[4] * s[5] + s[5] * s[5];
  const double md = std::sqrt(g);
  const double me = md > 0.0 ? 0.5 / md : 1.0;
  const double b = beam_signo[k] * s[0] * me + 1.0;
  flux[0] = 2.0 * s[0];
  flux[1] = 2.0 * s[1];
  flux[2] = 2.0 * s[2];
  flux[3] = 2.0 * s[3];
  flux[4] = 2.0 * s[4] * b;
  flux[5] = 2.0 * s[5] * b;
  if (std::abs(t[0]) > toly) flux[0] = 2.0 * s[0] + beam_signo[k] * md;
  if (std::abs(t[1]) > toly) flux[1] += beam_signo[j] * s[3];
  if (std::abs(t[2]) > toly) flux[2] += beam_signo[l] * s[3];
  if (std::abs(t[3]) > toly) flux[3] += beam_signo[j] * s[1] + beam_signo[l] * s[2];
  if (std::abs(t[4]) > toly) flux[4] += beam_signo[i] * s[5];
  if (std::abs(t[5]) > toly) flux[5] += beam_signo[i] * s[4];
}

void rare18(double* sigma, const double* props, double& epdef, double kp, double toler, double young, double k0,
            double* yield, double* flux, int& istop, int ielem) {
  const double* d = props;      // rigidities
  const double* p = props + 6;  // limits
  double s[6];
  for (int a = 0; a < 6; ++a) s[a] = sigma[a] / p[a];
  const double hard = 1.0 + kp * epdef;
  const double sigy = hard * hard;
  const int ii = beam_signs(s[4] * s[5], toler);
  const int jj = beam_signs(s[1] * s[3], toler);
  const int kk = beam_signs((std::abs(s[4]) + std::abs(s[5])) * s[0], toler);
  const int ll = beam_signs(s[2] * s[3], toler);
  const int nsurf = ii * jj * kk * ll;
  yiel18(ii, jj, kk, ll, s, sigy, yield);
  const int ny = beam_largest(yield, nsurf);
  if (ny == 0) return;  // elastic

  // The multiplier of each pass makes the surface, linearised at the
  // iterate w, pass through s - dl D flux / P^2: dl = [f(w) + (s - w) flux]
  // / (flux D flux / P^2). (With w - s in place of s - w every pass after
  // the first moves the wrong way, and a large step ends inside the
  // surface.) The terms of the flow direction are chosen once, from the
  // trial values, as the surfaces are: chosen from the iterate, a term
  // switched on and off by a value near toly (a small axial force beside a
  // bending moment) makes the passes cycle without end.
  double w[6];  // the normalised iterate
  std::copy(s, s + 6, w);
  const double toly = std::sqrt(toler);
  for (int pass = 1; pass <= beam_return_passes; ++pass) {
    flux18(ii, jj, kk, ll, ny, w, flux, toly, s);
    double num = yield[ny - 1], den = 0.0;
    for (int a = 0; a < 6; ++a) {
      num += (s[a] - w[a]) * flux[a];
      den += flux[a] * flux[a] * d[a] / (p[a] * p[a]);
    }
    const double dl = num / den;
    for (int a = 0; a < 6; ++a) w[a] = s[a] - dl * d[a] * flux[a] / (p[a] * p[a]);
    yiel18(ii, jj, kk, ll, w, sigy, yield);
    if (yield[ny - 1] <= toler) {
      // the plastic work of the step over the axial rigidity per unit
      // modulus and the current yield stress
      double work = 0.0;
      for (int a = 0; a < 6; ++a) {
        sigma[a] = w[a] * p[a];
        work += (s[a] - w[a]) * p[a] / d[a] * sigma[a];
      }
      epdef += work * young / d[0] / (hard * k0);
      return;
    }
  }
  // sigma keeps the trial resultants: the normalised iterate is no state
  beam_return_failed(ielem, sigy, s);
  istop = 1;
}

void istg18(int ng, rmat& stres, const double* dstra, rvec& epdef, rvec& sedef, const double* props, int& istop,
            int ielem) {
  namespace s = slots::beam;
  double ws[12], yield[16], flux[6];
  for (int g = 1; g <= ng; ++g) {
    const double* de = dstra + 6 * (g - 1);
    sedef(g) += de[0];
    const double d = 1.0 / sedef(g);
    for (int i = 0; i < 3; ++i) ws[i] = props[i] * d;
    for (int i = 3; i < 6; ++i) ws[i] = props[i] * d * d;
    double* st = &stres(1, g);
    for (int i = 0; i < 6; ++i) st[i] += ws[i] * de[i];
    if (!(props[s::r_laxf - 1] > 0.0)) continue;
    const double d15 = d * std::sqrt(d);
    for (int i = 6; i < 9; ++i) ws[i] = props[i] * d;
    for (int i = 9; i < 12; ++i) ws[i] = props[i] * d15;
    rare18(st, ws, epdef(g), props[s::r_hards - 1], props[s::r_toler - 1], props[s::r_young - 1],
           props[s::r_yield - 1], yield, flux, istop, ielem);
    if (istop == 1) return;
  }
}

void intrf8(int ndime, int ng, int nn, int il, const double* prop1, const rvec& weigh, const rmat& shape,
            const rmat& deriv, const rvec& jac, rmat& stran, rmat& stres, rvec& epdef, rvec& sedef, double* bmsig,
            const double* x, const double* v, const double* lbd, const rarr3& llbd, int& istop, int ielem) {
  namespace s = slots::beam;
  // Section triads and rotation velocities in section axes at the nodes.
  double lb[9 * beam_most_nodes], vb[3 * beam_most_nodes];
  for (int n = 1; n <= nn; ++n) {
    const double* r = lbd + 9 * (n - 1);
    const double* w = v + 6 * (n - 1) + 3;
    if (il == 0) {
      std::copy(r, r + 9, lb + 9 * (n - 1));
      std::copy(w, w + 3, vb + 3 * (n - 1));
    } else {
      const double* l = &llbd(1, 1, std::min(il, n));
      proma1(lb + 9 * (n - 1), r, l, 3, 3, 3);
      proma4(vb + 3 * (n - 1), l, w, 3, 3, 1);
    }
  }

  // Strains of the configuration and their increments over the step.
  double dstra[6 * beam_most_points], dx[3 * beam_most_points], lbdg[9 * beam_most_points];
  std::copy(&stran(1, 1), &stran(1, 1) + 6 * ng, dstra);
  stran8(nn, ng, ndime, 6, x, dx, lb, stran, shape, deriv, jac, lbdg);
  for (int k = 0; k < 6 * ng; ++k) dstra[k] = (&stran(1, 1))[k] - dstra[k];

  istg18(ng, stres, dstra, epdef, sedef, prop1, istop, ielem);
  if (istop == 1) return;

  // Rotary inertias per length.
  const double rho = prop1[s::r_dens - 1] / prop1[s::r_young - 1];
  const double ri2 = prop1[s::r_ei2 - 1] * rho, ri3 = prop1[s::r_ei3 - 1] * rho;
  const double jr[3] = {ri2 + ri3, ri2, ri3};

  double bts[6 * beam_most_nodes] = {};
  for (int g = 1; g <= ng; ++g) {
    double om[3] = {0.0, 0.0, 0.0};
    for (int n = 1; n <= nn; ++n)
      for (int i = 0; i < 3; ++i) om[i] += shape(n, g) * vb[i + 3 * (n - 1)];
    const double jo[3] = {jr[0] * om[0], jr[1] * om[1], jr[2] * om[2]};
    const double dvol = jac(g) * weigh(g);
    const double* st = &stres(1, g);
    const double* ga = &stran(1, g);
    const double f[3] = {dvol * st[0], dvol * st[1], dvol * st[2]};
    const double m[3] = {dvol * st[3], dvol * st[4], dvol * st[5]};
    const double* lg = lbdg + 9 * (g - 1);
    double lf[3];
    for (int i = 0; i < 3; ++i) lf[i] = lg[i] * f[0] + lg[i + 3] * f[1] + lg[i + 6] * f[2];
    // F x Gamma + M x kappa + dvol omega x (J omega), in the axes of the point
    double c[3];
    for (int i = 0; i < 3; ++i) {
      const int a = (i + 1) % 3, b = (i + 2) % 3;
      c[i] = f[a] * ga[b] - f[b] * ga[a] + m[a] * ga[3 + b] - m[b] * ga[3 + a] + dvol * (om[a] * jo[b] - om[b] * jo[a]);
    }
    for (int n = 1; n <= nn; ++n) {
      const double dn = deriv(n, g) / jac(g), sn = shape(n, g);
      double* bt = bts + 6 * (n - 1);
      for (int i = 0; i < 3; ++i) {
        bt[i] += dn * lf[i];
        bt[3 + i] += dn * m[i] + sn * c[i];
      }
    }
  }

  for (int n = 1; n <= nn; ++n) {
    const double* bt = bts + 6 * (n - 1);
    double* out = bmsig + 6 * (n - 1);
    std::copy(bt, bt + 3, out);
    if (il == 0)
      std::copy(bt + 3, bt + 6, out + 3);
    else
      proma1(out + 3, &llbd(1, 1, std::min(il, n)), bt + 3, 3, 1, 3);
  }
}

void resvp8(int ndime, ele08_set& set, const rmat& coora, const rmat& euler, const rmat& velnp, rmat& resid,
            int& istop) {
  list_positions(set);
  const int count = int(set.pelems.size()), nnode = set.nnode, ngaus = set.ngaus, axesc = set.axesc;
  if (count <= 0) return;
  // The sections checked before the loop, so that a limit that is not
  // positive stops the run there.
  int last = -1;
  for (const ele08* e : set.pelems)
    if (e->matno != last) {
      last = e->matno;
      beam_check_limits(*mat_dba::psecs(last).p);
    }
  // Rotation velocities exist once the step loop has run; before that the
  // nodes are at rest.
  const bool moving = velnp.allocated() && velnp.size(1) >= 6 && velnp.size(2) >= coora.size(2);
  const int nth = loop_threads(count, loop_grains::beam);
  if (int(beam_failures.size()) < nth) beam_failures.resize(std::size_t(nth));
  for (beam_failure& f : beam_failures) f.at = 0;
  const int fail = slot_loop(count, nnode, nth, set.slots, resid, [&](int tid, int ie) {
    ele08& e = *set.pelems[std::size_t(ie - 1)];
    const double* props = mat_dba::psecs(e.matno).p->rprop.data();
    double x[3 * beam_most_nodes], v[6 * beam_most_nodes], lbd[9 * beam_most_nodes], bmsig[6 * beam_most_nodes];
    for (int n = 1; n <= nnode; ++n) {
      const int l = e.lnods(n);
      for (int i = 1; i <= ndime; ++i) x[(i - 1) + ndime * (n - 1)] = coora(i, l);
      std::copy(&euler(1, l), &euler(1, l) + 9, lbd + 9 * (n - 1));
      for (int i = 1; i <= 6; ++i) v[(i - 1) + 6 * (n - 1)] = moving ? velnp(i, l) : 0.0;
    }
    beam_failures[std::size_t(tid)].pos = ie;
    int failed = 0;
    intrf8(ndime, ngaus, nnode, axesc, props, set.weigh, set.shape, set.deriv, e.jac, e.stran, e.stres, e.epdef,
           e.sedef, bmsig, x, v, lbd, e.llbd, failed, e.numel);
    if (failed == 1) return false;
    for (int n = 1; n <= nnode; ++n) {
      double* f = set.slots.at(ie, n - 1, e.lnods(n));
      for (int i = 0; i < 6; ++i) f[i] = bmsig[i + 6 * (n - 1)];
    }
    return true;
  });
  if (fail == slot_loop_none) return;
  // The record of the first element in loop order whose return failed.
  for (int t = 0; t < nth; ++t) {
    const beam_failure& f = beam_failures[std::size_t(t)];
    if (f.at == fail) beam_return_record(f.ielem, f.sigy, f.s);
  }
  istop = 1;
}

}  // namespace vosk::ele08_db
