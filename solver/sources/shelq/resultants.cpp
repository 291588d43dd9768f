// Stress resultants of shell sections integrated in one piece: the elastic
// resultants of every section kind and the elastic-plastic resultants of an
// isotropic one-layer section.
#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"
#include "shelq/shell_kernels.h"

namespace vosk {

void istgp6(int ngaus, int nst, double* s, const double* e, const double* d, const double* ambda, int matty,
            const double* b) {
  if (matty < 1 || matty > 5) return;
  for (int g = 0; g < ngaus; ++g) {
    const double* ep = e + std::ptrdiff_t(nst) * g;
    double* sp = s + std::ptrdiff_t(nst) * g;
    const double h = ambda[2 * g + 1], h2 = h * h;
    const double e1 = ep[0], e2 = ep[1], e3 = ep[2], e4 = ep[3], e5 = ep[4], e6 = ep[5], e7 = ep[6], e8 = ep[7];
    switch (matty) {
      case 1:
      case 2:
        sp[0] = d[0] * e1 + d[1] * e2;
        sp[1] = d[1] * e1 + d[0] * e2;
        sp[2] = d[2] * e3;
        sp[3] = (d[3] * e4 + d[4] * e5) * h2;
        sp[4] = (d[4] * e4 + d[3] * e5) * h2;
        sp[5] = d[5] * e6 * h2;
        sp[6] = d[6] * e7 * h;
        sp[7] = d[6] * e8 * h;
        break;
      case 3:
        sp[0] = d[0] * e1 + d[1] * e2;
        sp[1] = d[1] * e1 + d[2] * e2;
        sp[2] = d[3] * e3;
        sp[3] = (d[4] * e4 + d[5] * e5) * h2;
        sp[4] = (d[5] * e4 + d[6] * e5) * h2;
        sp[5] = d[7] * e6 * h2;
        sp[6] = d[8] * e7 * h;
        sp[7] = d[9] * e8 * h;
        break;
      default:  // 4 and 5: the symmetric membrane, bending and shear matrices
        sp[0] = d[0] * e1 + d[1] * e2 + d[2] * e3;
        sp[1] = d[1] * e1 + d[3] * e2 + d[4] * e3;
        sp[2] = d[2] * e1 + d[4] * e2 + d[5] * e3;
        sp[3] = (d[6] * e4 + d[7] * e5 + d[8] * e6) * h2;
        sp[4] = (d[7] * e4 + d[9] * e5 + d[10] * e6) * h2;
        sp[5] = (d[8] * e4 + d[10] * e5 + d[11] * e6) * h2;
        sp[6] = (d[12] * e7 + d[13] * e8) * h;
        sp[7] = (d[13] * e7 + d[14] * e8) * h;
        if (matty == 5) {
          // Coupling, not scaled with the thickness ratio; the 8x8 matrix
          // stays symmetric.
          sp[0] += b[0] * e4 + b[1] * e5 + b[2] * e6 + b[9] * e7 + b[10] * e8;
          sp[1] += b[3] * e4 + b[4] * e5 + b[5] * e6 + b[11] * e7 + b[12] * e8;
          sp[2] += b[6] * e4 + b[7] * e5 + b[8] * e6 + b[13] * e7 + b[14] * e8;
          sp[3] += b[0] * e1 + b[3] * e2 + b[6] * e3 + b[15] * e7 + b[16] * e8;
          sp[4] += b[1] * e1 + b[4] * e2 + b[7] * e3 + b[17] * e7 + b[18] * e8;
          sp[5] += b[2] * e1 + b[5] * e2 + b[8] * e3 + b[19] * e7 + b[20] * e8;
          sp[6] += b[9] * e1 + b[11] * e2 + b[13] * e3 + b[15] * e4 + b[17] * e5 + b[19] * e6;
          sp[7] += b[10] * e1 + b[12] * e2 + b[14] * e3 + b[16] * e4 + b[18] * e5 + b[20] * e6;
        }
        break;
    }
  }
}

namespace {

double res_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A strain triple (x11, x22, engineering 2 x12) from its components on the
// base (a1, a2) to those on (t1, t2) with K (column-major 2x2), covariant:
// x'_ij = sum K_ai K_bj x_ab. The engineering entry is halved before and
// doubled after, so the callers' convention is kept.
void covariant_to_local(double* x, const double* k) {
  const double k11 = k[0], k21 = k[1], k12 = k[2], k22 = k[3];
  const double x11 = x[0], x22 = x[1], x12 = x[2] / 2.0;
  const double y11 = k11 * k11 * x11 + k21 * k21 * x22 + 2.0 * k11 * k21 * x12;
  const double y22 = k12 * k12 * x11 + k22 * k22 * x22 + 2.0 * k12 * k22 * x12;
  const double y12 = k11 * k12 * x11 + k21 * k22 * x22 + (k11 * k22 + k12 * k21) * x12;
  x[0] = y11;
  x[1] = y22;
  x[2] = 2.0 * y12;
}

// The inverse of covariant_to_local, with J = K^-1: x_ab = sum J_ia J_jb x'_ij.
void local_to_covariant(double* x, const double* j) {
  covariant_to_local(x, j);
}

// A resultant triple (s11, s22, s12 tensor entries) from the local base to
// contravariant components on (a1, a2): S^ab = sum K_ai K_bj s_ij.
void local_to_contravariant(double* s, const double* k) {
  const double k11 = k[0], k21 = k[1], k12 = k[2], k22 = k[3];
  const double s11 = s[0], s22 = s[1], s12 = s[2];
  s[0] = k11 * k11 * s11 + k12 * k12 * s22 + 2.0 * k11 * k12 * s12;
  s[1] = k21 * k21 * s11 + k22 * k22 * s22 + 2.0 * k21 * k22 * s12;
  s[2] = k11 * k21 * s11 + k12 * k22 * s22 + (k11 * k22 + k12 * k21) * s12;
}

}  // namespace

void radre6(int matty, const double* a1, const double* a2, const double* amb, const double* tgp, const double* stn,
            double* st, double* strap, double* ehist, const double* cmat, const double* prop, int& istop) {
  const double lambda = amb[1];
  const double fb = lambda * lambda * prop[5];

  double e[8], p[8];
  for (int i = 0; i < 8; ++i) e[i] = stn[i], p[i] = strap[i];

  // Kind 1: the covariant components on a1, a2 into the local frame.
  double jm[4] = {1.0, 0.0, 0.0, 1.0}, km[4] = {1.0, 0.0, 0.0, 1.0};  // column-major 2x2
  const bool convective = matty == 1;
  if (convective) {
    double t1[3] = {a1[0], a1[1], a1[2]}, t2[3], len = 0.0;
    vecuni(3, t1, len);
    const double c = res_dot(t1, a2);
    for (int i = 0; i < 3; ++i) t2[i] = a2[i] - c * t1[i];
    vecuni(3, t2, len);
    double r1[3], r2[3];
    vecpro(t2, tgp, r1);
    vecpro(tgp, t1, r2);
    const double dd = res_dot(t1, r1);
    for (int i = 0; i < 3; ++i) r1[i] /= dd, r2[i] /= dd;
    jm[0] = res_dot(a1, r1);  // J11
    jm[1] = res_dot(a1, r2);  // J21
    jm[2] = res_dot(a2, r1);  // J12
    jm[3] = res_dot(a2, r2);  // J22
    const double det = jm[0] * jm[3] - jm[2] * jm[1];
    km[0] = jm[3] / det;
    km[1] = -jm[1] / det;
    km[2] = -jm[2] / det;
    km[3] = jm[0] / det;
    for (double* v : {e, p}) {
      covariant_to_local(v, km);
      covariant_to_local(v + 3, km);
      const double q1 = v[6], q2 = v[7];
      v[6] = (km[0] * q1 + km[1] * q2) / lambda;
      v[7] = (km[2] * q1 + km[3] * q2) / lambda;
    }
  }

  // Trial resultants, shifted by the back stress of the plastic strains.
  double sig[8];
  istgp6(1, 8, sig, e, cmat, amb, matty, prop);
  const double hk = prop[4];
  auto back_stress = [&](double sign) {
    if (!(hk > 0.0)) return;
    for (int i = 0; i < 3; ++i) sig[i] += sign * hk * p[i];
    for (int i = 3; i < 6; ++i) sig[i] += sign * hk * fb * p[i];
    for (int i = 6; i < 8; ++i) sig[i] += sign * hk * lambda * p[i];
  };
  back_stress(-1.0);

  // Yield stress and slope at the accumulated plastic strain.
  const double ep = ehist[0];
  double sy = 0.0, hp = 0.0;
  if (prop[2] == 0.0) {
    sy = prop[0] + prop[1] * ep;
    hp = prop[1];
  } else if (prop[3] != 0.0) {
    const double ex = std::exp(prop[2] * ep);
    sy = prop[0] + prop[1] * ep + (prop[3] - prop[0]) * (1.0 - 1.0 / ex);
    hp = prop[1] + (prop[3] - prop[0]) * prop[2] / ex;
  } else if (ep > 0.02) {
    sy = prop[0] * std::pow(prop[1] + ep, prop[2]);
    hp = prop[0] * prop[2] / std::pow(prop[1] + ep, 1.0 - prop[2]);
  } else {
    // Below 0.02 the tangent at 0.02 (the law may have no slope at 0).
    hp = prop[0] * prop[2] / std::pow(prop[1] + 0.02, 1.0 - prop[2]);
    sy = prop[0] * std::pow(prop[1] + 0.02, prop[2]) - (0.02 - ep) * hp;
  }

  static constexpr double pymat[3] = {1.0 / 3.0, 1.0, 2.0};
  double calfa = 0.0, dp[8];
  int failed = 0;
  j2sst9(8, 3, sy, hp, hk, 1.0e-4, fb, prop[6], prop[7] / (lambda * lambda), prop[8] / lambda, prop + 9,
         prop[12], prop + 13, prop[16], sig, calfa, ehist[1], ehist + 3, lambda, dp, pymat, failed);
  // A failed return has no plastic increment: the point keeps its state.
  if (failed != 0) {
    istop = 1;
    calfa = 0.0;
  }
  const bool flow = calfa > 0.0;
  if (flow) {
    // The shear resultants carry lambda on their stiffness and on their
    // back stress, which the return does not see.
    dp[6] /= lambda;
    dp[7] /= lambda;
    for (int i = 0; i < 8; ++i) p[i] += dp[i];
  }
  back_stress(1.0);

  if (flow) {
    if (convective) {
      local_to_covariant(p, jm);
      local_to_covariant(p + 3, jm);
      const double q1 = p[6], q2 = p[7];
      p[6] = (jm[0] * q1 + jm[1] * q2) * lambda;
      p[7] = (jm[2] * q1 + jm[3] * q2) * lambda;
    }
    for (int i = 0; i < 8; ++i) strap[i] = p[i];
    ehist[0] += calfa;
  }

  if (convective) {
    local_to_contravariant(sig, km);
    local_to_contravariant(sig + 3, km);
    const double q1 = sig[6], q2 = sig[7];
    sig[6] = (km[0] * q1 + km[2] * q2) / lambda;
    sig[7] = (km[1] * q1 + km[3] * q2) / lambda;
  }
  for (int i = 0; i < 8; ++i) st[i] = sig[i];
}

}  // namespace vosk
