#include "matdb/stre14.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>

#include "auxil/lane_select.h"
#include "input/fio.h"
#include "input/runend.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"

namespace vosk {

void stre14(const double* stran, double* sigma, const double* cm, const double* prop,
            const double* b, const double* d, double* varin, int& ierr, int nvar, bool plast,
            bool elast, const rmat* curve, int np, double& vms, int yieldf, bool& pflag,
            const double* ycoef) {
  double tx = 0.0, ty = 0.0;
  if (!stre14_trial(stran, sigma, cm, varin, plast, elast, tx, ty, vms)) return;
  double s11 = sigma[0], s22 = sigma[1], s12 = sigma[2];

  // Current yield stress and hardening slope.
  double yield = 0.0, aprim = 0.0;
  stre14_hardening(prop, curve, np, varin[nvar], yield, aprim);  // at varin(nvar+1)

  double efpst = 0.0;
  double dstpl[3] = {0.0, 0.0, 0.0};
  int fail = 0;
  switch (yieldf) {
    case 2:  // MISES
    case 3:  // HILL48
      mat_dba::corr14(s11, s22, s12, efpst, cm, b, d, fail, dstpl, yield, aprim, vms, tx, ty);
      break;
    case 4:  // HILL79
      mat_dba::corr14_79(s11, s22, s12, efpst, cm, d, fail, dstpl, yield, aprim, vms, tx, ty);
      break;
    case 5:  // HILL90
      mat_dba::corr14_90(s11, s22, s12, efpst, cm, d, b, fail, dstpl, yield, aprim, vms, tx, ty);
      break;
    case 8:  // YOSHID
      if (!ycoef) return;
      mat_dba::corr14_yyf(s11, s22, s12, efpst, cm, ycoef, fail, dstpl, yield, aprim, vms, tx, ty);
      break;
    default:  // no return mapping: the trial stress stands
      return;
  }
  if (fail != 0) {  // trial stress returned, history unchanged
    ierr = 1;
    return;
  }
  sigma[0] = s11;
  sigma[1] = s22;
  sigma[2] = s12;
  if (efpst > 0.0) {
    varin[0] += dstpl[0];
    varin[1] += dstpl[1];
    varin[2] += dstpl[2];
    varin[nvar] += efpst;
    pflag = true;
  }
}

void stre14_check(int yieldf, int matno) {
  // elastic, Mises, Hill 1948, Hill 1979, Hill 1990, Yoshida
  if ((yieldf >= 1 && yieldf <= 5) || yieldf == 8) return;
  static const char* const names[] = {"ELASTI", "MISES", "HILL48", "HILL79",
                                      "HILL90", "BBC03",  "NORM",   "YOSHID"};
  const std::string name = yieldf >= 1 && yieldf <= 8 ? names[yieldf - 1] : std::to_string(yieldf);
  runend("STRE14: yield function " + name + " of material " + std::to_string(matno) +
         " is not integrated in plane stress");
}

}  // namespace vosk

