// The delivered output hook of the user-defined material of the rotation-free
// shells.
#include "matdb/ud_sh2_out.h"

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

inline double ud_out2_mises(const double* s) {
  return std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
}

}  // namespace

void ud_sh2_out(double& p1, double& p2, double& s1, double& s2, double* add, int nadd, int nlayr,
                const rvec& /*props*/, const double* stint, const rmat& gausv, double thick) {
  double bot[3], top[3];
  for (int k = 0; k < 3; ++k) {
    // Membrane and extreme-fibre bending stress, which needs a nonzero thickness. N = 100, M = 10
    // and thick = 2 give n = 50 and m = 15, hence 35 at the bottom and 65 at the top.
    const double n = stint[k] / thick, m = 6.0 * stint[3 + k] / (thick * thick);
    bot[k] = n - m;
    top[k] = n + m;
  }
  s1 = ud_out2_mises(bot);
  s2 = ud_out2_mises(top);
  // These zeros are what add receives when the element has no usable history.
  double v[7] = {0, 0, 0, 0, 0, 0, 0};
  p1 = p2 = 0.0;
  if (gausv.allocated() && gausv.size(1) >= 4 && nlayr >= 1 && gausv.size(2) >= nlayr) {
    p1 = gausv(4, 1);
    p2 = gausv(4, nlayr);
    double sum = 0.0;
    for (int j = 1; j <= gausv.size(2); ++j) sum += gausv(4, j);
    v[0] = sum / nlayr;
    for (int k = 1; k <= 3; ++k) {
      v[k] = gausv(k, 1);
      v[3 + k] = gausv(k, nlayr);
    }
    // Indices 3 and 6 are the engineering shears of the first and last layer, halved to tensor
    // shear.
    v[3] /= 2.0;
    v[6] /= 2.0;
  }
  for (int k = 0; k < std::min(nadd, 7); ++k) add[k] = v[k];
}

}  // namespace vosk
