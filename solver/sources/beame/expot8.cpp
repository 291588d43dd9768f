#include "beame/expot8.h"

#include <cmath>

namespace vosk {

void expot8(const double* v, double* r) {
  const double t = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (t <= 1.0e-32) {
    for (int k = 0; k < 9; ++k) r[k] = k % 4 == 0 ? 1.0 : 0.0;
    return;
  }
  const double ux = v[0] / t, uy = v[1] / t, uz = v[2] / t;
  // 1 - cos t as 2 sin^2(t / 2): no cancellation for small angles.
  const double h = std::sin(0.5 * t);
  const double s = std::sin(t), oc = 2.0 * h * h;
  // r(i, j) = (1 - oc) delta_ij + s [k]x(i, j) + oc k_i k_j, column after
  // column.
  r[0] = oc * ux * ux + 1.0 - oc;
  r[1] = oc * ux * uy + s * uz;
  r[2] = oc * ux * uz - s * uy;
  r[3] = oc * ux * uy - s * uz;
  r[4] = oc * uy * uy + 1.0 - oc;
  r[5] = oc * uy * uz + s * ux;
  r[6] = oc * ux * uz + s * uy;
  r[7] = oc * uy * uz - s * ux;
  r[8] = oc * uz * uz + 1.0 - oc;
}

}  // namespace vosk
