// Stress of one integration point of the small-strain solids (QUAD4 and
// SOLID): the dispatch by material type and submodel, the elastic, the
// elastic-plastic and the elastic-viscoplastic Mises submodels of material
// type 3, and the Ogden visco-hyperelastic material of type 12 with its
// two-dimensional plasticity.
//
// The strain argument (stran, bi) holds the trial inverse elastic left
// Cauchy-Green tensor b^-1 of the point; in the small-strain limit
// b^-1 = I - 2e, so a normal component is one minus twice the normal strain
// and a shear component minus the engineering shear strain. The elastic
// stress of type 3 is -G*b^-1 component by component, the deviatoric stress
// when the caller passes the deviatoric part of the tensor (the caller adds
// the pressure). After a plastic correction the routines write back the
// measure of the corrected stress, which the caller carries to the next step.
//
// Component orders (strain measure and stress alike):
//   two-dimensional   (11, 22, 12, 33), 33 out of plane or the hoop component
//   three-dimensional (11, 22, 33, 12, 13, 23)
// Arrays are passed as pointers to their first value; the counts are given
// with each argument, and slots of the point's state vector gausv are named
// 1-based below (gv[slot - 1]).
//
// Plane type dmtyp: 0 from SOLID; from QUAD4 1 plane stress, 2 plane strain,
// 3 axisymmetric. Type 3 branches on matdef(1) (3: three-dimensional) and
// recognises plane stress by dmtyp 1; type 12 branches on dmtyp (0:
// three-dimensional).
//
// Nothing here keeps state between calls or allocates, and every routine
// writes only its arguments: visco20 also runs inside the parallel TR2D loop.
#pragma once

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Slots (1-based) of the Gauss-point state vector of the small-strain solids.
namespace solid_gv {
// Type 3, by dimension: stress, elastic strain measure after the update,
// accumulated equivalent plastic strain, equivalent stress, current yield
// stress and, for submodel 4, the current segment of the hardening curve
// (stored as a real).
struct type3_layout {
  int ncomp, stress, bi, epstl, sigeq, preys, segment;
};
inline constexpr type3_layout t3_2d{4, 1, 5, 9, 10, 11, 12};
inline constexpr type3_layout t3_3d{6, 1, 7, 13, 14, 15, 16};
// Type 12.
inline constexpr int t12_stress = 1;   // 1..4 (2-D), 1..6 (3-D)
inline constexpr int t12_epst = 9;     // 2-D: accumulated equivalent plastic strain
inline constexpr int t12_strq = 10;    // 2-D: equivalent stress
inline constexpr int t12_boun = 11;    // 2-D: current yield stress
inline constexpr int t12_vstress = 12; // 2-D: stress of the viscous branch, 12..15
inline constexpr int t12_vbi = 16;     // 2-D: inverse elastic tensor of the viscous branch, 16..19
inline constexpr int t12_vje = 20;     // 2-D: volume ratio of the viscous branch
inline constexpr int t12_flag3 = 25;   // 3-D: set to 1 by submodel 1
}  // namespace solid_gv

// ---- dispatch ----

// Stress of one point of an element of the section. Type 3 and 12 go to
// their dispatchers, type 92 returns untouched; any other type stops the run
// (runen3, " matyp " and the type). ierr is set to 1 by a failing corrector
// and never cleared. ttime is passed on and read by no model.
void stress_solid(const mat_dba::section& sec, double* gausv, int ielem, int& ierr, double* stran,
                  double dtime, double ttime, int dmtyp);
// By submodel matdef(8): type 3 1 elastic, 2 to 5 the drivers below; type 12
// 1 and 2. Any other submodel stops the run (runen3, " Wrong submodel " and
// the number).
void stress_03(const mat_dba::mater& mat, int dmtyp, double* stran, double* gausv, double ttime, double dtime,
               int ielem, int& ierr);
void stress_12(const mat_dba::mater& mat, int dmtyp, double* stran, double* gausv, double ttime, double dtime,
               int ielem, int& ierr);

