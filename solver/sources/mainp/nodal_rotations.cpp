/*
 * Builds and updates nodal axis systems as column-major 3 by 3 matrices, and tells whether a
 * node's nine values already are such a matrix or still Euler angles.
 */
#include "mainp/nodal_rotations.h"

#include <cmath>

#include "beame/expot8.h"

namespace vosk {

void inrotm(const double* a, double* euler) {
  // Taken apart because the formulas below would give -0.0 in entries 4 and 8 for zero angles.
  if (a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0) {
    static constexpr double id[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    for (int k = 0; k < 9; ++k) euler[k] = id[k];
    return;
  }
  const double ca = std::cos(a[0]), sa = std::sin(a[0]);
  const double cb = std::cos(a[1]), sb = std::sin(a[1]);
  const double cg = std::cos(a[2]), sg = std::sin(a[2]);
  euler[0] = ca * cg - cb * sa * sg;
  euler[1] = ca * cb * sg + cg * sa;
  euler[2] = sb * sg;
  euler[3] = -(ca * sg + cg * cb * sa);
  euler[4] = ca * cb * cg - sg * sa;
  euler[5] = cg * sb;
  euler[6] = sa * sb;
  euler[7] = -ca * sb;
  euler[8] = cb;
}

void actrot(double* lambda, const double* theta) {
  const double angle = std::sqrt(theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2]);
  if (angle < 1.0e-12) return;
  // dL(i, j), column-major: the same Rodrigues matrix as a beam rotation.
  double dl[9];
  expot8(theta, dl);
  // The product goes to r first, as each entry of lambda is still read for later columns.
  double r[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += lambda[i + 3 * k] * dl[k + 3 * j];
      r[i + 3 * j] = sum;
    }
  for (int k = 0; k < 9; ++k) lambda[k] = r[k];
}

bool euler_holds_matrix(const double* euler) {
  // An identity matrix counts as a matrix because its entries 5 and 9 are 1.
  for (int i = 3; i < 9; ++i)
    if (euler[i] != 0.0) return true;
  return false;
}

}  // namespace vosk
