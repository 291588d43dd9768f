#include "auxil/sym_eigen.h"

#include <algorithm>
#include <cmath>

namespace vosk {

double sym_largest_eigenvalue(double* a, int n) {
  if (n <= 0) return 0.0;
  if (n == 1) return a[0];
  auto at = [a, n](int i, int j) -> double& { return a[i * n + j]; };
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = 0.0, diag = 0.0;
    for (int i = 0; i < n; ++i) {
      diag += at(i, i) * at(i, i);
      for (int j = i + 1; j < n; ++j) off += at(i, j) * at(i, j);
    }
    if (!(off > 1.0e-32 * diag)) break;  // also ends on a zero matrix
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = at(p, q);
        if (apq == 0.0) continue;
        // the rotation that zeroes a(p, q): t = tan of its angle
        const double theta = (at(q, q) - at(p, p)) / (2.0 * apq);
        const double t = std::abs(theta) > 1.0e150
                             ? 0.5 / theta
                             : std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        at(p, p) -= t * apq;
        at(q, q) += t * apq;
        at(p, q) = at(q, p) = 0.0;
        for (int r = 0; r < n; ++r) {
          if (r == p || r == q) continue;
          const double arp = at(r, p), arq = at(r, q);
          at(r, p) = at(p, r) = c * arp - s * arq;
          at(r, q) = at(q, r) = s * arp + c * arq;
        }
      }
  }
  double top = at(0, 0);
  for (int i = 1; i < n; ++i) top = std::max(top, at(i, i));
  return top;
}

}  // namespace vosk
