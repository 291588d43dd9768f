// Dense LU factorisation with implicit partial pivoting (Crout's method) and
// the solution with its factors, for small systems (n up to 500).
#pragma once

#include "auxil/farray.h"

namespace vosk::solverlu {

// Factorises the n x n matrix a (rows and columns 1..n of an np x np array)
// in place; indx(1..n) records the row interchanges and d is +1 or -1 for
// an even or odd number of them. A row of zeros stops the run ("ludcmp:
// singular matrix!"); a zero pivot is replaced by 1e-20.
void ludcmp(rmat& a, int n, int np, ivec& indx, double& d);

// Solves A x = b with the factors and indx of ludcmp; b holds the
// right-hand side on entry and the solution on exit.
void lubksb(const rmat& a, int n, int np, const ivec& indx, rvec& b);

}  // namespace vosk::solverlu
