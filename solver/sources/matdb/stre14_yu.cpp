// Plane-stress stress update with the two-surface kinematic hardening of
// Yoshida and Uemori: a yield surface of fixed size Y centred at alpha moves
// inside a bounding surface of radius B + R centred at beta, which grows
// only while beta lies outside a non-hardening surface (centre q, radius r).
#include <algorithm>
#include <cmath>

#include "matdb/stre14.h"

namespace vosk {

namespace {

// Norm of a three-component vector in the yield metric d, and its
// normalised image (d1*x1 + d2*x2, d2*x1 + d3*x2, d4*x3)/|x|; a zero vector
// has the zero image (its terms are multiplied by its norm or by w = 0).
struct yu_metric {
  const double* d;
  double norm(const double* x) const {
    return std::sqrt(x[0] * (d[0] * x[0] + d[1] * x[1]) + x[1] * (d[1] * x[0] + d[2] * x[1]) + d[3] * x[2] * x[2]);
  }
  void image(const double* x, double scale, double* u) const {
    if (scale == 0.0) {
      u[0] = u[1] = u[2] = 0.0;
      return;
    }
    u[0] = (d[0] * x[0] + d[1] * x[1]) / scale;
    u[1] = (d[1] * x[0] + d[2] * x[1]) / scale;
    u[2] = d[3] * x[2] / scale;
  }
};

}  // namespace

void stre14_yu_init(const double* prop, double* varin) {
  for (int k = 0; k < 16; ++k) varin[k] = 0.0;
  varin[14] = prop[8];  // r = RINITI
}

void stre14_yu(const double* stran, double* sigma, const double* cm, const double* prop, const double* d,
               double* varin, int& ierr, bool plast, bool elast, double& vms, bool& pflag) {
  double tx = 0.0, ty = 0.0;
  if (!stre14_trial(stran, sigma, cm, varin, plast, elast, tx, ty, vms)) return;
  double s11 = sigma[0], s22 = sigma[1], s12 = sigma[2];

  // The return works on the in-plane deviator (the through-thickness stress is 0).
  const double p = (s11 + s22) / 3.0;
  s11 -= p;
  s22 -= p;
  double efpst = 0.0, ep[3];
  double astr[3] = {varin[4], varin[5], varin[6]};
  double bstr[3] = {varin[7], varin[8], varin[9]};
  double qstr[3] = {varin[11], varin[12], varin[13]};
  double rb = varin[10], rs = varin[14], mab = varin[15];
  mat_dba::corr14yu(s11, s22, s12, efpst, cm[3], d, vms, tx, ty, prop, ierr, ep, astr, bstr, qstr, rb, rs, mab);
  if (efpst > 0.0) {
    for (int k = 0; k < 3; ++k) {
      varin[k] += ep[k];
      varin[4 + k] += astr[k];
      varin[7 + k] += bstr[k];
      varin[11 + k] += qstr[k];
    }
    varin[3] += efpst;
    varin[10] += rb;
    varin[14] += rs;
    varin[15] = mab;
    pflag = true;
  }
  sigma[0] = s11 + p;
  sigma[1] = s22 + p;
  sigma[2] = s12;
}

}  // namespace vosk

