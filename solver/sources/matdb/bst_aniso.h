// The pieces of the non-quadratic and point-hardening return mappings of the
// BST shell (bst_return.h): the Hill 1979 and Hill 1990 functions with their
// gradients and second derivatives, the 3x3 inversion, the helpers of the
// Hill 1948 mapping with hardening by points, and the BBC 2003 equivalent
// stress.
//
// Plane stress s = (s1, s2, s12) in the material axes; a flow vector a is the
// gradient of the effective stress with respect to (s1, s2, s12), so a(3)
// pairs with the engineering shear strain. Matrices are 3x3, row-major
// (q[3*i + j] is row i + 1, column j + 1).
#pragma once

#include "matdb/bst_cache.h"

namespace vosk {

// ---- Hill 1979: M = k1 |S|^m + k2 R^(m/2), f = M^(1/m), S = s1 + s2,
// R = (s1 - s2)^2 + 4 s12^2 ----

// Inverse of a 3x3 matrix by cofactors over the determinant (a singular
// matrix gives values that are not finite).
void qinvh79(const double* q, double* qinv);
// At s: rmohr2 = R, fm = M, efstr = M^(1/m), f = efstr - syield.
void yielh79(double k1, double k2, double m, const double* s, double& f, double& fm,
             double& rmohr2, double syield, double& efstr);
// The flow vector at s, given M and R from yielh79.
void flowh79(double k1, double k2, double m, const double* s, double fm, double rmohr2, double* a);
// The second derivative of f at s (a the flow vector, fm = M, rmohr2 = R).
void dadsh79(double k1, double k2, double m, const double* s, const double* a, double fm,
             double rmohr2, double* dads);
// bb = (a . strial) / efstr: the effective plastic strain per unit multiplier.
void epsh79(const double* a, const double* strial, double efstr, double& bb);

// ---- Hill 1990: M = |S|^m + k2 R^(m/2) + T^(m/2 - 1) J (the last term
// only when T > 0), f = M^(1/m) / (2 biuni), T = s1^2 + s2^2 + 2 s12^2,
// J = bf (s1 - s2)^2 - 2 af (s1^2 - s2^2) ----

void qinvh90(const double* q, double* qinv);
// At s: rm3 = T, rmohr2 = R, rm4 = s1^2 - s2^2, rm5 = s1 - s2, rr = J,
// fm = M, efstr = M^(1/m) / (2 biuni), f = efstr - syield.
void yielh90(double k2, double m, const double* s, double& f, double& fm, double& rmohr2,
             double& rm3, double& rm4, double& rm5, double& rr, double af, double bf,
             double syield, double& efstr, double biuni);
// The flow vector at s, given M, R, T and J.
void flowh90(double k2, double m, const double* s, double fm, double rmohr2, double rm3, double rr,
             double af, double bf, double* a, double biuni);
// The exact second derivative of f at s, given the flow vector a.
void dadsh90(double k2, double m, const double* s, const double* a, double fm, double rmohr2,
             double rm3, double rr, double af, double bf, double* dads, double biuni);

// A return mapping that did not converge, on the screen: " Program will be
// stopped. No convergence in the RETURN  algorithm, elem. no:" (two blanks
// before "algorithm") and the label in 8 columns; ierr = 1.
void no_convergence_screen(int ielem, int& ierr);

// ---- Hill 1948 with hardening by points ----

// The yield stress on the segment through (efps_left, sigy_left) of slope dsdeps.
double prey08(double efpst, double efps_left, double sigy_left, double dsdeps);
// efstr = sqrt(s1^2 + alfa2 s2^2 + 2 alfa12 s1 s2 + alfa3 s12^2), 0 when the
// radicand is below 1e-20; f = efstr - syield.
void yiel08(double alfa2, double alfa3, double alfa12, double s1, double s2, double s12, double& f,
            double syield, double& efstr);
// The flow vector at sigma (efstr recomputed when 0 on entry).
void flow08_h48(double alfa2, double alfa3, double alfa12, const double* sigma, double* a,
                double& efstr);
// bb, the effective strain of Hill's normal anisotropy (average r-value r)
// per unit multiplier at the trial stress.
void eps08_h48(double r, double alfa2, double alfa3, double alfa12, double& bb,
               const double* strial);
// sigma = strial - dlam (c1 a1 + c2 a2, c2 a1 + c3 a2, c4 a3).
void back08(const double* strial, const double* c, const double* a, double dlam, double* sigma);
// The squared yield residual f2 of the closed-form stress at x = dlamprim and
// its derivative df (b1 = u2, b2 = u1 of the closed form); when
// |f2 / syield^2| < 1e-4, conver is set and df holds f2 / syield^2.
void yielf08_h48(double alfa2, double alfa3, double alfa12, double a1, double a2, double b1,
                 double b2, double k5, const double* strial, double dlamprim, double syield,
                 double& f2, bool& conver, double& df);

// ---- BBC 2003 ----

namespace banabic {
// The equivalent stress of (s1, s2, s12) with the coefficient set p.
double efstb03(const bbc03_coefs& p, double s1, double s2, double s12);
}  // namespace banabic

// The gradient by forward differences (step 1e-5 of the largest component,
// 1e-5 at the zero stress); efstr is computed and written back when 0.
void flowb03(const bbc03_coefs& p, double s1, double s2, double s12, double& efstr, double* a);
// efstr and f = efstr - syield at the stress; conver set when
// syield > 1e-20 and f / syield < 1e-20, else left as it is.
void yielfb03(const bbc03_coefs& p, double s1, double s2, double s12, double& efstr,
              double syield, double& f, bool& conver);
// sigma = sigma - dlam (c1 a1 + c2 a2, c2 a1 + c3 a2, c4 a3).
void backb03(const double* c, const double* a, double dlam, double* sigma);

}  // namespace vosk
