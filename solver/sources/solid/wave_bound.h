// The stable increment of a solid element with lumped masses from the
// gradients of its shape functions at its centre, shared by the hexahedra
// (SOLAG, TSOLAG, SSOLAG, TSSOLA, SOLID), the six-node solid-shell prism,
// the tetrahedron and the plane quadrilateral (QUADL).
//
// With b_n the gradient of node n's shape function at the centre, G = sum
// b_n b_n^T, s1 = trace G and g its largest eigenvalue, a displacement u of
// the nodes makes the centre strain e with (tr e)^2 <= s1 |u|^2 and |e|^2
// <= g |u|^2, so an isotropic material stores at most V (lambda s1 + 2 mu g)
// |u|^2 / 2 and, with the element's mass shared equally over its n nodes,
// omega^2 <= n (lambda s1 + 2 mu g) / rho: the increment 2 / omega. For a
// cube of edge a this is exactly its uniform-expansion mode, a / sqrt(3 K /
// rho) (0.73 of a over the dilatational speed at nu = 0.3, 1 at nu = 0);
// for a sheet of thickness h it is h over the dilatational speed, and a
// sheared or slanted element gets its height in place of its edges. The
// Poisson coupling thus enters through s1 without any factor of its own.
//
// The bound is exact for the uniform strains, which are all the tetrahedron
// has. For the multilinear elements (hexahedra, prisms) of full integration
// it lies within 5 % below the element's own stable increment (their
// non-uniform modes are slower), but a thin sheet of the assumed-strain and
// stabilised forms runs stable only up to the bound itself: the factor
// multilinear_margin on their increment keeps them a margin.
//
// A material given by an elasticity matrix D (order 11, 22, 33, 12, 13, 23,
// engineering shears) stores at most m |e|^2 / 2, m the largest row sum of
// the absolute values of D in tensor (Mandel) form, which is 3 lambda + 2 mu
// for an isotropic matrix: omega^2 <= n m g / rho. Sharper, and exact for a
// parallelepiped, is the largest eigenvalue of D times the 6 x 6 matrix of
// the centre strains' gradients (matrix_gradient_bound, G in the matrix's
// axes): omega^2 <= n lambda_max / rho. A distorted hexahedron grows
// either bound by distortion_growth (hexahedron_growth).
#pragma once

#include <algorithm>
#include <cmath>

#include "auxil/sym_eigen.h"

namespace vosk::wave_bound {

// The largest eigenvalue of the symmetric 3 x 3 matrix a (a[i][j]).
inline double largest_eigenvalue(const double (&a)[3][3]) {
  const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
  if (p1 == 0.0) return std::max({a[0][0], a[1][1], a[2][2]});
  const double d0 = a[0][0] - q, d1 = a[1][1] - q, d2 = a[2][2] - q;
  const double p = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2.0 * p1) / 6.0);
  // det((a - q I) / p) / 2, the cosine of three times the angle
  const double b00 = d0 / p, b11 = d1 / p, b22 = d2 / p, b01 = a[0][1] / p, b02 = a[0][2] / p, b12 = a[1][2] / p;
  const double r =
      (b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) + b02 * (b01 * b12 - b11 * b02)) / 2.0;
  const double phi = r <= -1.0 ? M_PI / 3.0 : r >= 1.0 ? 0.0 : std::acos(r) / 3.0;
  return q + 2.0 * p * std::cos(phi);
}

