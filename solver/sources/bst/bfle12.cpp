// The bending operator of the standard approach for several patches at
// once, one a lane (bfle12 on each alone, bit for bit): each side's three
// cases (a neighbour, free, clamped) are formed on every lane and each lane
// takes its own by masks, adding in the order bfle12 adds (a group whose
// every side has a neighbour forms that case alone).
#include "auxil/lane_select.h"
#include "bst/operators12.h"
#include "bst/patch12.h"

namespace vosk::ele12_db {

namespace {

// The lanes' operators; with all, every lane has a neighbour across every
// side, and only that case is formed (the one each lane takes).
template <bool all>
VOSK_LANES_INLINE void bfle12_of(int n, patch12_lanes& L) {
  // Nodes of the neighbouring triangle across side i: the patch node, then
  // the two vertices of the shared side in the order the neighbour runs
  // along it.
  constexpr int kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    const auto a = [&](int k) { return L.a[k][p]; };  // column-major a(3, 4)
    const auto b = [&](int k) { return L.b[k][p]; };
    const auto t = [&](int k) { return L.t[k][p]; };  // t(3, 6): t1, t2, t3, n_1, n_2, n_3
    // The vertices' entries, op(d, k, c) at v[k][c][d], from zero as bfle12
    // starts them.
    double v[3][3][3] = {};
#pragma GCC unroll 3
    for (int i = 1; i <= 3; ++i) {
      const double nb = L.sides[i - 1][p], cl = L.clamped[i - 1][p];
      const double ai = a(i - 1), bi = b(i - 1);
      // Free or clamped: every vertex along t3.
      double own[3][3] = {};
      if constexpr (!all) {
        const double w2 = 2.0 / (ai * ai + bi * bi);
        const double w = ai * bi * bi * w2;
        const double m = ai * ai * ai * w2 - w;
        const double pp = ai * ai * bi * w2;
        const double q = pp - bi * bi * bi * w2;
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
          const double ak = a(k), bk = b(k);
          own[k][0] = lane_pick(cl, pp * bk - bi * bk - w * ak, bi * bk);
          own[k][1] = lane_pick(cl, -ai * ak - pp * bk + w * ak, ai * ak);
          own[k][2] = lane_pick(cl, ai * bk + bi * ak - m * bk + q * ak, -(ai * bk + bi * ak));
        }
      }
      // With a neighbour: its nodes along its normal n_i.
      double nbr[3][3];
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) {
        const double an = a(3 * i + j), bn = b(3 * i + j);
        nbr[j][0] = bi * bn;
        nbr[j][1] = ai * an;
        nbr[j][2] = -(ai * bn + bi * an);
      }
      // The patch node 3 + i: only its side's neighbour adds to it.
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c)
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) {
          const double add = 0.0 + nbr[0][c] * t(9 + 3 * (i - 1) + d);
          L.bb[3 * (2 + i) + d + 18 * c][p] = all ? add : lane_pick(nb, add, 0.0);
        }
      // The vertices, in side order: the side's two with a neighbour, all
      // three without.
#pragma GCC unroll 3
      for (int k = 1; k <= 3; ++k) {
        const int j = kk[i - 1][1] == k ? 1 : kk[i - 1][2] == k ? 2 : 0;  // 0: the vertex facing side i
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c)
#pragma GCC unroll 3
          for (int d = 0; d < 3; ++d) {
            double& e = v[k - 1][c][d];
            const double withn = j != 0 ? e + nbr[j][c] * t(9 + 3 * (i - 1) + d) : e;
            if constexpr (all)
              e = withn;
            else
              e = lane_pick(nb, withn, e + own[k - 1][c] * t(6 + d));
          }
      }
    }
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c)
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) L.bb[3 * k + d + 18 * c][p] = v[k][c][d];
  }
}

}  // namespace

VOSK_LANES_CLONES void bfle12_lanes(int n, patch12_lanes& L) {
  bool all = true;
  for (int p = 0; p < n; ++p)
    for (int i = 0; i < 3; ++i) all = all && lane_set(L.sides[i][p]);
  if (all)
    bfle12_of<true>(n, L);
  else
    bfle12_of<false>(n, L);
}

}  // namespace vosk::ele12_db
