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

// The transverse shear forces (Q1, Q2) into stint(7:8) of element e from
// the moments stint(4:6) of the elements across its sides: across(j) the
// element across side j, or null on a free side (e's own moments then).
template <class E, class Across>
void transverse_shear(E& e, Across across) {
  double q1 = 0.0, q2 = 0.0;
  for (int j = 1; j <= 3; ++j) {
    const E* n = across(j);
    const E& o = n ? *n : e;
    q1 += o.stint(4) * e.b(j, 0) - o.stint(6) * e.a(j, 0);
    q2 += o.stint(6) * e.b(j, 0) - o.stint(5) * e.a(j, 0);
  }
  e.stint(7) = q1;
  e.stint(8) = q2;
}

}  // namespace vosk::lbst_twin
