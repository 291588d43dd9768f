// The point kernels of the QUAD4 forces and stress updates: the
// strain-displacement matrix of one Gauss point and the update of its
// inverse elastic left Cauchy-Green tensor over a step. No state and no
// allocation.
//
// Layouts (column-major, as their Fortran-style indices):
//   cartd(n, j)       cartd[(j - 1) 4 + n - 1]: dN_n/dx (j = 1), dN_n/dy (j = 2)
//   eldis(i, n)       eldis[(n - 1) 2 + i - 1]: increment i of node n
//   bmatx(d, n, c)    bmatx[(c - 1) 8 + (n - 1) 2 + d - 1]: freedom d of node n
//                     in strain component c (xx, yy, xy, out of plane / hoop)
#pragma once

namespace vosk::ele03_db {

// bmatx(2, 4, 4) of a point: xx from dN/dx on x, yy from dN/dy on y, xy
// from dN/dy on x and dN/dx on y, and the hoop component N_n / radus on x in
// axisymmetry (ntype 3; 0 in the plane models).
inline void bmatx3(double* bmatx, const double* cartd, double radus, int ntype, const double* shape) {
  for (int n = 0; n < 4; ++n) {
    const double bx = cartd[n], by = cartd[4 + n];
    double* b = bmatx + 2 * n;
    b[0] = bx;  // xx
    b[1] = 0.0;
    b[8] = 0.0;  // yy
    b[9] = by;
    b[16] = by;  // xy
    b[17] = bx;
    b[24] = ntype == 3 ? shape[n] / radus : 0.0;  // hoop
    b[25] = 0.0;
  }
}

// b^-1 := f^T b^-1 f over a step, f = I - du/dx the inverse of the step's
// deformation gradient from the nodal increments eldis (f33 = 1 - u_r / r in
// axisymmetry with r = gpcod, else 1), bi33 := f33^2 bi33; detbi the
// determinant of the updated tensor.
inline void bi10_2d(const double* cartd, const double* eldis, double& bi11, double& bi22, double& bi12, double& bi33,
                    double& detbi, double gpcod, int ntype, const double* shape) {
  double dux_dx = 0.0, duy_dy = 0.0, dux_dy = 0.0, duy_dx = 0.0, ur = 0.0;
  for (int n = 0; n < 4; ++n) {
    const double ux = eldis[2 * n], uy = eldis[2 * n + 1];
    dux_dx += cartd[n] * ux;
    duy_dy += cartd[4 + n] * uy;
    dux_dy += cartd[4 + n] * ux;
    duy_dx += cartd[n] * uy;
    ur += shape[n] * ux;
  }
  const double f11 = 1.0 - dux_dx, f22 = 1.0 - duy_dy, f12 = -dux_dy, f21 = -duy_dx;
  const double f33 = ntype == 3 ? 1.0 - ur / gpcod : 1.0;
  const double b11 = bi11, b22 = bi22, b12 = bi12;
  bi11 = f11 * f11 * b11 + 2.0 * f11 * f21 * b12 + f21 * f21 * b22;
  bi12 = f11 * b11 * f12 + f11 * b12 * f22 + f21 * b12 * f12 + f21 * b22 * f22;
  bi22 = f12 * f12 * b11 + 2.0 * f12 * f22 * b12 + f22 * f22 * b22;
  bi33 = bi33 * f33 * f33;
  detbi = (bi11 * bi22 - bi12 * bi12) * bi33;
}

}  // namespace vosk::ele03_db
