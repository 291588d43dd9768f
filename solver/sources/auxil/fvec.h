// Fixed-length 1-based vector for small records (the nodes of a segment, the
// two nodes of a line segment): no allocation, v(1) is the first entry, bounds
// checked when the build defines VOSK_BOUNDS_CHECK, like farray.
#pragma once

#include "auxil/farray.h"

namespace vosk {

template <class T, int N>
struct fvec {
  static_assert(N >= 1, "fvec needs at least one entry");
  T v[N]{};

  VOSK_CHECKED_ACCESS T& operator()(int i) {
#ifdef VOSK_BOUNDS_CHECK
    if (i < 1 || i > N) farray_bounds_fault(1, i, 1, N);
#endif
    return v[i - 1];
  }
  VOSK_CHECKED_ACCESS const T& operator()(int i) const {
#ifdef VOSK_BOUNDS_CHECK
    if (i < 1 || i > N) farray_bounds_fault(1, i, 1, N);
#endif
    return v[i - 1];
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
