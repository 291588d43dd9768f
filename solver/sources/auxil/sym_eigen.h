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
// A bound from above of it within rel of it (the bisection stops sooner:
// rel 1e-7 takes some 24 of its 53 halvings).
double sym_largest_eigenvalue_above(double* a, int n, double rel);

// A bound from above within rel of the largest eigenvalue of D G, D and G
// symmetric n x n (row by row, n at most 16), D positive definite: that of
// L^T G L, D = L L^T. A D that is not positive definite takes the largest
// absolute row sum of D times the largest eigenvalue of G, a bound from
// above all the same. With D a
// material's stiffness over strains and G = sum_k b_k b_k^T / m_k of the
// strains b_k of unit motions of the degrees of freedom k of masses m_k,
// it is the largest eigenvalue of the element's stiffness over its lumped
// masses (per unit of the area or volume D is integrated over).
double sym_largest_product_eigenvalue(const double* d, const double* g, int n, double rel);

}  // namespace vosk
