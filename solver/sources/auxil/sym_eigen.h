// The largest eigenvalue of a small symmetric matrix, for the stability
// limits of the element families (the largest mode of an element's lumped
// system).
#pragma once

namespace vosk {

// The largest eigenvalue of the symmetric n x n matrix a (row by row, n
// entries a row, n at most 64): Householder reflections to tridiagonal form,
// then bisection on the Sturm count to full precision; a is overwritten.
// Meant for element matrices.
double sym_largest_eigenvalue(double* a, int n);

}  // namespace vosk
