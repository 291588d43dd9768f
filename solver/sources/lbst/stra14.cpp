// Membrane and bending strains of an LBST patch, the bending strain-
// displacement matrix and the nodal forces of the patch from its
// resultants. They run inside the parallel force loop: fixed-size work, no
// allocation, no shared state.
//
// The derivative coefficients of the element (column 0 of a, b) give the
// gradient of a field along local axis 1 as -sum b(i,0) f(i) and along axis
// 2 as sum a(i,0) f(i). The second derivatives h come from the gradients
// across the three sides, combined with the element's own coefficients.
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

// The free-edge matrix m(3, 3) (column-major) of an element with one or two
// free sides ss(1:ns) (axep14): one side, I - g r^T with r in a(:,s) and g
// in b(:,s); two sides, columns a(:,s1), b(:,s1), a(:,s2).
VOSK_LANES_INLINE void stra14_free_edge(const coef14& a, const coef14& b, const int* ss, int ns, double* m) {
  const int s = ss[0];
  if (ns == 1) {
    for (int i = 1; i <= 3; ++i)
      for (int c = 1; c <= 3; ++c) m[(i - 1) + 3 * (c - 1)] = (i == c ? 1.0 : 0.0) - b(i, s) * a(c, s);
  } else {
    const int r = ss[1];
    for (int i = 1; i <= 3; ++i) {
      m[(i - 1) + 0] = a(i, s);
      m[(i - 1) + 3] = b(i, s);
      m[(i - 1) + 6] = a(i, r);
    }
  }
}

}  // namespace

int free_edge14(const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* m) {
  int ss[3] = {0, 0, 0};
  int ns = 0;
  for (int j = 1; j <= 3; ++j)
    if (!sides(j) && !is(j)) ss[ns++] = j;
  if (ns == 1 || ns == 2) stra14_free_edge(a, b, ss, ns, m);
  return ns;
}

VOSK_LANES_CLONES void stra14(const coef14& a, const coef14& b, const patch14& x, fvec<double, 3>& t3, tang14& t,
                              hess14& h, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                              const fvec<double, 3>& ci, bool nonrg, fvec<double, 6>* stran, double* lb,
                              const double* hc) {
  // A(i, j) = a(i + 1, j), B likewise, X(d, n) = x(d + 1, n + 1); the
  // tangents of side j go to T[d + 3 k + 6 j] = t(d + 1, k + 1, j) in
  // increasing order, so that lane 3 of each four stored is overwritten by
  // the next (the last is stored as three).
  const double* A = a.data();
  const double* B = b.data();
  const double* X = x.data();
  double* T = t.data();
  const lanes4 zero = {};

  // Element tangents and normal; the length of the cross product is the
  // ratio of current to reference area.
  lanes4 p[3];
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) lanes_load4(X + 3 * i, p[i]);
  const lanes4 e1 = ((zero - B[0] * p[0]) - B[1] * p[1]) - B[2] * p[2];
  const lanes4 e2 = ((zero + A[0] * p[0]) + A[1] * p[1]) + A[2] * p[2];
  lanes4 n3;
  lanes_cross(e1, e2, n3);
  const lanes4 nn = n3 * n3;
  const double ratio = std::sqrt(((0.0 + nn[0]) + nn[1]) + nn[2]);
  if (ratio > 0.0) n3 /= ratio;

  int ss[3] = {0, 0, 0};
  int ns = 0;
  lanes4 h1 = zero, h2 = zero, h3 = zero;  // h(:, 1), h(:, 2), h(:, 3)
  lanes4 u1 = e1, u2 = e2;                 // the tangents across side j
