// Membrane and bending strains of an LBST patch, the bending strain-
// displacement matrix and the nodal forces of the patch from its
// resultants. They run inside the parallel force loop: fixed-size work, no
// allocation, no shared state.
//
// The derivative coefficients of the element (column 0 of a, b) give the
// gradient of a field along local axis 1 as -sum b(i,0) f(i) and along axis
// 2 as sum a(i,0) f(i). The second derivatives h are the combinations of
// the patch nodes (and of the prescribed directions of clamped sides) that
// the element's curvature operator bend holds.
//
// The three kernels of the force loop work on four doubles at a time: the
// three components of a vector in lanes 0-2, or four entries of a row of
// the bending matrix. Each lane does the arithmetic of the scalar form in
// its order, with nothing contracted, so that the results are those of the
// scalar form bit for bit; lane 3 of a vector carries along and is never
// stored. They are built for AVX2 (a group of four in one register) and for
// the base instruction set (in two), and call nothing built for the base
// set alone: called from the AVX2 build with the upper halves of the
// registers in use, such code runs several times slower.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "auxil/lane_select.h"
#include "auxil/lanes4.h"
#include "lbst/ele14_db.h"
#include "lbst/twin_forces.h"

namespace vosk::ele14_db {

namespace {

// Node n (0-5) of the patch x(3, 6) (the last column is read with the
// double before it, not the one after it).
VOSK_LANES_INLINE void patch_node(const double* x, int n, lanes4& v) {
  if (n < 5) {
    lanes_load4(x + 3 * n, v);
  } else {
    lanes4 w;
    lanes_load4(x + 3 * n - 1, w);
    v = __builtin_shufflevector(w, w, 1, 2, 3, 3);
  }
}

}  // namespace

VOSK_LANES_CLONES void stra14(const coef14& a, const coef14& b, const bend14& bend, const patch14& x,
                              fvec<double, 3>& t3, tang14& t, hess14& h, const fvec<bool, 3>& is,
                              fvec<double, 6>* stran, double* lb) {
  // A(i, j) = a(i + 1, j), B likewise, X(d, n) = x(d + 1, n + 1),
  // Q[k + 6 c] = q(k + 1, c + 1), S[j + 3 c] = s(j + 1, c + 1).
  const double* A = a.data();
  const double* B = b.data();
  const double* X = x.data();
  const double* Q = bend.q.data();
  const double* S = bend.s.data();
  const lanes4 zero = {};

  // Element tangents and normal; the length of the cross product is the
  // ratio of current to reference area.
  lanes4 p[6];
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) patch_node(X, k, p[k]);
  const lanes4 e1 = ((zero - B[0] * p[0]) - B[1] * p[1]) - B[2] * p[2];
  const lanes4 e2 = ((zero + A[0] * p[0]) + A[1] * p[1]) + A[2] * p[2];
  lanes4 n3;
  lanes_cross(e1, e2, n3);
  const lanes4 nn = n3 * n3;
  const double ratio = std::sqrt(((0.0 + nn[0]) + nn[1]) + nn[2]);
  if (ratio > 0.0) n3 /= ratio;

  // h(:, c), the patch nodes in order, then the clamped sides.
  lanes4 h1 = zero, h2 = zero, h3 = zero;
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) {
    h1 += Q[k] * p[k];
    h2 += Q[k + 6] * p[k];
    h3 += Q[k + 12] * p[k];
  }
#pragma GCC unroll 3
  for (int j = 1; j <= 3; ++j) {
    if (!is(j)) continue;
    // The element's gradient along the side's outward normal (b(2, j),
    // b(3, j)) gives the length of the prescribed direction a(:, j).
    const double* Bj = B + 3 * j;
    const lanes4 v = Bj[1] * e1 + Bj[2] * e2;
    const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    lanes4 aj;
    if (j < 3)
      lanes_load4(A + 3 * j, aj);
    else
      lanes_load3(A + 3 * j, aj);
    const lanes4 d = vl * aj;
    h1 += S[j - 1] * d;
    h2 += S[j + 2] * d;
    h3 += S[j + 5] * d;
  }
  double* T = t.data();
  lanes_store4(T, e1);
  lanes_store3(T + 3, e2);
  double* H = h.data();
  lanes_store4(H, h1);
  lanes_store4(H + 3, h2);
  lanes_store3(H + 6, h3);
  lanes_store3(t3.data(), n3);

  if (!stran) return;
  // (C11, C22, C12, k1) and (k2, k3): the metric and h(:, c).t3.
  lanes4 s, k;
  lanes_sums3_from_zero(e1 * e1, e2 * e2, e1 * e2, h1 * n3, s);
  lanes_sums3_from_zero(h2 * n3, h3 * n3, zero, zero, k);
  double* E = stran->data();
  E[0] = s[0];
  E[1] = s[1];
  E[2] = s[2];
  // The metric at distance z from the mid-surface is s(1:3) + z s(4:6).
  E[3] = 2.0 * s[3];
  E[4] = 2.0 * k[0];
  E[5] = k[1];
  if (lb) *lb = 1.0 / ratio;
}

