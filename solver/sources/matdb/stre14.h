// Plane-stress elastic-plastic stress update of one integration point of an
// isotropic-elastic, elastic-plastic material (type 1), with the return
// mapping of the Mises and Hill 1948 yield functions.
//
// Vectors are plane-stress components (11, 22, 12), the strain's third
// component the engineering shear strain. The arrays are passed as pointers
// to their first value (a slice of a material's property array, a column of
// an element's history array); the sizes are given with each argument.
//
//   cm(4)  plane-stress elastic constants, the material's prope(7:10):
//          s11 = c1*e11 + c2*e22, s22 = c2*e11 + c3*e22, s12 = c4*g12
//   d(6)   yield function f^2 = d1*s11^2 + 2*d2*s11*s22 + d3*s22^2 + d4*s12^2
//          + d5*tx^2 + d6*ty^2 (tx, ty the transverse shear stresses);
//          from the Hill coefficients d = (G+H, -H, F+H, 2N, 2M, 2L)
//   b(4)   plastic potential g^2 = b1*s11^2 + 2*b2*s11*s22 + b3*s22^2 + b4*s12^2;
//          b = (G'+H', -H', F'+H', 2N')
//
// Nothing here keeps state or allocates: the routines run for every point of
// every step inside the parallel element loops and write only their
// arguments. The one message (a return mapping that does not converge) is a
// whole screen line.
#pragma once

#include <cmath>

#include "auxil/farray.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Stress update of one point.
//   stran(3)   total strain
//   sigma(3)   in: the transverse shears tx, ty in slots 1 and 2; out: the stress
//   cm(4), prop(5): elastic constants; hardening constants c0..c3 and the
//              hardening code (as a real, truncated)
//   b(4), d(6) potential and yield coefficients
//   varin(nvar+1) history: plastic strain in 1..3, effective plastic strain
//              in nvar+1 (slots 4..nvar belong to the caller)
//   ierr       set to 1 when the return mapping does not converge, never cleared
//   plast      false: elastic evaluation only (Mises equivalent stress)
//   elast      true: no plastic strain is kept, the total strain is elastic
//   curve, np  the yield curve val(3, np) of the material (its first curve)
//              for hardening by points (code 5); may be null otherwise
//   vms        equivalent stress of the result
//   yieldf     yield-function code (matdef(3)): 2 MISES and 3 HILL48 through
//              corr14, 4 HILL79 through corr14_79 (d = propp(16:18)), 5 HILL90
//              through corr14_90 (d = propp(16:19), b = propp(20:23)), 8 YOSHID
//              through corr14_yyf with ycoef; any other code leaves the trial
//              stress standing (stre14_check refuses those at input)
//   pflag      set to true when the point flows plastically, never cleared
//   ycoef      the material's propp(37:53) (the Yoshida function); may be null
//              unless yieldf is 8
void stre14(const double* stran, double* sigma, const double* cm, const double* prop,
            const double* b, const double* d, double* varin, int& ierr, int nvar, bool plast,
            bool elast, const rmat* curve, int np, double& vms, int yieldf, bool& pflag,
            const double* ycoef);

// Steps shared by the plane-stress updates. stre14_trial: the elastic strain
// (stran less the plastic strain varin(1:3) unless elast), the transverse
// shears tx, ty taken from sigma(1:2), and the trial stress written to sigma;
// false, with the Mises equivalent stress (transverse shears included) in
// vms, when plast is false and nothing more is to be done.
inline bool stre14_trial(const double* stran, double* sigma, const double* cm, const double* varin, bool plast,
                         bool elast, double& tx, double& ty, double& vms) {
  const double c1 = cm[0], c2 = cm[1], c3 = cm[2], c4 = cm[3];
  double e1 = stran[0], e2 = stran[1], e3 = stran[2];
  if (!elast) {
    e1 -= varin[0];
    e2 -= varin[1];
    e3 -= varin[2];
  }
  // The transverse shears come in the first two slots of sigma.
  tx = sigma[0];
  ty = sigma[1];
  const double s11 = c1 * e1 + c2 * e2;
  const double s22 = c2 * e1 + c3 * e2;
  const double s12 = c4 * e3;
  sigma[0] = s11;
  sigma[1] = s22;
  sigma[2] = s12;
  if (plast) return true;
  // Mises equivalent stress whatever the yield function
  vms = std::sqrt(s11 * s11 + s22 * s22 - s11 * s22 + 3.0 * (s12 * s12 + tx * tx + ty * ty));
  return false;
}

