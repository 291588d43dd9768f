// The stress integrals of a remeshed set (stress_integrals.h).
#include "remesh/stress_integrals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "auxil/shape_functions.h"

namespace vosk {

rvec point_volumes(const rmat& x, const imat& lnods, int ne, int ng, bool axisym) {
  rvec vol(std::max(ng * ne, 1));
  vol.fill(0.0);
  const int nnode = int(lnods.size(1));
  for (int e = 1; e <= ne; ++e) {
    double px[4], py[4];
    for (int m = 0; m < nnode && m < 4; ++m) {
      px[m] = x(1, lnods(m + 1, e));
      py[m] = x(2, lnods(m + 1, e));
    }
    if (nnode == 3) {
      const double area = 0.5 * ((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]));
      const double r = axisym ? (px[0] + px[1] + px[2]) / 3.0 : 1.0;
      vol((e - 1) * ng + 1) = area * r;
      continue;
    }
    // the quadrilateral's own rule and shape functions (QUAD4's order of
    // points: the first coordinate outer)
    const int n1 = ng == 1 ? 1 : 2;
    double pos[2], wgt[2];
    gaussq(n1, pos, wgt);
    int g = 0;
    for (int i = 0; i < n1; ++i)
      for (int j = 0; j < n1; ++j) {
        double deriv[8], shape[4];
        shape3(deriv, shape, pos[i], pos[j], 4);
        double xs = 0.0, xt = 0.0, ys = 0.0, yt = 0.0, xr = 0.0;
        for (int m = 0; m < 4; ++m) {
          xs += deriv[m] * px[m];
          xt += deriv[4 + m] * px[m];
          ys += deriv[m] * py[m];
          yt += deriv[4 + m] * py[m];
          xr += shape[m] * px[m];
        }
        vol((e - 1) * ng + ++g) = (xs * yt - xt * ys) * wgt[i] * wgt[j] * (axisym ? xr : 1.0);
      }
  }
  return vol;
}

namespace {

double mean_of(const double* c, const stress_layout& lay) {
  return lay.vector ? c[4] : (c[0] + c[1] + c[3]) / 3.0;
}

}  // namespace

double mean_stress_integral(const double* v, int nvar, int np, const rvec& vol, const stress_layout& lay) {
  double total = 0.0;
  for (int k = 1; k <= np && k <= vol.size(); ++k) total += vol(k) * mean_of(v + std::ptrdiff_t(k - 1) * nvar, lay);
  return total;
}

double keep_mean_stress(rmat& sg, const rvec& vol, double target, const stress_layout& lay) {
  const int nvar = int(sg.size(1)), np = std::min(int(sg.size(2)), int(vol.size()));
  double volume = 0.0;
  for (int k = 1; k <= np; ++k) volume += vol(k);
  if (np < 1 || !(volume > 0.0) || nvar < (lay.vector ? 5 : 8)) return 0.0;
  const double dp = (target - mean_stress_integral(sg.data(), nvar, np, vol, lay)) / volume;
  for (int k = 1; k <= np; ++k) {
    double* c = sg.ptr(1, k);
    if (lay.vector) {
      c[4] += dp;
      continue;
    }
    // the pressure in the stresses and in the volume part of b^-1
    const double db = -dp / (1.5 * lay.bulk);
    for (int r : {0, 1, 3}) c[r] += dp;
    for (int r : {4, 5, 7}) c[r] += db;
  }
  return dp;
}

}  // namespace vosk
