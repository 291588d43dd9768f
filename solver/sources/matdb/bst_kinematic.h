// The mixed isotropic and nonlinear kinematic return of the BST shell, shared
// by the Hill 1948, 1979 and 1990 mappings: a damped fixed point on the flow
// direction with a secant update of the multiplier, in cycles of at most 16
// passes restarted from the first estimate with half the damping (0.5 down
// to 1/32).
//
// The yield function enters through yf, which gives
//   yf.eff(tau)           the effective stress of the relative stress tau,
//   yf.flow(tau, f, m)    the flow tensor m (tensor shear component) at tau,
//                         f its effective stress,
// and the yield stress and hardening slope of the law are scaled by yscale
// (1, or Hill 1990's biaxial ratio).
#pragma once

#include <cmath>

#include "mainp/gvar_db.h"
#include "matdb/bst_cache.h"
#include "matdb/isoha14.h"

namespace vosk {

// Kinematic constants common to the mappings: the modulus and saturation of
// the back stress, the squared tolerance and sqrt(2/3).
struct bst_kin_law {
  double hard1, hard2, tol2, alf, yscale;
};

void back48k(double alf, double hard1, double hard2, const double* strial, const double* khardtr,
             const double* c, double modm, const double* m, double dlam, double* sigma,
             double* khard);
void no_convergence(int ielem, int& ierr, stress_stop& stop);

// sigma: the trial stress on entry, the returned stress on exit; khard the
// back stress; efps the effective plastic strain. On failure the line goes
// to the listing and ierr = 1 (the outputs then hold intermediate values).
template <class YieldFn>
void bst_kin_return(double* sigma, double* khard, double& efps, const double* c,
                    const double* propp, int ielem, int& ierr, int isohd, const bst_kin_law& k,
                    const YieldFn& yf, stress_stop& stop) {
  constexpr double rtrntl = gvar_db::rtrntl;
  auto yield_at = [&](double ep) {
    double sy = 0.0;  // a code isohard does not evaluate leaves 0: elastic
    isohard(isohd, 0, sy, ep, propp[0], propp[1], propp[2]);
    return k.yscale * sy;
  };
  auto norm = [](const double* m) { return std::sqrt(m[0] * m[0] + m[1] * m[1] + 2.0 * m[2] * m[2]); };

  const double s[3] = {sigma[0], sigma[1], sigma[2]};
  const double alfn[3] = {khard[0], khard[1], khard[2]};
  const double en = efps;
  const double d11 = c[0], d12 = c[1], d22 = c[2], d33 = c[3];

  double tau[3] = {s[0] - alfn[0], s[1] - alfn[1], s[2] - alfn[2]};
  const double ftr = yf.eff(tau);
  const double sy0 = yield_at(en);
  const double phi = ftr - sy0;
  if (sy0 == 0.0 || phi <= 0.0) return;  // elastic (phi = 0 too), all arguments unchanged

  double m0[3];
  yf.flow(tau, ftr, m0);
  const double modm0 = norm(m0);
  double h = 0.0;
  isohard(isohd, 1, h, en, propp[0], propp[1], propp[2]);
  h *= k.yscale;
  const double mdm = d11 * m0[0] * m0[0] + 2.0 * d12 * m0[0] * m0[1] + d22 * m0[1] * m0[1] +
                     4.0 * d33 * m0[2] * m0[2];
  const double malf = m0[0] * alfn[0] + m0[1] * alfn[1] + 2.0 * m0[2] * alfn[2];
  const double dlam0 = phi / (mdm + modm0 * (modm0 * k.hard1 + k.alf * (h - k.hard2 * malf)));
  const double delta = 1e-6 * dlam0;  // perturbation of the secant, fixed for the call

  // The state at dlam along m: stress, back stress, relative stress, its
  // effective stress, the plastic strain and the yield stress there.
  auto state = [&](double dlam, const double* m, double modm, double* sg, double* kh, double* t,
                   double& f, double& ep, double& sy) {
    back48k(k.alf, k.hard1, k.hard2, s, alfn, c, modm, m, dlam, sg, kh);
    t[0] = sg[0] - kh[0];
    t[1] = sg[1] - kh[1];
    t[2] = sg[2] - kh[2];
    f = yf.eff(t);
    ep = en + k.alf * modm * dlam;
    sy = yield_at(ep);
  };
  auto phi_at = [&](double dlam, const double* m, double modm) {
    double sg[3], kh[3], t[3], f, ep, sy;
    state(dlam, m, modm, sg, kh, t, f, ep, sy);
    return f - sy;
  };

  for (double omega = 0.5;; omega = omega / 2.0) {
    double m[3] = {m0[0], m0[1], m0[2]};
    double modm = modm0;
    double dlam = dlam0;
    for (int pass = 1; pass <= 16; ++pass) {
      double f, sy;
      state(dlam, m, modm, sigma, khard, tau, f, efps, sy);
      if (rtrntl > std::abs(f - sy) / sy) return;
      // Damped update of the flow direction towards the normal at tau.
      double g[3];
      yf.flow(tau, f, g);
      for (int i = 0; i < 3; ++i) m[i] = (1.0 - omega) * m[i] + omega * g[i];
      modm = norm(m);
      // Secant update of the multiplier.
      double phi1 = phi_at(dlam, m, modm);
      const double phi2 = phi_at(dlam + delta, m, modm);
      if (k.tol2 > std::abs(phi1 - phi2)) phi1 = (rtrntl + 1.0) * (rtrntl + phi2);
      dlam = dlam + delta * phi1 / (phi1 - phi2);
      if (!(dlam >= 0.0)) break;  // negative (or not a number): the cycle ends
    }
    if (omega < 0.05) {  // the cycle with damping 1/32 failed too
      no_convergence(ielem, ierr, stop);
      return;
    }
  }
}

}  // namespace vosk
