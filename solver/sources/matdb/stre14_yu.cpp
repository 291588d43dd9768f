// Plane-stress stress update with the two-surface kinematic hardening of
// Yoshida and Uemori: a yield surface of fixed size Y centred at alpha moves
// inside a bounding surface of radius B + R centred at beta, which grows
// only while beta lies outside a non-hardening surface (centre q, radius r).
//
// Every surface is measured with the yield norm phi (the plane-stress Mises
// form, or the Hill 1948 form of the material) of the full plane stress:
// f = phi(s - alpha) - Y. The back stresses are plane-stress vectors (11, 22,
// 12) of the same space as the stress, so that first yield is Y in uniaxial
// and in equibiaxial tension and the elastic range at a reversal is 2Y. The
// hardening rules are those of the model:
//   d alpha* = Ck (a/Y (s - alpha) - sqrt(a/|alpha*|) alpha*) de,
//   d beta   = k (b/Y (s - alpha) - beta) de,         alpha* = alpha - beta,
// with a = B + R - Y and de the effective plastic strain increment.
#include <algorithm>
#include <cmath>

#include "matdb/stre14.h"

namespace vosk {

void stre14_yu_init(const double* prop, double* varin) {
  for (int k = 0; k < 16; ++k) varin[k] = 0.0;
  varin[14] = prop[8];  // r = RINITI
}

void stre14_yu(const double* stran, double* sigma, const double* cm, const double* prop, const double* d,
               double* varin, int& ierr, bool plast, bool elast, double& vms, bool& pflag) {
  double tx = 0.0, ty = 0.0;
  if (!stre14_trial(stran, sigma, cm, varin, plast, elast, tx, ty, vms)) return;
  double s11 = sigma[0], s22 = sigma[1], s12 = sigma[2];
  double efpst = 0.0, ep[3];
  double astr[3] = {varin[4], varin[5], varin[6]};
  double bstr[3] = {varin[7], varin[8], varin[9]};
  double qstr[3] = {varin[11], varin[12], varin[13]};
  double rb = varin[10], rs = varin[14], mab = varin[15];
  mat_dba::corr14yu(s11, s22, s12, efpst, cm, d, vms, tx, ty, prop, ierr, ep, astr, bstr, qstr, rb, rs, mab);
  if (!(efpst > 0.0)) return;  // elastic, or not converged: the trial stress stands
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
  sigma[0] = s11;
  sigma[1] = s22;
  sigma[2] = s12;
}

}  // namespace vosk

