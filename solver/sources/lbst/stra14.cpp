// Membrane and bending strains of an LBST patch and the bending strain-
// displacement matrix. Both run inside the parallel force loop: fixed-size
// work arrays, no allocation, no shared state.
//
// The derivative coefficients of the element (column 0 of a, b) give the
// gradient of a field along local axis 1 as -sum b(i,0) f(i) and along axis
// 2 as sum a(i,0) f(i). The second derivatives h come from the gradients
// across the three sides, combined with the element's own coefficients.
#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"
#include "lbst/ele14_db.h"

namespace vosk::ele14_db {

namespace {

// The free-edge matrix m(3, 3) (column-major) of an element with one or two
// free sides ss(1:ns): one side, rows (a1, a2, a3/2), (a2, b1, b2/2),
// (a3, b2, b3); two sides, columns a(:,s1), b(:,s1), a(:,s2).
void stra14_free_edge(const coef14& a, const coef14& b, const int* ss, int ns, double* m) {
  const int s = ss[0];
  if (ns == 1) {
    const double rows[3][3] = {{a(1, s), a(2, s), 0.5 * a(3, s)},
                               {a(2, s), b(1, s), 0.5 * b(2, s)},
                               {a(3, s), b(2, s), b(3, s)}};
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 3; ++c) m[i + 3 * c] = rows[i][c];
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

void stra14(const coef14& a, const coef14& b, const patch14& x, fvec<double, 3>& t3, tang14& t, hess14& h,
            const fvec<bool, 3>& sides, const fvec<bool, 3>& is, const fvec<double, 3>& ci, bool nonrg,
            fvec<double, 6>* stran, double* lb) {
  // The inputs through plain pointers and the results in local arrays,
  // stored at the end: the outputs do not alias the inputs, so that the
  // sums run in registers. A(i, j) = a(i + 1, j), X(d, n) = x(d + 1, n + 1),
  // tl[j][k][d] = t(d + 1, k + 1, j).
  const double* A = a.data();
  const double* B = b.data();
  const double* X = x.data();
  double tl[4][2][3];

  // Element tangents and normal; the length of the cross product is the
  // ratio of current to reference area.
  #pragma GCC unroll 6
  for (int d = 0; d < 3; ++d) {
    double g1 = 0.0, g2 = 0.0;
    #pragma GCC unroll 6
    for (int i = 0; i < 3; ++i) {
      g1 -= B[i] * X[3 * i + d];
      g2 += A[i] * X[3 * i + d];
    }
    tl[0][0][d] = g1;
    tl[0][1][d] = g2;
  }
  double n3[3];
  vecpro(tl[0][0], tl[0][1], n3);
  double ratio = 0.0;
  vecuni(3, n3, ratio);

  int ss[3] = {0, 0, 0};
  int ns = 0;
  double hl[9] = {};  // h(d, c) = hl[(d - 1) + 3 (c - 1)]
  #pragma GCC unroll 6
  for (int j = 1; j <= 3; ++j) {
    const double* Aj = A + 3 * j;
    const double* Bj = B + 3 * j;
    double* t1 = tl[j][0];
    double* t2 = tl[j][1];
    if (sides(j)) {  // gradient of the neighbour triangle, unfolded into the element's plane
      const double* p[3] = {X + 3 * (kk_table[j - 1][0] - 1), X + 3 * (kk_table[j - 1][1] - 1),
                            X + 3 * (kk_table[j - 1][2] - 1)};
      #pragma GCC unroll 6
      for (int d = 0; d < 3; ++d) {
        double g1 = 0.0, g2 = 0.0;
        #pragma GCC unroll 6
        for (int m = 0; m < 3; ++m) {
          g1 -= Bj[m] * p[m][d];
          g2 += Aj[m] * p[m][d];
        }
        t1[d] = g1;
        t2[d] = g2;
      }
      if (nonrg) {
        const double cb = ci(j) * B[j - 1], ca = ci(j) * A[j - 1];
        #pragma GCC unroll 6
        for (int d = 0; d < 3; ++d) {
          t1[d] -= cb * X[3 * (j - 1) + d];
          t2[d] += ca * X[3 * (j - 1) + d];
        }
      }
    } else if (is(j)) {
      // Clamped side: the gradient across the side is mirrored so that the
      // mean of both sides lies along the prescribed direction a(:,j).
      const double* p = X + 3 * (hh_table[j - 1][0] - 1);
      const double* q = X + 3 * (hh_table[j - 1][1] - 1);
      double v[3], ts[3];
      #pragma GCC unroll 6
      for (int d = 0; d < 3; ++d) {
        v[d] = Bj[1] * tl[0][0][d] + Bj[2] * tl[0][1][d];
        ts[d] = Bj[0] * (p[d] - q[d]);
      }
      const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      #pragma GCC unroll 6
      for (int d = 0; d < 3; ++d) {
        const double tn = 2.0 * vl * Aj[d] - v[d];
        t1[d] = Bj[1] * tn - Bj[2] * ts[d];
        t2[d] = Bj[2] * tn + Bj[1] * ts[d];
      }
    } else {  // free side: the element's own gradients
      ss[ns++] = j;
      #pragma GCC unroll 6
      for (int d = 0; d < 3; ++d) {
        t1[d] = tl[0][0][d];
        t2[d] = tl[0][1][d];
      }
    }
    const double aj = A[j - 1], bj = B[j - 1];
    #pragma GCC unroll 6
    for (int d = 0; d < 3; ++d) {
      hl[d] -= bj * t1[d];
      hl[d + 3] += aj * t2[d];
      hl[d + 6] += aj * t1[d] - bj * t2[d];
    }
  }
  std::copy(&tl[0][0][0], &tl[0][0][0] + 24, t.data());
  std::copy(hl, hl + 9, h.data());
  std::copy(n3, n3 + 3, t3.data());

  if (!stran) return;
  double s[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double k[3] = {0.0, 0.0, 0.0};
  #pragma GCC unroll 6
  for (int d = 0; d < 3; ++d) {
    s[0] += tl[0][0][d] * tl[0][0][d];
    s[1] += tl[0][1][d] * tl[0][1][d];
    s[2] += tl[0][0][d] * tl[0][1][d];
    #pragma GCC unroll 6
    for (int c = 0; c < 3; ++c) k[c] += hl[d + 3 * c] * n3[d];
  }
  if (ns == 1 || ns == 2) {  // curvatures projected by the free-edge matrix
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    #pragma GCC unroll 6
    for (int i = 0; i < 3; ++i) s[3 + i] = m[i] * k[0] + m[i + 3] * k[1] + m[i + 6] * k[2];
  } else {
    #pragma GCC unroll 6
    for (int c = 0; c < 3; ++c) s[3 + c] = k[c];
  }
  // The metric at distance z from the mid-surface is s(1:3) + z s(4:6).
  s[3] *= 2.0;
  s[4] *= 2.0;
  std::copy(s, s + 6, stran->data());
  if (lb) *lb = 1.0 / ratio;
}

void bfle14(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            bmat14& bb, const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci,
            bool nonrg) {
  double bl[18];
  bfle14_normal(lb, a, b, sides, is, t, t3, h, ci, nonrg, bl);
  #pragma GCC unroll 6
  for (int c = 1; c <= 3; ++c)
    #pragma GCC unroll 6
    for (int k = 1; k <= 6; ++k)
      #pragma GCC unroll 6
      for (int d = 1; d <= 3; ++d) bb(d, k, c) = bl[(k - 1) + 6 * (c - 1)] * t3(d);
}

void bfle14_normal(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci, bool nonrg,
                   double* bl) {
  const double* A = a.data();  // A[i + 3 j] = a(i + 1, j)
  const double* B = b.data();
  const double* H = h.data();  // H[d + 3 c] = h(d + 1, c + 1)
  // Change of the normal with the normal displacement of the own nodes.
  double m1[3], m2[3];
  vecpro(&t(1, 2, 0), t3.data(), m1);
  vecpro(t3.data(), &t(1, 1, 0), m2);
  #pragma GCC unroll 6
  for (int d = 0; d < 3; ++d) {
    m1[d] *= lb;
    m2[d] *= lb;
  }
  double hm1[3] = {0.0, 0.0, 0.0}, hm2[3] = {0.0, 0.0, 0.0};
  #pragma GCC unroll 6
  for (int c = 0; c < 3; ++c)
    #pragma GCC unroll 6
    for (int d = 0; d < 3; ++d) {
      hm1[c] += H[d + 3 * c] * m1[d];
      hm2[c] += H[d + 3 * c] * m2[d];
    }
  // bl(6, 3), column-major, formed apart from the inputs: l[c][n] = bl(n + 1, c + 1).
  double l[3][6] = {};
  #pragma GCC unroll 6
  for (int i = 0; i < 3; ++i)
    #pragma GCC unroll 6
    for (int c = 0; c < 3; ++c) l[c][i] += B[i] * hm1[c] - A[i] * hm2[c];

  int ss[3] = {0, 0, 0};
  int ns = 0;
  #pragma GCC unroll 6
  for (int j = 1; j <= 3; ++j) {
    const double aj = A[j - 1], bj = B[j - 1];
    const double* Aj = A + 3 * j;
    const double* Bj = B + 3 * j;
    if (sides(j)) {
      #pragma GCC unroll 6
      for (int m = 0; m < 3; ++m) {
        const int n = kk_table[j - 1][m] - 1;
        l[0][n] += bj * Bj[m];
        l[1][n] += aj * Aj[m];
        l[2][n] -= Bj[m] * aj + Aj[m] * bj;
      }
      if (nonrg) {
        l[0][j - 1] += bj * bj * ci(j);
        l[1][j - 1] += aj * aj * ci(j);
        l[2][j - 1] -= 2.0 * aj * bj * ci(j);
      }
    } else if (is(j)) {
      const double c1 = Bj[1] * Bj[1] - Bj[2] * Bj[2], c2 = 2.0 * Bj[1] * Bj[2];
      #pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        const double d1 = c2 * B[i] + c1 * A[i], d2 = c1 * B[i] - c2 * A[i];
        l[0][i] -= bj * d2;
        l[1][i] += aj * d1;
        l[2][i] += aj * d2 - bj * d1;
      }
    } else {
      ss[ns++] = j;
      #pragma GCC unroll 6
      for (int i = 0; i < 3; ++i) {
        l[0][i] += bj * B[i];
        l[1][i] += aj * A[i];
        l[2][i] -= B[i] * aj + bj * A[i];
      }
    }
  }
  if (ns == 1 || ns == 2) {
    // l = l m^T, each entry summed over k in increasing order.
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    double r[3][6];
    #pragma GCC unroll 6
    for (int c = 0; c < 3; ++c)
      #pragma GCC unroll 6
      for (int n = 0; n < 6; ++n) r[c][n] = 0.0 + l[0][n] * m[c] + l[1][n] * m[c + 3] + l[2][n] * m[c + 6];
    std::copy(&r[0][0], &r[0][0] + 18, bl);
    return;
  }
  std::copy(&l[0][0], &l[0][0] + 18, bl);
}

}  // namespace vosk::ele14_db
