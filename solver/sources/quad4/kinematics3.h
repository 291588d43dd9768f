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

// b := A^T b A for the in-plane part of a symmetric tensor (b11, b22, b12)
// and b33 := a33^2 b33, with A(1,1) = a11, A(2,2) = a22, A(1,2) = a12,
// A(2,1) = a21.
inline void upfi2d(double& b11, double& b22, double& b33, double& b12, double a11, double a22, double a33, double a12,
                   double a21) {
  const double c11 = b11, c22 = b22, c12 = b12;
  b11 = a11 * a11 * c11 + 2.0 * a11 * a21 * c12 + a21 * a21 * c22;
  b12 = a11 * c11 * a12 + a11 * c12 * a22 + a21 * c12 * a12 + a21 * c22 * a22;
  b22 = a12 * a12 * c11 + 2.0 * a12 * a22 * c12 + a22 * a22 * c22;
  b33 = b33 * a33 * a33;
}

// The inverse f = I - du/dx of the step's deformation gradient at a point
// from the nodal increments eldis and the derivatives cartd at the current
// positions: f(1,1), f(2,2), f(1,2), f(2,1), and f33 = 1 - u_r / r in
// axisymmetry (ntype 3, r = gpcod the current radius), else 1.
inline void fui3(const double* cartd, const double* eldis, double gpcod, int ntype, const double* shape, double* f) {
  double dux_dx = 0.0, duy_dy = 0.0, dux_dy = 0.0, duy_dx = 0.0, ur = 0.0;
  for (int n = 0; n < 4; ++n) {
    const double ux = eldis[2 * n], uy = eldis[2 * n + 1];
    dux_dx += cartd[n] * ux;
    duy_dy += cartd[4 + n] * uy;
    dux_dy += cartd[4 + n] * ux;
    duy_dx += cartd[n] * uy;
    ur += shape[n] * ux;
  }
  f[0] = 1.0 - dux_dx;
  f[1] = 1.0 - duy_dy;
  f[2] = -dux_dy;
  f[3] = -duy_dx;
  f[4] = ntype == 3 ? 1.0 - ur / gpcod : 1.0;
}

// b^-1 := f^T b^-1 f over a step (fui3), bi33 := f33^2 bi33; detbi the
// determinant of the updated tensor.
inline void bi10_2d(const double* cartd, const double* eldis, double& bi11, double& bi22, double& bi12, double& bi33,
                    double& detbi, double gpcod, int ntype, const double* shape) {
  double f[5];
  fui3(cartd, eldis, gpcod, ntype, shape, f);
  upfi2d(bi11, bi22, bi33, bi12, f[0], f[1], f[4], f[2], f[3]);
  detbi = (bi11 * bi22 - bi12 * bi12) * bi33;
}

// The same update with the deviatoric split of the plane-strain and
// axisymmetric models (ntype > 1): bivol = (bi11 + bi22 + bi33) / 3 is taken
// off the three normal components. In plane stress nothing is split and
// bi33 (the point's weighted reference area there) passes unchanged, f33
// being 1.
inline void stra03(const double* cartd, const double* eldis, double& bi11, double& bi22, double& bi12, double& bi33,
                   double& bivol, double gpcod, int ntype, const double* shape) {
  double f[5];
  fui3(cartd, eldis, gpcod, ntype, shape, f);
  upfi2d(bi11, bi22, bi33, bi12, f[0], f[1], f[4], f[2], f[3]);
  if (ntype == 1) return;
  bivol = (bi11 + bi22 + bi33) / 3.0;
  bi11 -= bivol;
  bi22 -= bivol;
  bi33 -= bivol;
}

}  // namespace vosk::ele03_db
