// Small fixed 2-D and 3-D arrays for element records: column-major, the
// first index 1-based, the last index with a lower bound of its own, bounds
// checked when the build defines VOSK_BOUNDS_CHECK, like farray. They live
// inside the record, so an element loop reads them with the record.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// A fixed 2-D array, the second index from C0 (LBST's a(1:3, 0:3)).
template <class T, int R, int C, int C0 = 1>
struct fmat {
  T v[R * C]{};
  VOSK_CHECKED_ACCESS T& operator()(int i, int j) {
#ifdef VOSK_BOUNDS_CHECK
    if (i < 1 || i > R) farray_bounds_fault(1, i, 1, R);
    if (j < C0 || j >= C0 + C) farray_bounds_fault(2, j, C0, C0 + C - 1);
#endif
    return v[(j - C0) * R + (i - 1)];
  }
  VOSK_CHECKED_ACCESS const T& operator()(int i, int j) const { return const_cast<fmat&>(*this)(i, j); }
  T* data() { return v; }
  const T* data() const { return v; }
};

// The same with three indices (the tangent vectors t(3, 2, 0:3) of a patch,
// the strain matrices bb(3, 6, 3)); the lower bound C0 belongs to the third.
template <class T, int R, int C, int P, int P0 = 1>
struct fmat3 {
  T v[R * C * P]{};
  VOSK_CHECKED_ACCESS T& operator()(int i, int j, int k) {
#ifdef VOSK_BOUNDS_CHECK
    if (i < 1 || i > R) farray_bounds_fault(1, i, 1, R);
    if (j < 1 || j > C) farray_bounds_fault(2, j, 1, C);
    if (k < P0 || k >= P0 + P) farray_bounds_fault(3, k, P0, P0 + P - 1);
#endif
    return v[((k - P0) * C + (j - 1)) * R + (i - 1)];
  }
  VOSK_CHECKED_ACCESS const T& operator()(int i, int j, int k) const { return const_cast<fmat3&>(*this)(i, j, k); }
  T* data() { return v; }
  const T* data() const { return v; }
};

// The same with four indices (the in-plane derivatives of a solid-shell
// element, cdq(4, 2, 4, 2): node, axis, point, face), all from 1.
template <class T, int R, int C, int P, int Q>
struct fmat4 {
  T v[R * C * P * Q]{};
  VOSK_CHECKED_ACCESS T& operator()(int i, int j, int k, int l) {
#ifdef VOSK_BOUNDS_CHECK
    if (i < 1 || i > R) farray_bounds_fault(1, i, 1, R);
    if (j < 1 || j > C) farray_bounds_fault(2, j, 1, C);
    if (k < 1 || k > P) farray_bounds_fault(3, k, 1, P);
    if (l < 1 || l > Q) farray_bounds_fault(4, l, 1, Q);
#endif
    return v[(((l - 1) * P + (k - 1)) * C + (j - 1)) * R + (i - 1)];
  }
  VOSK_CHECKED_ACCESS const T& operator()(int i, int j, int k, int l) const {
    return const_cast<fmat4&>(*this)(i, j, k, l);
  }
  T* data() { return v; }
  const T* data() const { return v; }
};

}  // namespace vosk
