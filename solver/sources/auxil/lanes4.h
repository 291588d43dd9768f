// Groups of four doubles in one register for the small vector kernels of
// the shell patches: the three components of a vector in lanes 0-2 (lane 3
// whatever its load brought along, never stored or summed), or four
// entries of a row. Each lane rounds as the scalar arithmetic of its entry,
// with nothing contracted, so that a kernel written with them gives the bits
// of its component-by-component form. The operations take and give groups
// by reference: by value they would change the calling convention between
// the builds for different processors (lane_select.h), and they are inlined
// into each build, so that no AVX2 code calls code of the base set.
#pragma once

#include <cmath>
#include <cstring>

#include "auxil/lane_select.h"

namespace vosk {

typedef double lanes4 __attribute__((vector_size(32)));
typedef double lanes2 __attribute__((vector_size(16)));
// Lane masks (all ones or zero), as comparisons of groups give.
typedef long long mask4 __attribute__((vector_size(32)));
typedef long long mask2 __attribute__((vector_size(16)));

// v = p(0:3) (p(3) must exist).
VOSK_LANES_INLINE void lanes_load4(const double* p, lanes4& v) { std::memcpy(&v, p, sizeof v); }
// v = p(0:2), lane 3 zero (at the end of an array).
VOSK_LANES_INLINE void lanes_load3(const double* p, lanes4& v) { v = lanes4{p[0], p[1], p[2], 0.0}; }
// p(0:3) = v: p(3) gets lane 3, for a later store to put right.
VOSK_LANES_INLINE void lanes_store4(double* p, const lanes4& v) { std::memcpy(p, &v, sizeof v); }
// p(0:2) = lanes 0-2 of v.
VOSK_LANES_INLINE void lanes_store3(double* p, const lanes4& v) {
  p[0] = v[0];
  p[1] = v[1];
  p[2] = v[2];
}
// p(0:1) = v.
VOSK_LANES_INLINE void lanes_store2(double* p, const lanes2& v) { std::memcpy(p, &v, sizeof v); }
// w = (s, s, s, s).
VOSK_LANES_INLINE void lanes_splat(double s, lanes4& w) { w = lanes4{s, s, s, s}; }
// The lanes of v that m clears set to +0.
VOSK_LANES_INLINE void lanes_keep(lanes4& v, const mask4& m) { v = (lanes4)((mask4)v & m); }
VOSK_LANES_INLINE void lanes_keep(lanes2& v, const mask2& m) { v = (lanes2)((mask2)v & m); }
// The mask of the lanes whose bit is set in bits (bit i for lane i, bits 0 to 7).
VOSK_LANES_INLINE void lanes_mask(int bits, mask4& m) {
  static constexpr mask4 lanes[8] = {{0, 0, 0, 0},  {-1, 0, 0, 0},  {0, -1, 0, 0},  {-1, -1, 0, 0},
                                     {0, 0, -1, 0}, {-1, 0, -1, 0}, {0, -1, -1, 0}, {-1, -1, -1, 0}};
  m = lanes[bits];
}

// u . v over lanes 0-2, summed as a scalar sum is: the first two, then the third.
VOSK_LANES_INLINE double lanes_dot3(const lanes4& u, const lanes4& v) {
  const lanes4 w = u * v;
  return w[0] + w[1] + w[2];
}
// w = u x v over lanes 0-2 (lane 3 the product of lanes 3).
VOSK_LANES_INLINE void lanes_cross(const lanes4& u, const lanes4& v, lanes4& w) {
  w = __builtin_shufflevector(u, u, 1, 2, 0, 3) * __builtin_shufflevector(v, v, 2, 0, 1, 3) -
      __builtin_shufflevector(u, u, 2, 0, 1, 3) * __builtin_shufflevector(v, v, 1, 2, 0, 3);
}
// The sums of lanes 0-2 of four groups p, q, r, s, one a lane of w, by a
// transpose: (p0 + p1) + p2, as lanes_dot3 sums.
VOSK_LANES_INLINE void lanes_sums3(const lanes4& p, const lanes4& q, const lanes4& r, const lanes4& s, lanes4& w) {
  const lanes4 pq0 = __builtin_shufflevector(p, q, 0, 4, 2, 6), pq1 = __builtin_shufflevector(p, q, 1, 5, 3, 7);
  const lanes4 rs0 = __builtin_shufflevector(r, s, 0, 4, 2, 6), rs1 = __builtin_shufflevector(r, s, 1, 5, 3, 7);
  w = (__builtin_shufflevector(pq0, rs0, 0, 1, 4, 5) + __builtin_shufflevector(pq1, rs1, 0, 1, 4, 5)) +
      __builtin_shufflevector(pq0, rs0, 2, 3, 6, 7);
}
// The same started from 0, as a scalar accumulation from 0 sums:
// ((0 + p0) + p1) + p2 (a sum of -0 terms gives +0).
VOSK_LANES_INLINE void lanes_sums3_from_zero(const lanes4& p, const lanes4& q, const lanes4& r, const lanes4& s,
                                             lanes4& w) {
  const lanes4 pq0 = __builtin_shufflevector(p, q, 0, 4, 2, 6), pq1 = __builtin_shufflevector(p, q, 1, 5, 3, 7);
  const lanes4 rs0 = __builtin_shufflevector(r, s, 0, 4, 2, 6), rs1 = __builtin_shufflevector(r, s, 1, 5, 3, 7);
  const lanes4 zero = {};
  w = ((zero + __builtin_shufflevector(pq0, rs0, 0, 1, 4, 5)) + __builtin_shufflevector(pq1, rs1, 0, 1, 4, 5)) +
      __builtin_shufflevector(pq0, rs0, 2, 3, 6, 7);
}
// w0, w1, w2 = (p(i), q(i), r(i)) for lanes i = 0, 1, 2: the columns of the
// rows p, q, r.
VOSK_LANES_INLINE void lanes_columns(const lanes4& p, const lanes4& q, const lanes4& r, lanes4& w0, lanes4& w1,
                                     lanes4& w2) {
  const lanes4 pq0 = __builtin_shufflevector(p, q, 0, 4, 2, 6), pq1 = __builtin_shufflevector(p, q, 1, 5, 3, 7);
  const lanes4 rr0 = __builtin_shufflevector(r, r, 0, 4, 2, 6), rr1 = __builtin_shufflevector(r, r, 1, 5, 3, 7);
  w0 = __builtin_shufflevector(pq0, rr0, 0, 1, 4, 5);
  w1 = __builtin_shufflevector(pq1, rr1, 0, 1, 4, 5);
  w2 = __builtin_shufflevector(pq0, rr0, 2, 3, 6, 7);
}
// w = the square roots of the lanes of v.
VOSK_LANES_INLINE void lanes_sqrt(const lanes4& v, lanes4& w) {
  w = lanes4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
}
// w = |v| lane by lane (the sign bits cleared).
VOSK_LANES_INLINE void lanes_abs(const lanes4& v, lanes4& w) {
  constexpr long long magnitude = 0x7fffffffffffffff;
  w = (lanes4)((mask4)v & magnitude);
}

}  // namespace vosk
