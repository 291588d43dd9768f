// The curvature of a rotation-free triangle from its patch, exact for every
// quadratic deflection and in divergence form.
//
// The element's curvature is the mean second derivative over the triangle,
// from the gradients at its side mid-points (the divergence theorem):
//   H = (1 / A) sum over the sides of l_j sym(n_j (x) g_j),
// exact when every g_j is the gradient at the mid-point. The gradients of
// the two triangles of an inner side, averaged, are that gradient only
// where the two form a parallelogram; for a quadratic field each
// triangle's gradient is off by E_T(H) - H (m_j - c_T) (c_T its centroid,
// E_T(H) = 1/2 sum_i grad N_i (x_i - c_T)^T H (x_i - c_T) over its
// vertices). The side gradient is mended by the mean of those terms with
// the second derivatives H_j of the side: the mean of the two triangles'
// patch quadratics (quadratic_patch). Both triangles of a side take the
// same mended gradient, so that a constant moment leaves no force at an
// inner node (the force half of the patch test), and the curvature is
// exact for every quadratic (its strain half). The patch quadratic alone
// passes the strain half only.
//
// The patch quadratic of one element: the patch holds the element's three
// vertices and, across each side with a neighbour, the neighbour's node
// opposite the side, all given by their positions in the element's plane
// (a neighbour unfolded about the shared side). The quadratic f = f0 + g.x
// + x^T H x / 2 takes the nodal values at every patch node; a side without
// neighbour (a free or simply supported side) gives the sixth condition:
// no normal curvature across the side, n^T H n = 0, which such a side need
// not have (the mending takes that quadratic for a side only where the
// neighbour's patch is not full), or, for a family whose free side takes no
// normal moment, no moment normal to it in the side's bending stiffness D
// (for an isotropic D, H_nn + nu H_tt = 0). (Across a clamped side the
// caller gives the mirror image of the opposite vertex as a neighbour's
// node.) The linear part is taken by the element's own vertices; the three
// conditions left (one a side) form a 3x3 system for H. When the six
// points lie nearly on one conic that system is nearly singular (no
// six-point form can be exact there): quadratic_patch then reports it and
// the element gives its sides no second derivatives of its own.
#pragma once

namespace vosk::rf_curvature {

enum class side_kind { neighbour, free };

// The rows of the 3x3 system, each scaled to unit length, have a
// determinant below this (1 for three orthogonal rows): the patch is taken
// as one on a conic. Patches of structured meshes give 0.5 to 1, meshes
// whose inner nodes are moved by a fifth of a cell 0.19 and more.
inline constexpr double conic_limit = 0.05;

// p[k] = (x, y): the vertices 1 to 3 (k = 0..2, anticlockwise) and the node
// across side j (k = 2 + j, opposite vertex j) where kind[j - 1] is
// neighbour, in any axes of the element's plane. On return, unless the
// patch is nearly on a conic (false, q untouched), q[k][c] is the
// coefficient of the value at node k in H11 (c = 0), H22 (c = 1) and 2 H12
// (c = 2), 0 for the missing nodes. ratio, when given, receives the scaled
// determinant of the system. free_d, when given, holds for each free side
// j the bending stiffness of its condition, D(a, b) at free_d[9 (j - 1) + a
// + 3 b] (a, b 0-2 over k11, k22, 2 k12 in the axes of p); without it a
// free side has no normal curvature.
bool quadratic_patch(const double (*p)[2], const side_kind* kind, double (*q)[3], double* ratio = nullptr,
                     const double* free_d = nullptr);

// The mending of side j (0-2, opposite vertex j) of the triangle v[0..2]
// (anticlockwise): w[c][c'] takes the side's second derivatives (H11, H22,
// H12) to the change of the element's (H11, H22, H12), for the side
// gradient we g_element + wn g_neighbour (the neighbour u[0..2], any
// order, in the element's axes; null with wn = 0 on a side without one).
void side_mending(const double (*v)[2], int j, const double (*u)[2], double we, double wn, double (*w)[3]);

}  // namespace vosk::rf_curvature
