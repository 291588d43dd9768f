// The submodel tables of material types 2 and 3 and the coefficient and
// yield-locus routines their readers call (the readers minp_01, minp_02 and
// minp_03 themselves are declared with the database in mat_dba.h).
#pragma once

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

// Row (the submodel number) of the first row of the type-2 table equal to
// the signature mdesc(1:6) = (yield function, elasticity, anisotropy-data
// form, hardening class, kinematic class, material type). Without a match
// the signature goes to the listing and the run stops.
int submod(const ivec& mdesc);

// Row of the first row of the type-3 table equal to mdesc(1:4) = (rate
// code, yield function, hardening, kinematic hardening); 0 without a match,
// after the signature went to the listing.
int submod_3(const ivec& mdesc);

// The yield-locus and r-value files of a type-1 material (print-out code 1).
void printyield(mater& mat);

// The BBC 2003 coefficients of a type-2 material from its plastic data.
void bbcpar(rvec& ppr);

}  // namespace vosk::mat_dba
