// One Newton step of the projection of a point onto a bilinear patch.
#include <cmath>

#include "auxil/shape_functions.h"
#include "lbst/rotation_free_kernels.h"

namespace vosk {

namespace {

void cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

// The point xc of the patch at (xi, eta) and its tangents g1, g2; the step
// solves r = g1 dxi + g2 deta in the tangent plane, r = y - xc.
void projq4(const double* y, const double* x, double& xi, double& eta, double* shape, bool flag) {
  double deriv[8];  // deriv(4, 2): d/dxi of the four corners, then d/deta
  shape1(4, deriv, shape, xi, eta);
  double xc[3] = {0.0, 0.0, 0.0}, g1[3] = {0.0, 0.0, 0.0}, g2[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) {
      xc[i] += shape[k] * x[3 * k + i];
      g1[i] += deriv[k] * x[3 * k + i];
      g2[i] += deriv[4 + k] * x[3 * k + i];
    }
  double n[3];
  cross(g1, g2, n);
  const double m = std::sqrt(dot(n, n));
  for (double& v : n) v /= m;
  const double r[3] = {y[0] - xc[0], y[1] - xc[1], y[2] - xc[2]};
  double w[3];
  cross(g2, n, w);
  xi += dot(r, w) / m;
  cross(n, g1, w);
  eta += dot(r, w) / m;
  if (flag) {
    shape[0] = (1.0 - xi - eta + xi * eta) / 4.0;
    shape[1] = (1.0 + xi - eta - xi * eta) / 4.0;
    shape[2] = (1.0 + xi + eta + xi * eta) / 4.0;
    shape[3] = (1.0 - xi + eta - xi * eta) / 4.0;
  }
}

void projq4_solve(const double* y, const double* x, double& xi, double& eta, double* shape) {
  for (int it = 0; it < 10; ++it) {
    const double x0 = xi, e0 = eta;
    projq4(y, x, xi, eta, shape, true);
    if (std::abs(xi - x0) + std::abs(eta - e0) < 1.0e-12) break;
  }
}

}  // namespace vosk
