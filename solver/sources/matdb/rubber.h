// Rubber (type 6) stresses from a strain energy of the principal stretches,
// by the model code of the material (matdef(8)):
//   1 Arruda-Boyce, 2 Mooney-Rivlin, 3 neo-Hooke, 4..6 Ogden of 1..3 terms,
//   7..9 polynomial of order 1..3, 10..12 reduced polynomial of order 1..3,
//   14 Yeoh (the reduced polynomial of order 3), 15..17 hyperfoam (not
//   evaluated: the run stops).
// pr(12) are the material's prope(7:18). Stresses are second Piola-Kirchhoff
// S_i = (1/l_i) dW/dl_i or Kirchhoff tau_i = l_i dW/dl_i principal values,
// as each routine says; (r1, r2) = (cos, sin) of the first principal
// direction in the element frame.
//
// The routines keep nothing between calls and write only their arguments
// (and core06ps its failure line on the listing), so the shells and TR2D
// call them from their parallel loops. A hyperfoam code stops the run
// through runen2; inside a parallel region the stop goes to the caller's
// stop record `stop` (made after the region), which such callers pass.
#pragma once

#include "matdb/bst_cache.h"

namespace vosk {

// Incompressible uniaxial stretch lb. cmd false: bet = P/lb (P = dW/dl the
// nominal stress), elas untouched. cmd true: bet = lb*P and elas = lb^2
// dP/dl + lb*P, the tangent of the Kirchhoff stress in ln(lb).
void rubber1d(const double* pr, double lb, bool cmd, int model, double& bet, double& elas,
              stress_stop* stop = nullptr, int label = 0);

// Incompressible plane stress: lb(1), lb(2) the in-plane stretches in,
// lb(3) = 1/(lb1 lb2) out.
//   without angles: stre(1..2) = S1, S2;
//   with (r1, r2):  stre(1..3) = S in the element frame;
//   with vec:       stre(1..2) = tau1, tau2 (never rotated) and vec(3) the
//                   tangent d tau / d ln l stored (11, 12, 22).
void rubberps(const double* pr, double* lb, int model, double* stre, stress_stop* stop = nullptr, int label = 0);
void rubberps(const double* pr, double* lb, int model, double* stre, double r1, double r2,
              stress_stop* stop = nullptr, int label = 0);
void rubberps(const double* pr, double* lb, int model, double* stre, double* vec, stress_stop* stop = nullptr,
              int label = 0);

// Compressible (isochoric-volumetric split), lb(3) the three stretches:
// stre(4) = S in the element frame (11, 22, 12) and S3.
void rubber2d(const double* pr, const double* lb, int model, double* stre, double r1, double r2,
              stress_stop* stop = nullptr, int label = 0);

// Plane-stress rubber with Mises yield and linear hardening pprop(2) =
// (yield stress, modulus): a return in logarithmic principal stretches.
// vps(3): the trial stretches in, the elastic ones out; beta the Kirchhoff
// stresses (principal, or with (s1, s2) rotated into beta(1..3)); epstl the
// effective plastic strain; pflow true when the point yielded. With ehs
// (and angles) a yielded point also gets its elastic strains in the element
// frame. Elastic while (efstp - yield)/yield <= 1e-4; six Newton passes at
// most, then the listing line, istop = 1 and the state of the last pass.
void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, stress_stop* stop = nullptr, int label = 0);
void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, stress_stop* stop = nullptr, int label = 0);
void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, double* ehs, stress_stop* stop = nullptr,
              int label = 0);

}  // namespace vosk