// Stress update of one point of a material with Yoshida-Uemori kinematic
// hardening (type 1 with YOSUEM): arguments as stre14; prop(9) the
// material's propp(28:36) (Y, b, Cmax, Cmin, k, B, Rsat, h, RINITI); d(6) the
// yield coefficients. History varin(16): plastic strain 1..3, effective
// plastic strain 4, alpha 5..7, beta 8..10, R 11, q 12..14, r 15 and the
// largest norm of alpha - beta reached 16; the back stresses and q are
// plane-stress vectors (11, 22, 12) of the stress space. The return works on
// the full plane stress; vms is the equivalent stress of s - alpha.
void stre14_yu(const double* stran, double* sigma, const double* cm, const double* prop, const double* d,
               double* varin, int& ierr, bool plast, bool elast, double& vms, bool& pflag);
// The history of a new Yoshida-Uemori point: all 0 but r = RINITI (prop(9)).
// Every family that keeps such points starts them with it.
void stre14_yu_init(const double* prop, double* varin);

// The yield stress and hardening slope of stre14 at the effective plastic
// strain efpl: by points (code prop(5) = 5) the curve's stress and the
// slope of the interval found, else the law of isoha14 with prop(1:4).
inline void stre14_hardening(const double* prop, const rmat* curve, int np, double efpl, double& yield,
                             double& aprim) {
  const int isohd = static_cast<int>(prop[4]);
  if (isohd == 5) {
    int i = 1;
    yield = mat_dba::inte_cr(*curve, np, efpl, i);
    aprim = (*curve)(3, i);
  } else {
    isoha14(isohd, yield, aprim, efpl, prop[0], prop[1], prop[2], prop[3]);
  }
}

// Refuses, at input, a material whose yield function stre14 does not
// integrate, for an element set or mixture component that integrates its
// points through stre14: stops the run naming the material and the function.
void stre14_check(int yieldf, int matno);

}  // namespace vosk

