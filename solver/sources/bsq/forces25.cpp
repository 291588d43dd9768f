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
#include <cstring>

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
  // The own nodes' forces, f[d] component d + 1 of nodes 1..4; the far
  // nodes' straight into rl(:, 5:12), zero off a neighbour (a far node
  // takes one term, added to zero).
  lanes4 f[3] = {zero, zero, zero};
  double* far = rl + 12;
  if (!bending)
    #pragma GCC unroll 16
    for (int i = 0; i < 24; ++i) far[i] = 0.0;

  // Membrane: N (times the area) over the four side points, the
  // stabilisation's shear forces gmem(m) against their mean; the points'
  // scalars made for the four at once, point j in lane j - 1.
  const double gsum = gmem[0] + gmem[1] + gmem[2] + gmem[3];
  {
    lanes4 aj, gj;
    lanes_load4(e.area.data() + 1, aj);
    lanes_load4(gmem, gj);
    const lanes4 p1 = aj * stine[0], p2 = aj * stine[1], p3 = aj * stine[2] + (gj - gsum * aj);
    const auto point = [&]<int j>() {
      constexpr int l = j - 1;
      lanes4 d1, d2;
      lanes_load4(cd + 8 * j, d1);
      lanes_load4(cd + 4 + 8 * j, d2);
      const lanes4 q1 = __builtin_shufflevector(p1, p1, l, l, l, l), q2 = __builtin_shufflevector(p2, p2, l, l, l, l),
                   q3 = __builtin_shufflevector(p3, p3, l, l, l, l);
      const lanes4 u1 = q1 * d1 + q3 * d2, u2 = q2 * d2 + q3 * d1;
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) f[d] += u1 * w.tside[0][d][l] + u2 * w.tside[1][d][l];
    };
    point.template operator()<1>();
    point.template operator()<2>();
    point.template operator()<3>();
    point.template operator()<4>();
  }

  if (bending) {
    // Bending: the moments m = stine(4:6) (times the area) and the side
    // stabilisation forces gbend(j). What a side needs of its own scalars
    // (the normal part's weights w1, w2 and the rotation gradient's
    // coefficient s) is made for the four sides at once, side j in lane
    // j - 1, each lane with the scalar products and sums of its side.
    const double ai = 1.0 / e.area(0);
    const double* m = stine + 3;
    typedef int v4i __attribute__((vector_size(16)));
    v4i kinds;
    std::memcpy(&kinds, sides.data(), sizeof kinds);
    const mask4 nb = __builtin_convertvector(kinds == 1, mask4);  // the sides with a neighbour
    lanes4 c1, c2, c3, c4, nu1, nu2, gb, ci, dt;
    lanes_load4(sc.c1, c1);
    lanes_load4(sc.c2, c2);
    lanes_load4(sc.c3, c3);
    lanes_load4(sc.c4, c4);
    lanes_load4(sc.nu1, nu1);
    lanes_load4(sc.nu2, nu2);
    lanes_load4(gbend, gb);
    lanes_load4(e.ci.data(), ci);
    lanes_load4(w.dt.data(), dt);
    // The stabilisation's share of the mean curvature, pk(c) summed over
    // the sides with a neighbour in side order from 0 (a side without one
    // adds +0, which changes no sum started from +0): the terms transposed
    // into one column a side, the columns added in turn.
    lanes4 pk;
    {
      lanes4 t0 = (gb * nu1) * nu1, t1 = (gb * nu2) * nu2, t2 = (gb * nu1) * nu2;
      lanes_keep(t0, nb);
      lanes_keep(t1, nb);
      lanes_keep(t2, nb);
      lanes4 k0, k1, k2, k3;
      const lanes4 a = __builtin_shufflevector(t0, t1, 0, 4, 2, 6), b = __builtin_shufflevector(t0, t1, 1, 5, 3, 7);
      const lanes4 c = __builtin_shufflevector(t2, zero, 0, 4, 2, 6), d = __builtin_shufflevector(t2, zero, 1, 5, 3, 7);
      k0 = __builtin_shufflevector(a, c, 0, 1, 4, 5);
      k1 = __builtin_shufflevector(b, d, 0, 1, 4, 5);
      k2 = __builtin_shufflevector(a, c, 2, 3, 6, 7);
      k3 = __builtin_shufflevector(b, d, 2, 3, 6, 7);
      pk = (((zero + k0) + k1) + k2) + k3;
    }
    const lanes4 mv = {m[0], m[1], m[2], 0.0};
    const lanes4 x = mv - pk;
    const lanes4 m0 = __builtin_shufflevector(mv, mv, 0, 0, 0, 0), m1 = __builtin_shufflevector(mv, mv, 1, 1, 1, 1),
                 m2 = __builtin_shufflevector(mv, mv, 2, 2, 2, 2);
    const lanes4 x0 = __builtin_shufflevector(x, x, 0, 0, 0, 0), x1 = __builtin_shufflevector(x, x, 1, 1, 1, 1),
                 x2 = __builtin_shufflevector(x, x, 2, 2, 2, 2);
    const lanes4 c22 = 2.0 * c2;
    // The normal part: G(a, :) . m, G from the side's boundary terms: the
    // weights of the normal derivative (w1) and of the side derivative (w2).
    const lanes4 w1 = (c1 * m0 + c4 * m1) + c22 * m2;
    const lanes4 w2 = (-c2 * m0 + c2 * m1) + c3 * m2;
    // The side's rotation gradient coefficient.
    const lanes4 sv = ci * (-ai * ((c1 * x0 + c4 * x1) + c22 * x2) - gb / dt);

    lanes4 gm = zero;  // own-geometry coefficients times the moments, per own node
    // Side j: its normal part (a restrained side keeps only the derivatives
    // along it), then, with a neighbour, its rotation gradient times its
    // coefficient: on the own nodes along the own normal tb, on the
    // neighbour's (own j + 1 and j, then the far two) along its normal tf.
    // Node a of the own and node a of the neighbour's take theirs in turn,
    // a = 1..4: own nodes j + 1 and j take the neighbour's share before
    // their own where their turn as own node comes later. A share is one
    // lane's (the others add +0, which changes no force: a force summed
    // from +0 is never -0).
    const auto side = [&]<int j>() {
      constexpr int l = j - 1;
      const bool restrained = sides(j) == 0 && is(j);
      lanes4 n1, n2;
      lanes_load4(cn + 8 * (j - 1), n1);
      lanes_load4(cn + 4 + 8 * (j - 1), n2);
      const lanes4 w1j = __builtin_shufflevector(w1, w1, l, l, l, l), w2j = __builtin_shufflevector(w2, w2, l, l, l, l);
      gm += (restrained ? zero : n1 * w1j) + n2 * w2j;
      double* ff = far + 3 * (fn(j) - 5);
      if (sides(j) != 1) {
        #pragma GCC unroll 16
        for (int i = 0; i < 6; ++i) ff[i] = 0.0;
        return;
      }
      const lanes4 s = __builtin_shufflevector(sv, sv, l, l, l, l);
      const double* tb = &w.nside[0][0][l];  // tb[4 d] component d + 1
      const double* tf = &w.nside[1][0][l];
      lanes4 nf;
      lanes_load4(cn + 8 * (3 + j), nf);
      const lanes4 so = -s * n1, sf = s * nf;
      // Lane nextn(j) - 1 takes sf(1) tf, lane j - 1 sf(2) tf: before its
      // own share (mask ahead) or after it (mask after).
      constexpr int to1 = j % 4, to2 = j - 1;
      constexpr int i0 = to1 == 0 ? 0 : to2 == 0 ? 1 : 0, i1 = to1 == 1 ? 0 : to2 == 1 ? 1 : 1,
                    i2 = to1 == 2 ? 0 : to2 == 2 ? 1 : 2, i3 = to1 == 3 ? 0 : to2 == 3 ? 1 : 3;
      const lanes4 q = __builtin_shufflevector(sf, sf, i0, i1, i2, i3);
      constexpr bool first1 = j != 4, first2 = j > 2;
      constexpr long long on = -1;
      const mask4 ahead = {(to1 == 0 && first1) || (to2 == 0 && first2) ? on : 0,
                           (to1 == 1 && first1) || (to2 == 1 && first2) ? on : 0,
                           (to1 == 2 && first1) || (to2 == 2 && first2) ? on : 0,
                           (to1 == 3 && first1) || (to2 == 3 && first2) ? on : 0};
      const mask4 after = {(to1 == 0 && !first1) || (to2 == 0 && !first2) ? on : 0,
                           (to1 == 1 && !first1) || (to2 == 1 && !first2) ? on : 0,
                           (to1 == 2 && !first1) || (to2 == 2 && !first2) ? on : 0,
                           (to1 == 3 && !first1) || (to2 == 3 && !first2) ? on : 0};
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) {
        lanes4 v = q * tf[4 * d], va = v;
        lanes_keep(v, ahead);
        f[d] = (f[d] + v) + so * tb[4 * d];
        if constexpr (j != 3) {  // (side 3 adds both before)
          lanes_keep(va, after);
          f[d] += va;
        }
      }
      // The far nodes: sf(3) tf and sf(4) tf, each added to zero.
      const lanes4 t = {tf[0], tf[4], tf[8], tf[0]};
      lanes_store4(ff, zero + __builtin_shufflevector(sf, sf, 2, 2, 2, 3) * t);
      const lanes2 t2 = {tf[4], tf[8]}, z2 = {0.0, 0.0};
      lanes_store2(ff + 4, z2 + __builtin_shufflevector(sf, sf, 3, 3) * t2);
    };
    side.template operator()<1>();
    side.template operator()<2>();
    side.template operator()<3>();
    side.template operator()<4>();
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
