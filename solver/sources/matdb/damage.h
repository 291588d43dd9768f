// Isotropic scalar damage (material type 7): one damage variable d scales
// the elastic (secant) stress of a point and grows whenever an equivalent
// stress exceeds the largest value reached before, with linear or
// exponential softening regularised by the fracture energy and the element
// length. The law works on a six-component stress in the damage order
// (11, 22, 12, 33, 13, 23); the forms feed it from bars, solids and shells
// and couple it with fibre micro-buckling in composites.
//
// eprop(3) = (criterion code, E, G); dprop(7) = SIGAS, ENE, NINDI, DSLOP,
// GDTEN, gplen (the element fracture length), FRICT; the history of a point
// is (damage flag, d, threshold r). Criterion codes: 1 and 2 the von Mises
// measure, every other code the norm measure. Reentrant and allocation-free
// on their normal path; messages go out a whole block at a time.
#pragma once

#include "matdb/mat_dba.h"

namespace vosk {

// One damage update of sigma (in place) and varin; ierr = 1 on entry leaves
// both unchanged. An element longer than the fracture energy admits writes
// its block and sets ierr = 1 but updates; a linear law that would reach
// full damage at the first growth writes its block, sets ierr = 1 and
// leaves both unchanged.
void stre07(double* sigma, const double* eprop, const double* dprop, double* varin, int& ierr);

// Equivalent stress of sigma for criterion yf with the tension multiplier
// reten (ENE); the other arguments are not used.
void plinva(int yf, const double* sigma, double young, double sigas, double reten, double gdten, double gplen,
            double degma, double& yield, int& ierr);

// Principal values: n = 4 a plane tensor (t11, t22, t12, -) gives
// (m + R, m - R, 0); n = 6 a tensor in the damage order; else (0, 0, 0).
void prinsi(int n, const double* tensor, double* pptensor);

// Principal values of a damage-order stress, then the tension fraction
// ere0 = T/A, the compression fraction ere1 = Q/A and disc the sum of the
// squared principal values (A the sum of their magnitudes, T and Q its
// tensile and compressive parts; both fractions 0 when A = 0).
void ptenscompr(const double* stress, double young, double sigas, double ene, double gdten, double gplen,
                double& ere0, double& ere1, double& disc, int& ierr);

// The forms. stran is the total strain in the element order, intv the
// point's history (flag, d, r), elen the element length (used when MATLEN
// is 0). fbmat (1 matrix, 2 fibre) and fbvar (the point's fibre-buckling
// record) are given by the composites only. A material of criterion code 1
// (ELASTI) is elastic: the forms return the elastic stress and never touch
// its history.
//
// Solid: stran and stres (11, 22, 33, 12, 13, 23); stiffness prope(45..80).
void stre07_3d(const mat_dba::mater& mat, const double* stran, double* stres, double* intv, double elen, int& ierr,
               bool& pflag, int fbmat = 0, double* fbvar = nullptr);
// Shell: stran (e11, e22, g12); stres(1:2) bring the transverse shear
// stresses, which enter the measure; stres(1:3) return (s11, s22, s12);
// stiffness prope(16..19).
void stre07_sh(const double* stran, double* stres, double* intv, const mat_dba::mater& mat, int& ierr, double elen,
               bool& pflag, int fbmat = 0, double* fbvar = nullptr);
// Bar or fibre: only stran(1) is read and stres(1) written. It does not
// test ierr on entry and has no FRICT cap.
void stre07_1d(const double* stran, double* stres, double* intv, const mat_dba::mater& mat, int& ierr, double elen,
               bool& pflag, int fbmat = 0, double* fbvar = nullptr);
// The law for the matrix of a composite whose fibre (strain lstra) buckles:
// the matrix shear of the buckling fibre enters the measure, a growth
// lowers the foundation and shear moduli of the record and updates the
// misalignment. It does not test ierr on entry.
void stre07_mfb(double* sigma, const double* eprop, const double* dprop, double* varin, int& ierr, double* fbvar,
                double lstra);
// Reduction of the compressed fibre stress stres (in/out) of strain stran;
// intv the fibre's damage flag (in/out).
void fredux(double& intv, double& stres, double stran, double* fbvar, bool& pflag, int& ierr);

}  // namespace vosk
