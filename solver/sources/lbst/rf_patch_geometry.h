// Geometry of the patch of a rotation-free triangle with its side patches
// (the NBST and RBST triangles): local axes, shape-function derivatives, the
// coefficients of the side rotations, the initial angles with the
// neighbours and the derivatives of the four-node patch across each inner
// side at the side's mid-point.
//
// Layout: x(3, 6) the three vertices, then per side k in column 3+k the
// patch node across it; side k lies opposite vertex k and runs from vertex
// hh(3, k) to hh(2, k) (columns (4, 3, 2), (5, 1, 3), (6, 2, 1)). Side kinds
// sides(k): 1 inner, 0 boundary, 2 hanging, -1 branching.
#pragma once

#include "auxil/fvec.h"
#include "lbst/rotation_free_sets.h"

namespace vosk::rf_patch {

// The local axes of a triangle with unit normal n before the material
// angle: t2 the global axis locax (1-3) projected onto the plane, t1 = t2 x n;
// a normal within about 0.18 degrees of that axis takes the next global
// axis instead (t2 = unit(n x e_next)).
void local_axes(const double* n, int locax, double* t1, double* t2);

// The tables of hh and nd, at namespace scope so that a call with a side
// known only at run time reads them in place (a table inside the function
// is built on the stack at every call).
inline constexpr int hh_columns[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
inline constexpr double nd_values[3][2][6] = {
    {{-0.5, 0.5, -0.5, 0.5, 0, 0}, {-0.5, -0.5, 0.5, 0.5, 0, 0}},
    {{-0.5, 0.5, 0.5, 0, -0.5, 0}, {-1, 0, 1, 0, 0, 0}},
    {{-1, 1, 0, 0, 0, 0}, {-0.5, 0.5, 0.5, 0, 0, -0.5}},
};

// Column r of the side element of side k: the patch node, then the side's
// vertices as the neighbour runs them (columns (4, 3, 2), (5, 1, 3),
// (6, 2, 1)).
inline constexpr int hh(int r, int k) { return hh_columns[k - 1][r - 1]; }

// Derivatives of the quadratic patch interpolation at the mid-point of side
// k along natural direction d (1 xi, 2 eta), nodes n = 1-6: nd(n, d, k).
inline constexpr double nd(int n, int d, int k) { return nd_values[k - 1][d - 1][n - 1]; }

// The derivatives cd(1..4, 1..2, k) of the patch functions of the three
// vertices and of the patch node across side k at the side's mid-point,
// along a tangent frame of the patch there: the local axes (tt, ss) before
// the material angle, carried onto the patch's tangent plane about the
// direction nside x (patch normal), then turned by angle (radians). nside is
// a unit normal of the side: the element's own for the rotation-free
// triangles, the side element's for the SHELT patch. Returns the
// determinant of the mapping (cd is then infinite when it is 0).
double side_derivatives(const double* x, int k, const double* nside, const double* tt, const double* ss, double angle,
                        fmat3<double, 4, 2, 3>& cd);

// Called when twice the area of the element (k = 0) or of the neighbouring
// triangle across side k is exactly 0, with the triangle's three corners
// (for a side: the patch node, then the side's vertices hh(2, k), hh(3, k));
// it writes its report and stops the run.
using degenerate_stop = void (*)(int k, const double* p, const double* u, const double* q);

// a(i), b(i) the side vectors s_i (opposite vertex i) along the local axes
// over twice the area; c(:, k, 1) the derivatives of the element's own
// rotation at side k; for inner sides c(:, k, 2), a0(k), cd(:, :, k) and
// area2(k + 1), zero for the other sides; area2(1) twice the area. angle
// (radians) turns the local axes to the material axes.
void axep(const double* x, fvec<double, 3>& a, fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
          fmat3<double, 4, 2, 3>& cd, double* area2, const int* sides, double angle, fvec<double, 3>& a0, int locax,
          degenerate_stop stop);

}  // namespace vosk::rf_patch
