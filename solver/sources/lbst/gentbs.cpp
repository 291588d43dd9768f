// Top and bottom surface offsets of one rotation-free shell element.
#include <cmath>

#include "lbst/rotation_free_kernels.h"

namespace vosk {

namespace {

void unit(double* v) {
  const double m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (m > 0.0)
    for (int k = 0; k < 3; ++k) v[k] /= m;
}

}  // namespace

void gentbs_dir(const bool* isidf, const double* t3, const double* phin, int nnode, double* d) {
  // The first two clamped sides, in side order.
  int first = 0, second = 0, nclamp = 0;
  for (int i = 1; i <= nnode; ++i) {
    if (!isidf[i - 1]) continue;
    ++nclamp;
    if (first == 0)
      first = i;
    else if (second == 0)
      second = i;
  }

  for (int k = 0; k < 3; ++k) d[k] = t3[k];  // no clamped side: the normal as given
  if (nclamp == 1) {
    // The normal tilted into the plane normal to the clamped side.
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = 0.5 * phin[3 * (first - 1) + k];
    unit(v);
    const double vt = v[0] * t3[0] + v[1] * t3[1] + v[2] * t3[2];
    for (int k = 0; k < 3; ++k) d[k] = t3[k] - vt * v[k];
    unit(d);
  } else if (nclamp >= 2) {
    double p[3], q[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = 0.5 * phin[3 * (first - 1) + k];
      q[k] = 0.5 * phin[3 * (second - 1) + k];
    }
    d[0] = p[1] * q[2] - p[2] * q[1];
    d[1] = p[2] * q[0] - p[0] * q[2];
    d[2] = p[0] * q[1] - p[1] * q[0];
    unit(d);
  }
}

void gentbs(const bool* isidf, const int* lnods, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact,
            const double* t3, double thnew, const double* phin, int nnode) {
  double d[3];
  gentbs_dir(isidf, t3, phin, nnode, d);
  for (int j = 0; j < nnode; ++j) {
    const int n = lnods[j];
    if (bottom)
      for (int k = 0; k < 3; ++k) coorb(k + 1, n) -= thnew * d[k];
    if (top)
      for (int k = 0; k < 3; ++k) coort(k + 1, n) += thnew * d[k];
    ifact(n) += 2;
  }
}

}  // namespace vosk
