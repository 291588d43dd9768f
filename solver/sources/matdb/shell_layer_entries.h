// Entries of the plane-stress layer routines of the shell stress step that
// this build does not hold yet: the Yoshida-Uemori and the orthotropic
// return mappings, the plane-stress rubbers, the damage model, the mixture,
// the fibre composites and the user material of shells. Each takes the
// arguments its routine will take, then the caller's stop record and the
// element label; it leaves its outputs as they are, sets ierr (istop) to 1
// and stops the run naming the routine and the material type: at once
// outside a parallel region, through the stop record (made by its owner
// after the region) inside one.
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Type 1 with Yoshida-Uemori kinematic hardening: cm(4) the elastic
// coefficients, prop(9) the hardening data, d(6) the yield coefficients,
// varin(17) the layer's variables (16 stored, the 16th initialised by the
// caller).
void stre14_yu(const double* stran, double* sigma, const double* cm, const double* prop, const double* d,
               double* varin, int& ierr, bool plast, bool elast, double& vms, bool& pflag, stress_stop& stop,
               int label);

// Type 5: return mapping of the trial stress (st11, st22, st12) in place;
// efpst the equivalent plastic strain, dstpl(3) the plastic strains, c(4),
// prop(13) the material's propp(17:29), fi the equivalent stress.
void corr05(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* prop,
            int& ierr, double* dstpl, double& fi, stress_stop& stop, int label);

// Type 6, elastic: the rubber stress stre(3) from the principal stretches
// lb(3) and the principal direction (r1, r2).
void rubberps(const double* pr, const double* lb, int model, double* stre, double r1, double r2,
              stress_stop& stop, int label);

// Type 6 with plasticity, iterating on the thickness stretch: vps(3) the
// stretches, beta(3) the stress, epstl the equivalent plastic strain,
// ehs(3) the elastic logarithmic strains, (s1, s2) the principal direction.
void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, const double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, double* ehs, stress_stop& stop, int label);

// Type 7, damage of shells; elen the element length.
void stre07_sh(const double* stran, double* stres, double* intv, const mat_dba::mater& mat, int& ierr,
               double elen, bool& pflag, stress_stop& stop, int label);

// Type 9, mixture of nucom components: cm(5, nucom), prop(13, nucom),
// volfr(nucom); aux the characteristic length.
void stre09(int nucom, const double* stran, double* sigma, const double* cm, const double* prop,
            const double* volfr, double* varin, int& ierr, int nvar, double aux, bool& pflag, stress_stop& stop,
            int label);

// Type 91, fibre composite of the matrix matm and the fibre matf; lc the
// characteristic length, aux the equivalent stress.
void stre91(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, stress_stop& stop, int label);

// Type 92, fibre composite with damage; nstr stress components (3).
void stre92(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, int nstr, stress_stop& stop, int label);

// Type 30, the user material of shells (ielem the element label).
void ud_shell_2(const double* stran, double* stres, double* gausv, double ttime, int ielem, int& ierr, bool newmt,
                int submo, const rvec& props, const mat_dba::curve* chead, stress_stop& stop);

}  // namespace vosk