// ---- type 3 ----

// Elastic predictors (G = E/(2(1 + nu))). pred02_1_3: stres(6) = -G*bi(6).
// pred02_2: plane type 1 (plane stress) the plane-stress law of the strains
// e = (1 - bi)/2 with stres(3) = -G*bi12 and stres(4) = 0; any other type
// stres(4) = -G*(bi11, bi22, bi12, bi33).
void pred02_1_3(const double* bi, double* stres, double young, double poiss);
void pred02_2(double bi11, double bi22, double bi12, double bi33, double* stres, double young, double poiss,
              int dmtyp);

// Submodel drivers: bi the strain measure (in/out), strsg the state vector,
// istop set to 1 by a failing corrector.
// 2: linear hardening, UNIAX and HARDS in propp(1:2).
void stre01_1(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int& istop);
// 3: the law of corec3 with (CONS0, EFREF, CONSN, residual stress) in
// propp(1:4); plane stress linearises Ludwik's law at the stored strain.
void stre03_3(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int& istop);
// 4: yield curve by points cval(3, npts), linear on the current segment,
// which advances at most one segment per call.
void stre03_4(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, const rmat& cval, int npts,
              int& istop);
// 5: elastic-viscoplastic with linear hardening, VISCO, HDEXP and RSEXP in
// propp(28:30). Plane stress stops the run.
void stre03_5(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, double dtime, int& istop);

// Closed-form radial returns with linear hardening: stres and bi (4 or 6
// components) and epstl in/out, sigeq and preys out. The 2-D ones are
// elastic for f <= 0, the 3-D ones for f < 1e-4 (stress units). The _8
// variants run on one segment of a curve: yield = uniax + hards*(epstl -
// efps_left).
void corre3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys);
void corre5(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys);
void corre3_8(double* stres, double* bi, double& epstl, double efps_left, double& sigeq, double young,
              double poiss, double uniax, double hards, double& preys);
void corre5_8(double* stres, double* bi, double& epstl, double efps_left, double& sigeq, double young,
              double poiss, double uniax, double hards, double& preys);

// Radial returns with a Newton iteration on the multiplier (at most 10
// passes). Law by consn and refls: consn 0 linear cons0 + efref*e; refls 0
// Ludwik cons0*(efref + e)^consn; else linear plus saturation towards refls.
// On failure istop = 1 and the point is left at its trial state (preys the
// last iterate): corec3 writes its line to the listing, corec5 to the screen.
void corec3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double cons0,
            double efref, double consn, double refls, double& preys, int& istop);
void corec5(double* str, double* bi, double& epstl, double& sigeq, double young, double poiss, double cons0,
            double efref, double consn, double& preys, double refls, int& istop);

// Plane-stress return by a secant iteration on the multiplier, linear law
// hards*e + uniax from the plastic strain epstl: stres(3) = (11, 22, 12) and
// the strain-measure components in/out, effsl and preyg out. The run stops
// when npass (150) updates do not meet the tolerance.
void plas13(double* stres, double& epstl, double& effsl, double young, double poiss, double uniax, double hards,
            double& preyg, double& bi11, double& bi22, double& bi12, int npass = 150);

// Viscoplastic correctors of submodel 5: the inviscid return relaxed towards
// by the time increment over the relaxation time visco (Duvaut-Lions); in
// 2-D with a strain or rate exponent the overstress law of visco20 instead.
// str/stres, bi, epstl, sigeq in/out (sigeq's stored value enters the
// relaxation), preys out.
void corcv5(double* str, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys, double visco, double dtime);
void corcv3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys, double visco, double hdexp, double rsexp, double dtime);

