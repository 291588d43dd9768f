// The strain-displacement kernels of the SOLAG element: the total-Lagrangian
// B matrix, the rows of the assumed transverse shear strains and the
// uniform-strain volume derivatives.
#include "solag/geometry18.h"

namespace vosk::ele18_db {

namespace {

// Sign of node n at sampling point i (0: not on the point's edge): the
// node's eta at points 1 and 3, its xi at points 2 and 4.
constexpr int bsma18_sign[4][8] = {
    {-1, 0, 0, 1, -1, 0, 0, 1}, {-1, 1, 0, 0, -1, 1, 0, 0}, {0, -1, 1, 0, 0, -1, 1, 0}, {0, 0, 1, -1, 0, 0, 1, -1}};

// Column I: the nodes in the roles 1 to 8 for node I.
constexpr int bsta18_roles[8][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 1, 6, 7, 8, 5}, {3, 4, 1, 2, 7, 8, 5, 6},
                                    {4, 1, 2, 3, 8, 5, 6, 7}, {5, 8, 7, 6, 1, 4, 3, 2}, {6, 5, 8, 7, 2, 1, 4, 3},
                                    {7, 6, 5, 8, 3, 2, 1, 4}, {8, 7, 6, 5, 4, 3, 2, 1}};
// For direction i, the coordinates that play y and z.
constexpr int bsta18_yz[3][2] = {{2, 3}, {3, 1}, {1, 2}};

}  // namespace

void bmat18(const double* cartd, double* bmat, const double* t, int nnode, bool shell) {
  const double* t1 = t;
  const double* t2 = t + 3;
  const double* t3 = t + 6;
  const int row = 3 * nnode;  // stride of one strain row
  for (int n = 0; n < nnode; ++n) {
    const double c1 = cartd[n], c2 = cartd[nnode + n], c3 = cartd[2 * nnode + n];
    double* b = bmat + 3 * n;
    for (int k = 0; k < 3; ++k) {
      b[k] = c1 * t1[k];
      b[row + k] = c2 * t2[k];
      b[2 * row + k] = c3 * t3[k];
      b[3 * row + k] = c2 * t1[k] + c1 * t2[k];
    }
    if (shell) continue;
    for (int k = 0; k < 3; ++k) {
      b[4 * row + k] = c3 * t1[k] + c1 * t3[k];
      b[5 * row + k] = c3 * t2[k] + c2 * t3[k];
    }
  }
}

// Layouts: gas, tas (2, 3, 4) at [(i*3 + k)*2 + s]; nfdas (2, 8, 4) at
// [(i*8 + n)*2 + s]; bs (24, 4) at [i*24 + 3n + k]; bsa (2, 24, 4) at
// [(i*24 + 3n + k)*2 + s] (all indices from 0 here).
void bsma18(const double* gas, double* tas, const double* nfdas, bool alshf, double* bs, double* bsa) {
  const double f = alshf ? 0.5 : 0.25;
  for (int v = 0; v < 24; ++v) tas[v] *= f;
  if (!alshf) {
    for (int i = 0; i < 4; ++i)
      for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 3; ++k)
          bs[i * 24 + 3 * n + k] =
              nfdas[(i * 8 + n) * 2] * gas[(i * 3 + k) * 2] + bsma18_sign[i][n] * tas[(i * 3 + k) * 2];
    return;
  }
  // Layer 1 is the face zeta = +1 (nodes 5 to 8), layer 2 zeta = -1.
  for (int i = 0; i < 4; ++i)
    for (int n = 0; n < 8; ++n) {
      const int face = n >= 4 ? 0 : 1;  // the layer whose face holds node n
      const double sg = bsma18_sign[i][n];
      for (int k = 0; k < 3; ++k) {
        const int a = (i * 3 + k) * 2;
        double* b = bsa + (i * 24 + 3 * n + k) * 2;
        b[0] = nfdas[(i * 8 + n) * 2] * gas[a];
        b[1] = nfdas[(i * 8 + n) * 2 + 1] * gas[a + 1];
        b[face] += sg * tas[a + face];
      }
    }
}

// bm(I, i) = y2 ((z6 - z3) - (z4 - z5)) + y3 (z2 - z4) + y4 ((z3 - z8) - (z5 - z2))
//          + y5 ((z8 - z6) - (z2 - z4)) + y6 (z5 - z2) + y8 (z4 - z5),
// the numbers standing for the nodes in those roles for node I, y and z the
// coordinates that follow direction i cyclically; then all of bm by 1/12.
void bsta18(const double* x, int ndime, double* bm) {
  for (int i = 0; i < ndime; ++i) {
    const int iy = bsta18_yz[i][0] - 1, iz = bsta18_yz[i][1] - 1;
    for (int node = 0; node < 8; ++node) {
      const int* r = bsta18_roles[node];
      auto y = [&](int role) { return x[(r[role - 1] - 1) * 3 + iy]; };
      auto z = [&](int role) { return x[(r[role - 1] - 1) * 3 + iz]; };
      bm[i * 8 + node] = y(2) * ((z(6) - z(3)) - (z(4) - z(5))) + y(3) * (z(2) - z(4)) +
                         y(4) * ((z(3) - z(8)) - (z(5) - z(2))) + y(5) * ((z(8) - z(6)) - (z(2) - z(4))) +
                         y(6) * (z(5) - z(2)) + y(8) * (z(4) - z(5));
    }
  }
  for (int v = 0; v < 24; ++v) bm[v] *= 0.083333333333333;
}

}  // namespace vosk::ele18_db
