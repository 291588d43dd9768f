// The fixed geometry of a QUADL set (task GAUSSC): derivatives along the
// material axes and volume weights of every Gauss point from the initial
// coordinates, with the hourglass data of one-point sets; its lumped masses
// (LUMASS) and its critical time step (INCDLT).
#include <cmath>
#include <limits>
#include <string>

#include "auxil/shape_functions.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"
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

void delt17(const ele17_set& set, double& deltc, const rmat& coord, bool sms, double alp, double /*thl*/) {
  int osec = -1;
  double f = 0.0, lambda = 0.0, mu = 0.0, rhos = 0.0;
  double elcod[8];
  const int ntype = ctrl_db::ntype;
  for (const ele17& e : set.elems) {
    if (e.matno != osec) {
      const mat_dba::mater& m = *ele03_db::section_at3(e.matno, "DELT17").mtbas;
      const double young = m.prope(1), poiss = m.prope(2), rho = m.prope(5);
      // nu of 0.5 or more leaves no wave speed to bound the step by
      if (!(1.0 - 2.0 * poiss > 0.0))
        runen3("DELT17: POISSON'S RATIO OF 0.5 OR MORE IN SET " + set.sname + " GIVES NO CRITICAL TIME STEP");
      f = std::sqrt(rho * ctrl_db::mscal * (1.0 - 2.0 * poiss) / young);
      wave_bound::lame(young, poiss, lambda, mu);
      lambda = wave_bound::plane_lambda(lambda, mu, ntype);
      rhos = rho * ctrl_db::mscal;
      osec = e.matno;
    }
    gather17(e, coord, elcod);
    double l2[4];
    for (int n = 0; n < 4; ++n) {
      const int m = (n + 1) % 4;
      const double dx = elcod[2 * m] - elcod[2 * n], dy = elcod[2 * m + 1] - elcod[2 * n + 1];
      l2[n] = dx * dx + dy * dy;
    }
    if (sms) {  // sides 1-2 and 3-4
      l2[0] /= alp;
      l2[2] /= alp;
    }
    double k = std::numeric_limits<double>::infinity(), k0 = k;
    for (int n = 0; n < 4; ++n) {
      if (l2[n] > 0.0 && l2[n] < k) k = l2[n];
      const double plain = sms && n % 2 == 0 ? l2[n] * alp : l2[n];
      if (plain > 0.0 && plain < k0) k0 = plain;
    }
    if (k == std::numeric_limits<double>::infinity()) k = std::numeric_limits<double>::max();
    double dt = std::sqrt(k) * f;
    // The bound of the element's centre gradients with a quarter of its mass
    // at each node (solid/wave_bound.h, the hoop strain in axisymmetry), in
    // place of the shortest side over the speed of 3 K, which is too bold
    // for a skewed element and too careful for a thin one; selective mass
    // scaling grows it as the shortest side grows.
    double s1 = 0.0, g = 0.0;
    if (k0 < std::numeric_limits<double>::infinity() &&
        wave_bound::gradient_sums_2d(elcod, wave_bound::quadrilateral_centre,
                                     ntype == 3 ? wave_bound::quadrilateral_shape : nullptr, s1, g))
      dt = std::sqrt(wave_bound::isotropic_step2(lambda, mu, rhos, 4, s1, g) * wave_bound::multilinear_margin2 * k /
                     k0);
    if (dt < deltc) deltc = dt;
  }
}

}  // namespace vosk::ele17_db
