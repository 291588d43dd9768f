// The curvature operator of a rotation-free triangle from its patch: the
// second derivatives of the quadratic that the patch defines, in the
// element's own axes, as fixed combinations of the patch data.
//
// The patch holds the element's three vertices and, across each side with
// a neighbour, the neighbour's node opposite the side, all given by their
// positions in the element's plane (a neighbour unfolded about the shared
// side). The quadratic f = f0 + g.x + x^T H x / 2 takes the nodal values at
// every patch node; a side without neighbour gives the sixth condition by
// its kind:
//  - free (and simply supported): no normal curvature across the side,
//    n^T H n = 0;
//  - clamped (and symmetry): the slope along the side's outward normal n at
//    its mid-point m is prescribed, n.g + n^T H m = s.
// H is then exact for every quadratic field the conditions allow (every
// quadratic on an inner patch, those without normal curvature across a free
// side, those with the prescribed slope along a clamped one). The linear
// part is taken by the element's own vertices; the three conditions left
// (one a side) form a 3x3 system for H. When the six points lie nearly on
// one conic that system is nearly singular (no six-point form can be exact
// there): quadratic_patch then reports it and the caller takes its
// fall-back form.
#pragma once

namespace vosk::rf_curvature {

enum class side_kind { neighbour, free, clamped };

// The rows of the 3x3 system, each scaled to unit length, have a
// determinant below this (1 for three orthogonal rows): the patch is taken
// as one on a conic. Patches of structured meshes give 0.5 to 1, meshes
// whose inner nodes are moved by a fifth of a cell 0.19 and more.
inline constexpr double conic_limit = 0.05;

// p[k] = (x, y): the vertices 1 to 3 (k = 0..2, anticlockwise) and the node
// across side j (k = 2 + j, opposite vertex j) where kind[j - 1] is
// neighbour, in any axes of the element's plane. On return, unless the
// patch is nearly on a conic (false, q and s untouched):
//   q[k][c]  the coefficient of the value at node k in H11 (c = 0), H22
//            (c = 1) and 2 H12 (c = 2), 0 for the missing nodes;
//   s[j-1][c] the coefficient of the prescribed outward slope of clamped
//            side j, 0 for the other sides.
// ratio, when given, receives the scaled determinant of the system.
bool quadratic_patch(const double (*p)[2], const side_kind* kind, double (*q)[3], double (*s)[3],
                     double* ratio = nullptr);

}  // namespace vosk::rf_curvature
