// Fixed-length vector for small records (the nodes of a segment, the two
// nodes of a line segment): no allocation, 1-based by default (v(1) is the
// first entry; N0 gives another lower bound, as the side weights area(0:4)
// of a quadrilateral), bounds checked when the build defines
// VOSK_BOUNDS_CHECK, like farray.
#pragma once

#include "auxil/farray.h"

namespace vosk {

template <class T, int N, int N0 = 1>
struct fvec {
  static_assert(N >= 1, "fvec needs at least one entry");
  T v[N]{};

  VOSK_CHECKED_ACCESS T& operator()(int i) {
#ifdef VOSK_BOUNDS_CHECK
    if (i < N0 || i >= N0 + N) farray_bounds_fault(1, i, N0, N0 + N - 1);
#endif
    return v[i - N0];
  }
  VOSK_CHECKED_ACCESS const T& operator()(int i) const {
#ifdef VOSK_BOUNDS_CHECK
    if (i < N0 || i >= N0 + N) farray_bounds_fault(1, i, N0, N0 + N - 1);
#endif
    return v[i - N0];
  }
  static constexpr int size() { return N; }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + N; }
  const T* begin() const { return v; }
  const T* end() const { return v + N; }
  bool operator==(const fvec&) const = default;
};

}  // namespace vosk
