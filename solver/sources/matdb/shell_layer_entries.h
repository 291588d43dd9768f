// Entries of the plane-stress layer routines of the shell stress step that
// this build does not hold yet: the plane-stress rubbers and the user
// material of shells. Each takes the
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

// Type 6, elastic: the rubber stress stre(3) from the principal stretches
// lb(3) and the principal direction (r1, r2).
void rubberps(const double* pr, const double* lb, int model, double* stre, double r1, double r2,
              stress_stop& stop, int label);

// Type 6 with plasticity, iterating on the thickness stretch: vps(3) the
// stretches, beta(3) the stress, epstl the equivalent plastic strain,
// ehs(3) the elastic logarithmic strains, (s1, s2) the principal direction.
void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, const double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, double* ehs, stress_stop& stop, int label);

// Type 30, the user material of shells (ielem the element label).
void ud_shell_2(const double* stran, double* stres, double* gausv, double ttime, int ielem, int& ierr, bool newmt,
                int submo, const rvec& props, const mat_dba::curve* chead, stress_stop& stop);

}  // namespace vosk
