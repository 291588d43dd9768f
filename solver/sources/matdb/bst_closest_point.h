// The closest-point return of the BST shell's non-quadratic Hill mappings
// (Hill 1979 and Hill 1990, with a hardening law or by points): Newton's
// method on the full stress residual r = sigma - strial + dlam D a with the
// exact second derivative of the yield function.
//
// The yield function enters through fn, which gives
//   fn.eff(s, pt)            the effective stress at s, keeping in pt what
//                            the gradient and second derivative reuse,
//   fn.flow(s, pt, a)        the flow vector at s,
//   fn.hess(s, a, pt, h)     the second derivative (row-major 3x3),
//   fn.ratio(a, s, f)        the effective plastic strain per unit multiplier,
// and the hardening through law.yield(ep) and law.slope(ep).
#pragma once

#include <cmath>

#include "mainp/gvar_db.h"
#include "matdb/bst_aniso.h"
#include "matdb/isoha14.h"

namespace vosk {

// A hardening law of the material (isohard with the code isohd and the
// constants propp(1:3)) for the closest-point return.
struct bst_iso_law {
  int isohd;
  const double* propp;
  double yield(double ep) const {
    double sy = 0.0;  // a code isohard does not evaluate leaves 0: elastic
    isohard(isohd, 0, sy, ep, propp[0], propp[1], propp[2]);
    return sy;
  }
  double slope(double ep) const {
    double h = 0.0;
    isohard(isohd, 1, h, ep, propp[0], propp[1], propp[2]);
    return h;
  }
};

// Hill 1979 for the closest-point return.
struct hill79_fn {
  double k1, k2, m;
  struct point {
    double fm = 0.0, rmohr2 = 0.0;
  };
  double eff(const double* s, point& p) const {
    double f, efstr;
    yielh79(k1, k2, m, s, f, p.fm, p.rmohr2, 0.0, efstr);
    return efstr;
  }
  void flow(const double* s, const point& p, double* a) const { flowh79(k1, k2, m, s, p.fm, p.rmohr2, a); }
  void hess(const double* s, const double* a, const point& p, double* h) const {
    dadsh79(k1, k2, m, s, a, p.fm, p.rmohr2, h);
  }
  double ratio(const double* a, const double* s, double f) const {
    double bb;
    epsh79(a, s, f, bb);
    return bb;
  }
};

// Hill 1990 for the closest-point return (the plastic strain grows by the
// multiplier itself).
struct hill90_fn {
  double k2, m, af, bf, b;
  struct point {
    double fm = 0.0, rmohr2 = 0.0, rm3 = 0.0, rr = 0.0;
  };
  double eff(const double* s, point& p) const {
    double f, rm4, rm5, efstr;
    yielh90(k2, m, s, f, p.fm, p.rmohr2, p.rm3, rm4, rm5, p.rr, af, bf, 0.0, efstr, b);
    return efstr;
  }
  void flow(const double* s, const point& p, double* a) const {
    flowh90(k2, m, s, p.fm, p.rmohr2, p.rm3, p.rr, af, bf, a, b);
  }
  void hess(const double* s, const double* a, const point& p, double* h) const {
    dadsh90(k2, m, s, a, p.fm, p.rmohr2, p.rm3, p.rr, af, bf, h, b);
  }
  double ratio(const double*, const double*, double) const { return 1.0; }
};

// stresc the returned stress, strial the trial stress, efpst the effective
// plastic strain, d = (D11, D12, D22, D33). Returns false when the iteration
// fails (20 iterations, or an iterate that is not finite); stresc and efpst
// are then untouched.
template <class Fn, class Law>
bool bst_closest_point(double* stresc, const double* strial, double& efpst, const double* d,
                       const Fn& fn, const Law& law) {
  constexpr double tol = gvar_db::rtrntl;
  auto dmul = [d](const double* a, double* da) {
    da[0] = d[0] * a[0] + d[1] * a[1];
    da[1] = d[1] * a[0] + d[2] * a[1];
    da[2] = d[3] * a[2];
  };
  auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  auto trial = [&] {
    stresc[0] = strial[0];
    stresc[1] = strial[1];
    stresc[2] = strial[2];
    return true;
  };

  const double en = efpst;
  double sy = law.yield(en);
  if (sy == 0.0) return trial();
  typename Fn::point pt;
  const double ftr = fn.eff(strial, pt);
  const double phi = ftr - sy;
  if (phi < 0.0) return trial();

  double a[3], da[3];
  fn.flow(strial, pt, a);
  dmul(a, da);
  double h = law.slope(en);
  double b = fn.ratio(a, strial, ftr);
  double dlam = phi / (dot(a, da) + h * b);
  double sig[3] = {strial[0] - dlam * da[0], strial[1] - dlam * da[1], strial[2] - dlam * da[2]};

  double f = fn.eff(sig, pt);  // then kept from the convergence test of each iteration
  for (int iter = 1; iter <= 20; ++iter) {
    sy = law.yield(en + b * dlam);
    fn.flow(sig, pt, a);
    dmul(a, da);
    b = fn.ratio(a, sig, f);
    const double r[3] = {sig[0] - strial[0] + dlam * da[0], sig[1] - strial[1] + dlam * da[1],
                         sig[2] - strial[2] + dlam * da[2]};
    // Q = I + dlam D Hf and its inverse
    double hf[9], q[9], qi[9];
    fn.hess(sig, a, pt, hf);
    for (int j = 0; j < 3; ++j) {
      q[j] = dlam * (d[0] * hf[j] + d[1] * hf[3 + j]);
      q[3 + j] = dlam * (d[1] * hf[j] + d[2] * hf[3 + j]);
      q[6 + j] = dlam * d[3] * hf[6 + j];
    }
    q[0] += 1.0;
    q[4] += 1.0;
    q[8] += 1.0;
    qinvh79(q, qi);
    double qr[3], qda[3];
    for (int i = 0; i < 3; ++i) {
      qr[i] = qi[3 * i] * r[0] + qi[3 * i + 1] * r[1] + qi[3 * i + 2] * r[2];
      qda[i] = qi[3 * i] * da[0] + qi[3 * i + 1] * da[1] + qi[3 * i + 2] * da[2];
    }
    const double ddl = (f - sy - dot(a, qr)) / (dot(a, qda) + h * b);
    for (int i = 0; i < 3; ++i) sig[i] = sig[i] - qr[i] - ddl * qda[i];
    dlam += ddl;
    // a zero base of a power below its exponent, or a singular Q: no use going on
    if (!std::isfinite(dlam) || !std::isfinite(sig[0]) || !std::isfinite(sig[1]) ||
        !std::isfinite(sig[2]))
      return false;
    f = fn.eff(sig, pt);
    if (tol > std::abs(f - sy) / sy) {
      stresc[0] = sig[0];
      stresc[1] = sig[1];
      stresc[2] = sig[2];
      efpst = en + b * dlam;
      return true;
    }
    h = law.slope(en + b * dlam);
  }
  return false;
}

}  // namespace vosk
