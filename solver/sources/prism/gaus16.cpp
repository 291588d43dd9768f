// The geometry of the PRISM sets at their Gauss points (task GAUSSC) and the
// element local system.
#include <cmath>
#include <numbers>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "mainp/nodal_rotations.h"
#include "prism/ele16_db.h"
#include "solid/shape_library.h"

namespace vosk::ele16_db {

namespace {

// The natural coordinates of both points: the triangle centroid (the
// constant of fifteen decimals, not the exact third) at the two
// Gauss-Legendre abscissae through the thickness.
constexpr double prism_centroid = 0.333333333333333;

// c = a b for 3 x 3 matrices stored by columns.
void prism_product(const double* a, const double* b, double* c) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += a[i + 3 * k] * b[k + 3 * j];
      c[i + 3 * j] = s;
    }
}

}  // namespace

void gaus16(ele16* heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf, int ngaus,
            int locax) {
  // The point data do not depend on the element: once per call.
  double shape[2][6], deriv[2][18];
  if (!gauss) {
    double posgp[2], weigp[2];
    gaussq(2, posgp, weigp);
    for (int k = 0; k < 2; ++k) shape4(6, shape[k], deriv[k], prism_centroid, prism_centroid, posgp[k]);
  }
  // The weight of a point: the reference triangle's area times the
  // Gauss-Legendre weight 1.
  const double gpw = 0.5;

  const double factor = (std::numbers::pi / 2.0) / 90.0;  // degrees to radians
  const double sang[3] = {angdf(1) * factor, angdf(2) * factor, angdf(3) * factor};
  const bool use_gang = sang[0] != 0.0 || sang[1] != 0.0 || sang[2] != 0.0;
  double rm[9];
  inrotm(sang, rm);
  if (gauss) return;

  const int npts = ngaus < 2 ? ngaus : 2;
  fmat<double, 3, 6> x;
  fmat<double, 3, 3> lb;
  for (ele16* e = heade; e; e = e->next.get()) {
    if (e->gauss) continue;
    for (int n = 1; n <= 6; ++n) {
      const double* c = coord.ptr(1, e->lnods(n));
      for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
    }
    bool use_ang = use_gang;
    if (e->angle(1) != 0.0 || e->angle(2) != 0.0 || e->angle(3) != 0.0) {
      // The element's angles are measured in the frame the set's angles
      // have already turned.
      const double eang[3] = {e->angle(1) * factor, e->angle(2) * factor, e->angle(3) * factor};
      double a[9];
      inrotm(eang, a);
      prism_product(rm, a, lb.data());
      use_ang = true;
    } else {
      for (int k = 0; k < 9; ++k) lb.v[k] = rm[k];
    }
    if (locax != 0) lcsy16(lb, x, locax, use_ang);
    for (int k = 1; k <= npts; ++k) {
      // A point whose Jacobian is rejected keeps zero derivatives.
      double cd[18] = {};
      double detj = 0.0;
      jacob5(cd, deriv[k - 1], detj, x.data(), 6, e->numel, istop);
      for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 6; ++n) {
          double s = 0.0;
          for (int i = 1; i <= 3; ++i) s += cd[(i - 1) * 6 + (n - 1)] * lb(i, j);
          e->cartd(n, j, k) = s;
        }
      e->dvol(k) = detj * gpw;
      for (int c = 1; c <= 6; ++c) e->stint(c, k) = 0.0;
    }
    e->gauss = true;
  }
  // Also after a rejected element: the run stops after the task.
  gauss = true;
}

void lcsy16(fmat<double, 3, 3>& lb, const fmat<double, 3, 6>& x, int locax, bool use_ang) {
  // The mid-surface triangle of the lateral edges' mid-points.
  double m[3][3];
  for (int v = 0; v < 3; ++v)
    for (int i = 0; i < 3; ++i) m[v][i] = 0.5 * (x(i + 1, v + 1) + x(i + 1, v + 4));
  double y1[3], y2[3], y3[3], mod = 0.0;
  for (int i = 0; i < 3; ++i) {
    y1[i] = m[2][i] - m[1][i];
    y2[i] = m[0][i] - m[2][i];
  }
  vecpro(y1, y2, y3);
  vecuni(3, y3, mod);

  const int k = locax - 1;        // the reference axis e_k
  const int k1 = (k + 1) % 3;     // and the next one, cyclically
  const int k2 = (k + 2) % 3;
  const double s = y3[k1] * y3[k1] + y3[k2] * y3[k2];  // squared sine of the angle between y3 and e_k
  if (s < 1.0e-5) {
    // The normal lies along the reference axis: y2 = y3 x e_k+1.
    double e[3] = {0.0, 0.0, 0.0};
    e[k1] = 1.0;
    vecpro(y3, e, y2);
    vecuni(3, y2, mod);
    vecpro(y2, y3, y1);
  } else {
    double e[3] = {0.0, 0.0, 0.0};
    e[k] = 1.0;
    vecpro(e, y3, y1);
    vecuni(3, y1, mod);
    vecpro(y3, y1, y2);
    vecuni(3, y2, mod);
  }

  if (use_ang) {
    // The first material axis (the first column of lb as it came) projected
    // on the mid-plane; along the normal it has no projection and the
    // geometric axes stay.
    double c = 0.0, sn = 0.0;
    for (int i = 0; i < 3; ++i) {
      c += y1[i] * lb(i + 1, 1);
      sn += y2[i] * lb(i + 1, 1);
    }
    const double l = std::sqrt(c * c + sn * sn);
    if (l > 0.0) {
      c /= l;
      sn /= l;
      for (int i = 0; i < 3; ++i) {
        const double a = y1[i], b = y2[i];
        y1[i] = c * a + sn * b;
        y2[i] = c * b - sn * a;
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    lb(i + 1, 1) = y1[i];
    lb(i + 1, 2) = y2[i];
    lb(i + 1, 3) = y3[i];
  }
}

}  // namespace vosk::ele16_db
