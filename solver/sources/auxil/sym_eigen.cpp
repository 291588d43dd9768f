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

double sym_largest_eigenvalue(double* a, int n) {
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
  const double eps = std::numeric_limits<double>::epsilon();
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    if (hi - lo <= 2.0 * eps * std::max(std::abs(lo), std::abs(hi))) break;
    if (sym_count_below(d, e, m, mid) == m)
      hi = mid;
    else
      lo = mid;
  }
  return 0.5 * (lo + hi);
}

}  // namespace vosk
