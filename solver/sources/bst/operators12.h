// Strain operators of the BST triangle: they turn the displacement
// increments of the six-node patch (the vertices 1 to 3 and the patch nodes
// 4 to 6 across sides 1 to 3) into a membrane strain increment and a
// curvature increment in the element's local axes.
//
//   standard approach   membrane bmem14 (three nodes), bending bfle12 from
//                       the linear derivatives of the element and of its
//                       three neighbouring triangles (axep12)
//   quadratic approach  membrane bmem12 and bending bfle12q from the
//                       quadratic interpolation over the patch at the three
//                       side midpoints (axep12q)
//
// Layout (column-major, pointers to the first entry):
//   op(3, 6, 3)  op[(d-1) + 3*(n-1) + 18*(c-1)]: global component d, patch
//                node n, strain component c (e11, e22, 2 e12 or k11, k22,
//                2 k12); an increment is de_c = sum_n sum_d op(d, n, c) du_d(n)
//   a(3, 4), b(3, 4)  of axep12: column 1 the element's coefficients, column
//                1+i those of the neighbouring triangle across side i in the
//                node order (patch node, then the two vertices of the side as
//                the neighbour runs along it); dN_k/dx1 = -b_k, dN_k/dx2 = a_k
//   t(3, 4)      of bfle12: the normals t3, n_1, n_2, n_3
//   a(3, 2)      of axep12q: dN_k/dx1, dN_k/dx2 of the element's vertices
//   cd(4, 2, 3)  of axep12q: per side the mid-side derivatives of the
//                vertices and the patch node (side with a neighbour), the
//                side data (clamped side) or the free-edge operator
//   t(3, 9)      of axep12q: t1, t2, t3, then per side the surface
//                derivatives phi,1 and phi,2 at its midpoint
//
// Pure functions of their arguments: no state, no allocation.
#pragma once

#include "auxil/fvec.h"

