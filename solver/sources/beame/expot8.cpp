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
  const double s = std::sin(t), c = std::cos(t), oc = 1.0 - c;
  // r(i, j) = c delta_ij + s [k]x(i, j) + oc k_i k_j, column after column.
  r[0] = ux * ux * oc + c;
  r[1] = uy * ux * oc + s * uz;
  r[2] = uz * ux * oc - s * uy;
  r[3] = ux * uy * oc - s * uz;
  r[4] = uy * uy * oc + c;
  r[5] = uz * uy * oc + s * ux;
  r[6] = ux * uz * oc + s * uy;
  r[7] = uy * uz * oc - s * ux;
  r[8] = uz * uz * oc + c;
}

}  // namespace vosk
