// The identification of the BBC 2003 coefficients of a type-2 material
// (mat_dba::bbcpar, minp_123.h): the residual equations and the range an
// iterate is kept in.
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"

namespace vosk::mat_dba {

// The residuals resi(1..8) of the data in ppr (S90 = ppr(8), BIUNI =
// ppr(9), S45 = ppr(11), R0, R45, R90 = ppr(13:15)) for the coefficients
// xx(1..8) = (a, M, N, P, Q, R, S, T) with k = 4: the uniaxial stresses at
// 0, 45 and 90 degrees and the equibiaxial one on the unit yield surface,
// the three r-values, and N = P. npars selects the residual set; only set 7
// (these equations) exists.
void resibbc03(rvec& resi, const rvec& xx, const rvec& ppr, int npars);

// The coefficient set of xx with k = 4.
bbc03_coefs bbc03_set_of(const rvec& xx);

// The Newton iteration of the identification from the coefficients xx
// (in: the starting values, out: the accepted set); stops the run when no
// set is accepted within 25 passes.
void bbc03_identify(rvec& ppr, rvec& xx);

// Keeps an iterate in range: a within [1e-20, 1 - 1e-20], and each of M to T
// outside [-10, 10] reset to 1.
void bbc03_keep_in_range(rvec& xx);

}  // namespace vosk::mat_dba
