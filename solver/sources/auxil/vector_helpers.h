// Small vector and dense matrix helpers used by every element and contact
// kernel. They keep no state, allocate nothing (the products use a stack
// buffer when the result shares storage with an operand; see below) and are
// safe to call from many threads at once.
//
// Layout: vectors are plain arrays of n doubles, v[0] holding v(1). Matrices
// are column-major: a(i, j) of an n1 by n2 matrix is a[(i-1) + (j-1)*n1], so
// a column is contiguous. Point coordinates x(3, k) hold point j in column j.
#pragma once

#include <array>
#include <cmath>

#include "auxil/farray.h"

namespace vosk {

// v2 = v1 for n values (nothing when n <= 0).
void vecasi(int n, const double* v1, double* v2);
// v3 = v2 - v1.
void vecdif(int n, const double* v1, const double* v2, double* v3);
// v3 = v1 x v2 (v3 may be the storage of v1 or v2).
inline void vecpro(const double* v1, const double* v2, double* v3) {
  const double x = v1[1] * v2[2] - v1[2] * v2[1];
  const double y = v1[2] * v2[0] - v1[0] * v2[2];
  const double z = v1[0] * v2[1] - v1[1] * v2[0];
  v3[0] = x;
  v3[1] = y;
  v3[2] = z;
}
// The cross product v1 x v2 as a value.
std::array<double, 3> provec(const double* v1, const double* v2);
// Euclidean length of v (0 when n <= 0).
inline double vmodul(int n, const double* v) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += v[i] * v[i];
  return std::sqrt(s);
}
// modul = Euclidean length of v; v is divided by it when it is positive. A zero
// vector stays zero with length 0; n <= 0 gives 0.
inline void vecuni(int n, double* v, double& modul) {
  modul = vmodul(n, v);
  if (modul > 0.0)
    for (int i = 0; i < n; ++i) v[i] /= modul;
}
// w = u x v, modul its length, w divided by modul when modul > 0.
inline void vecvet3(const double* u, const double* v, double* w, double& modul) {
  vecpro(u, v, w);
  vecuni(3, w, modul);
}

// Dense products. Each sums over the shared index in increasing order. The
// result a may be the same storage as b or c: the product is then formed in a
// temporary (on the stack up to 1024 entries, on the heap beyond, which only
// set-up code reaches) and copied to a at the end.
//
// a(n1, n2) = b(n1, n3) c(n3, n2)
void proma1(double* a, const double* b, const double* c, int n1, int n2, int n3);
// a(n1, n2) = b(n1, n3) c(n2, n3)^T
void proma2(double* a, const double* b, const double* c, int n1, int n2, int n3);
// a(n1) = b(n1, n3) c(n3) when zeros is true; a = a + (b c) otherwise (the
// product is summed first, then added to a).
void proma3(double* a, const double* b, const double* c, int n1, int n3, bool zeros);
// a(n1, n3) = b(n2, n1)^T c(n2, n3)
void proma4(double* a, const double* b, const double* c, int n1, int n2, int n3);

// Gathers an equation-indexed vector into nodal values: locvec(i, p) =
// glovec(ifpre(i, p)) when that code is an equation number (>= 1), else 0
// (fixed, prescribed or dependent degrees of freedom).
void rlocve(int ndofn, int neq, int npoin, const rvec& glovec, const imat& ifpre, rmat& locvec);

}  // namespace vosk
