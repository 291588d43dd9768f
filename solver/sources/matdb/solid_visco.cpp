// Submodel 5 of material type 3, elastic-viscoplastic Mises plasticity with
// linear hardening, and the rate-dependent plastic multiplier visco20 that
// its 2-D overstress form shares with the TR2D return mapping.
#include <algorithm>
#include <cmath>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/prop_slots.h"
#include "matdb/solid_stress.h"
#include "matdb/solid_stress_detail.h"

namespace vosk {

void stre03_5(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, double dtime, int&) {
  namespace P = slots::pla;
  const double e = mat_dba::get_myoung(mat), nu = mat_dba::get_mpoiss(mat);
  const double uniax = mat.propp(P::yield), hards = mat.propp(P::hards);
  const double vis = mat.propp(P::visco), hdexp = mat.propp(P::hdexp), rsexp = mat.propp(P::rsexp);
  const bool three_d = mat.matdef(slots::md::ndime) == 3;
  const solid_gv::type3_layout& lay = three_d ? solid_gv::t3_3d : solid_gv::t3_2d;
  double s[6];
  double epstl = strsg[lay.epstl - 1], sigeq = strsg[lay.sigeq - 1], preys = 0.0;
  if (three_d) {
    pred02_1_3(bi, s, e, nu);
    corcv5(s, bi, epstl, sigeq, e, nu, uniax, hards, preys, vis, dtime);
  } else {
    if (dmtyp == 1) runen3("Plane stress not implemented with this material");
    pred02_2(bi[0], bi[1], bi[2], bi[3], s, e, nu, dmtyp);
    corcv3(s, bi, epstl, sigeq, e, nu, uniax, hards, preys, vis, hdexp, rsexp, dtime);
  }
  solid_detail::store_type3(lay, s, bi, epstl, sigeq, preys, strsg);
}

namespace {

// Duvaut-Lions relaxation towards the inviscid return: with a = dtime/visco
// the stress and the plastic strain become (trial + a*inviscid)/(1 + a), the
// equivalent stress (a*inviscid + stored)/(1 + a); bi follows the stress.
// The yield stress stays that of the inviscid plastic strain.
void visco_relax_towards(double* s, const double* sinf, double* bi, int n, double& epstl, double einf,
                         double& sigeq, double sigeq_inf, double g, double a) {
  for (int k = 0; k < n; ++k) {
    s[k] = (s[k] + a * sinf[k]) / (1.0 + a);
    bi[k] = s[k] / (-g);
  }
  epstl = (epstl + a * einf) / (1.0 + a);
  sigeq = (a * sigeq_inf + sigeq) / (1.0 + a);
}

}  // namespace

void corcv5(double* str, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys, double visco, double dtime) {
  double sinf[6], binf[6];
  for (int k = 0; k < 6; ++k) sinf[k] = str[k];
  double einf = epstl, qinf = 0.0;
  if (!solid_detail::radial_return_3d(sinf, binf, einf, 0.0, qinf, young, poiss, uniax, hards, preys)) {
    sigeq = qinf;  // elastic: the equivalent stress of the trial stress
    return;
  }
  visco_relax_towards(str, sinf, bi, 6, epstl, einf, sigeq, qinf, solid_detail::shear_modulus(young, poiss),
                      dtime / visco);
}

void corcv3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys, double visco, double hdexp, double rsexp, double dtime) {
  const double g = solid_detail::shear_modulus(young, poiss);
  if (hdexp == 0.0 && rsexp == 0.0) {  // relaxation form
    double sinf[4], binf[4];
    for (int k = 0; k < 4; ++k) sinf[k] = stres[k];
    double einf = epstl, qinf = 0.0;
    if (!solid_detail::radial_return_2d(sinf, binf, einf, 0.0, qinf, young, poiss, uniax, hards, preys)) {
      sigeq = qinf;
      return;
    }
    visco_relax_towards(stres, sinf, bi, 4, epstl, einf, sigeq, qinf, g, dtime / visco);
    return;
  }
  // Overstress form: the multiplier of the rate-dependent law. The rate
  // passed is the accumulated plastic strain over the step (this submodel
  // keeps no rate).
  constexpr double r32s = solid_detail::r32_short;
  const double n = std::sqrt(solid_detail::norm2(stres, 4));
  const double yield = hards * epstl + uniax;
  preys = yield;
  const double g2 = young / (1.0 + poiss);
  const double f = n - yield / r32s;
  if (f <= 0.0) {
    sigeq = r32s * n;
    return;
  }
  const double vpar[3] = {visco, hdexp, rsexp};
  const double stra[2] = {epstl / (dtime * r32s), epstl};
  double dg = 0.0;
  int ier = 0;
  visco20(n, g2, hards, yield, vpar, stra, dtime, dg, ier);
  if (!(dg > 0.0)) {  // no plastic flow this step (also a multiplier that is not a number)
    sigeq = r32s * n;
    return;
  }
  const double b = 1.0 - g2 * dg / n;
  solid_detail::scale_stress(stres, bi, 4, b, g);
  epstl = epstl + dg / r32s;
  preys = hards * epstl + uniax;
  sigeq = b * r32s * n;
}

void visco20(double ms, double m2, double ap, double yi, const double* vpar, const double* stra, double dtime,
             double& g, int&) {
  const double r23 = std::sqrt(2.0 / 3.0);
  const double eta = vpar[0], n = vpar[1], m = vpar[2];
  const double vefac = ctrl_db::vefac;
  const double ftrl = ms - r23 * yi;
  const double gmax = 3.0 * ftrl / (2.0 * ap + 3.0 * m2);  // the rate-independent multiplier
  g = 0.0;
  if (!(gmax > 0.0)) return;  // the halving below would not end
  const double m2a = 2.0 / 3.0 * ap + m2;
  double e = stra[1], r = stra[0];
  double res = ftrl - m2a * g - eta * std::pow(e, n) * std::pow(r, m);
  for (int update = 1; update <= 30; ++update) {
    // slopes at the current strain and rate; the strain slope is twice the
    // derivative of e^n, the rate slope leaves the smoothing out
    double ef = 1.0, def = 0.0, qf = 1.0, dqf = 0.0;
    if (n > 0.0) {
      ef = std::pow(e, n);
      def = 2.0 * r23 * n * std::pow(e, n - 1.0);
    }
    if (m > 0.0) {
      qf = std::pow(r, m);
      dqf = r23 / dtime * m * std::pow(r, m - 1.0);
    }
    const double go = g;
    g = g - res / (-m2 - 2.0 / 3.0 * ap - eta * (def * qf + ef * dqf));
    while (g >= gmax) g = g / 2.0;
    r = (r23 * g / dtime + vefac * r) / (vefac + 1.0);
    e = stra[1] + r23 * g;
    res = ftrl - m2a * g - eta * std::pow(e, n) * std::pow(r, m);
    if (std::abs(g - go) <= 1e-6 * gmax) break;
  }
  g = std::min(gmax, g);
}

}  // namespace vosk
