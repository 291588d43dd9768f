// Membrane and bending strains of an LBST patch and the bending strain-
// displacement matrix. Both run inside the parallel force loop: fixed-size
// work arrays, no allocation, no shared state.
//
// The derivative coefficients of the element (column 0 of a, b) give the
// gradient of a field along local axis 1 as -sum b(i,0) f(i) and along axis
// 2 as sum a(i,0) f(i). The second derivatives h come from the gradients
// across the three sides, combined with the element's own coefficients.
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
  // Element tangents and normal; the length of the cross product is the
  // ratio of current to reference area.
  for (int d = 1; d <= 3; ++d) {
    double g1 = 0.0, g2 = 0.0;
    for (int i = 1; i <= 3; ++i) {
      g1 -= b(i, 0) * x(d, i);
      g2 += a(i, 0) * x(d, i);
    }
    t(d, 1, 0) = g1;
    t(d, 2, 0) = g2;
  }
  vecpro(&t(1, 1, 0), &t(1, 2, 0), t3.data());
  double ratio = 0.0;
  vecuni(3, t3.data(), ratio);

  int ss[3] = {0, 0, 0};
  int ns = 0;
  double hl[9] = {};  // h, summed apart from the inputs and stored at the end
  for (int j = 1; j <= 3; ++j) {
    if (sides(j)) {  // gradient of the neighbour triangle, unfolded into the element's plane
      for (int d = 1; d <= 3; ++d) {
        double g1 = 0.0, g2 = 0.0;
        for (int m = 1; m <= 3; ++m) {
          g1 -= b(m, j) * x(d, kk(m, j));
          g2 += a(m, j) * x(d, kk(m, j));
        }
        if (nonrg) {
          g1 -= ci(j) * b(j, 0) * x(d, j);
          g2 += ci(j) * a(j, 0) * x(d, j);
        }
        t(d, 1, j) = g1;
        t(d, 2, j) = g2;
      }
    } else if (is(j)) {
      // Clamped side: the gradient across the side is mirrored so that the
      // mean of both sides lies along the prescribed direction a(:,j).
      double v[3], ts[3];
      for (int d = 1; d <= 3; ++d) {
        v[d - 1] = b(2, j) * t(d, 1, 0) + b(3, j) * t(d, 2, 0);
        ts[d - 1] = b(1, j) * (x(d, hh(1, j)) - x(d, hh(2, j)));
      }
      const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      for (int d = 1; d <= 3; ++d) {
        const double tn = 2.0 * vl * a(d, j) - v[d - 1];
        t(d, 1, j) = b(2, j) * tn - b(3, j) * ts[d - 1];
        t(d, 2, j) = b(3, j) * tn + b(2, j) * ts[d - 1];
      }
    } else {  // free side: the element's own gradients
      ss[ns++] = j;
      for (int d = 1; d <= 3; ++d) {
        t(d, 1, j) = t(d, 1, 0);
        t(d, 2, j) = t(d, 2, 0);
      }
    }
    for (int d = 1; d <= 3; ++d) {
      hl[d - 1] -= b(j, 0) * t(d, 1, j);
      hl[d + 2] += a(j, 0) * t(d, 2, j);
      hl[d + 5] += a(j, 0) * t(d, 1, j) - b(j, 0) * t(d, 2, j);
    }
  }
  for (int c = 1; c <= 3; ++c)
    for (int d = 1; d <= 3; ++d) h(d, c) = hl[(d - 1) + 3 * (c - 1)];

  if (!stran) return;
  fvec<double, 6>& s = *stran;
  s(1) = s(2) = s(3) = 0.0;
  double k[3] = {0.0, 0.0, 0.0};
  for (int d = 1; d <= 3; ++d) {
    s(1) += t(d, 1, 0) * t(d, 1, 0);
    s(2) += t(d, 2, 0) * t(d, 2, 0);
    s(3) += t(d, 1, 0) * t(d, 2, 0);
    for (int c = 1; c <= 3; ++c) k[c - 1] += h(d, c) * t3(d);
  }
  if (ns == 1 || ns == 2) {  // curvatures projected by the free-edge matrix
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    for (int i = 0; i < 3; ++i) s(4 + i) = m[i] * k[0] + m[i + 3] * k[1] + m[i + 6] * k[2];
  } else {
    for (int c = 0; c < 3; ++c) s(4 + c) = k[c];
  }
  // The metric at distance z from the mid-surface is s(1:3) + z s(4:6).
  s(4) *= 2.0;
  s(5) *= 2.0;
  if (lb) *lb = 1.0 / ratio;
}

