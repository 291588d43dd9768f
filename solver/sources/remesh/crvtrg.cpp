/*
 * Fits a curvature tensor to the tilt of the corner normals and turns it into a size measure for
 * one triangle. The corner loop fills lengths, curvatures and in-plane directions; the 3 by 3
 * system built from them gives the tensor, and its angle th then picks the place between two
 * corners where the width is read. A singular system leaves kmax and th at 0, but the width and
 * the area are still set.
 */
#include "remesh/crvtrg.h"

#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"

namespace vosk {

namespace {

constexpr double dospi = 8.0 * 0.78539816339744830962;  // 2 pi

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// arccos with its argument kept in [-1, 1]: a ratio that rounding puts just
// beyond 1 gives the end angle instead of NaN.
double acos_c(double x) { return std::acos(std::clamp(x, -1.0, 1.0)); }

double det3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

void crvtrg(const double* elco, const double* ne, double& kmax, double& long_, double& area, double* theta) {
  const double* xa = elco;
  const double* xb = elco + 3;
  const double* xc = elco + 6;
  double t1[3], t2[3], nd[3], modul = 0.0;
  for (int d = 0; d < 3; ++d) {
    t1[d] = xb[d] - xa[d];
    t2[d] = xc[d] - xb[d];
  }
  // Must precede the two vecuni calls below, because the area needs the sides at full length.
  vecvet3(t1, t2, nd, modul);
  area = modul / 2.0;
  vecuni(3, t1, modul);
  vecuni(3, t2, modul);

  double xd[3];
  for (int d = 0; d < 3; ++d) xd[d] = (xa[d] + xb[d] + xc[d]) / 3.0;

  double l[3], k[3], tau[3][2];
  for (int i = 0; i < 3; ++i) {
    double v[3], dn[3];
    for (int d = 0; d < 3; ++d) {
      v[d] = elco[3 * i + d] - xd[d];
      dn[d] = ne[3 * i + d] - nd[d];
    }
    vecuni(3, v, l[i]);
    // With v now of unit length, this is the normal's tilt along v per unit of distance: a tilt
    // component of 0.1 at distance 2 gives 0.05.
    k[i] = dot3(dn, v) / l[i];
    tau[i][0] = dot3(v, t1);
    tau[i][1] = dot3(v, t2);
    vecuni(2, tau[i], modul);
  }

  // k_i = kxx t1^2 + 2 kxy t1 t2 + kyy t2^2 by Cramer's rule.
  double m[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = tau[i][0] * tau[i][0];
    m[i][1] = 2.0 * tau[i][0] * tau[i][1];
    m[i][2] = tau[i][1] * tau[i][1];
  }
  const double det = det3(m);
  double th = 0.0;
  kmax = 0.0;
  if (det != 0.0) {
    double s[3];
    for (int j = 0; j < 3; ++j) {
      double mj[3][3];
      for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) mj[i][c] = c == j ? k[i] : m[i][c];
      s[j] = det3(mj) / det;
    }
    const double kxx = s[0], kxy = s[1], kyy = s[2];
    const double rr = std::sqrt(((kxx - kyy) / 2.0) * ((kxx - kyy) / 2.0) + kxy * kxy);
    // Equals the larger of |mean + rr| and |mean - rr|: kxx = 1, kyy = -3, kxy = 0 give mean -1,
    // rr = 2 and kmax = 3.
    kmax = std::abs(kxx + kyy) / 2.0 + rr;
    // With equal principal values rr is 0 and the ratios below would be 0/0, so th stays 0.
    if (rr > 0.0) {
      if (kxx > kyy) {
        th = acos_c((kxx - kyy) / (2.0 * rr)) / 2.0;
        if (kxy > 0.0) th = dospi - th;
      } else {
        th = (dospi - acos_c((kyy - kxx) / (2.0 * rr))) / 2.0;
        if (kxy < 0.0) th = dospi - th;
      }
    }
  }

  double al[3];
  for (int i = 0; i < 3; ++i) {
    al[i] = acos_c(tau[i][0]);
    // acos covers only half a turn; a negative second component selects the other half, so (0, -1)
    // gives 3 pi / 2, not pi / 2.
    if (tau[i][1] < 0.0) al[i] = dospi - al[i];
  }
  double h;
  // The branches read the corner angles in the order 2, 0, 1 (pi/2, pi and 7 pi/4 in an
  // equilateral triangle); the first and last shift an angle by a full turn to interpolate across
  // zero.
  if (al[2] >= th)
    h = l[1] + (th - (al[1] - dospi)) * (l[2] - l[1]) / (al[2] - (al[1] - dospi));
  else if (al[0] >= th)
    h = l[2] + (th - al[2]) * (l[0] - l[2]) / (al[0] - al[2]);
  else if (al[1] >= th)
    h = l[0] + (th - al[0]) * (l[1] - l[0]) / (al[1] - al[0]);
  else
    h = l[1] + (th - al[1]) * (l[2] - l[1]) / (al[2] + dospi - al[1]);
  long_ = 2.0 * h;
  if (theta) *theta = th;
}

}  // namespace vosk