namespace vosk::ele12_db {

// Natural derivatives of the six patch functions of the quadratic approach
// at the midpoint of side i: nd12q(n, 1, i) along xi, nd12q(n, 2, i) along
// eta (only the vertices and the patch node 3+i are not zero).
inline constexpr double nd12q_table[3][2][6] = {
    {{-0.5, 0.5, -0.5, 0.5, 0, 0}, {-0.5, -0.5, 0.5, 0.5, 0, 0}},
    {{-0.5, 0.5, 0.5, 0, -0.5, 0}, {-1, 0, 1, 0, 0, 0}},
    {{-1, 1, 0, 0, 0, 0}, {-0.5, 0.5, 0.5, 0, 0, -0.5}},
};
inline constexpr double nd12q(int n, int d, int i) { return nd12q_table[i - 1][d - 1][n - 1]; }

// Bending operator of the standard approach; bb is set to zero first.
// sides(i): side i has a neighbour; isidf(i): side i is clamped (read only
// for a side without a neighbour). Each side adds dN_i/dx_a dN_m/dx_b
// (n . du_m) over the triangle across it (the element itself on a free
// side); a clamped side adds the terms that hold the normal slope across
// the side at its initial value. Inline: the force loop runs it for every
// element at every step.
inline void bfle12(const double* a, const double* b, const fvec<bool, 3>& sides, const fvec<bool, 3>& isidf,
                   double* bb, const double* t) {
  // Nodes of the neighbouring triangle across side i: the patch node, then
  // the two vertices of the shared side in the order the neighbour runs
  // along it.
  constexpr int kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  // op(:, n, 1..3) += (c1, c2, c3) v, n 1-based.
  const auto add = [bb](int n, double c1, double c2, double c3, const double* v) {
    double* o = bb + 3 * (n - 1);
    for (int d = 0; d < 3; ++d) {
      o[d] += c1 * v[d];
      o[18 + d] += c2 * v[d];
      o[36 + d] += c3 * v[d];
    }
  };
  for (int j = 0; j < 54; ++j) bb[j] = 0.0;
  const double* t3 = t;
  for (int i = 1; i <= 3; ++i) {
    const double ai = a[i - 1], bi = b[i - 1];
    if (sides(i)) {
      const double* an = a + 3 * i;  // column 1+i
      const double* bn = b + 3 * i;
      const double* ni = t + 3 * i;
      for (int m = 0; m < 3; ++m) add(kk[i - 1][m], bi * bn[m], ai * an[m], -(ai * bn[m] + bi * an[m]), ni);
    } else if (!isidf(i)) {
      for (int k = 0; k < 3; ++k) add(k + 1, bi * b[k], ai * a[k], -(ai * b[k] + bi * a[k]), t3);
    } else {
      const double v = 2.0 / (ai * ai + bi * bi);
      const double w = ai * bi * bi * v;
      const double m = ai * ai * ai * v - w;
      const double p = ai * ai * bi * v;
      const double q = p - bi * bi * bi * v;
      for (int k = 0; k < 3; ++k)
        add(k + 1, p * b[k] - bi * b[k] - w * a[k], -ai * a[k] - p * b[k] + w * a[k],
            ai * b[k] + bi * a[k] - m * b[k] + q * a[k], t3);
    }
  }
}

// Membrane operator of the quadratic approach: the sum of the strain
// operators at the three side midpoints (the caller divides by 3); bmem is
// set to zero first.
void bmem12(const double* a, const double* cd, double* bmem, const double* t, const fvec<bool, 3>& sides);
// The second-order part of the quadratic approach's membrane strain
// increments de(3) (the mean of its three side points' over 3, as bmem12's
// operator over 3), taken off them: at each point, whose tangents are x_,1
// and x_,2 of the step's end, the metric's change over the step is the
// operator's sym(x_,a . du_,b) less du_,a . du_,b / 2, so that a rigid
// motion of any size strains nothing (du(3, 6) the patch increments).
void green12q(const double* a, const double* cd, const fvec<bool, 3>& sides, const double* du, double* de);

// Bending operator of the quadratic approach; t3 the element's unit normal.
// A free side's normal curvature is removed by the free-edge operator that
// axep12q left in cd (one or two free sides).
void bfle12q(const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* bb,
             const double* t3);
// Its coefficient table: the curvature is 2 sum_n c(n, comp) t3 . du_n.
void bfle12q_table(const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
                   double (&c)[6][3]);
// The free-edge operator of one or two free sides (curvatures k11, k22,
// 2 k12), from the slots axep12q left in cd, applied to every node's row of
// a table c(3, rows); nothing for none or three.
void free_edge12q(const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is, double* c, int rows);

// The Cartesian quadratic of an element's patch, in the element's plane
// (initial coordinates), and what the correction of the quadratic
// approach's curvature takes from it (bend12q).
struct patch12q {
  double hc[3][6] = {};    // H11, H22, H12 of the quadratic per unit deflection of patch node n
  double e[3][2][3] = {};  // side i: the error of its mid-side gradient (b) per unit H_m
  double g[3][2] = {};     // dN_k/dx1, dN_k/dx2
  double t1[3] = {}, t2[3] = {};
  double cd[24] = {};  // axep12q's cd with the mid-side derivatives of the plane
  fvec<bool, 3> sides{}, is{};
  double scale = 0.0;  // the largest coefficient of the operator
  double fade = 0.0;   // 1 a sound quadratic, 0 none (the nodes nearly on one conic)
};

// The patch quadratic at the positions x(3, 6), with a, cd, t(3, 9) of
// axep12q there: through the patch node across a side with a neighbour,
// the mirror image of the opposite vertex (with its deflection) across a
// clamped side, and with no curvature normal to a free side. False, with
// no quadratic (fade 0), where the six nodes lie nearly on one conic.
bool fit12q(const double* x, const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            const double* t, patch12q& f);

}  // namespace vosk::ele12_db
