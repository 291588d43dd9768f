// Materials built from components that all see the strain of the point:
// the mixture of orthotropic plane-stress layers (type 9), the fibre-
// reinforced plane-stress composite (type 91) and the composite with fibres
// along direction 1 (type 92), with the component dispatcher. The component
// strains, stresses and histories are sections of the point's history,
// worked on in place.
//
// Type-91 history (3 components): matrix strain 1-3, fibre strain 4-6,
// matrix stress 7-9, fibre stress 10-12, then the matrix history
// (matdef(6) values), the fibre history (matdef(7)) and the fibre-buckling
// record (matdef(10)). Type 92 with n = nstr components: the four blocks of
// n values, then from slot 25 the same three histories.
//
// A component of a type its stress dimension does not take stops the run
// (through the caller's stop record inside a parallel loop, ierr = 1).
#pragma once

#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Mixture of nucom components: cm(5, nucom) the plane-stress constants
// c1..c4 of each component (a fifth value not read), prop(13, nucom) their
// orthotropic return-mapping constants (plastic when prop(1, ic) > 0),
// volfr(nucom) the volume fractions, nvar history values per component
// (plastic strain 11, 22, 12 first, effective plastic strain last). sigma(3)
// out, aux the equivalent stress of the result.
void stre09(int nucom, const double* stran, double* sigma, const double* cm, const double* prop,
            const double* volfr, double* varin, int& ierr, int nvar, double& aux, bool& pflag);

// Type 91: stres(1:2) bring the point's transverse shears (for matrix and
// fibre), stres(1:3) return the mixed stress; lc the element length, aux the
// equivalent stress.
void stre91(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, stress_stop& stop, int label);

// Type 92 with nstr = 3 (shells) or 6 (solids, element order): only the
// fibre-direction stress is mixed; the matrix alone carries the others.
void stre92(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, int nstr, stress_stop& stop, int label);

// One component: by nstr (3 plane stress, 6 solid, 1 fibre) and its type;
// fbmat its role (1 matrix, 2 fibre), fbvar the point's buckling record.
void comp_stre(const double* stran, double* stres, const mat_dba::mater& mat, double* varin, int& ierr, double lc,
               bool& pflag, int nstr, int fbmat, double* fbvar, stress_stop& stop, int label);

}  // namespace vosk
