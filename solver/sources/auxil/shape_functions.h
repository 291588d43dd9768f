// Isoparametric building blocks shared by several element families:
// Gauss-Legendre points, shape functions and local derivatives of the plane,
// prism and line elements, and the Jacobian of a plane element. No state and
// no allocation: safe to call from many threads at once (jacob3 writes its
// report of a zero or negative area through the unit layer, which serialises
// whole lines, and stops through runen2 only when the listing cannot be
// written).
//
// Layout (column-major, 1-based in spirit):
//   shape(n)         shape[n-1], N_n at one point
//   deriv(n, j)      deriv[(j-1)*nnode + (n-1)]: dN_n/ds (j = 1), dN_n/dt (j = 2),
//                    dN_n/dzeta (j = 3, prism)
//   elcod(i, n)      elcod[(n-1)*2 + (i-1)]: coordinate i of node n
//   cartd(n, j)      as deriv: dN_n/dx (j = 1), dN_n/dy (j = 2)
//   shape9's shape(n, g) and deriv(n, g): [(g-1)*nnode + (n-1)], one column per point.
//
// Node orders:
//   quadrilaterals  corners 1 (-1,-1), 2 (1,-1), 3 (1,1), 4 (-1,1); mid-sides
//                   5 (0,-1), 6 (1,0), 7 (0,1), 8 (-1,0); centre 9 (0,0)
//   3-node triangle N = (1 - s - t, s, t)
//   6-node triangle corners 1 (L = 1), 2 (xi = 1), 3 (eta = 1); mid-sides 4 (1-2),
//                   5 (2-3), 6 (1-3)
//   6-node prism    1, 2, 3 at zeta = -1 (L, xi, eta corners), 4, 5, 6 at zeta = 1
//   lines           2 nodes at -1, 1; 3 nodes at -1, 0, 1
#pragma once

namespace vosk {

// Gauss-Legendre abscissae in increasing order and their weights, 1 to 7
// points (15-digit constants). Any other count stops the run (runen3).
void gaussq(int ngaus, double* posgp, double* weigp);

// Quadrilateral of 4, 8 (serendipity) or 9 (Lagrange) nodes at (exisp, etasp);
// any other nnode leaves the outputs unchanged.
void shape1(int nnode, double* deriv, double* shape, double exisp, double etasp);

// 3-node triangle or 4-node quadrilateral at (s, t).
void shape3(double* deriv, double* shape, double s, double t, int nnode);

// 6-node prism at (xita, eta, zeta); deriv(6, 3). Any other nnode leaves the
// outputs unchanged.
void shape4(int nnode, double* shape, double* deriv, double xita, double eta, double zeta);

// 6-node quadratic triangle at (a2, a3) = (xi, eta); deriv(6, 2).
void shape7(double a2, double a3, double* shape, double* deriv);

// Points, weights and the line shape functions of a shell-of-revolution
// element at every point: nnode 2 with 1 or 2 points, nnode 3 with 2 or 3
// points (full double precision points and weights). Points and weights are
// set for 1 to 3 points; the functions only for the pairs above; any other
// ngaus sets nothing.
void shape9(double* weigh, double* posgp, double* shape, double* deriv, int nnode, int ngaus);

// Cartesian derivatives of a plane element from the local ones. A zero or
// negative determinant is reported to the screen and the listing, istop is
// set to 1 and cartd is left unchanged; otherwise istop is not touched.
void jacob3(double* cartd, const double* deriv, double& detj, const double* elcod, int elem, int nnode,
            int& istop);
// The same without the report: false for a zero or negative determinant.
bool jacob3_quiet(double* cartd, const double* deriv, double& detj, const double* elcod, int nnode);

}  // namespace vosk