#pragma GCC unroll 3
  for (int j = 1; j <= 3; ++j) {
    const double* Aj = A + 3 * j;
    const double* Bj = B + 3 * j;
    if (sides(j)) {  // gradient of the neighbour triangle, unfolded into the element's plane
      // Its nodes kk(:, j): the patch node 3+j, then two of the element's
      // vertices.
      lanes4 q0;
      patch_node(X, 2 + j, q0);
      const lanes4& q1 = p[kk_table[j - 1][1] - 1];
      const lanes4& q2 = p[kk_table[j - 1][2] - 1];
      u1 = ((zero - Bj[0] * q0) - Bj[1] * q1) - Bj[2] * q2;
      u2 = ((zero + Aj[0] * q0) + Aj[1] * q1) + Aj[2] * q2;
      if (nonrg) {
        const double cb = ci(j) * B[j - 1], ca = ci(j) * A[j - 1];
        u1 -= cb * p[j - 1];
        u2 += ca * p[j - 1];
      }
    } else if (is(j)) {
      // Clamped side: the gradient across the side is mirrored so that the
      // mean of both sides lies along the prescribed direction a(:,j).
      const lanes4 v = Bj[1] * e1 + Bj[2] * e2;
      const lanes4 ts = Bj[0] * (p[hh_table[j - 1][0] - 1] - p[hh_table[j - 1][1] - 1]);
      const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      lanes4 aj;
      if (j < 3)
        lanes_load4(Aj, aj);
      else
        lanes_load3(Aj, aj);
      const lanes4 tn = 2.0 * vl * aj - v;
      u1 = Bj[1] * tn - Bj[2] * ts;
      u2 = Bj[2] * tn + Bj[1] * ts;
    } else {  // free side: the element's own gradients
      ss[ns++] = j;
      u1 = e1;
      u2 = e2;
    }
    const double aj = A[j - 1], bj = B[j - 1];
    h1 -= bj * u1;
    h2 += aj * u2;
    h3 += aj * u1 - bj * u2;
    // The element's own tangents go first, with side 1's.
    if (j == 1) {
      lanes_store4(T, e1);
      lanes_store4(T + 3, e2);
    }
    lanes_store4(T + 6 * j, u1);
    if (j < 3)
      lanes_store4(T + 6 * j + 3, u2);
    else
      lanes_store3(T + 6 * j + 3, u2);
  }
  if (hc) {  // the mending of the side gradients
    lanes4 c1, c2, c3;
    lanes_load3(hc, c1);
    lanes_load3(hc + 3, c2);
    lanes_load3(hc + 6, c3);
    h1 += c1;
    h2 += c2;
    h3 += c3;
  }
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
  double* S = stran->data();
  S[0] = s[0];
  S[1] = s[1];
  S[2] = s[2];
  if (ns == 1 || ns == 2) {  // curvatures projected by the free-edge matrix
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    for (int i = 0; i < 3; ++i) S[3 + i] = m[i] * s[3] + m[i + 3] * k[0] + m[i + 6] * k[1];
  } else {
    S[3] = s[3];
    S[4] = k[0];
    S[5] = k[1];
  }
  // The metric at distance z from the mid-surface is s(1:3) + z s(4:6).
  S[3] *= 2.0;
  S[4] *= 2.0;
  if (lb) *lb = 1.0 / ratio;
}

void bfle14(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            bmat14& bb, const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci,
            bool nonrg, const bend14* bend, const double* qown) {
  double bl[18];
  bfle14_normal(lb, a, b, sides, is, t, t3, h, ci, nonrg, bl, bend, qown);
  #pragma GCC unroll 6
  for (int c = 1; c <= 3; ++c)
    #pragma GCC unroll 6
    for (int k = 1; k <= 6; ++k)
      #pragma GCC unroll 6
      for (int d = 1; d <= 3; ++d) bb(d, k, c) = bl[(k - 1) + 6 * (c - 1)] * t3(d);
}

VOSK_LANES_CLONES void bfle14_normal(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides,
                                     const fvec<bool, 3>& is, const tang14& t, const fvec<double, 3>& t3,
                                     const hess14& h, const fvec<double, 3>& ci, bool nonrg, double* bl,
                                     const bend14* bend, const double* qown) {
  const double* A = a.data();  // A[i + 3 j] = a(i + 1, j)
  const double* B = b.data();
  const double* H = h.data();  // H[d + 3 c] = h(d + 1, c + 1)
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
  const lanes4 hm1[3] = {__builtin_shufflevector(s1, s1, 0, 0, 0, 0), __builtin_shufflevector(s1, s1, 1, 1, 1, 1),
                         __builtin_shufflevector(s1, s1, 2, 2, 2, 2)};
  const lanes4 hm2[3] = {__builtin_shufflevector(s1, s1, 3, 3, 3, 3), __builtin_shufflevector(s2, s2, 0, 0, 0, 0),
                         __builtin_shufflevector(s2, s2, 1, 1, 1, 1)};

  // bl(6, 3) by rows: lo[c] holds bl(1:4, c + 1), hi[c] bl(5:6, c + 1).
  // Every entry starts from 0 and is never -0 after it, so that a term of
  // 0 or -0 (the lanes of the nodes a side's terms do not reach, masked to
  // 0) leaves it as it is.
  lanes4 bv, av;  // b(1:4, 0), a(1:4, 0): lane 3 is masked where it counts
  lanes_load4(B, bv);
  lanes_load4(A, av);
  const mask4 first3 = {-1, -1, -1, 0};
  lanes4 lo[3];
  lanes2 hi[3];
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) {
    lo[c] = zero + (bv * hm1[c] - av * hm2[c]);
    lanes_keep(lo[c], first3);
    hi[c] = lanes2{};
  }

  int ss[3] = {0, 0, 0};
  int ns = 0;
