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

#include "auxil/farray.h"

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
//   yieldf     yield-function code (matdef(3)); 2 MISES and 3 HILL48 are
//              integrated, any other code leaves the trial stress standing
//              (stre14_check refuses those at input)
//   pflag      set to true when the point flows plastically, never cleared
//   ycoef      the material's propp(37:53) (the Yoshida function); may be null
void stre14(const double* stran, double* sigma, const double* cm, const double* prop,
            const double* b, const double* d, double* varin, int& ierr, int nvar, bool plast,
            bool elast, const rmat* curve, int np, double& vms, int yieldf, bool& pflag,
            const double* ycoef);

// Refuses, at input, a material whose yield function stre14 does not
// integrate, for an element set or mixture component that integrates its
// points through stre14: stops the run naming the material and the function.
void stre14_check(int yieldf, int matno);

}  // namespace vosk

namespace vosk::mat_dba {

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

// Equivalent stress of the in-plane Hill 1948 function d(4).
void yield_hill48(const double* d, double s11, double s22, double s12, double& fi);

// Equivalent stress and flow direction normalised by the plastic potential:
// (r1, r2, r3) = (b1*s11 + b2*s22, b2*s11 + b3*s22, b4*s12) / g.
void flow_hill48(const double* d, const double* b, double s11, double s22, double s12, double& fi,
                 double& r1, double& r2, double& r3);

}  // namespace vosk::mat_dba
