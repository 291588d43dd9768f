// Kinematic kernels of the SOLID internal forces, one Gauss point at a time:
// the push-forward of the inverse left Cauchy-Green tensor b^-1 over a step
// (upfi3d, with stra05 and bi10 on top of it) and the linear strain-
// displacement matrix of the current configuration (bmatx5).
//
// Layouts (column-major, as the element keeps its small arrays):
//   cartd(8, 3)    d N_n / d x_k       cartd[(k - 1) * 8 + n - 1]
//   eldis(3, 8)    increment of node n  eldis[(n - 1) * 3 + i - 1]
//   b(6)           11, 22, 33, 12, 13, 23
//   bmatx(3, 8, 6) displacement i of node n, strain m (xx, yy, zz, xy, xz, yz;
//                  engineering shears)  bmatx[(m - 1) * 24 + (n - 1) * 3 + i - 1]
// Everything is written out component by component: these run for every
// Gauss point of every step.
#pragma once

#include <cmath>

namespace vosk::ele05_db {

// b <- A^T b A for the symmetric b and the 3 x 3 matrix A given row by row.
inline void upfi3d(double& b11, double& b22, double& b33, double& b12, double& b13, double& b23, double a11, double a12,
                   double a13, double a21, double a22, double a23, double a31, double a32, double a33) {
  // (B A)_kj = sum_l b_kl A_lj
  const double c11 = b11 * a11 + b12 * a21 + b13 * a31;
  const double c12 = b11 * a12 + b12 * a22 + b13 * a32;
  const double c13 = b11 * a13 + b12 * a23 + b13 * a33;
  const double c21 = b12 * a11 + b22 * a21 + b23 * a31;
  const double c22 = b12 * a12 + b22 * a22 + b23 * a32;
  const double c23 = b12 * a13 + b22 * a23 + b23 * a33;
  const double c31 = b13 * a11 + b23 * a21 + b33 * a31;
  const double c32 = b13 * a12 + b23 * a22 + b33 * a32;
  const double c33 = b13 * a13 + b23 * a23 + b33 * a33;
  // new b_ij = sum_k A_ki (B A)_kj
  b11 = a11 * c11 + a21 * c21 + a31 * c31;
  b22 = a12 * c12 + a22 * c22 + a32 * c32;
  b33 = a13 * c13 + a23 * c23 + a33 * c33;
  b12 = a11 * c12 + a21 * c22 + a31 * c32;
  b13 = a11 * c13 + a21 * c23 + a31 * c33;
  b23 = a12 * c13 + a22 * c23 + a32 * c33;
}

// b pushed forward over the step: A = I - grad(u), the derivative of the
// positions at the start of the step with respect to those at its end.
inline void push_forward5(const double* cartd, const double* eldis, double* b) {
  double g[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // g[i][j] = sum_n du_i(n) dN_n/dx_j
  for (int n = 0; n < 8; ++n) {
    const double nx = cartd[n], ny = cartd[8 + n], nz = cartd[16 + n];
    const double* u = eldis + 3 * n;
    for (int i = 0; i < 3; ++i) {
      g[i][0] += u[i] * nx;
      g[i][1] += u[i] * ny;
      g[i][2] += u[i] * nz;
    }
  }
  upfi3d(b[0], b[1], b[2], b[3], b[4], b[5], 1.0 - g[0][0], -g[0][1], -g[0][2], -g[1][0], 1.0 - g[1][1], -g[1][2],
         -g[2][0], -g[2][1], 1.0 - g[2][2]);
}

// The push-forward, then the volumetric part of b (a third of its trace)
// into bivol, b keeping its deviatoric part.
inline void stra05(const double* cartd, const double* eldis, double* bi, double& bivol) {
  push_forward5(cartd, eldis, bi);
  const double bvol = (bi[0] + bi[1] + bi[2]) / 3.0;
  bi[0] -= bvol;
  bi[1] -= bvol;
  bi[2] -= bvol;
  bivol = bvol;
}

// The push-forward of the whole tensor and its Jacobian J = 1/sqrt(det b).
inline void bi10(const double* cartd, const double* eldis, double* bi, double& jaco) {
  push_forward5(cartd, eldis, bi);
  const double det = bi[0] * bi[1] * bi[2] + 2.0 * bi[3] * bi[5] * bi[4] - bi[0] * bi[5] * bi[5] -
                     bi[1] * bi[4] * bi[4] - bi[2] * bi[3] * bi[3];
  jaco = 1.0 / std::sqrt(det);
}

// The 48 non-zero entries of the B matrix of one point; the others stay as
// the caller cleared them.
inline void bmatx5(double* bmatx, const double* cartd) {
  for (int n = 0; n < 8; ++n) {
    const double nx = cartd[n], ny = cartd[8 + n], nz = cartd[16 + n];
    double* b = bmatx + 3 * n;  // (1, n, 1)
    b[0] = nx;                  // xx: u_x
    b[24 + 1] = ny;             // yy: u_y
    b[48 + 2] = nz;             // zz: u_z
    b[72 + 0] = ny;             // xy
    b[72 + 1] = nx;
    b[96 + 0] = nz;  // xz
    b[96 + 2] = nx;
    b[120 + 1] = nz;  // yz
    b[120 + 2] = ny;
  }
}

}  // namespace vosk::ele05_db