namespace vosk::mat_dba {

namespace {

// The yield norm of a plane-stress vector in the metric d (d1, d2, d3, d4),
// its image D x, and the pairing x . y of a stress-like and a strain-like
// vector (engineering shear: no factor on the third components).
struct yu_metric {
  const double* d;
  void image(const double* x, double* u) const {
    u[0] = d[0] * x[0] + d[1] * x[1];
    u[1] = d[1] * x[0] + d[2] * x[1];
    u[2] = d[3] * x[2];
  }
  double norm2(const double* x) const {
    double u[3];
    image(x, u);
    return x[0] * u[0] + x[1] * u[1] + x[2] * u[2];
  }
  double norm(const double* x) const { return std::sqrt(std::max(norm2(x), 0.0)); }
};

inline double yu_dot(const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }

}  // namespace

void corr14yu(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d,
              double& fi, double tx, double ty, const double* props, int& ierr, double* ep, double* astr,
              double* bstr, double* qstr, double& rb, double& rs, double& mab) {
  constexpr int mpass = 25;  // Newton iterations on the multiplier
  constexpr double toler = 1e-6;
  const double Y = props[0], pb = props[1], cmax = props[2], cmin = props[3], hk = props[4];
  const double B = props[5], rsat = props[6], hexp = props[7];
  const double c1 = c[0], c2 = c[1], c3 = c[2], c4 = c[3];
  const yu_metric met{d};
  const double h = d[4] * tx * tx + d[5] * ty * ty;  // transverse shears, constant in the step
  auto equivalent = [&](const double* x) { return std::sqrt(std::max(met.norm2(x) + h, 0.0)); };

  const double trial[3] = {st11, st22, st12};
  const double alpha0[3] = {astr[0], astr[1], astr[2]};
  const double beta0[3] = {bstr[0], bstr[1], bstr[2]};
  double x[3] = {trial[0] - alpha0[0], trial[1] - alpha0[1], trial[2] - alpha0[2]};
  fi = equivalent(x);
  efpst = 0.0;
  if ((fi - Y) / Y < 1e-4) return;  // elastic

  // Fixed for the step: the entry history.
  const double R = rb, r = rs;
  const double a = B + R - Y;
  const double as0[3] = {alpha0[0] - beta0[0], alpha0[1] - beta0[1], alpha0[2] - beta0[2]};  // alpha*
  const double nas = met.norm(as0);
  mab = std::max(mab, nas);
  const double ck = cmax > 0.0 && B - Y >= mab ? cmax : cmin;
  // sqrt(a/|alpha*|) alpha*, zero with alpha*
  const double sa = nas > 0.0 ? std::sqrt(a / nas) : 0.0;
  // Closest-point return, the back stresses integrated backwards: with the
  // flow n = D x / Y at the end of the step, the relative stress x there
  // solves the linear system
  //   A(dl) x = x_trial + g dl,  A = (1 + H dl/Y) I + (dl/Y) C D,
  // H = Ck a + k b, g = Ck sqrt(a/|alpha*|) alpha* + k beta (entry values);
  // dl makes phi(x) = Y (Newton on dl). C and D hold no coupling of the
  // normal and shear components: A is a 2 x 2 block and a diagonal term.
  const double H = ck * a + hk * pb;
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = ck * sa * as0[i] + hk * beta0[i];
  const double xt[3] = {x[0], x[1], x[2]};
  const double cd11 = c1 * d[0] + c2 * d[1], cd12 = c1 * d[1] + c2 * d[2];
  const double cd21 = c2 * d[0] + c3 * d[1], cd22 = c2 * d[1] + c3 * d[2], cd33 = c4 * d[3];
  const double rY = 1.0 / Y;
  double dl = 0.0;
  bool converged = false;
  for (int it = 1; it <= mpass; ++it) {
    const double w = dl * rY, a0 = 1.0 + H * w;
    const double m11 = a0 + w * cd11, m12 = w * cd12, m21 = w * cd21, m22 = a0 + w * cd22;
    const double rdet = 1.0 / (m11 * m22 - m12 * m21), r33 = 1.0 / (a0 + w * cd33);
    auto solve = [&](const double* r, double* out) {
      out[0] = (m22 * r[0] - m12 * r[1]) * rdet;
      out[1] = (m11 * r[1] - m21 * r[0]) * rdet;
      out[2] = r[2] * r33;
    };
    const double rhs[3] = {xt[0] + g[0] * dl, xt[1] + g[1] * dl, xt[2] + g[2] * dl};
    solve(rhs, x);
    fi = equivalent(x);
    if (it > 1 && std::abs(fi - Y) <= toler * Y) {
      converged = true;
      break;
    }
    // d x / d dl = A^-1 (g - (H x + C D x)/Y); d fi = (D x / fi) . d x
    const double dr[3] = {g[0] - (H * x[0] + cd11 * x[0] + cd12 * x[1]) * rY,
                          g[1] - (H * x[1] + cd21 * x[0] + cd22 * x[1]) * rY, g[2] - (H + cd33) * x[2] * rY};
    double dx[3], m[3];
    solve(dr, dx);
    met.image(x, m);
    dl -= (fi - Y) * fi / yu_dot(m, dx);
  }
  if (!converged || !(dl > 0.0)) {
    efpst = 0.0;
    return_not_converged(ierr);
    return;
  }

  double n[3], s[3], as[3], beta[3];
  met.image(x, n);
  for (int i = 0; i < 3; ++i) n[i] /= Y;
  const double cn[3] = {c1 * n[0] + c2 * n[1], c2 * n[0] + c3 * n[1], c4 * n[2]};
  for (int i = 0; i < 3; ++i) {
    s[i] = trial[i] - cn[i] * dl;
    as[i] = as0[i] + ck * (a / Y * x[i] - sa * as0[i]) * dl;
    beta[i] = beta0[i] + hk * (pb / Y * x[i] - beta0[i]) * dl;
  }
  const double sum = dl;

  // The plastic strain is what the elastic matrix took off the trial stress,
  // so that the next trial stress starts from this one.
  efpst = sum;
  plane_plastic_strain(c, trial[0] - s[0], trial[1] - s[1], trial[2] - s[2], ep);
  double db[3];
  for (int i = 0; i < 3; ++i) {
    db[i] = beta[i] - beta0[i];
    astr[i] = (as[i] - as0[i]) + db[i];
    bstr[i] = db[i];
  }
  st11 = s[0];
  st22 = s[1];
  st12 = s[2];

  // Non-hardening surface, in the yield norm: the bounding surface grows
  // only while beta is outside it and moving out.
  const double y[3] = {beta[0] - qstr[0], beta[1] - qstr[1], beta[2] - qstr[2]};
  const double dist = met.norm(y);
  double dR = 0.0, dr = 0.0, dq[3] = {0.0, 0.0, 0.0};
  if (!(dist - r < 1e-6 * r)) {
    double dy[3];
    met.image(y, dy);
    const double pr = yu_dot(dy, db);  // dist times the increase of dist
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