// The gradient matrix G = sum b_n b_n^T (gm[k][l]) of the N nodes x
// (coordinate i of node n at x[3 n + i]) whose natural shape-function
// derivatives at the centre are dn[n][j]; false (gm untouched) when the
// centre Jacobian is not positive. With inv non-null it also gets the
// inverse of the centre Jacobian a (a[i][j] = d x_i / d xi_j).
template <int N>
bool gradient_matrix(const double* x, const double (&dn)[N][3], double (&gm)[3][3], double (*inv)[3] = nullptr) {
  double a[3][3] = {};
  for (int n = 0; n < N; ++n)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] += x[3 * n + i] * dn[n][j];
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
               c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (!(det > 0.0)) return false;
  // inverse of a: b_n = a^-T dn_n, i.e. b_n(k) = sum_j ai(j, k) dn_n(j)
  double ai[3][3];
  ai[0][0] = c00 / det;
  ai[1][0] = c01 / det;
  ai[2][0] = c02 / det;
  ai[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  ai[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  ai[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  ai[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  ai[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  ai[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  for (auto& r : gm)
    for (double& v : r) v = 0.0;
  for (int n = 0; n < N; ++n) {
    double b[3];
    for (int k = 0; k < 3; ++k) b[k] = ai[0][k] * dn[n][0] + ai[1][k] * dn[n][1] + ai[2][k] * dn[n][2];
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) gm[k][l] += b[k] * b[l];
  }
  if (inv)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inv[i][j] = ai[i][j];
  return true;
}

// s1 = trace G and g its largest eigenvalue (see gradient_matrix); false
// (s1 and g untouched) when the centre Jacobian is not positive.
template <int N>
bool gradient_sums(const double* x, const double (&dn)[N][3], double& s1, double& g) {
  double gm[3][3];
  if (!gradient_matrix(x, dn, gm)) return false;
  s1 = gm[0][0] + gm[1][1] + gm[2][2];
  g = largest_eigenvalue(gm);
  return true;
}

// The same in the plane (coordinate i of node n at x[2 n + i]): s1 and g of
// the 2 x 2 G. With radii (axisymmetry, x the radius) the hoop strain
// sum N_n u_rn / r of the centre values shape[n] at the centre's radius r
// adds N_n / r to the radial gradient in s1 and sum (N_n / r)^2 to g;
// false when the centre Jacobian or the radius vanishes.
template <int N>
bool gradient_sums_2d(const double* x, const double (&dn)[N][2], const double* shape, double& s1, double& g) {
  double a00 = 0.0, a01 = 0.0, a10 = 0.0, a11 = 0.0;  // a_ij = d x_i / d xi_j
  double r = 0.0;
  for (int n = 0; n < N; ++n) {
    a00 += x[2 * n] * dn[n][0];
    a01 += x[2 * n] * dn[n][1];
    a10 += x[2 * n + 1] * dn[n][0];
    a11 += x[2 * n + 1] * dn[n][1];
    if (shape) r += shape[n] * x[2 * n];
  }
  // either orientation of the nodes: the gradients' sums do not depend on it
  const double det = a00 * a11 - a01 * a10;
  if (!(std::abs(det) > 0.0) || (shape && !(r > 0.0))) return false;
  double g00 = 0.0, g01 = 0.0, g11 = 0.0, hoop = 0.0;
  s1 = 0.0;
  for (int n = 0; n < N; ++n) {
    // b = a^-T dn
    const double b0 = (a11 * dn[n][0] - a10 * dn[n][1]) / det, b1 = (-a01 * dn[n][0] + a00 * dn[n][1]) / det;
    g00 += b0 * b0;
    g01 += b0 * b1;
    g11 += b1 * b1;
    const double h = shape ? shape[n] / r : 0.0;
    s1 += (b0 + h) * (b0 + h) + b1 * b1;
    hoop += h * h;
  }
  const double m = 0.5 * (g00 + g11), d = std::sqrt(0.25 * (g00 - g11) * (g00 - g11) + g01 * g01);
  g = m + d + hoop;
  return true;
}

// The natural derivatives at the centre of the eight-node hexahedron
// (nodes 1 to 4 on zeta = -1, counter-clockwise from (-1, -1), then 5 to 8
// above them) and of the six-node prism at its centroid (nodes 1 to 3 the
// corners (0, 0), (1, 0), (0, 1) of zeta = -1, 4 to 6 above them).
inline constexpr double hexahedron_centre[8][3] = {
    {-0.125, -0.125, -0.125}, {0.125, -0.125, -0.125}, {0.125, 0.125, -0.125}, {-0.125, 0.125, -0.125},
    {-0.125, -0.125, 0.125},  {0.125, -0.125, 0.125},  {0.125, 0.125, 0.125},  {-0.125, 0.125, 0.125}};
inline constexpr double prism_centre[6][3] = {{-0.5, -0.5, -1.0 / 6.0}, {0.5, 0.0, -1.0 / 6.0}, {0.0, 0.5, -1.0 / 6.0},
                                              {-0.5, -0.5, 1.0 / 6.0},  {0.5, 0.0, 1.0 / 6.0},  {0.0, 0.5, 1.0 / 6.0}};

inline constexpr double multilinear_margin = 0.95;
inline constexpr double multilinear_margin2 = multilinear_margin * multilinear_margin;

// The plane four-node quadrilateral at its centre (nodes at (-1, -1), (1,
// -1), (1, 1), (-1, 1)): its derivatives and shape values.
inline constexpr double quadrilateral_centre[4][2] = {{-0.25, -0.25}, {0.25, -0.25}, {0.25, 0.25}, {-0.25, 0.25}};
inline constexpr double quadrilateral_shape[4] = {0.25, 0.25, 0.25, 0.25};

// Lame's first constant of plane stress (ntype 1: the thickness strain
// free), 2 lambda mu / (lambda + 2 mu); the others keep lambda.
inline double plane_lambda(double lambda, double mu, int ntype) {
  return ntype == 1 ? 2.0 * lambda * mu / (lambda + 2.0 * mu) : lambda;
}

// Lame's constants of Young's modulus e and Poisson's ratio nu (nu < 0.5).
inline void lame(double e, double nu, double& lambda, double& mu) {
  mu = e / (2.0 * (1.0 + nu));
  lambda = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
}

// The squared stable increment of an element of n nodes of density rho:
// isotropic, 4 rho / (n (lambda s1 + 2 mu g)) (a negative lambda, nu < 0,
// counts as 0); of a matrix material with the bound m, 4 rho / (n m g).
inline double isotropic_step2(double lambda, double mu, double rho, int n, double s1, double g) {
  return 4.0 * rho / (n * (std::max(lambda, 0.0) * s1 + 2.0 * mu * g));
}
inline double matrix_step2(double m, double rho, int n, double g) { return 4.0 * rho / (n * m * g); }

// The bound m of an elasticity matrix d(i, j) (1-based, engineering shears
// in rows and columns 4 to 6): the largest absolute row sum of its tensor
// form, whose normal-shear entries are sqrt(2) and shear-shear entries 2
// times those of d.
template <class D>
double matrix_bound(const D& d) {
  double m = 0.0;
  for (int i = 1; i <= 6; ++i) {
    double r = 0.0;
    for (int j = 1; j <= 6; ++j) {
      const double f = (i > 3) == (j > 3) ? (i > 3 ? 2.0 : 1.0) : M_SQRT2;
      r += std::abs(d(i, j)) * f;
    }
    m = std::max(m, r);
  }
  return m;
}

// The largest strain energy density of an elasticity matrix d(i, j) (1-
// based, order 11, 22, 33, 12, 13, 23, engineering shears) over the
// centre strains of the nodal displacements, per unit sum of squared
// displacements: the largest eigenvalue of D P, P = sum B_n^T B_n the 6 x 6
// matrix of the strain rows B_n of node n's gradient b_n, which holds only
// the entries of gm = sum b_n b_n^T (given in the matrix's axes): that of
// the symmetric L^T P L (D = L L^T), to full precision. 0 when d is not
// positive definite.
//
// For a parallelepiped, whose centre strains are its uniform ones, this is
// exact: m g of matrix_bound is never below it, and lies above it where the
// stiff direction of the matrix is not the direction of the large gradients
// (a sheet stiff in its plane, thin across it).
template <class D>
double matrix_gradient_bound(const D& d, const double (&gm)[3][3]) {
  double l[6][6] = {};  // the Cholesky factor of the symmetric part of d
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = 0.5 * (d(i + 1, j + 1) + d(j + 1, i + 1));
      for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      if (i == j) {
        if (!(v > 0.0)) return 0.0;
        l[i][i] = std::sqrt(v);
      } else {
        l[i][j] = v / l[j][j];
      }
    }
  const double g00 = gm[0][0], g11 = gm[1][1], g22 = gm[2][2], g01 = gm[0][1], g02 = gm[0][2], g12 = gm[1][2];
  const double p[6][6] = {{g00, 0.0, 0.0, g01, g02, 0.0},
                          {0.0, g11, 0.0, g01, 0.0, g12},
                          {0.0, 0.0, g22, 0.0, g02, g12},
                          {g01, g01, 0.0, g00 + g11, g12, g02},
                          {g02, 0.0, g02, g12, g00 + g22, g01},
                          {0.0, g12, g12, g02, g01, g11 + g22}};
  double pl[6][6], a[6][6];  // P L, then L^T P L
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double v = 0.0;
      for (int k = j; k < 6; ++k) v += p[i][k] * l[k][j];
      pl[i][j] = v;
    }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = 0.0;
      for (int k = i; k < 6; ++k) v += l[k][i] * pl[k][j];
      a[i][j] = a[j][i] = v;
    }
  return std::max(sym_largest_eigenvalue(&a[0][0], 6), 0.0);
}

// The orthogonal factor q of the polar decomposition t = q u of a 3 x 3
// matrix of positive determinant (t[i][j]), by Newton's iteration q <- (q +
// q^-T) / 2; false when the determinant is not positive.
inline bool polar_rotation(const double (&t)[3][3], double (&q)[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i][j] = t[i][j];
  for (int it = 0; it < 40; ++it) {
    const double c[3][3] = {{q[1][1] * q[2][2] - q[1][2] * q[2][1], q[1][2] * q[2][0] - q[1][0] * q[2][2],
                             q[1][0] * q[2][1] - q[1][1] * q[2][0]},
                            {q[0][2] * q[2][1] - q[0][1] * q[2][2], q[0][0] * q[2][2] - q[0][2] * q[2][0],
                             q[0][1] * q[2][0] - q[0][0] * q[2][1]},
                            {q[0][1] * q[1][2] - q[0][2] * q[1][1], q[0][2] * q[1][0] - q[0][0] * q[1][2],
                             q[0][0] * q[1][1] - q[0][1] * q[1][0]}};
    const double det = q[0][0] * c[0][0] + q[0][1] * c[0][1] + q[0][2] * c[0][2];
    if (!(det > 0.0)) return false;
    // q^-T is the cofactor matrix c over the determinant
    double change = 0.0, size = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double v = 0.5 * (q[i][j] + c[i][j] / det);
        change += (v - q[i][j]) * (v - q[i][j]);
        size += v * v;
        q[i][j] = v;
      }
    if (change <= 1.0e-28 * size) break;
  }
  return true;
}