namespace vosk::mat_dba {

void corr14yu(double& st11, double& st22, double& st12, double& efpst, double gm, const double* d, double& fi,
              double tx, double ty, const double* props, int& ierr, double* ep, double* astr, double* bstr,
              double* qstr, double& rb, double& rs, double& mab) {
  constexpr int mpass = 5;
  constexpr double toler = 1e-6;
  const double Y = props[0], pb = props[1], cmax = props[2], cmin = props[3], hk = props[4];
  const double B = props[5], rsat = props[6], hexp = props[7];
  const yu_metric met{d};
  const double h = d[4] * tx * tx + d[5] * ty * ty;
  auto equivalent = [&](const double* x) {
    return std::sqrt(x[0] * (d[0] * x[0] + d[1] * x[1]) + x[1] * (d[1] * x[0] + d[2] * x[1]) + d[3] * x[2] * x[2] + h);
  };

  double s[3] = {st11, st22, st12};
  double alpha[3] = {astr[0], astr[1], astr[2]};
  const double beta0[3] = {bstr[0], bstr[1], bstr[2]};
  double x[3] = {s[0] - alpha[0], s[1] - alpha[1], s[2] - alpha[2]};
  fi = equivalent(x);
  if ((fi - Y) / Y < 1e-4) {  // elastic
    efpst = 0.0;
    return;
  }

  const double R = rb, r = rs;
  const double a = B + R - Y;
  double as[3] = {alpha[0] - beta0[0], alpha[1] - beta0[1], alpha[2] - beta0[2]};  // alpha* = alpha - beta
  const double as0[3] = {as[0], as[1], as[2]};
  const double nas = met.norm(as);
  mab = std::max(mab, nas);
  const double ck = cmax > 0.0 && B - Y >= mab ? cmax : cmin;
  double ua[3], ub[3];
  met.image(as, nas, ua);
  const double nb = met.norm(beta0);
  met.image(beta0, nb, ub);
  const double w = std::sqrt(nas / a);
  double beta[3] = {beta0[0], beta0[1], beta0[2]};

  double sum = 0.0;
  bool converged = false;
  for (int pass = 1; pass <= mpass; ++pass) {
    double m[3];
    met.image(x, fi, m);  // the yield gradient
    const double mm = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] / 2.0;
    const double ma = m[0] * ua[0] + m[1] * ua[1] + m[2] * ua[2] / 2.0;
    const double mb = m[0] * ub[0] + m[1] * ub[1] + m[2] * ub[2] / 2.0;
    const double dl = (fi - Y) / ((2.0 * gm + ck * a + hk * pb) * mm - (ck * a * w * ma + hk * nb * mb));
    sum += dl;
    s[2] -= gm * dl * m[2];
    s[0] -= 2.0 * gm * dl * m[0];
    s[1] -= 2.0 * gm * dl * m[1];
    // k*b*(m - (|beta|/b)*ub), written without dividing by b
    for (int i = 0; i < 3; ++i) {
      const double half = i == 2 ? 0.5 : 1.0;
      beta[i] += hk * (pb * m[i] - nb * ub[i]) * dl * half;
      as[i] += ck * a * (m[i] - w * ua[i]) * dl * half;
    }
    for (int i = 0; i < 3; ++i) {
      alpha[i] = as[i] + beta[i];
      x[i] = s[i] - alpha[i];
    }
    fi = equivalent(x);
    if (std::abs((fi - Y) / Y) <= toler) {
      converged = true;
      break;
    }
  }
  if (!converged) {
    return_not_converged(ierr);
    return;
  }

  efpst = sum;
  double m[3];
  met.image(x, fi, m);
  ep[0] = 2.0 * sum * m[0];
  ep[1] = 2.0 * sum * m[1];
  ep[2] = sum * m[2];
  double db[3];
  for (int i = 0; i < 3; ++i) {
    db[i] = beta[i] - beta0[i];
    astr[i] = (as[i] - as0[i]) + db[i];
    bstr[i] = db[i];
  }
  st11 = s[0];
  st22 = s[1];
  st12 = s[2];

  // Non-hardening surface: the bounding surface grows only while beta is outside it.
  const double y[3] = {beta[0] - qstr[0], beta[1] - qstr[1], beta[2] - qstr[2]};
  const double dist = std::sqrt(1.5 * (y[0] * y[0] + y[1] * y[1]) + 3.0 * y[2] * y[2]);
  double dR = 0.0, dr = 0.0, dq[3] = {0.0, 0.0, 0.0};
  if (!(dist - r < 1e-6 * r)) {
    const double pr = 1.5 * (y[0] * db[0] + y[1] * db[1] + 2.0 * y[2] * db[2]);
    if (pr > 0.0) {
      dR = rsat > R ? hk * (rsat - R) * sum : 0.0;
      dr = hexp * pr / dist;
      for (int i = 0; i < 3; ++i) dq[i] = (1.0 - (r + dr) / dist) * y[i];
    }
  }
  rb = dR;
  rs = dr;
  for (int i = 0; i < 3; ++i) qstr[i] = dq[i];
}

}  // namespace vosk::mat_dba