namespace vosk::mat_dba {

// The plastic strain of a plane-stress return: the inverse of the elastic
// matrix c(4) applied to the stress (d11, d22, d12) the correction took off.
inline void plane_plastic_strain(const double* c, double d11, double d22, double d12, double* dstpl) {
  const double det = c[0] * c[2] - c[1] * c[1];
  dstpl[0] = (c[2] * d11 - c[1] * d22) / det;
  dstpl[1] = (c[0] * d22 - c[1] * d11) / det;
  dstpl[2] = d12 / c[3];
}
// A return mapping that does not converge: its one screen line and ierr = 1.
void return_not_converged(int& ierr);

// Return mapping of the quadratic (Mises, Hill 1948) yield function in plane
// stress. st11, st22, st12: in the trial stress, out the returned stress on
// success. efpst: effective plastic strain increment (0 when elastic).
// c(4), b(4), d(6) as above. ierr: 1 on non-convergence (stress, efpst and
// dstpl then left as they were). dstpl(3): plastic strain increment.
// yield: in the yield stress, updated with the hardening; aprim: the slope,
// held constant. fi: the equivalent stress. tx, ty: transverse shears.
void corr14(double& st11, double& st22, double& st12, double& efpst, const double* c,
            const double* b, const double* d, int& ierr, double* dstpl, double& yield,
            double aprim, double& fi, double tx, double ty);

// One point of corr14_points: in s the trial stress, yield the yield
// stress, aprim the slope, tx, ty the transverse shears; out as corr14
// leaves them (s, efpst and dstpl only when the point did not fail; an
// elastic point keeps its dstpl).
struct corr14_point {
  double s[3] = {0.0, 0.0, 0.0};
  double yield = 0.0, aprim = 0.0, tx = 0.0, ty = 0.0;
  double fi = 0.0, efpst = 0.0;
  double dstpl[3] = {0.0, 0.0, 0.0};
  bool failed = false;  // no convergence: nothing is written to the screen
};
// corr14 of n independent points of one material, pass by pass over the
// points still returning: each point's arithmetic is corr14's, and their
// dependent chains of roots and divisions overlap.
void corr14_points(int n, corr14_point* p, const double* c, const double* b, const double* d);

// The points of corr14_lanes as arrays of n values each: in s11, s22, s12
// the trial stress, yield the yield stress, aprim the slope, tx, ty the
// transverse shears; out as corr14_points leaves its points: the stress,
// efpst and dp1..dp3 (the plastic strain increment) written for a point
// that flowed and converged, efpst = 0 for an elastic point (its dp left),
// fi and yield for every point, failed a lane mask (all ones: no
// convergence).
struct corr14_soa {
  double *s11, *s22, *s12, *yield;
  const double *aprim, *tx, *ty;
  double *fi, *efpst, *dp1, *dp2, *dp3, *failed;
};
// The points a pass of corr14_lanes takes together.
inline constexpr int corr14_block = 32;
// corr14_points on arrays: the points' passes run several points at a time
// (on the widest vectors the processor has), each point with corr14's
// arithmetic, so that the results are those of corr14 on any processor.
void corr14_lanes(int n, const corr14_soa& p, const double* c, const double* b, const double* d);

// Equivalent stress of the in-plane Hill 1948 function d(4).
void yield_hill48(const double* d, double s11, double s22, double s12, double& fi);

// Equivalent stress and flow direction normalised by the plastic potential:
// (r1, r2, r3) = (b1*s11 + b2*s22, b2*s11 + b3*s22, b4*s12) / g.
void flow_hill48(const double* d, const double* b, double s11, double s22, double s12, double& fi,
                 double& r1, double& r2, double& r3);

// Return mapping of the Yoshida-Uemori model in plane stress. st11, st22,
// st12: the trial stress (out: the returned stress); efpst: the increment of
// effective plastic strain (0 when elastic, when nothing else is written);
// c(4): the plane-stress elastic constants; d(6): the yield norm, f =
// sqrt(d1 x1^2 + 2 d2 x1 x2 + d3 x2^2 + d4 x3^2 + d5 tx^2 + d6 ty^2) of
// x = s - alpha; fi: that equivalent stress; props(9) as for stre14_yu.
// ep(3): the plastic strain increment (the inverse elastic matrix times the
// stress taken off). astr, bstr, qstr (alpha, beta, q), rb, rs (R, r): in the
// current values, out their increments; mab: the largest norm of
// alpha - beta, in and out. Elastic within 1e-4 of Y; the closest-point
// return takes at most 25 Newton iterations on the multiplier to 1e-6; on
// failure one screen line, ierr = 1 and efpst = 0, nothing else written.
void corr14yu(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d, double& fi,
              double tx, double ty, const double* props, int& ierr, double* ep, double* astr, double* bstr,
              double* qstr, double& rb, double& rs, double& mab);

// ---- non-quadratic yield functions ----
// Same arguments as corr14, with the coefficients of each function:
//   Hill 1979  d(3) = (m, w1, w2), the material's propp(16:18): phi =
//              w1*|s11+s22|^m + w2*Q^(m/2), Q = (s11-s22)^2 + 4*s12^2 + T,
//              fi = phi^(1/m); the multiplier is the effective plastic strain
//   Hill 1990  d(4) = (m, c, a, b) = propp(16:19), b(4) = (2*sb, m/2 - 1, k,
//              m - 2) = propp(20:23): phi = |s11+s22|^m + c*Q^(m/2) +
//              P2^(m/2-1)*(b*(s11-s22)^2 - 2a*(s11^2 - s22^2)) (the last term
//              only for P2 = s11^2 + s22^2 + 2*s12^2 + T/2 > 0), fi = phi^(1/m)/(2*sb)
//   Yoshida    cyos(17) = propp(37:53): C1..C16 of the sixth-order function
//              and the normalising factor k
// with T = 4*(tx^2 + ty^2). Associated flow along the exact gradient; for
// Hill 1990 and Yoshida the effective plastic strain per unit multiplier is
// the Mises equivalent of the flow of an incompressible sheet divided by k.
// Elastic band 1.05 %, convergence 1 % on the yield condition, at most 15
// passes (Yoshida 5); on failure one screen line and ierr = 1, nothing else
// written. dstpl: for Hill the inverse elastic matrix times the stress taken
// off, for Yoshida the sum of the multiplier times the gradient.
void corr14_79(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d,
               int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx, double ty);
void corr14_90(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d,
               const double* b, int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx,
               double ty);
// The in-plane and the two transverse shears act as one shear
// z = sqrt(s12^2 + tx^2 + ty^2); the returned s12 is the corrected z with the
// sign of the trial s12.
void corr14_yyf(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* cyos,
                int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx, double ty);

// Values and gradients (a1, a2, a3) = dfi/d(s11, s22, s12) of the functions;
// t is the transverse shear term T (0: the in-plane functions).
void yield_hill79(const double* d, double s11, double s22, double s12, double& fi, double t = 0.0);
void flow_hill79(const double* d, double s11, double s22, double s12, double& fi, double& a1, double& a2,
                 double& a3, double t = 0.0);
void yield_hill90(const double* d, const double* b, double s11, double s22, double s12, double& fi,
                  double t = 0.0);
void flow_hill90(const double* d, const double* b, double s11, double s22, double s12, double& fi, double& a1,
                 double& a2, double& a3, double t = 0.0);
// Yoshida value at (x, y, z) = (s11, s22, shear), and its gradient given that value.
void yield_yos2d(const double* c, double x, double y, double z, double& fi);
void flow_yos2d(const double* c, double x, double y, double z, double fi, double& dfx, double& dfy,
                double& dfxy);

}  // namespace vosk::mat_dba
