#include "beame/cuate8.h"

#include <algorithm>
#include <cmath>

namespace vosk {

void cuate8(const double* a, double* t) {
  // a(i, j) of the column-major matrix, 1-based.
  const auto at = [a](int i, int j) { return a[(i - 1) + 3 * (j - 1)]; };
  const double tr = at(1, 1) + at(2, 2) + at(3, 3);
  const double m = std::max({at(1, 1), at(2, 2), at(3, 3), tr});
  double q0 = 0.0, q[3] = {0.0, 0.0, 0.0};
  if (tr >= m) {  // ties go to the trace
    q0 = 0.5 * std::sqrt(tr + 1.0);
    q[0] = 0.25 * (at(3, 2) - at(2, 3)) / q0;
    q[1] = 0.25 * (at(1, 3) - at(3, 1)) / q0;
    q[2] = 0.25 * (at(2, 1) - at(1, 2)) / q0;
  } else {
    // the cyclic triple (i, j, k) of the largest diagonal entry
    int i = 3;
    if (at(1, 1) >= m)
      i = 1;
    else if (at(2, 2) >= m)
      i = 2;
    const int j = i % 3 + 1, k = j % 3 + 1;
    const double qi = std::sqrt(0.5 * at(i, i) + 0.25 * (1.0 - tr));
    q[i - 1] = qi;
    q[j - 1] = 0.25 * (at(j, i) + at(i, j)) / qi;
    q[k - 1] = 0.25 * (at(k, i) + at(i, k)) / qi;
    q0 = 0.25 * (at(k, j) - at(j, k)) / qi;
    if (q0 < 0.0) {
      q0 = -q0;
      for (double& v : q) v = -v;
    }
  }
  if (q0 < 0.99) {
    const double f = 2.0 * std::acos(q0) / std::sqrt(1.0 - q0 * q0);
    for (int c = 0; c < 3; ++c) t[c] = q[c] * f;
  } else {
    for (int c = 0; c < 3; ++c) t[c] = 2.0 * q[c] / q0;
  }
}

}  // namespace vosk