// Rate-dependent plastic multiplier g of an overstress law
// ftrl - ((2/3)ap + m2)*g = eta*e^n*r^m (e the plastic strain, r its rate
// smoothed with ctrl_db::vefac), by at most 30 Newton updates, bounded by the
// rate-independent multiplier gmax. ms the norm of the trial deviator, m2
// twice the shear modulus, ap the hardening modulus, yi the yield stress,
// vpar(3) = (eta, n, m), stra(2) = (stored rate, stored plastic strain). A
// gmax that is not positive gives g = 0. ier is left as it is (nothing here
// fails); callers take a g that is not positive as no plastic flow.
void visco20(double ms, double m2, double ap, double yi, const double* vpar, const double* stra, double dtime,
             double& g, int& ier);

// ---- type 12 ----

// Drivers: prope(7:12) the Ogden constants (alpha_p, mu_p), prope(13:18) the
// viscous ones, propp(1:2) UNIAX (0: no plasticity) and HARDS, propp(16)
// TRET. In 3-D the hyperelastic stress only.
void stre12_1(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int ielem, int& istop);
void stre12_2(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, double dtime, double ttime,
              int ielem, int& istop);

// 2-D Ogden stress of bi(4): vbi(3) its eigenvalues (in-plane two, then
// bi33), stres(4), vstr(3) the principal stresses, m1(3), m2(3) the
// eigenprojection coefficients of b_invar2.
void pred12_1(const double* bi, double* vbi, double* stres, double* vstr, double* m1, double* m2, double alfa1,
              double mu1, double alfa2, double mu2, double alfa3, double mu3);
// 3-D Ogden stress stres(6) of bi(6) (of determinant 1).
void pred12_1_3(const double* bi, double* stres, double alfa1, double mu1, double alfa2, double mu2,
                double alfa3, double mu3);
// Eigenvalues of a(4) = (a11, a22, a12, a33): vp1 >= vp2 in plane, vp3 = a33,
// and m1 = (c^2, s^2, s*c), m2 = (s^2, c^2, -s*c) of the in-plane angle.
void b_invar2(const double* a, double& vp1, double& vp2, double& vp3, double* m1, double* m2);
// From bi(6): b(6) its adjugate (the inverse for determinant 1), b2(6) = b*b,
// vp(3) the eigenvalues of b in descending order (closed form, third
// invariant taken as 1) and neq: 0 distinct, 1 vp2 = vp3, 3 vp1 = vp2, 4 all
// equal (within 1e-5, 2e-5 for all three).
void b_invar(double* b, double* b2, const double* bi, double* vp, int& neq);
// Ogden principal stresses beta(3) of the stretches vpd(3), factors m(3),
// exponents a(3); zero for an unstretched point. size is 3.
void ibeta(double* beta, const double* vpd, const double* m, const double* a, int size);
// Relaxation of the viscous branch over dtime: bei(4) the trial inverse
// elastic tensor in, the relaxed one out; tensdm(4) its stress, je its volume
// ratio. bulk is not used.
void corr12_v2d(double* bei, double* tensdm, double& je, double tret, double a1, double mu1, double a2, double mu2,
                double a3, double mu3, double bulk, double dtime);
// Backward-Euler relaxation of the logarithmic principal strains: vp(3) the
// squared stretches in/out, beta(3) the Ogden stresses of the isochoric
// relaxed stretches (factors m, exponents a), je out. bulk and ndi unused.
void visco(double* beta, double* vp, double& je, double dtime, double tret, const double* m, const double* a,
           double bulk, int ndi);
// Von Mises return of the 2-D Ogden branch with linear hardening, in
// principal stretches. bi(4), stres(4) in/out; vbi(3), str0(3) (the trial
// principal stresses), nn1(3), nn2(3) from pred12_1; epst in/out, boun and
// strq out. On failure (100 passes, or a vanishing slope) one screen line,
// istop = 1, stres, bi, epst and strq unchanged.
void corr12_pl2(double* bi, const double* vbi, double* stres, const double* str0, double& epst, double& boun,
                double& strq, const double* nn1, const double* nn2, double a1, double m1, double a2, double m2,
                double a3, double m3, double uniax, double hards, int& istop);

}  // namespace vosk
