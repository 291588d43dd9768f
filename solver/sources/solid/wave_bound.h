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
// for an isotropic matrix: omega^2 <= n m g / rho.
#pragma once

#include <algorithm>
#include <cmath>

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

// s1 and g of the N nodes x (coordinate i of node n at x[3 n + i]) whose
// natural shape-function derivatives at the centre are dn[n][j]; false
// (s1 and g untouched) when the centre Jacobian is not positive.
template <int N>
bool gradient_sums(const double* x, const double (&dn)[N][3], double& s1, double& g) {
  double a[3][3] = {};  // a[i][j] = d x_i / d xi_j
  for (int n = 0; n < N; ++n)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a[i][j] += x[3 * n + i] * dn[n][j];
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1], c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2],
               c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (!(det > 0.0)) return false;
  // inverse of a: b_n = a^-T dn_n, i.e. b_n(k) = sum_j inv(j, k) dn_n(j)
  double inv[3][3];
  inv[0][0] = c00 / det;
  inv[1][0] = c01 / det;
  inv[2][0] = c02 / det;
  inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  double gm[3][3] = {};
  for (int n = 0; n < N; ++n) {
    double b[3];
    for (int k = 0; k < 3; ++k) b[k] = inv[0][k] * dn[n][0] + inv[1][k] * dn[n][1] + inv[2][k] * dn[n][2];
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) gm[k][l] += b[k] * b[l];
  }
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

}  // namespace vosk::wave_bound
