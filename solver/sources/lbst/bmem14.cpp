// Membrane strain-displacement matrix of a three-node triangle.
#include "lbst/rotation_free_kernels.h"

namespace vosk {

// de11 = t1 . du,1, de22 = t2 . du,2, 2 de12 = t1 . du,2 + t2 . du,1 with
// dN_i/dx1 = -b_i and dN_i/dx2 = a_i.
void bmem14(const double* a, const double* b, double* bmem, const double* t, int nnode) {
  const double* t1 = t;
  const double* t2 = t + 3;
  double* e11 = bmem;
  double* e22 = bmem + 3 * nnode;
  double* g12 = bmem + 6 * nnode;
  for (int i = 0; i < 3; ++i) {
    for (int d = 0; d < 3; ++d) {
      e11[3 * i + d] = -b[i] * t1[d];
      e22[3 * i + d] = a[i] * t2[d];
      g12[3 * i + d] = a[i] * t1[d] - b[i] * t2[d];
    }
  }
}

}  // namespace vosk