// The squared distortion of the eight-node hexahedron x (coordinate i of
// node n at x[3 n + i]) from a parallelepiped: the sum over its four
// hourglass patterns h (the signs of xi eta, xi zeta, eta zeta and xi eta
// zeta at the nodes) of |a^-1 sum_n h_n x_n / 8|^2, ainv the inverse of its
// centre Jacobian (gradient_matrix). 0 for a parallelepiped, whose centre
// strains are its uniform strains; a distorted element couples them with
// its hourglass modes, and its centre bound must grow (distortion_growth).
inline double hexahedron_distortion2(const double* x, const double (&ainv)[3][3]) {
  double s = 0.0;
  for (int k = 0; k < 4; ++k) {
    double v[3] = {};
    for (int n = 0; n < 8; ++n) {
      // the corner's natural coordinates, +-1
      const double c0 = 8.0 * hexahedron_centre[n][0], c1 = 8.0 * hexahedron_centre[n][1],
                   c2 = 8.0 * hexahedron_centre[n][2];
      const double h = k == 0 ? c0 * c1 : k == 1 ? c0 * c2 : k == 2 ? c1 * c2 : c0 * c1 * c2;
      for (int i = 0; i < 3; ++i) v[i] += h * x[3 * n + i] / 8.0;
    }
    for (int j = 0; j < 3; ++j) {
      const double w = ainv[j][0] * v[0] + ainv[j][1] * v[1] + ainv[j][2] * v[2];
      s += w * w;
    }
  }
  return s;
}