void bfle14(double lb, const coef14& a, const coef14& b, const bend14& bend, bmat14& bb, const tang14& t,
            const fvec<double, 3>& t3, const hess14& h) {
  double bl[18];
  bfle14_normal(lb, a, b, bend, t, t3, h, bl);
  #pragma GCC unroll 6
  for (int c = 1; c <= 3; ++c)
    #pragma GCC unroll 6
    for (int k = 1; k <= 6; ++k)
      #pragma GCC unroll 6
      for (int d = 1; d <= 3; ++d) bb(d, k, c) = bl[(k - 1) + 6 * (c - 1)] * t3(d);
}

VOSK_LANES_CLONES void bfle14_normal(double lb, const coef14& a, const coef14& b, const bend14& bend, const tang14& t,
                                     const fvec<double, 3>& t3, const hess14& h, double* bl) {
  const double* A = a.data();  // A[i + 3 j] = a(i + 1, j)
  const double* B = b.data();
  const double* H = h.data();  // H[d + 3 c] = h(d + 1, c + 1)
  const double* Q = bend.q.data();
  const lanes4 zero = {};
  // Change of the normal with the normal displacement of the own nodes.
  lanes4 g1, g2, n, m1, m2;
  lanes_load4(t.data(), g1);
  lanes_load4(t.data() + 3, g2);
  lanes_load3(t3.data(), n);
  lanes_cross(g2, n, m1);
  lanes_cross(n, g1, m2);
  m1 *= lb;
  m2 *= lb;
  // hm1(c) = h(:, c).m1 and hm2(c) = h(:, c).m2, each summed in d order.
  lanes4 hc[3];
  lanes_load4(H, hc[0]);
  lanes_load4(H + 3, hc[1]);
  lanes_load3(H + 6, hc[2]);
  lanes4 s1, s2;  // (hm1(1:3), hm2(1)), (hm2(2:3), 0, 0)
  lanes_sums3_from_zero(hc[0] * m1, hc[1] * m1, hc[2] * m1, hc[0] * m2, s1);
  lanes_sums3_from_zero(hc[1] * m2, hc[2] * m2, zero, zero, s2);
  const double hm1[3] = {s1[0], s1[1], s1[2]};
  const double hm2[3] = {s1[3], s2[0], s2[1]};

  // bl(:, c): the operator's weights of the nodes, and at the vertices the
  // turn of the normal, h(:, c).dt3 (lane 3 of b(1:4, 0), a(1:4, 0) masked).
  lanes4 bv, av;
  lanes_load4(B, bv);
  lanes_load4(A, av);
  const mask4 first3 = {-1, -1, -1, 0};
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) {
    lanes4 own = zero + (bv * hm1[c] - av * hm2[c]);
    lanes_keep(own, first3);
    lanes4 lo;
    lanes_load4(Q + 6 * c, lo);
    lanes_store4(bl + 6 * c, lo + own);
    bl[6 * c + 4] = Q[6 * c + 4];
    bl[6 * c + 5] = Q[6 * c + 5];
  }
}

}  // namespace vosk::ele14_db

namespace vosk::lbst_twin {

VOSK_LANES_CLONES void patch_forces(const double* __restrict stine, const double* __restrict a,
                                    const double* __restrict b, const double* __restrict t,
                                    const double* __restrict bl, const double* __restrict t3, bool shell,
                                    double* __restrict rl) {
  lanes4 t1, t2;  // t2 read with the double before it: t may end after it
  lanes_load4(t, t1);
  lanes_load4(t + 2, t2);
  t2 = __builtin_shufflevector(t2, t2, 1, 2, 3, 3);
  // The membrane forces of the vertices i, in the lanes of the components.
  lanes4 f[3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
    f[i] = -b[i] * t1 * stine[0] + a[i] * t2 * stine[1] + (a[i] * t1 - b[i] * t2) * stine[2];
  if (!shell) {
    lanes_store4(rl, f[0]);
    lanes_store4(rl + 3, f[1]);
    lanes_store3(rl + 6, f[2]);
    for (int m = 9; m < 18; ++m) rl[m] = 0.0;
    return;
  }
  // The moments' work w(k) of the patch nodes k, along the normal.
  lanes4 w, n;
  lanes2 w2;
  {
    lanes4 c0, c1, c2;
    lanes_load4(bl, c0);
    lanes_load4(bl + 6, c1);
    lanes_load4(bl + 12, c2);
    w = c0 * stine[3] + c1 * stine[4] + c2 * stine[5];
    lanes2 d0, d1, d2;
    std::memcpy(&d0, bl + 4, sizeof d0);
    std::memcpy(&d1, bl + 10, sizeof d1);
    std::memcpy(&d2, bl + 16, sizeof d2);
    w2 = d0 * stine[3] + d1 * stine[4] + d2 * stine[5];
  }
  lanes_load3(t3, n);
  const lanes4 zero = {};
  const lanes4 r0 = f[0] + w[0] * n, r1 = f[1] + w[1] * n, r2 = f[2] + w[2] * n;
  const lanes4 r3 = zero + w[3] * n, r4 = zero + w2[0] * n, r5 = zero + w2[1] * n;
  lanes_store4(rl, r0);
  lanes_store4(rl + 3, r1);
  lanes_store4(rl + 6, r2);
  lanes_store4(rl + 9, r3);
  lanes_store4(rl + 12, r4);
  lanes_store3(rl + 15, r5);
}

}  // namespace vosk::lbst_twin
