// 3-D return mapping of the two-surface kinematic hardening of Yoshida and
// Uemori: a yield surface of fixed size Y centred at alpha moves inside a
// bounding surface of size B + R centred at beta, which grows only while
// beta lies outside the non-hardening region (centre q, radius r). The
// quadratic (corr18yu) and Yoshida (corr18yu_yyf) members differ only in
// the equivalent-stress function F and its gradient G.
#include <algorithm>
#include <cmath>

#include "matdb/solid_return_core.h"
#include "matdb/solid_returns.h"

namespace vosk::mat_dba {

namespace {

// The pairing of tensor vectors with tensor shears: x:y.
inline double yu3_pair(const double* x, const double* y) {
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + 0.5 * (x[3] * y[3] + x[4] * y[4] + x[5] * y[5]);
}

// F and G of the quadratic form; G(0) = 0.
struct yu3_quadratic {
  solid_core::quad_form q;
  double value(const double* x) { return q.value(x); }
  void gradient(const double* x, double f, double* g) {
    if (f == 0.0) {
      for (int i = 0; i < 6; ++i) g[i] = 0.0;
      return;
    }
    q.value(x);
    q.gradient(x, f, g);
  }
};

template <class Fn>
void yu3_return(Fn& fn, const char* who, double* const st[6], double& efpst, double gm, const double* props,
                int& ierr, double* ep, double* astr, double* bstr, double* qstr, double& rb, double& rs,
                double& mab, bool& flag, std::optional<int> ielem) {
  constexpr int mpass = 5;
  const double Y = props[0], pb = props[1], c1 = props[2], c2 = props[3], hm = props[4];
  const double B = props[5], rsat = props[6], hexp = props[7];
  flag = false;

  double s[6], alpha[6], beta[6], x[6];
  for (int i = 0; i < 6; ++i) {
    s[i] = *st[i];
    alpha[i] = astr[i];
    beta[i] = bstr[i];
    x[i] = s[i] - alpha[i];
  }
  double f = fn.value(x);
  if ((f - Y) / Y < 1e-4) return;  // elastic, nothing written

  // Fixed for the step: the entry history.
  const double R = rb, r = rs;
  const double a = B + R - Y;
  double theta[6], tn[6], bn[6];
  for (int i = 0; i < 6; ++i) theta[i] = alpha[i] - beta[i];
  const double thb = fn.value(theta);
  fn.gradient(theta, thb, tn);
  mab = std::max(mab, thb);
  const double ck = c1 > 0.0 && mab <= B - Y ? c1 : c2;
  const double sq = std::sqrt(thb / a);
  const double bb = fn.value(beta);
  fn.gradient(beta, bb, bn);
  const double K = 2.0 * gm + ck * a + hm * pb;

  double dlam = 0.0, res = f - Y;
  bool converged = false;
  double n[6];
  for (int pass = 1; pass <= mpass; ++pass) {
    fn.gradient(x, f, n);
    const double d = res / (yu3_pair(n, n) * K - ck * a * sq * yu3_pair(n, tn) - hm * bb * yu3_pair(n, bn));
    dlam += d;
    for (int i = 0; i < 6; ++i) {
      const double half = i < 3 ? 1.0 : 0.5;
      s[i] -= 2.0 * half * gm * d * n[i];
      theta[i] += half * ck * a * d * (n[i] - sq * tn[i]);
      beta[i] += half * hm * d * (pb * n[i] - bb * bn[i]);
      alpha[i] = theta[i] + beta[i];
      x[i] = s[i] - alpha[i];
    }
    f = fn.value(x);
    res = f - Y;
    if (std::abs(res / Y) <= 1e-6) {
      converged = true;
      break;
    }
  }
  if (!converged) {
    solid_core::not_converged(who, ielem);
    ierr = 1;
    return;
  }

  flag = true;
  efpst = dlam;
  fn.gradient(x, f, n);
  double db[6];
  for (int i = 0; i < 6; ++i) {
    *st[i] = s[i];
    ep[i] = (i < 3 ? 2.0 : 1.0) * dlam * n[i];
    db[i] = beta[i] - bstr[i];
    astr[i] = alpha[i] - astr[i];
    bstr[i] = db[i];
  }

  // Non-hardening region (a Mises norm whatever the yield function): R, r
  // and q move only while beta is outside it.
  double e[6];
  for (int i = 0; i < 6; ++i) e[i] = beta[i] - qstr[i];
  const double g = std::sqrt(1.5 * (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) +
                             3.0 * (e[3] * e[3] + e[4] * e[4] + e[5] * e[5]));
  if (g - r < 1e-6 * r) {
    rb = 0.0;
    rs = 0.0;
    for (int i = 0; i < 6; ++i) qstr[i] = 0.0;
    return;
  }
  rb = rsat - R > 0.0 ? hm * (rsat - R) * dlam : 0.0;
  const double p =
      1.5 * (e[0] * db[0] + e[1] * db[1] + e[2] * db[2] + 2.0 * (e[3] * db[3] + e[4] * db[4] + e[5] * db[5]));
  double dr = 0.0, mu = 0.0;
  if (p > 0.0) {  // the region grows so that beta stays on its boundary
    dr = hexp * p / g;
    mu = 1.0 - (r + dr) / g;
  }
  rs = dr;
  for (int i = 0; i < 6; ++i) qstr[i] = mu * e[i];
}

}  // namespace

void corr18yu(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
              double gm, const double* props, const double* hc, int& ierr, double* ep, double* astr, double* bstr,
              double* qstr, double& rb, double& rs, double& mab, bool& flag, std::optional<int> ielem) {
  yu3_quadratic fn{solid_core::quad_form{hc}};
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  yu3_return(fn, "[corr18yu]", st, efpst, gm, props, ierr, ep, astr, bstr, qstr, rb, rs, mab, flag, ielem);
}

void corr18yu_yyf(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23,
                  double& efpst, double gm, const double* props, const double*, int& ierr, double* ep,
                  double* astr, double* bstr, double* qstr, double& rb, double& rs, double& mab, bool& flag,
                  const mater& mat, std::optional<int> ielem) {
  solid_core::yoshida_form fn{&mat.propp(37)};
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  yu3_return(fn, "[corr18yu_YYF]", st, efpst, gm, props, ierr, ep, astr, bstr, qstr, rb, rs, mab, flag, ielem);
}

}  // namespace vosk::mat_dba