// The factor on a hexahedron's squared centre bound for its squared
// distortion d2: 1 + 1.5 d2 + 5 d2^2, which covers the fully integrated
// element's highest frequency with its lumped masses (an eigen-solve over
// some thousands of random shapes and orthotropic matrices) but for
// elements near collapse, whose smallest Jacobian is a tenth of their
// largest (at d 0.5, a cube whose corners move by about a third of its edge,
// the factor is 1.69).
inline double distortion_growth(double d2) { return 1.0 + 1.5 * d2 + 5.0 * d2 * d2; }

// The growth of the squared centre bound of the hexahedron x by its
// distortion, ainv the inverse of its centre Jacobian: exactly 1 for a
// parallelepiped. Both bounds take it: the isotropic one (lambda s1 + 2 mu
// g, never below the matrix bound of an isotropic matrix) came down to
// 0.51 of the true stable step of distorted shapes without it (0.72 at a
// distortion of 0.6), and stays 1.05 and above with it, fully integrated
// or of one mean pressure (tests/solag/isotropic_step_values.py).
inline double hexahedron_growth(const double* x, const double (&ainv)[3][3]) {
  return distortion_growth(hexahedron_distortion2(x, ainv));
}

// The natural derivatives of the hexahedron's shape functions at the
// centres (0, 0, -1) and (0, 0, +1) of its faces: d N / d xi = xi_n / 4 and
// d N / d eta = eta_n / 4 on the face's own nodes, 0 on the other face's,
// d N / d zeta = zeta_n / 8 on all.
inline constexpr double hexahedron_face_centre[2][8][3] = {
    {{-0.25, -0.25, -0.125}, {0.25, -0.25, -0.125}, {0.25, 0.25, -0.125}, {-0.25, 0.25, -0.125},
     {0.0, 0.0, 0.125}, {0.0, 0.0, 0.125}, {0.0, 0.0, 0.125}, {0.0, 0.0, 0.125}},
    {{0.0, 0.0, -0.125}, {0.0, 0.0, -0.125}, {0.0, 0.0, -0.125}, {0.0, 0.0, -0.125},
     {-0.25, -0.25, 0.125}, {0.25, -0.25, 0.125}, {0.25, 0.25, 0.125}, {-0.25, 0.25, 0.125}}};

