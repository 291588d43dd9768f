#include "auxil/sym_eigen.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vosk {

namespace {

// The number of eigenvalues below x of the symmetric tridiagonal matrix of
// diagonal d and off-diagonal e (e[i] joins rows i and i + 1): the negative
// pivots of T - x I = L D L^T (Sturm count).
int sym_count_below(const double* d, const double* e, int n, double x) {
  constexpr double tiny = std::numeric_limits<double>::min();
  int count = 0;
  double q = 1.0;
  for (int i = 0; i < n; ++i) {
    q = d[i] - x - (i > 0 ? e[i - 1] * e[i - 1] / q : 0.0);
    if (q == 0.0) q = -tiny;  // a zero pivot counts as just below
    if (q < 0.0) ++count;
  }
  return count;
}

}  // namespace

namespace {

// The largest eigenvalue of a (sym_largest_eigenvalue): the bisection ends
// where its interval is within rel of its ends, and gives its middle, or
// with above its upper end (no eigenvalue lies above it).
double largest_eigenvalue(double* a, int n, double rel, bool above) {
  if (n <= 0) return 0.0;
  if (n == 1) return a[0];
  auto at = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  // Householder reflections to tridiagonal form: the reflection of column k
  // below its subdiagonal applied to the trailing block from both sides.
  double e[64], d[64], v[64], p[64];
  const int m = std::min(n, 64);
  for (int k = 0; k + 2 < m; ++k) {
    double norm = 0.0;
    for (int i = k + 1; i < m; ++i) norm += at(i, k) * at(i, k);
    norm = std::sqrt(norm);
    if (norm == 0.0) {
      e[k] = 0.0;
      continue;
    }
    const double alpha = at(k + 1, k) > 0.0 ? -norm : norm;
    double vv = 0.0;
    for (int i = k + 1; i < m; ++i) {
      v[i] = at(i, k) - (i == k + 1 ? alpha : 0.0);
      vv += v[i] * v[i];
    }
    e[k] = alpha;
    if (vv == 0.0) continue;
    // B' = H B H with H = I - 2 v v^T / vv: p = 2 B v / vv, q = p - (v.p / vv) v,
    // B' = B - v q^T - q v^T
    double vp = 0.0;
    for (int i = k + 1; i < m; ++i) {
      double s = 0.0;
      for (int j = k + 1; j < m; ++j) s += at(i, j) * v[j];
      p[i] = 2.0 * s / vv;
      vp += v[i] * p[i];
    }
    const double kq = vp / vv;
    for (int i = k + 1; i < m; ++i) p[i] -= kq * v[i];
    for (int i = k + 1; i < m; ++i)
      for (int j = k + 1; j < m; ++j) at(i, j) -= v[i] * p[j] + p[i] * v[j];
  }
  e[m - 2] = at(m - 1, m - 2);
  for (int i = 0; i < m; ++i) d[i] = at(i, i);
  // Bisection on the Sturm count from the Gershgorin bounds: the largest
  // eigenvalue is where the count reaches m.
  double lo = d[0], hi = d[0];
  for (int i = 0; i < m; ++i) {
    const double r = (i > 0 ? std::abs(e[i - 1]) : 0.0) + (i + 1 < m ? std::abs(e[i]) : 0.0);
    lo = std::min(lo, d[i] - r);
    hi = std::max(hi, d[i] + r);
  }
  if (hi == lo) return hi;
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    if (hi - lo <= rel * std::max(std::abs(lo), std::abs(hi))) break;
    if (sym_count_below(d, e, m, mid) == m)
      hi = mid;
    else
      lo = mid;
  }
  return above ? hi : 0.5 * (lo + hi);
}

}  // namespace

double sym_largest_eigenvalue(double* a, int n) {
  return largest_eigenvalue(a, n, 2.0 * std::numeric_limits<double>::epsilon(), false);
}

double sym_largest_eigenvalue_above(double* a, int n, double rel) { return largest_eigenvalue(a, n, rel, true); }

double sym_largest_product_eigenvalue(const double* d, const double* g, int n, double rel) {
  constexpr int most = 16;
  if (n <= 0 || n > most) return 0.0;
  double l[most * most] = {};
  bool chol = true;
  for (int i = 0; i < n && chol; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = d[n * i + j];
      for (int k = 0; k < j; ++k) v -= l[most * i + k] * l[most * j + k];
      if (i == j) {
        if (!(v > 0.0)) {
          chol = false;
          break;
        }
        l[most * i + i] = std::sqrt(v);
      } else {
        l[most * i + j] = v / l[most * j + j];
      }
    }
  double c[most * most];
  if (!chol) {
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
      double r = 0.0;
      for (int j = 0; j < n; ++j) r += std::abs(d[n * i + j]);
      m = std::max(m, r);
    }
    for (int i = 0; i < n * n; ++i) c[i] = g[i];
    return m * sym_largest_eigenvalue_above(c, n, rel);
  }
  // G L, then L^T (G L); L is lower triangular
  double gl[most * most];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double v = 0.0;
      for (int k = j; k < n; ++k) v += g[n * i + k] * l[most * k + j];
      gl[most * i + j] = v;
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = 0.0;
      for (int k = i; k < n; ++k) v += l[most * k + i] * gl[most * k + j];
      c[n * i + j] = c[n * j + i] = v;
    }
  return sym_largest_eigenvalue_above(c, n, rel);
}

}  // namespace vosk
