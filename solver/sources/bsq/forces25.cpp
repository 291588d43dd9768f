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
#include <cmath>

#include "bsq/ele25_db.h"

namespace vosk::ele25_db {

void force25(const ele25& e, const fvec<int, 4>& sides, const fvec<bool, 4>& is, const strain25& w,
             const side25& sc, const double* stine, const double* gmem, const double* gbend, bool bending,
             double* rl) {
  const cartd25& cd = e.cartd;
  const normd25& cn = e.normd;
  // The sums in a local array (no store of them can alias what is read),
  // copied to rl at the end.
  double f[36] = {};

  // Membrane: N (times the area) over the four side points, the
  // stabilisation's shear forces gmem(m) against their mean.
  const double gsum = gmem[0] + gmem[1] + gmem[2] + gmem[3];
  for (int j = 1; j <= 4; ++j) {
    const double aj = e.area(j);
    const double p1 = aj * stine[0], p2 = aj * stine[1], p3 = aj * stine[2] + (gmem[j - 1] - gsum * aj);
    const double* t1 = &w.t(1, 1, j);
    const double* t2 = &w.t(1, 2, j);
    for (int a = 1; a <= 4; ++a) {
      const double d1 = cd(a, 1, j), d2 = cd(a, 2, j);
      const double u1 = p1 * d1 + p3 * d2, u2 = p2 * d2 + p3 * d1;
      double* fa = f + 3 * (a - 1);
      for (int d = 0; d < 3; ++d) fa[d] += u1 * t1[d] + u2 * t2[d];
    }
  }
  if (!bending) {
    for (int i = 0; i < 36; ++i) rl[i] = f[i];
    return;
  }

  // Bending: the moments m = stine(4:6) (times the area) and the side
  // stabilisation forces gbend(j).
  const double ai = 1.0 / e.area(0);
  const double* m = stine + 3;
  double pk[3] = {0.0, 0.0, 0.0};  // the stabilisation's share of the mean curvature
  for (int j = 1; j <= 4; ++j) {
    if (sides(j) != 1) continue;
    pk[0] += gbend[j - 1] * sc.nu1[j - 1] * sc.nu1[j - 1];
    pk[1] += gbend[j - 1] * sc.nu2[j - 1] * sc.nu2[j - 1];
    pk[2] += gbend[j - 1] * sc.nu1[j - 1] * sc.nu2[j - 1];
  }
  double gm[4] = {0.0, 0.0, 0.0, 0.0};  // own-geometry coefficients times the moments, per own node
  for (int j = 1; j <= 4; ++j) {
    const double c1 = sc.c1[j - 1], c2 = sc.c2[j - 1], c3 = sc.c3[j - 1], c4 = sc.c4[j - 1];
    const bool restrained = sides(j) == 0 && is(j);
    // The normal part: G(a, :) . m, G from the side's boundary terms (a
    // restrained side keeps only the derivatives along it).
    const double w1 = c1 * m[0] + c4 * m[1] + 2.0 * c2 * m[2];  // weights of the normal derivative
    const double w2 = -c2 * m[0] + c2 * m[1] + c3 * m[2];       // weights of the side derivative
    for (int a = 1; a <= 4; ++a) gm[a - 1] += (restrained ? 0.0 : cn(a, 1, j) * w1) + cn(a, 2, j) * w2;
    if (sides(j) != 1) continue;
    // The side's rotation gradient times its coefficient.
    const double s = e.ci(j) * (-ai * (c1 * (m[0] - pk[0]) + c4 * (m[1] - pk[1]) + 2.0 * c2 * (m[2] - pk[2])) -
                                gbend[j - 1] / w.dt(j));
    const double* tb = &w.tb(1, j);
    const double* tf = &w.tb(1, 4 + j);
    for (int a = 1; a <= 4; ++a) {
      const double so = -s * cn(a, 1, j), sf = s * cn(a, 1, 4 + j);
      double* fo = f + 3 * (a - 1);
      double* ff = f + 3 * (ln(a, j) - 1);
      for (int d = 0; d < 3; ++d) {
        fo[d] += so * tb[d];
        ff[d] += sf * tf[d];
      }
    }
  }
  for (int a = 1; a <= 4; ++a) {
    const double s = -ai * gm[a - 1];
    for (int d = 0; d < 3; ++d) f[3 * (a - 1) + d] += s * w.t0[d];
  }
  for (int i = 0; i < 36; ++i) rl[i] = f[i];
}

}  // namespace vosk::ele25_db