// gm = sum b_n b_n^T of the gradients b_n = ainv^T dn_n of the natural
// derivatives dn of the hexahedron's nodes through the inverse Jacobian
// ainv.
inline void hexahedron_gradients(const double (&ainv)[3][3], const double (&dn)[8][3], double (&gm)[3][3]) {
  for (auto& r : gm)
    for (double& v : r) v = 0.0;
  for (const auto& d : dn) {
    double b[3];
    for (int k = 0; k < 3; ++k) b[k] = ainv[0][k] * d[0] + ainv[1][k] * d[1] + ainv[2][k] * d[2];
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) gm[k][l] += b[k] * b[l];
  }
}

// The growth of the squared centre bound of the eight-node solid-shell x
// (ainv the inverse of its centre Jacobian), stiffness(s1, g) the
// material's stiffness of gradient sums (lambda s1 + 2 mu g, or m g): the
// larger of the distortion's (hexahedron_growth) and its faces'. Its
// in-plane strains are taken on its two faces, each through its own
// Jacobian, and pass linearly through the thickness, so that a face
// narrower than the centre (an element tending to a wedge or a
// tetrahedron) stiffens it beyond its centre's bound and beyond what the
// distortion's growth of the fully integrated hexahedron covers: the
// faces' growth is the stiffness of the stiffer face's sums over the mean
// of the two faces' sums of the parallelepiped of the centre Jacobian (1
// for a parallelepiped). A face whose Jacobian is not positive leaves the
// distortion's growth. With it free elements that are tapered, frustums,
// trapezoids or twisted ran stable to DTSCAL 1.1 to 1.37, an element
// tending to a tetrahedron to 1.35 (0.24 to 0.30 without it).
template <class F>
double solid_shell_growth(const double* x, const double (&ainv)[3][3], const F& stiffness) {
  double own = 0.0, par = 0.0;
  for (const auto& dn : hexahedron_face_centre) {
    double gf[3][3], af[3][3];
    if (!gradient_matrix(x, dn, gf, af)) return hexahedron_growth(x, ainv);
    own = std::max(own, stiffness(gf[0][0] + gf[1][1] + gf[2][2], largest_eigenvalue(gf)));
    hexahedron_gradients(ainv, dn, gf);
    par += stiffness(gf[0][0] + gf[1][1] + gf[2][2], largest_eigenvalue(gf)) / 2.0;
  }
  return std::max(hexahedron_growth(x, ainv), own / par);
}

// s1 and g (gradient_sums) of the eight-node hexahedron x and the growth
// of its bound by its distortion; false (nothing set) when the centre
// Jacobian is not positive.
inline bool hexahedron_sums(const double* x, double& s1, double& g, double& growth) {
  double gm[3][3], ainv[3][3];
  if (!gradient_matrix(x, hexahedron_centre, gm, ainv)) return false;
  s1 = gm[0][0] + gm[1][1] + gm[2][2];
  g = largest_eigenvalue(gm);
  growth = hexahedron_growth(x, ainv);
  return true;
}

}  // namespace vosk::wave_bound