void bfle14(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            bmat14& bb, const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci,
            bool nonrg) {
  double bl[18];
  bfle14_normal(lb, a, b, sides, is, t, t3, h, ci, nonrg, bl);
  for (int c = 1; c <= 3; ++c)
    for (int k = 1; k <= 6; ++k)
      for (int d = 1; d <= 3; ++d) bb(d, k, c) = bl[(k - 1) + 6 * (c - 1)] * t3(d);
}

void bfle14_normal(double lb, const coef14& a, const coef14& b, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   const tang14& t, const fvec<double, 3>& t3, const hess14& h, const fvec<double, 3>& ci, bool nonrg,
                   double* bl) {
  // Change of the normal with the normal displacement of the own nodes.
  double m1[3], m2[3];
  vecpro(&t(1, 2, 0), t3.data(), m1);
  vecpro(t3.data(), &t(1, 1, 0), m2);
  for (int d = 0; d < 3; ++d) {
    m1[d] *= lb;
    m2[d] *= lb;
  }
  double hm1[3] = {0.0, 0.0, 0.0}, hm2[3] = {0.0, 0.0, 0.0};
  for (int c = 1; c <= 3; ++c)
    for (int d = 1; d <= 3; ++d) {
      hm1[c - 1] += h(d, c) * m1[d - 1];
      hm2[c - 1] += h(d, c) * m2[d - 1];
    }
  double l[18] = {};  // bl(6, 3), column-major, formed apart from the inputs
  auto at = [&l](int n, int c) -> double& { return l[(n - 1) + 6 * (c - 1)]; };
  for (int i = 1; i <= 3; ++i)
    for (int c = 1; c <= 3; ++c) at(i, c) += b(i, 0) * hm1[c - 1] - a(i, 0) * hm2[c - 1];

  int ss[3] = {0, 0, 0};
  int ns = 0;
  for (int j = 1; j <= 3; ++j) {
    const double aj = a(j, 0), bj = b(j, 0);
    if (sides(j)) {
      for (int m = 1; m <= 3; ++m) {
        const int n = kk(m, j);
        at(n, 1) += bj * b(m, j);
        at(n, 2) += aj * a(m, j);
        at(n, 3) -= b(m, j) * aj + a(m, j) * bj;
      }
      if (nonrg) {
        at(j, 1) += bj * bj * ci(j);
        at(j, 2) += aj * aj * ci(j);
        at(j, 3) -= 2.0 * aj * bj * ci(j);
      }
    } else if (is(j)) {
      const double c1 = b(2, j) * b(2, j) - b(3, j) * b(3, j), c2 = 2.0 * b(2, j) * b(3, j);
      for (int i = 1; i <= 3; ++i) {
        const double d1 = c2 * b(i, 0) + c1 * a(i, 0), d2 = c1 * b(i, 0) - c2 * a(i, 0);
        at(i, 1) -= bj * d2;
        at(i, 2) += aj * d1;
        at(i, 3) += aj * d2 - bj * d1;
      }
    } else {
      ss[ns++] = j;
      for (int i = 1; i <= 3; ++i) {
        at(i, 1) += bj * b(i, 0);
        at(i, 2) += aj * a(i, 0);
        at(i, 3) -= b(i, 0) * aj + bj * a(i, 0);
      }
    }
  }
  if (ns == 1 || ns == 2) {
    double m[9];
    stra14_free_edge(a, b, ss, ns, m);
    proma2(l, l, m, 6, 3, 3);
  }
  for (int k = 0; k < 18; ++k) bl[k] = l[k];
}

}  // namespace vosk::ele14_db