namespace vosk::mat_dba {

void corr14(double& st11, double& st22, double& st12, double& efpst, const double* c,
            const double* b, const double* d, int& ierr, double* dstpl, double& yield,
            double aprim, double& fi, double tx, double ty) {
  corr14_point p;
  p.s[0] = st11;
  p.s[1] = st22;
  p.s[2] = st12;
  p.yield = yield;
  p.aprim = aprim;
  p.tx = tx;
  p.ty = ty;
  for (int k = 0; k < 3; ++k) p.dstpl[k] = dstpl[k];
  corr14_points(1, &p, c, b, d);
  yield = p.yield;
  fi = p.fi;
  if (p.failed) {
    return_not_converged(ierr);
    return;
  }
  st11 = p.s[0];
  st22 = p.s[1];
  st12 = p.s[2];
  efpst = p.efpst;
  for (int k = 0; k < 3; ++k) dstpl[k] = p.dstpl[k];
}

// Built for AVX2 and the base instruction set (lane_select.h); a caller
// in another file goes through the choice made at start.
VOSK_LANES_CLONES void corr14_lanes(int n, const corr14_soa& p, const double* c, const double* b, const double* d) {
  constexpr int mpass = 15;        // passes of the plastic correction
  constexpr double band = 0.0105;  // elastic band, relative to the equivalent stress
  constexpr double toler = 0.01;   // convergence on the yield condition
  constexpr int most = corr14_block;
  const double c1 = c[0], c2 = c[1], c3 = c[2], c4 = c[3];
  const double b1 = b[0], b2 = b[1], b3 = b[2], b4 = b[3];
  const double d1 = d[0], d2 = d[1], d3 = d[2], d4 = d[3], d5 = d[4], d6 = d[5];
  // The inverse elastic matrix that turns the stress taken off into the
  // plastic strain.
  const double rdet = 1.0 / (c1 * c3 - c2 * c2), rc4 = 1.0 / c4;
  for (int first = 0; first < n; first += most) {
    const int m = std::min(most, n - first);
    const double *ts11 = p.s11 + first, *ts22 = p.s22 + first, *ts12 = p.s12 + first;
    const double *tx = p.tx + first, *ty = p.ty + first, *ap = p.aprim + first;
    double *oyield = p.yield + first, *ofi = p.fi + first, *oefpst = p.efpst + first, *ofail = p.failed + first;
    // The state of the points: the stress, u, v, the equivalent and the
    // yield stress, the transverse shear part, the sum of the multipliers,
    // and whether the point is still returning (a mask of all ones, else
    // zero, of the points' own width: a pass picks between a point's old
    // and new values by their bits and takes several points at a time).
    alignas(64) double s11[most], s22[most], s12[most], u[most], v[most], fi[most], yield[most], h[most],
        sum[most], run[most], done[most];
#pragma omp simd
    for (int i = 0; i < m; ++i) {
      s11[i] = ts11[i];
      s22[i] = ts22[i];
      s12[i] = ts12[i];
      yield[i] = oyield[i];
      h[i] = d5 * tx[i] * tx[i] + d6 * ty[i] * ty[i];  // constant through the passes
      u[i] = d1 * s11[i] + d2 * s22[i];
      v[i] = d2 * s11[i] + d3 * s22[i];
      fi[i] = std::sqrt(s11[i] * u[i] + s22[i] * v[i] + d4 * s12[i] * s12[i] + h[i]);
      sum[i] = 0.0;
      run[i] = lane_mask(!(fi[i] - yield[i] <= band * fi[i]));  // elastic otherwise
    }
    std::uint64_t left = 0;  // the bits of the points still returning
#pragma omp simd reduction(| : left)
    for (int i = 0; i < m; ++i) {
      oefpst[i] = lane_pick(run[i], oefpst[i], 0.0);
      left |= std::bit_cast<std::uint64_t>(run[i]);
    }
    // Each pass takes every point without a branch, a point that no longer
    // returns keeping its values, so that the points' chains overlap.
    for (int pass = 1; pass <= mpass && left != 0; ++pass) {
#pragma omp simd
      for (int i = 0; i < m; ++i) {
        // Flow direction normalised by the potential, yield-function gradient
        // (one division by each of g and fi).
        const double g = std::sqrt(b1 * s11[i] * s11[i] + 2.0 * b2 * s11[i] * s22[i] + b3 * s22[i] * s22[i] +
                                   b4 * s12[i] * s12[i]);
        const double rg = 1.0 / g, rf = 1.0 / fi[i];
        const double a1 = (b1 * s11[i] + b2 * s22[i]) * rg;
        const double a2 = (b2 * s11[i] + b3 * s22[i]) * rg;
        const double a3 = b4 * s12[i] * rg;
        const double m1 = u[i] * rf, m2 = v[i] * rf, m3 = d4 * s12[i] * rf;
        // The coupling term is taken as 2*c2*a1*m2 (exact for associated flow).
        const double gf = g * rf;
        const double den = c1 * a1 * m1 + 2.0 * c2 * a1 * m2 + c3 * a2 * m2 + c4 * a3 * m3 + ap[i] * gf;
        const double dlam = (fi[i] - yield[i]) / den;
        const double ny = yield[i] + dlam * ap[i] * gf;  // linear hardening at the slope of the step start
        const double n11 = s11[i] - (c1 * a1 + c2 * a2) * dlam;
        const double n22 = s22[i] - (c2 * a1 + c3 * a2) * dlam;
        const double n12 = s12[i] - c4 * a3 * dlam;
        const double nsum = sum[i] + dlam * gf;
        const double nu = d1 * n11 + d2 * n22;
        const double nv = d2 * n11 + d3 * n22;
        const double nfi = std::sqrt(n11 * nu + n22 * nv + d4 * n12 * n12 + h[i]);
        const double r = run[i];
        yield[i] = lane_pick(r, ny, yield[i]);
        s11[i] = lane_pick(r, n11, s11[i]);
        s22[i] = lane_pick(r, n22, s22[i]);
        s12[i] = lane_pick(r, n12, s12[i]);
        sum[i] = lane_pick(r, nsum, sum[i]);
        u[i] = lane_pick(r, nu, u[i]);
        v[i] = lane_pick(r, nv, v[i]);
        fi[i] = lane_pick(r, nfi, fi[i]);
        done[i] = std::abs(nfi - ny) <= toler * std::abs(ny) ? r : 0.0;
      }
      // The points that converged: their plastic strain from the stress
      // taken off the trial stress, their returned stress and multiplier.
      double *os11 = p.s11 + first, *os22 = p.s22 + first, *os12 = p.s12 + first;
      double *odp1 = p.dp1 + first, *odp2 = p.dp2 + first, *odp3 = p.dp3 + first;
      left = 0;
#pragma omp simd reduction(| : left)
      for (int i = 0; i < m; ++i) {
        const double k = done[i];
        const double d11 = os11[i] - s11[i], d22 = os22[i] - s22[i];
        odp1[i] = lane_pick(k, (c3 * d11 - c2 * d22) * rdet, odp1[i]);
        odp2[i] = lane_pick(k, (c1 * d22 - c2 * d11) * rdet, odp2[i]);
        odp3[i] = lane_pick(k, (os12[i] - s12[i]) * rc4, odp3[i]);
        os11[i] = lane_pick(k, s11[i], os11[i]);
        os22[i] = lane_pick(k, s22[i], os22[i]);
        os12[i] = lane_pick(k, s12[i], os12[i]);
        oefpst[i] = lane_pick(k, sum[i], oefpst[i]);
        const std::uint64_t r = std::bit_cast<std::uint64_t>(run[i]) & ~std::bit_cast<std::uint64_t>(k);
        run[i] = std::bit_cast<double>(r);
        left |= r;
      }
    }
#pragma omp simd
    for (int i = 0; i < m; ++i) {
      ofi[i] = fi[i];
      oyield[i] = yield[i];
      ofail[i] = run[i];
    }
  }
}

void corr14_points(int n, corr14_point* p, const double* c, const double* b, const double* d) {
  constexpr int most = corr14_block;
  for (int first = 0; first < n; first += most) {
    const int m = std::min(most, n - first);
    corr14_point* q = p + first;
    double v[14][most];
    for (int i = 0; i < m; ++i) {
      const corr14_point& r = q[i];
      const double in[14] = {r.s[0], r.s[1],  r.s[2],     r.yield,    r.aprim,    r.tx, r.ty,
                             0.0,    r.efpst, r.dstpl[0], r.dstpl[1], r.dstpl[2], 0.0,  0.0};
      for (int k = 0; k < 14; ++k) v[k][i] = in[k];
    }
    const corr14_soa s{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
    corr14_lanes(m, s, c, b, d);
    for (int i = 0; i < m; ++i) {
      corr14_point& r = q[i];
      for (int k = 0; k < 3; ++k) {
        r.s[k] = v[k][i];
        r.dstpl[k] = v[9 + k][i];
      }
      r.yield = v[3][i];
      r.fi = v[7][i];
      r.efpst = v[8][i];
      r.failed = lane_set(v[12][i]);
    }
  }
}

void return_not_converged(int& ierr) {
  fio::screen("  NO convergence in constitutive equation * STOP *");
  ierr = 1;
}

void yield_hill48(const double* d, double s11, double s22, double s12, double& fi) {
  fi = std::sqrt(d[0] * s11 * s11 + 2.0 * d[1] * s11 * s22 + d[2] * s22 * s22 + d[3] * s12 * s12);
}

void flow_hill48(const double* d, const double* b, double s11, double s22, double s12, double& fi,
                 double& r1, double& r2, double& r3) {
  yield_hill48(d, s11, s22, s12, fi);
  const double g =
      std::sqrt(b[0] * s11 * s11 + 2.0 * b[1] * s11 * s22 + b[2] * s22 * s22 + b[3] * s12 * s12);
  r1 = (b[0] * s11 + b[1] * s22) / g;
  r2 = (b[1] * s11 + b[2] * s22) / g;
  r3 = b[3] * s12 / g;
}

}  // namespace vosk::mat_dba
