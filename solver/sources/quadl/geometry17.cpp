// The fixed geometry of a QUADL set (task GAUSSC): derivatives along the
// material axes and volume weights of every Gauss point from the initial
// coordinates, with the hourglass data of one-point sets; its lumped masses
// (LUMASS) and its critical time step (INCDLT).
#include <cmath>
#include <limits>
#include <vector>
#include <string>

#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"
#include "solid/nodal_step.h"
#include "solid/wave_bound.h"

namespace vosk::ele17_db {

namespace {

constexpr int geometry17_run_log = 55;

// The Gauss rule of the set (ng = 1 or 2 a direction), its shape functions
// and natural derivatives at the ng^2 points, made once a call.
struct rule17 {
  int ng = 1;
  double posgp[2] = {0.0, 0.0}, weigp[2] = {0.0, 0.0};
  rmat shape;
  rarr3 deriv;
  explicit rule17(int ngaus) : ng(ngaus == 1 ? 1 : 2), shape(4, ng * ng), deriv(4, 2, ng * ng) {
    ele03_db::rule3(ng, posgp, weigp, shape, deriv);
  }
};

void gather17(const ele17& e, const rmat& x, double* elcod) {
  for (int n = 0; n < 4; ++n) {
    elcod[2 * n] = x(1, e.lnods[n]);
    elcod[2 * n + 1] = x(2, e.lnods[n]);
  }
}

// A node of negative radius in an axisymmetric model: the element and its
// coordinates to the run log, then the stop.
[[noreturn]] void geometry17_negative_radius(int numel, const double* elcod) {
  wline(geometry17_run_log, "For axilsymmetric problems all X1 (r) coordinates must be possitive ");
  wline(geometry17_run_log, " ELEMENT " + fmt::I(numel, 6));
  for (int n = 0; n < 4; ++n)
    wline(geometry17_run_log, fmt::E(elcod[2 * n], 15, 6) + fmt::E(elcod[2 * n + 1], 15, 6));
  runen3("GAUS17: negative coord. r detected ");
}

}  // namespace

void jaco17(double* cartd, const double* deriv, double& detj, const double* elcod, int elem, int nnode, int& istop,
            double* jaci) {
  int failed = 0;
  jacob3(cartd, deriv, detj, elcod, elem, nnode, failed);
  if (failed) {
    istop = 1;
    return;
  }
  double j11 = 0.0, j21 = 0.0, j12 = 0.0, j22 = 0.0;
  for (int n = 0; n < nnode; ++n) {
    j11 += elcod[2 * n] * deriv[n];
    j21 += elcod[2 * n + 1] * deriv[n];
    j12 += elcod[2 * n] * deriv[nnode + n];
    j22 += elcod[2 * n + 1] * deriv[nnode + n];
  }
  jaci[0] = j22 / detj;   // ji(1,1)
  jaci[1] = -j21 / detj;  // ji(2,1)
  jaci[2] = -j12 / detj;  // ji(1,2)
  jaci[3] = j11 / detj;   // ji(2,2)
}

void gaus17(ele17_set& set, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype, int ngaus,
            double as) {
  // Elements appended after the first GAUSSC get their geometry here too;
  // those that have it keep it.
  bool todo = false;
  for (const ele17& e : set.elems) todo = todo || !e.geom;
  if (!todo) {
    gauss = true;
    return;
  }
  const rule17 rule(ngaus);
  const int ng = rule.ng;
  static constexpr double sigma[4] = {1.0, -1.0, 1.0, -1.0};
  int osec = -1;
  double thick = 1.0, young = 0.0;
  double elcod[8], glob[8], jaci[4];
  for (std::size_t p = 0; p < set.elems.size(); ++p) {
    ele17& e = set.elems[p];
    if (e.geom) continue;
    gather17(e, coord, elcod);
    if (ntype == 3)
      for (int n = 0; n < 4; ++n)
        if (elcod[2 * n] < 0.0) geometry17_negative_radius(e.numel, elcod);
    const double theta = (angdf + e.angle) * twopi / 360.0, c = std::cos(theta), s = std::sin(theta);
    if (e.matno != osec) {
      const mat_dba::section& sec = ele03_db::section_at3(e.matno, "GAUS17");
      thick = ntype == 1 ? sec.rprop(1) : 1.0;
      young = sec.mtbas->prope(1);
      osec = e.matno;
    }
    double* dvol = set.dvol_of(p);
    double* cartd = set.cartd_of(p);
    double* stint = set.stint_of(p);
    int k = 0;
    for (int i = 0; i < ng; ++i)
      for (int j = 0; j < ng; ++j, ++k) {
        double detj = 0.0;
        int failed = 0;
        jaco17(glob, rule.deriv.ptr(1, 1, k + 1), detj, elcod, e.numel, 4, failed, jaci);
        for (int q = 0; q < 4; ++q) stint[4 * k + q] = 0.0;
        if (failed) {
          istop = 1;
          continue;
        }
        double f = thick;
        if (ntype == 3) {
          double r = 0.0;
          for (int n = 0; n < 4; ++n) r += rule.shape(n + 1, k + 1) * elcod[2 * n];
          f = twopi * r;
        }
        dvol[k] = detj * rule.weigp[i] * rule.weigp[j] * f;
        double* ck = cartd + 8 * k;
        for (int a = 0; a < 4; ++a) {
          ck[a] = c * glob[a] + s * glob[4 + a];
          ck[4 + a] = -s * glob[a] + c * glob[4 + a];
        }
      }
    if (ngaus == 1) {
      const double h1 = elcod[0] - elcod[2] + elcod[4] - elcod[6], h2 = elcod[1] - elcod[3] + elcod[5] - elcod[7];
      const double eh = c * h1 + s * h2, fh = c * h2 - s * h1;
      double* c2 = cartd + 8;
      for (int a = 0; a < 4; ++a) c2[a] = 0.25 * (sigma[a] - cartd[a] * eh - cartd[4 + a] * fh);
      c2[4] = young * dvol[0] * as / 3.0;
      c2[5] = jaci[0] * jaci[0] + jaci[1] * jaci[1];
      c2[6] = jaci[2] * jaci[2] + jaci[3] * jaci[3];
      c2[7] = 0.5 * (jaci[0] * jaci[2] + jaci[1] * jaci[3]);
    }
    e.geom = true;
  }
  gauss = true;
}

void luma17(const ele17_set& set, rmat& ymass, double& sumat, int ngaus, int iwrit) {
  const rule17 rule(ngaus);
  const int ng2 = rule.ng * rule.ng;
  int osec = -1;
  double rho = 0.0, total = 0.0;
  for (std::size_t p = 0; p < set.elems.size(); ++p) {
    const ele17& e = set.elems[p];
    if (e.matno != osec) {
      rho = ele03_db::section_at3(e.matno, "LUMA17").mtbas->prope(5);
      osec = e.matno;
    }
    const double* dvol = set.dvol_of(p);
    for (int a = 0; a < 4; ++a) {
      double m = 0.0;
      for (int k = 0; k < ng2; ++k) m += rho * dvol[k] * rule.shape(a + 1, k + 1);
      ymass(1, e.lnods[a]) += m;
      ymass(2, e.lnods[a]) += m;
      total += m;
    }
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "Total Mass for element 17:" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

namespace {

// The largest eigenvalue of the symmetric 4 x 4 a (a[i][j]), bounded from
// above along the unit vector t: with the reflection P that takes t to the
// first axis, P a P = [[p, q^T], [q, C]] and every unit x = (x0, y) gives
// x^T a x <= p x0^2 + 2 |q| |x0| |y| + c |y|^2 with c the largest eigenvalue
// of the 3 x 3 C, so the bound is the largest eigenvalue of [[p, |q|],
// [|q|, c]]. It is exact when t is an eigenvector of a.
double largest_eigenvalue_along(const double (&a)[4][4], const double (&t)[4]) {
  const double s = t[0] >= 0.0 ? 1.0 : -1.0;
  double v[4] = {t[0] + s, t[1], t[2], t[3]};  // P = I - 2 v v^T / v^T v takes t to -s e1
  const double rvv = 1.0 / (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
  double w[4];
  for (int i = 0; i < 4; ++i) w[i] = (a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2] + a[i][3] * v[3]) * rvv;
  const double vw = (v[0] * w[0] + v[1] * w[1] + v[2] * w[2] + v[3] * w[3]) * rvv;
  double b[4][4];  // P a P = a - 2 v w^T - 2 w v^T + 4 (v.w / vv) v v^T, w = a v / vv
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) b[i][j] = a[i][j] - 2.0 * (v[i] * w[j] + w[i] * v[j]) + 4.0 * vw * v[i] * v[j];
  const double c3[3][3] = {{b[1][1], b[1][2], b[1][3]}, {b[2][1], b[2][2], b[2][3]}, {b[3][1], b[3][2], b[3][3]}};
  const double c = wave_bound::largest_eigenvalue(c3), p = b[0][0];
  const double q2 = b[0][1] * b[0][1] + b[0][2] * b[0][2] + b[0][3] * b[0][3];
  return 0.5 * (p + c) + std::sqrt(0.25 * (p - c) * (p - c) + q2);
}

}  // namespace

bool omega2_17(const double* x, const double* dvol, int npts, const double* shape, const double* deriv, double rhos,
               double lambda, double mu, bool axisym, bool mean_dilatation, double& omega2) {
  // Per point k the gradients b_a and hoop values h_a = N_a / r at the
  // current coordinates; L = sum dvol b_a . b_c, H = sum dvol h_a h_c and
  // the trace rows of the strain, tr(2 a) = b_a1 + h_a, tr(2 a + 1) = b_a2.
  double m[4] = {0.0, 0.0, 0.0, 0.0}, lap[4][4] = {}, hoop[4][4] = {}, tr[4][8], vol = 0.0;
  for (int k = 0; k < npts; ++k) {
    const double* n = shape + 4 * k;
    const double* dn = deriv + 8 * k;  // dN/ds at dn[a], dN/dt at dn[4 + a]
    double a00 = 0.0, a01 = 0.0, a10 = 0.0, a11 = 0.0, r = 0.0;
    for (int a = 0; a < 4; ++a) {
      a00 += x[2 * a] * dn[a];
      a01 += x[2 * a] * dn[4 + a];
      a10 += x[2 * a + 1] * dn[a];
      a11 += x[2 * a + 1] * dn[4 + a];
      r += n[a] * x[2 * a];
      m[a] += rhos * dvol[k] * n[a];
    }
    const double det = a00 * a11 - a01 * a10;
    if (!(det > 0.0) || !(dvol[k] > 0.0) || (axisym && !(r > 0.0))) return false;
    const double rdet = 1.0 / det, rr = axisym ? 1.0 / r : 0.0, w = dvol[k];
    double b[4][2], h[4];
    for (int a = 0; a < 4; ++a) {
      b[a][0] = (a11 * dn[a] - a10 * dn[4 + a]) * rdet;
      b[a][1] = (a00 * dn[4 + a] - a01 * dn[a]) * rdet;
      h[a] = n[a] * rr;
      tr[k][2 * a] = b[a][0] + h[a];
      tr[k][2 * a + 1] = b[a][1];
    }
    for (int a = 0; a < 4; ++a)
      for (int c = a; c < 4; ++c) {
        lap[a][c] += w * (b[a][0] * b[c][0] + b[a][1] * b[c][1]);
        hoop[a][c] += w * h[a] * h[c];
      }
    vol += w;
  }
  double sq[4], isq[4], msum = 0.0;
  for (int a = 0; a < 4; ++a) {
    if (!(m[a] > 0.0)) return false;
    sq[a] = std::sqrt(m[a]);
    isq[a] = 1.0 / sq[a];
    msum += m[a];
  }
  // The energy of a displacement u is at most 2 mu sum dvol |e|^2 + lambda
  // (sum dvol tr e)^2 / vol under the mean dilatation (lambda sum dvol (tr
  // e)^2 at the points otherwise), and |e|^2 <= |grad u_r|^2 + |grad u_z|^2
  // + h^2: in the mass-weighted coordinates M^1/2 u the 2 mu part acts as
  // ar = M^-1/2 (L + H) M^-1/2 on the radial components and az = M^-1/2 L
  // M^-1/2 on the axial ones. L takes nothing from a translation, so the
  // largest eigenvalue of ar is bounded along the translation sqrt(m).
  double ar[4][4], az[4][4], t[4];
  const double rms = 1.0 / std::sqrt(msum);
  for (int a = 0; a < 4; ++a) {
    t[a] = sq[a] * rms;
    for (int c = a; c < 4; ++c) {  // the upper triangles of lap and hoop, mirrored
      const double f = isq[a] * isq[c];
      az[a][c] = az[c][a] = lap[a][c] * f;
      ar[a][c] = ar[c][a] = (lap[a][c] + hoop[a][c]) * f;
    }
  }
  const double p1 = largest_eigenvalue_along(ar, t);
  // The trace rows weighted, their mean gm over the points and its
  // direction g; the lambda part is lambda |sum dvol tr|^2 / vol along g.
  double tw[4][8], gm[8], g2 = 0.0;
  for (int i = 0; i < 8; ++i) {
    gm[i] = 0.0;
    for (int k = 0; k < npts; ++k) {
      tw[k][i] = tr[k][i] * isq[i / 2];
      gm[i] += dvol[k] * tw[k][i];
    }
    g2 += gm[i] * gm[i];
  }
  const double lam = std::max(lambda, 0.0), p2 = g2 / vol;
  double top = 2.0 * mu * p1;  // the bound of everything but the lambda part along g
  if (!(g2 > 0.0)) {
    omega2 = top;
    return true;
  }
  double g[8], sg[8];  // g and (everything but the lambda part along g) applied to g
  const double rg = 1.0 / std::sqrt(g2), rvol = 1.0 / vol;
  for (int i = 0; i < 8; ++i) g[i] = gm[i] * rg;
  for (int a = 0; a < 4; ++a) {
    sg[2 * a] = sg[2 * a + 1] = 0.0;
    for (int c = 0; c < 4; ++c) {
      sg[2 * a] += 2.0 * mu * ar[a][c] * g[2 * c];
      sg[2 * a + 1] += 2.0 * mu * az[a][c] * g[2 * c + 1];
    }
  }
  if (!mean_dilatation) {
    // lambda sum dvol (tr e)^2 = lambda (sum dvol tr e)^2 / vol + lambda
    // sum dvol (tr e - mean)^2; the second is at most lambda times the trace
    // of its matrix, sum dvol |tw_k - gm / vol|^2.
    double fsum = 0.0;
    for (int k = 0; k < npts; ++k) {
      double f[8], fg = 0.0;
      for (int i = 0; i < 8; ++i) {
        f[i] = tw[k][i] - gm[i] * rvol;
        fg += f[i] * g[i];
        fsum += dvol[k] * f[i] * f[i];
      }
      for (int i = 0; i < 8; ++i) sg[i] += lam * dvol[k] * f[i] * fg;
    }
    top += lam * fsum;
  }
  double al = 0.0, s2 = 0.0;
  for (int i = 0; i < 8; ++i) {
    al += sg[i] * g[i];
    s2 += sg[i] * sg[i];
  }
  const double be2 = std::max(s2 - al * al, 0.0), p = al + lam * p2;
  const double block = 0.5 * (p + top) + std::sqrt(0.25 * (p - top) * (p - top) + be2);
  omega2 = std::min(block, top + lam * p2);
  return true;
}

namespace {

// The material values of the step of one section, taken when the section
// changes along a thread's elements.
struct delt17_material {
  int osec = -1;
  double f = 0.0, lambda = 0.0, mu = 0.0, rhos = 0.0;
  bool mean = false;

  void load(const ele17_set& set, int matno, int ntype) {
    if (matno == osec) return;
    const mat_dba::mater& m = *ele03_db::section_at3(matno, "DELT17").mtbas;
    const double young = m.prope(1), poiss = m.prope(2), rho = m.prope(5);
    // nu of 0.5 or more leaves no wave speed to bound the step by
    if (!(1.0 - 2.0 * poiss > 0.0))
      runen3("DELT17: POISSON'S RATIO OF 0.5 OR MORE IN SET " + set.sname + " GIVES NO CRITICAL TIME STEP");
    f = std::sqrt(rho * ctrl_db::mscal * (1.0 - 2.0 * poiss) / young);
    wave_bound::lame(young, poiss, lambda, mu);
    lambda = wave_bound::plane_lambda(lambda, mu, ntype);
    rhos = rho * ctrl_db::mscal;
    // the elastic-plastic law of plane strain and axisymmetry takes one
    // pressure for the element (resv17)
    mean = ntype != 1 && m.mtype == 1;
    osec = matno;
  }
};

}  // namespace

void delt17(const ele17_set& set, double& deltc, const rmat& coord, bool sms, double alp, double /*thl*/) {
  const int ntype = ctrl_db::ntype;
  const rule17 rule(set.ngaus);
  const int npts = rule.ng * rule.ng;
  // pass 0 gathers the nodes' masses and demands, pass 1 takes each
  // element's step grown by its shares of its nodes' masses
  // (solid/nodal_step.h): a small element amid large ones, whose nodes carry
  // their masses, is no longer held to its own masses. Not in axisymmetry,
  // where the light nodes on the axis and the stiff hoop strain near it set
  // the highest mode, which the element's own bound meets already (grown,
  // rings on the axis ran unstable just above DTSCAL 1).
  //
  // The elements' own steps and masses are formed in parallel over the
  // elements (loop_grains::quadl_step) and kept by element (the loops'
  // threads reach the calling thread's work through the references); the
  // nodes' shares are summed in element order on one thread, and the grown
  // steps taken in parallel again, each thread keeping the least of its
  // block and the least of those taken at the end: a minimum, the same on
  // any thread count.
  thread_local nodal_step_shares shares_of_caller;
  thread_local std::vector<double> own_of_caller;  // (5, nelem): the element's step, then its masses
  nodal_step_shares& shares = shares_of_caller;
  std::vector<double>& own = own_of_caller;
  shares.start(int(coord.size(2)));
  const bool grow = ntype != 3;
  const int nelem = int(set.elems.size());
  if (nelem <= 0) return;
  {  // the sections once before the loops (their stops there)
    delt17_material check;
    for (const ele17& e : set.elems) check.load(set, e.matno, ntype);
  }
  if (own.size() < 5 * std::size_t(nelem)) own.resize(5 * std::size_t(nelem));
  const int nth = loop_threads(nelem, loop_grains::quadl_step);
  in_blocks(nelem, loop_grains::quadl_step, nth, [&](long long b, long long end) {
    delt17_material mt;
    double elcod[8];
    for (std::size_t p = std::size_t(b); p < std::size_t(end); ++p) {
      const ele17& e = set.elems[p];
      mt.load(set, e.matno, ntype);
      gather17(e, coord, elcod);
      double l2[4];
      ele03_db::side_lengths2(elcod, sms, alp, l2);
      double k = std::numeric_limits<double>::infinity(), k0 = k;
      for (int n = 0; n < 4; ++n) {
        if (l2[n] > 0.0 && l2[n] < k) k = l2[n];
        const double plain = sms && n % 2 == 0 ? l2[n] * alp : l2[n];
        if (plain > 0.0 && plain < k0) k0 = plain;
      }
      if (k == std::numeric_limits<double>::infinity()) k = std::numeric_limits<double>::max();
      double dt = std::sqrt(k) * mt.f;
      // The bound of the element's highest frequency with its lumped masses
      // and its own points (omega2_17), in place of the shortest side over
      // the speed of 3 K, which is too bold for a skewed element and too
      // careful for a thin one; selective mass scaling grows it as the
      // shortest side grows. A turned-over point keeps the side estimate.
      double w2 = 0.0;
      if (k0 < std::numeric_limits<double>::infinity() &&
          omega2_17(elcod, set.dvol_of(p), npts, rule.shape.data(), rule.deriv.data(), mt.rhos, mt.lambda, mt.mu,
                    ntype == 3, mt.mean, w2) &&
          w2 > 0.0)
        dt = 2.0 * step17_margin * std::sqrt(k / (k0 * w2));
      // the element's lumped masses (LUMASS)
      double* w = own.data() + 5 * p;
      const double* dvol = set.dvol_of(p);
      for (int a = 0; a < 4; ++a) {
        w[1 + a] = 0.0;
        for (int q = 0; q < npts; ++q) w[1 + a] += mt.rhos * dvol[q] * rule.shape(a + 1, q + 1);
      }
      w[0] = dt;
    }
  });
  if (grow)
    for (std::size_t p = 0; p < std::size_t(nelem); ++p) {
      const double* w = own.data() + 5 * p;
      if (w[0] > 0.0)
        for (int a = 0; a < 4; ++a) shares.add(set.elems[p].lnods[a], 0, w[1 + a], w[0] * w[0]);
    }
  const double least = least_in_blocks(nelem, nth, [&](long long i) {
    const std::size_t p = std::size_t(i);
    const double* w = own.data() + 5 * p;
    double dt = w[0];
    if (dt > 0.0 && grow) {
      const ele17& e = set.elems[p];
      const int nodes[4] = {e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[3]};
      dt = std::sqrt(shares.grown_step2(nodes, w + 1, 4, 0, dt * dt));
    }
    return dt;
  });
  if (least < deltc) deltc = least;
}

}  // namespace vosk::ele17_db
