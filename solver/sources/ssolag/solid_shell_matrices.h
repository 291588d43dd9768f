// The assumed-strain matrices of the solid-shell hexahedra (SSOLAG and its
// twin TSSOLA) and the nodal forces of their stabilisation, for the force
// loop: each row set gives, for a node, the vector that multiplies its
// virtual displacement (global components) in the variation of a strain
// value, so that stresses times these rows are nodal forces.
//
// Faces: face 1 holds nodes 1 to 4, face 2 nodes 5 to 8 (face node m is
// element node m, or m + 4). Mid-side points k = 1 to 4 of a face lie on
// its sides 1-4, 1-2, 2-3 and 4-3 (5-8, 5-6, 6-7, 8-7 on face 2). A column
// of 12 entries runs over the four face nodes, of 24 over the eight element
// nodes, the component fastest (entry 3 (m - 1) + c).
//
// All arrays are fixed, column-major, on the caller's stack; nothing
// allocates. The functions are inline so that the element loop expands
// them in place.
#pragma once

#include "auxil/fmat.h"

namespace vosk::solid_shell {

// The two nodes of side k of face 1 from which and to which its side
// vector runs (add 4 on face 2).
inline constexpr int side_nodes[4][2] = {{1, 4}, {1, 2}, {2, 3}, {4, 3}};

// Transverse shear of face ii (1 or 2). gas(:, k) the side vector at
// mid-side point k (half the difference of its end nodes), tas(:, k) the
// thickness vector there (sum of x_n nfdas(n, k)); nfdas the face's 8 x 4
// slice of the element's normal derivatives, ji the face's 2 x 2 inverse
// Jacobian (column-major). With m_k the rows of the covariant shear
// gamma_k = gas(:, k) . tas(:, k): bs(:, n, 1) and bs(:, n, 2) the rows of
// the local shears 13 and 23 at the face centre,
//   ji(1, a) (m_2 + m_4)/2 + ji(2, a) (m_1 + m_3)/2,
// and bh(:, 1) = m_4 - m_2, bh(:, 2) = m_3 - m_1, the rows of the two shear
// hourglass values.
inline void shear_matrices(const fmat<double, 3, 4>& gas, const fmat<double, 3, 4>& tas, const double* nfdas,
                           fmat3<double, 3, 8, 2>& bs, const double* ji, int ii, fmat<double, 24, 2>& bh) {
  double m[4][8][3];
  for (int k = 0; k < 4; ++k) {
    for (int n = 0; n < 8; ++n)
      for (int c = 0; c < 3; ++c) m[k][n][c] = gas(c + 1, k + 1) * nfdas[k * 8 + n];
    const int off = ii == 2 ? 4 : 0;
    const int from = side_nodes[k][0] + off - 1, to = side_nodes[k][1] + off - 1;
    for (int c = 0; c < 3; ++c) {
      m[k][from][c] -= 0.5 * tas(c + 1, k + 1);
      m[k][to][c] += 0.5 * tas(c + 1, k + 1);
    }
  }
  for (int n = 0; n < 8; ++n)
    for (int c = 0; c < 3; ++c) {
      const double xi = (m[1][n][c] + m[3][n][c]) / 2.0, eta = (m[0][n][c] + m[2][n][c]) / 2.0;
      bs(c + 1, n + 1, 1) = ji[0] * xi + ji[1] * eta;  // ji(1,1), ji(2,1)
      bs(c + 1, n + 1, 2) = ji[2] * xi + ji[3] * eta;  // ji(1,2), ji(2,2)
      bh(3 * n + c + 1, 1) = m[3][n][c] - m[1][n][c];
      bh(3 * n + c + 1, 2) = m[2][n][c] - m[0][n][c];
    }
}

// In-plane strains of both faces. cd = cdq(m, a, k, f); t = tq(:, a, k, f),
// the in-plane gradient vectors q_a = sum_m x_m cdq(m, a, k, f); area the
// mid-side weights. The point rows of node m at point k: C11/2 q_1 cd(m, 1),
// C22/2 q_2 cd(m, 2), C12 q_1 cd(m, 2) + q_2 cd(m, 1). bb(:, m, c, f) the
// area-weighted sums over the points (the face values); bm(:, k, f) the C12
// point rows at k, or with deviation their difference from the face value.
inline void membrane_matrices(const fmat4<double, 4, 2, 4, 2>& cd, fmat4<double, 3, 4, 3, 2>& bb,
                              const fmat4<double, 3, 2, 4, 2>& t, fmat3<double, 12, 4, 2>& bm,
                              const fmat<double, 4, 2>& area, bool deviation) {
  bb = {};
  for (int f = 1; f <= 2; ++f) {
    for (int k = 1; k <= 4; ++k) {
      const double w = area(k, f);
      for (int m = 1; m <= 4; ++m) {
        const double d1 = cd(m, 1, k, f), d2 = cd(m, 2, k, f);
        for (int c = 1; c <= 3; ++c) {
          const double q1 = t(c, 1, k, f), q2 = t(c, 2, k, f);
          const double r12 = q1 * d2 + q2 * d1;
          bb(c, m, 1, f) += w * (q1 * d1);
          bb(c, m, 2, f) += w * (q2 * d2);
          bb(c, m, 3, f) += w * r12;
          bm(3 * (m - 1) + c, k, f) = r12;
        }
      }
    }
    if (deviation)
      for (int k = 1; k <= 4; ++k)
        for (int m = 1; m <= 4; ++m)
          for (int c = 1; c <= 3; ++c) bm(3 * (m - 1) + c, k, f) -= bb(c, m, 3, f);
  }
}

// In-plane stabilisation forces: s(:, nodes of face f) += sum_k bm(:, k, f)
// eh(k, f).
inline void membrane_stabilisation(fmat<double, 3, 8>& s, const fmat3<double, 12, 4, 2>& b,
                                   const fmat<double, 4, 2>& eh) {
  for (int f = 1; f <= 2; ++f)
    for (int m = 1; m <= 4; ++m) {
      const int node = f == 1 ? m : m + 4;
      for (int c = 1; c <= 3; ++c) {
        double sum = 0.0;
        for (int k = 1; k <= 4; ++k) sum += b(3 * (m - 1) + c, k, f) * eh(k, f);
        s(c, node) += sum;
      }
    }
}

// Transverse-shear stabilisation forces: for each face f,
// s += (ji(1,1,f)^2 + ji(2,1,f)^2) eh(1, f) bh(:, 1, f)
//    + (ji(1,2,f)^2 + ji(2,2,f)^2) eh(2, f) bh(:, 2, f),
// bh(24, 2, 2) the hourglass rows of both faces.
inline void shear_stabilisation(fmat<double, 3, 8>& s, const fmat3<double, 24, 2, 2>& bs,
                                const fmat<double, 2, 2>& eh, const fmat3<double, 2, 2, 2>& ji) {
  for (int f = 1; f <= 2; ++f) {
    const double u = (ji(1, 1, f) * ji(1, 1, f) + ji(2, 1, f) * ji(2, 1, f)) * eh(1, f);
    const double w = (ji(1, 2, f) * ji(1, 2, f) + ji(2, 2, f) * ji(2, 2, f)) * eh(2, f);
    for (int n = 1; n <= 8; ++n)
      for (int c = 1; c <= 3; ++c) s(c, n) += bs(3 * (n - 1) + c, 1, f) * u + bs(3 * (n - 1) + c, 2, f) * w;
  }
}

}  // namespace vosk::solid_shell
