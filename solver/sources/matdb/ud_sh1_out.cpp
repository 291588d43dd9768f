// The delivered output hook of the user-defined BST shell material.
#include "matdb/ud_sh1_out.h"

#include <cmath>

namespace vosk {

namespace {

// Mises stress of a plane stress.
inline double ud_out_mises(double sxx, double syy, double sxy) {
  return std::sqrt(sxx * sxx + syy * syy - sxx * syy + 3.0 * sxy * sxy);
}

}  // namespace

void ud_sh1_out(double& p1, double& p2, double& s1, double& s2, double* user, int nuser, int nlayr,
                const rvec& /*props*/, const rmat& gausv) {
  p1 = p2 = s1 = s2 = 0.0;
  for (int k = 0; k < nuser; ++k) user[k] = 0.0;
  if (!gausv.allocated() || nlayr < 1 || gausv.size(2) < nlayr || gausv.size(1) < 3) return;
  s1 = ud_out_mises(gausv(1, 1), gausv(2, 1), gausv(3, 1));
  s2 = ud_out_mises(gausv(1, nlayr), gausv(2, nlayr), gausv(3, nlayr));
  if (gausv.size(1) < 4) return;  // the user model keeps no variable
  p1 = gausv(4, 1);
  p2 = gausv(4, nlayr);
}

}  // namespace vosk
