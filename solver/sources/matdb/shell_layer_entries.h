// Entries of the plane-stress layer routines of the shell stress step that
// this build does not hold yet: the damage model, the mixture and the fibre
// composites (the rubbers and the user material come from their own
// headers, included here for the shell stress step). Each takes the
// arguments its routine will take, then the caller's stop record and the
// element label; it leaves its outputs as they are, sets ierr (istop) to 1
// and stops the run naming the routine and the material type: at once
// outside a parallel region, through the stop record (made by its owner
// after the region) inside one.
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber.h"      // type 6: rubberps, core06ps
#include "matdb/user_hooks.h"  // type 30: ud_shell_2

namespace vosk {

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

}  // namespace vosk
