// The nodal forces of a BSQ element of an ordinary patch (no branching
// side) straight from its resultants, without forming the operators.
//
// The membrane force of node a is the sum over the four side points of the
// point's operator (cd(a, :, j) times the frame t(:, :, j), weight area(j))
// times the resultants, the membrane stabilisation adding each point's shear
// deviation from the mean: both fold into one effective shear resultant a
// point. The bending operator of a twelve-node patch is the centre normal
// times the own-geometry coefficients plus, for every side with a
// neighbour, that side's rotation gradient (nonzero on the side's own four
// nodes and the two far nodes) times its boundary weights; the bending
// stabilisation of a side is its rotation gradient over the centre-to-side
// distance less the mean curvature's share in the side's normal direction,
// which is again a combination of the rotation gradients. So the forces are
// one coefficient a side times its rotation gradient, plus the normal part:
// a few dozen products in place of the 3 x 12 x 7 operator and its product.
//
// The own nodes are the four lanes of a group (lane a - 1 node a): the
// coefficients of a point or side are four consecutive entries of cartd
// and normd, and each node's sums are made in a loop over the points and
// sides in the order of a node-by-node loop, with nothing contracted, so
// that the forces are those of the scalar form bit for bit.
#include <cmath>

#include "auxil/lane_select.h"
#include "auxil/lanes4.h"
#include "bsq/ele25_db.h"

namespace vosk::ele25_db {

VOSK_LANES_CLONES void force25(const ele25& e, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
                               const strain25& w, const side25& sc, const double* stine, const double* gmem,
                               const double* gbend, bool bending, double* rl) {
  const double* cd = e.cartd.data();  // cd(a, al, k) = cd[(a - 1) + 4 (al - 1) + 8 k]
  const double* cn = e.normd.data();  // cn(a, al, k) = cn[(a - 1) + 4 (al - 1) + 8 (k - 1)]
  const lanes4 zero = {0.0, 0.0, 0.0, 0.0};
  const mask4 lane = {0, 1, 2, 3};
  // The own nodes' forces, f[d] component d + 1 of nodes 1..4; the far
  // nodes' straight into rl(:, 5:12), zero off a neighbour (a far node
  // takes one term, added to zero).
  lanes4 f[3] = {zero, zero, zero};
  double* far = rl + 12;
  if (!bending)
    #pragma GCC unroll 16
    for (int i = 0; i < 24; ++i) far[i] = 0.0;

  // Membrane: N (times the area) over the four side points, the
  // stabilisation's shear forces gmem(m) against their mean.
  const double gsum = gmem[0] + gmem[1] + gmem[2] + gmem[3];
  #pragma GCC unroll 16
  for (int j = 1; j <= 4; ++j) {
    const double aj = e.area(j);
    const double p1 = aj * stine[0], p2 = aj * stine[1], p3 = aj * stine[2] + (gmem[j - 1] - gsum * aj);
    lanes4 d1, d2;
    lanes_load4(cd + 8 * j, d1);
    lanes_load4(cd + 4 + 8 * j, d2);
    const lanes4 u1 = p1 * d1 + p3 * d2, u2 = p2 * d2 + p3 * d1;
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) f[d] += u1 * w.tside[0][d][j - 1] + u2 * w.tside[1][d][j - 1];
  }

  if (bending) {
    // Bending: the moments m = stine(4:6) (times the area) and the side
    // stabilisation forces gbend(j).
    const double ai = 1.0 / e.area(0);
    const double* m = stine + 3;
    double pk[3] = {0.0, 0.0, 0.0};  // the stabilisation's share of the mean curvature
    #pragma GCC unroll 16
    for (int j = 1; j <= 4; ++j) {
      if (sides(j) != 1) continue;
      pk[0] += gbend[j - 1] * sc.nu1[j - 1] * sc.nu1[j - 1];
      pk[1] += gbend[j - 1] * sc.nu2[j - 1] * sc.nu2[j - 1];
      pk[2] += gbend[j - 1] * sc.nu1[j - 1] * sc.nu2[j - 1];
    }
    lanes4 gm = zero;  // own-geometry coefficients times the moments, per own node
    #pragma GCC unroll 16
    for (int j = 1; j <= 4; ++j) {
      const double c1 = sc.c1[j - 1], c2 = sc.c2[j - 1], c3 = sc.c3[j - 1], c4 = sc.c4[j - 1];
      const bool restrained = sides(j) == 0 && is(j);
      // The normal part: G(a, :) . m, G from the side's boundary terms (a
      // restrained side keeps only the derivatives along it).
      const double w1 = c1 * m[0] + c4 * m[1] + 2.0 * c2 * m[2];  // weights of the normal derivative
      const double w2 = -c2 * m[0] + c2 * m[1] + c3 * m[2];       // weights of the side derivative
      lanes4 n1, n2;
      lanes_load4(cn + 8 * (j - 1), n1);
      lanes_load4(cn + 4 + 8 * (j - 1), n2);
      gm += (restrained ? zero : n1 * w1) + n2 * w2;
      double* ff = far + 3 * (fn(j) - 5);
      if (sides(j) != 1) {
        #pragma GCC unroll 16
        for (int i = 0; i < 6; ++i) ff[i] = 0.0;
        continue;
      }
      // The side's rotation gradient times its coefficient: on the own
      // nodes along the own normal tb, on the neighbour's (own j + 1 and
      // j, then the far two) along its normal tf. Node a of the own and
      // node a of the neighbour's take theirs in turn, a = 1..4: own nodes
      // j + 1 and j take the neighbour's share before their own where
      // their turn as own node comes later.
      const double s = e.ci(j) * (-ai * (c1 * (m[0] - pk[0]) + c4 * (m[1] - pk[1]) + 2.0 * c2 * (m[2] - pk[2])) -
                                  gbend[j - 1] / w.dt(j));
      const double tb[3] = {w.nside[0][0][j - 1], w.nside[0][1][j - 1], w.nside[0][2][j - 1]};
      const double tf[3] = {w.nside[1][0][j - 1], w.nside[1][1][j - 1], w.nside[1][2][j - 1]};
      lanes4 nf;
      lanes_load4(cn + 8 * (3 + j), nf);
      // (One lane's addition is the group's, kept in that lane alone: a
      // store into a lane would stall the next load of the group.)
      const lanes4 so = -s * n1, sf = s * nf;
      const mask4 to1 = lane == nextn(j) - 1, to2 = lane == j - 1;
      const auto share = [&](const mask4& to, double c) {
        #pragma GCC unroll 16
        for (int d = 0; d < 3; ++d) {
          lanes4 v;
          lanes_splat(c * tf[d], v);
          f[d] = to ? f[d] + v : f[d];
        }
      };
      if (j != 4) share(to1, sf[0]);
      if (j > 2) share(to2, sf[1]);
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) f[d] += so * tb[d];
      if (j == 4) share(to1, sf[0]);
      if (j <= 2) share(to2, sf[1]);
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) {
        ff[d] = 0.0 + sf[2] * tf[d];
        ff[3 + d] = 0.0 + sf[3] * tf[d];
      }
    }
    const lanes4 sn = -ai * gm;
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) f[d] += sn * w.t0[d];
  }
  // rl(:, 1:4) in three stores of four.
  lanes_store4(rl, lanes4{f[0][0], f[1][0], f[2][0], f[0][1]});
  lanes_store4(rl + 4, lanes4{f[1][1], f[2][1], f[0][2], f[1][2]});
  lanes_store4(rl + 8, lanes4{f[2][2], f[0][3], f[1][3], f[2][3]});
}

}  // namespace vosk::ele25_db
