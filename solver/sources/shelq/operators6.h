// The side shear operator of the SHELQ element side by side, for bshem6,
// which stores it, and for the force loop, which multiplies each side's
// entries by its force as they are formed (nothing stored).
#pragma once

namespace vosk::ele06_db {

inline double dot_op6(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The sides of the side shear operator (order 1->4, 1->2, 2->3, 4->3) as
// node pairs (0-based).
inline constexpr int bshem6_sides[4][2] = {{0, 3}, {0, 1}, {1, 2}, {3, 2}};

// The side shear operator of side s at its two nodes: b[m][d] the entry of
// degree of freedom d at node bshem6_sides[s][m]; x(3, 4), t(3, 4) the
// current coordinates and directors, lb(3, 2, 4) the nodal axes. Every other
// node's entries of the side are zero.
inline void bshem6_side(const double* x, const double* t, const double* lb, int s, double (&b)[2][5]) {
  const int na = bshem6_sides[s][0], nb = bshem6_sides[s][1];
  double d[3], tt[3];
  for (int k = 0; k < 3; ++k) {
    d[k] = x[3 * nb + k] - x[3 * na + k];
    tt[k] = (t[3 * na + k] + t[3 * nb + k]) / 4.0;
  }
  for (int k = 0; k < 3; ++k) {
    b[0][k] = -tt[k];
    b[1][k] = tt[k];
  }
  for (int m = 0; m < 2; ++m) {
    const double* l1 = lb + 6 * bshem6_sides[s][m];
    const double* l2 = l1 + 3;
    b[m][3] = -0.25 * dot_op6(d, l2);
    b[m][4] = 0.25 * dot_op6(d, l1);
  }
}

}  // namespace vosk::ele06_db
