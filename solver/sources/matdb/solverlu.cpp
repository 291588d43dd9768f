/*
 * Solves small dense linear systems in two steps that must run in order. ludcmp overwrites the
 * matrix with its triangular factors and records the row swaps, then lubksb applies those swaps to
 * a right-hand side and substitutes forward and back. One factorisation serves several right-hand
 * sides, since lubksb leaves the factors and indx unchanged.
 */
#include "matdb/solverlu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "input/runend.h"

namespace vosk::solverlu {

void ludcmp(rmat& a, int n, int np, ivec& indx, double& d) {
  (void)np;  // the array carries its own leading dimension
  constexpr double tiny = 1e-20;
  std::array<double, 500> vv;  // the row scales
  if (n > int(vv.size())) runend("ludcmp: the matrix has more than 500 rows");
  d = 1.0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::abs(a(i, j)));
    if (big == 0.0) runend("ludcmp: singular matrix!");
    // Pivots are compared relative to the largest entry of their row, so a row multiplied by a
    // large factor gains no advantage.
    vv[std::size_t(i - 1)] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      const double dum = vv[std::size_t(i - 1)] * std::abs(sum);
      if (dum >= big) {  // on ties the later row wins
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      d = -d;
      // Row imax now holds the former row j and takes over its scale; the scale of row j is not
      // read again.
      vv[std::size_t(imax - 1)] = vv[std::size_t(j - 1)];
    }
    indx(j) = imax;
    if (a(j, j) == 0.0) a(j, j) = tiny;
    if (j < n) {
      // For rows (1, 2) and (3, 4) the scaled candidates are 0.5 and 0.75, so the rows swap, the
      // multiplier is 1/3 and the last pivot is 2 - 4/3 = 2/3.
      const double dum = 1.0 / a(j, j);
      for (int i = j + 1; i <= n; ++i) a(i, j) *= dum;
    }
  }
}

void lubksb(const rmat& a, int n, int np, const ivec& indx, rvec& b) {
  (void)np;
  int ii = 0;  // the first non-zero entry of the permuted right-hand side
  for (int i = 1; i <= n; ++i) {
    const int ip = indx(i);
    double sum = b(ip);
    // Replays the interchanges in the order ludcmp made them.
    b(ip) = b(i);
    if (ii != 0) {
      for (int j = ii; j < i; ++j) sum -= a(i, j) * b(j);
    } else if (sum != 0.0) {
      // Leading zeros contribute nothing, so the sums start here: with (0, 0, 5) after the swaps,
      // ii becomes 3.
      ii = i;
    }
    b(i) = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b(i);
    for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * b(j);
    b(i) = sum / a(i, i);
  }
}

}  // namespace vosk::solverlu