#pragma GCC unroll 3
  for (int j = 1; j <= 3; ++j) {
    const double aj = A[j - 1], bj = B[j - 1];
    const double* Aj = A + 3 * j;
    const double* Bj = B + 3 * j;
    if (sides(j)) {
      // The coefficients of the nodes kk(:, j) of the triangle across side
      // j in the lanes of their nodes (bn, an the vertices and node 4, bh,
      // ah nodes 5 and 6), 0 at the nodes it does not reach.
      lanes4 bk, ak, bn, an;
      lanes2 bh = {}, ah = {};
      lanes_load4(j < 3 ? Bj : Bj - 1, bk);  // side 3 reads the double before, not the one after
      lanes_load4(j < 3 ? Aj : Aj - 1, ak);
      if (j == 1) {  // nodes 4, 3, 2
        const mask4 reach = {0, -1, -1, -1};
        bn = __builtin_shufflevector(bk, bk, 0, 2, 1, 0);
        lanes_keep(bn, reach);
        an = __builtin_shufflevector(ak, ak, 0, 2, 1, 0);
        lanes_keep(an, reach);
      } else if (j == 2) {  // nodes 5, 1, 3
        const mask4 reach = {-1, 0, -1, 0};
        const mask2 reach2 = {-1, 0};
        bn = __builtin_shufflevector(bk, bk, 1, 1, 2, 3);
        lanes_keep(bn, reach);
        an = __builtin_shufflevector(ak, ak, 1, 1, 2, 3);
        lanes_keep(an, reach);
        bh = __builtin_shufflevector(bk, bk, 0, 1);
        lanes_keep(bh, reach2);
        ah = __builtin_shufflevector(ak, ak, 0, 1);
        lanes_keep(ah, reach2);
      } else {  // nodes 6, 2, 1, in lanes 1, 2, 3
        const mask4 reach = {-1, -1, 0, 0};
        const mask2 reach2 = {0, -1};
        bn = __builtin_shufflevector(bk, bk, 3, 2, 2, 3);
        lanes_keep(bn, reach);
        an = __builtin_shufflevector(ak, ak, 3, 2, 2, 3);
        lanes_keep(an, reach);
        bh = __builtin_shufflevector(bk, bk, 0, 1);
        lanes_keep(bh, reach2);
        ah = __builtin_shufflevector(ak, ak, 0, 1);
        lanes_keep(ah, reach2);
      }
      lo[0] += bj * bn;
      lo[1] += aj * an;
      lo[2] -= bn * aj + an * bj;
      if (j > 1) {
        hi[0] += bj * bh;
        hi[1] += aj * ah;
        hi[2] -= bh * aj + ah * bj;
      }
      if (nonrg) {  // at vertex j alone
        const mask4 at = {j == 1 ? -1 : 0, j == 2 ? -1 : 0, j == 3 ? -1 : 0, 0};
        const double w0 = bj * bj * ci(j), w1 = aj * aj * ci(j), w2 = 2.0 * aj * bj * ci(j);
        lanes4 v0 = {w0, w0, w0, w0}, v1 = {w1, w1, w1, w1}, v2 = {w2, w2, w2, w2};
        lanes_keep(v0, at);
        lanes_keep(v1, at);
        lanes_keep(v2, at);
        lo[0] += v0;
        lo[1] += v1;
        lo[2] -= v2;
      }
    } else if (is(j)) {
      lanes4 b3 = bv, a3 = av;
      lanes_keep(b3, first3);
      lanes_keep(a3, first3);
      const double c1 = Bj[1] * Bj[1] - Bj[2] * Bj[2], c2 = 2.0 * Bj[1] * Bj[2];
      const lanes4 d1 = c2 * b3 + c1 * a3, d2 = c1 * b3 - c2 * a3;
      lo[0] -= bj * d2;
      lo[1] += aj * d1;
      lo[2] += aj * d2 - bj * d1;
    } else {
      ss[ns++] = j;
      lanes4 b3 = bv, a3 = av;
      lanes_keep(b3, first3);
      lanes_keep(a3, first3);
      lo[0] += bj * b3;
      lo[1] += aj * a3;
      lo[2] -= b3 * aj + bj * a3;
    }
  }
  if (bend && bend->form == 1) {
    // The element's own patch quadratic in the mending: bl(k, c) +=
    // sum_c' own(c, c') q(k, c').
    const double* Q = bend->q;
    const double* W = bend->own;
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      lanes4 add = zero;
      lanes2 add2 = {};
#pragma GCC unroll 3
      for (int cp = 0; cp < 3; ++cp) {
        lanes4 qk;
        lanes_load4(Q + 6 * cp, qk);
        lanes2 qh;
        std::memcpy(&qh, Q + 6 * cp + 4, sizeof qh);
        add += W[c + 3 * cp] * qk;
        add2 += W[c + 3 * cp] * qh;
      }
      lo[c] += add;
      hi[c] += add2;
    }
  }
  if (qown) {  // bl(k, c) += qown(k, c), column c at qown + 12 c
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      lanes4 qk;
      lanes_load4(qown + 12 * c, qk);
      lanes2 qh;
      std::memcpy(&qh, qown + 12 * c + 4, sizeof qh);
      lo[c] += qk;
      hi[c] += qh;
    }
  }
  if (ns == 1 || ns == 2) {
    // l = l m^T, each entry summed over k in increasing order.
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    lanes4 rlo[3];
    lanes2 rhi[3];
    const lanes2 zero2 = {};
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      rlo[c] = ((zero + lo[0] * m[c]) + lo[1] * m[c + 3]) + lo[2] * m[c + 6];
      rhi[c] = ((zero2 + hi[0] * m[c]) + hi[1] * m[c + 3]) + hi[2] * m[c + 6];
    }
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
      lo[c] = rlo[c];
      hi[c] = rhi[c];
    }
  }
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) {
    lanes_store4(bl + 6 * c, lo[c]);
    lanes_store2(bl + 6 * c + 4, hi[c]);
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
