// What the internal forces of the LBST triangle and its twin TLBST share:
// the nodal forces of a patch from its resultants, and the transverse shear
// forces of an element from its own and its neighbours' moments.
#pragma once

#include "auxil/fmat.h"

namespace vosk::lbst_twin {

// The forces rl(3, 6) of the patch nodes (the vertices, then the nodes
// across sides 1, 2, 3): rl = Bm^T N + Bb^T M with the resultants
// stine(1:6) already multiplied by the reference area, the membrane matrix
// bmem(3, 3, 3) of the vertices and, when shell, the bending matrix
// bb(3, 6, 3) (without bending the patch nodes get nothing).
inline void patch_forces(const double* stine, const double* bmem, const double* bb, bool shell, double* rl) {
  for (int m = 0; m < 9; ++m) rl[m] = bmem[m] * stine[0] + bmem[9 + m] * stine[1] + bmem[18 + m] * stine[2];
  for (int m = 9; m < 18; ++m) rl[m] = 0.0;
  if (!shell) return;
  for (int m = 0; m < 18; ++m) rl[m] += bb[m] * stine[3] + bb[18 + m] * stine[4] + bb[36 + m] * stine[5];
}

// The same with the membrane matrix formed in place from the element's
// coefficients a(3), b(3) (dN_i/dx1 = -b_i, dN_i/dx2 = a_i) and unit local
// axes t(3, 2) (what bmem14 would hold), and the bending matrix as the
// derivatives bl(6, 3) of the normal displacement along the unit normal t3
// (bb(:, k, c) = bl(k, c) t3): each patch node's bending force is its
// moments' work bl(k, :) M along t3. Built with the patch kernels of the
// force loop (lbst/stra14.cpp), a node's three components at a time.
void patch_forces(const double* __restrict stine, const double* __restrict a, const double* __restrict b,
                  const double* __restrict t, const double* __restrict bl, const double* __restrict t3, bool shell,
                  double* __restrict rl);

// Q1, Q2 of an element from its own coefficients b(1:3, 0), a(1:3, 0) and
// the moments m[j] = (M11, M22, M12) across its sides j = 0, 1, 2: the sum
// over the sides of (M11 b - M12 a, M12 b - M22 a).
inline void shear_forces(const double* b, const double* a, const double* const* m, double& q1, double& q2) {
  q1 = 0.0;
  q2 = 0.0;
  for (int j = 0; j < 3; ++j) {
    q1 += m[j][0] * b[j] - m[j][2] * a[j];
    q2 += m[j][2] * b[j] - m[j][1] * a[j];
  }
}

// The transverse shear forces (Q1, Q2) into stint(7:8) of element e from
// the moments (M11, M22, M12) across its sides: moments(j) points to those
// of the element across side j, or to e's own on a free side.
template <class E, class Moments>
void transverse_shear_of(E& e, Moments moments) {
  const double b[3] = {e.b(1, 0), e.b(2, 0), e.b(3, 0)}, a[3] = {e.a(1, 0), e.a(2, 0), e.a(3, 0)};
  const double* m[3] = {moments(1), moments(2), moments(3)};
  double q1 = 0.0, q2 = 0.0;
  shear_forces(b, a, m, q1, q2);
  e.stint(7) = q1;
  e.stint(8) = q2;
}

// The same from the moments stint(4:6) of the elements across its sides:
// across(j) the element across side j, or null on a free side (e's own
// moments then).
template <class E, class Across>
void transverse_shear(E& e, Across across) {
  transverse_shear_of(e, [&](int j) -> const double* {
    const E* n = across(j);
    return &(n ? *n : e).stint(4);
  });
}

}  // namespace vosk::lbst_twin
