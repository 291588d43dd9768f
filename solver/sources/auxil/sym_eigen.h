// The largest eigenvalue of a small symmetric matrix, for the stability
// limits of the element families (the largest mode of an element's lumped
// system).
#pragma once

namespace vosk {

// The largest eigenvalue of the symmetric n x n matrix a (row by row, n
// entries a row), by cyclic Jacobi rotations to full precision; a is
// overwritten. Meant for element matrices (n up to a few tens).
double sym_largest_eigenvalue(double* a, int n);

}  // namespace vosk
