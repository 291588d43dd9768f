// Kinematics of the SOLAG internal-force loop, total Lagrangian: the
// deformation gradient and right Cauchy-Green tensor of a Gauss point, the
// strain forms the materials take, the assumed transverse shear of the
// solid-shell form, the second Piola-Kirchhoff stress of a stress conjugate
// to the logarithmic strain, and the nodal forces of a point.
//
// Layouts: x(3, 8) current coordinates by node; cd(8, 3) the point's
// derivatives along the element's local axes (a column of cartd); f(3, 3)
// by columns, column j the derivative of the current position along local
// axis j; symmetric tensors as (11, 22, 33, 12, 13, 23), strains with
// engineering shears, stresses with tensor shears; r(3, 3) principal
// directions by columns; rl(3, 8) nodal forces by node.
//
// Nothing here holds state or allocates: every routine is called from the
// threads of the force loop.
#pragma once

#include "auxil/farray.h"

namespace vosk::ele18_db {

// f(i, j) = sum over n of x(i, n) cd(n, j).
void defgrad18(const double* x, const double* cd, double* f);

// c = f^T f.
void rcg18(const double* f, double* c);

// Deviatoric Green form: e = (C11 - 1 - 2 mc, C22 - 1 - 2 mc, C33 - 1 - 2 mc,
// C12, C13, C23) with mc = (C11 + C22 + C33 - 3)/6, twice the deviatoric Green
// strain on the normal components; m = mc - tth, the mean strain less the
// thermal strain tth (the thermal strain enters the volume only).
void green_dev18(const double* c, double tth, double* e, double& m);

// Full Green form: e = ((C11 - 1)/2, (C22 - 1)/2, (C33 - 1)/2, C12, C13, C23).
void green_full18(const double* c, double* e);

// Logarithmic form of c: e as green_dev18 gives it (twice the deviatoric
// logarithmic strain on the normal components, engineering shears), m =
// ln(J)/3 - tth, r and lb the principal directions and stretches, flag 0,
// or, for a spherical c, the first-order (Green) form with flag 1. A
// non-positive eigenvalue writes the distortion report (caller "RESVPL")
// and sets ierr = 1.
void log_strain18(const double* c, double tth, double* e, double& m, double* r, double* lb, int& flag, int& ierr);

// The second Piola-Kirchhoff stress s of the stress t conjugate to the
// logarithmic strain of the principal stretches lb along r: in the
// principal axes S'ii = T'ii / lbi^2 and S'ij = T'ij 2 ln(lbi/lbj) /
// (lbi^2 - lbj^2), or T'ij / (lbi lbj) when |lbi - lbj| <= 1e-6.
void pk2_from_log18(const double* t, const double* r, const double* lb, double* s);

// The second Piola-Kirchhoff stress of a rubber: bp = (dW/dlb1, dW/dlb2,
// dW/dlb3, p) of the isochoric energy and the pressure, lb the stretches
// along r: S = sum of (bpi + p/lbi)/lbi ri ri^T.
void pk2_rubber18(const double* bp, const double* r, const double* lb, double* s);

// rl += dvol B^T s of one point of an element without the solid-shell form
// (B the total-Lagrangian matrix of cd and f, never formed).
void force18(const double* cd, const double* f, const double* s, double dvol, double* rl);

// The same for the rows 11, 22, 33 and 12 of B alone: with the assumed
// transverse shear the forces of s13 and s23 come from the sampling rows
// (shear18::add_rows).
void force18_shell(const double* cd, const double* f, const double* s, double dvol, double* rl);

// The assumed transverse shear strains of one solid-shell element: the
// values sampled at the four mid-edge points (on the mid-surface, or on the
// faces zeta = +1 (layer 1) and -1 (layer 2) with alshf) and their rows of
// the strain-displacement matrix, from which each Gauss point interpolates
// its C13 and C23.
struct shear18 {
  bool alshf = false;
  double sv[4][2] = {};     // sampled value of point k, layer s: sv[k][s]
  double rate[4] = {};      // their rates (mid-surface form, viscous materials)
  double bs[4 * 24] = {};   // rows of the mid-surface form: bs[k*24 + 3n + i]
  double bsa[4 * 48] = {};  // rows of the two-layer form: bsa[(k*24 + 3n + i)*2 + s]

  // The sampled values and rows of the element at x(3, 8), its nfdas(2, 8,
  // 4); with v(3, 8) also the rates of the mid-surface form.
  void sample(const double* x, const rarr3& nfdas, bool two_layers, const double* v = nullptr);

  // Weights of the point (xi, eta, zeta) with the in-plane inverse
  // Jacobian jac(2, 2): C13 = sum of w13[k][s] sv[k][s], C23 likewise.
  void weights(double xi, double eta, double zeta, const double* jac, double w13[4][2], double w23[4][2]) const;

  // The point's assumed C13 and C23.
  void at_point(const double w13[4][2], const double w23[4][2], double& c13, double& c23) const;

  // rl(24) += the sum of coef[k][s] times the row of sampled value (k, s):
  // the forces of the assumed shear stresses of an element, whose points
  // add dvol (s13 w13 + s23 w23) into coef (with coef = w13 the row of the
  // point's C13 itself).
  void add_rows(const double coef[4][2], double* rl) const;
};

}  // namespace vosk::ele18_db
