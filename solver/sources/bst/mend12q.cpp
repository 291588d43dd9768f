// The exact curvature of the quadratic approach.
//
// The quadratic interpolation over the six-node patch is built in natural
// coordinates; over a patch that is not the affine image of the reference
// patch (mixed or irregular diagonals) it is not a quadratic in the plane,
// and its curvature is wrong even for a quadratic deflection. mend12q forms
// the difference, taken in the element's plane, between the curvature of
// the Cartesian quadratic that the patch defines and that of the
// natural-coordinate operator; bend12q keeps it, from the initial
// coordinates, as the set's stencil rows (six patch nodes, no further
// node), which the force loop adds along the normal as it does the
// standard approach's. On an affine patch the two curvatures are one
// operator and the row is zero: the results there stay those of bfle12q
// to the bit.
//
// The quadratic: with L the linear interpolation of the element's three
// vertices and Q the quadratic part (Hessian H), each side gives one
// equation for H:
//   side with a neighbour  (Q - L Q)(X_p) = w_p - (L w)(X_p) at its patch
//                          node p;
//   clamped side           the same at the mirror image of the opposite
//                          vertex across the side, with that vertex's
//                          deflection (no slope across the side);
//   free side              n . H n = 0 (no curvature across the side, as
//                          the free-edge operator has it).
// The three equations fail together only where the six nodes lie on one
// conic: the rows scaled to unit length, their determinant tells how near,
// and the correction fades out below a small value.
#include <algorithm>
#include <cmath>

#include "bst/ele12_db.h"
#include "bst/operators12.h"

namespace vosk::ele12_db {

namespace {

// The scaled determinant below which the patch counts as lying on a conic,
// and above which the correction applies in full.
constexpr double conic_off = 0.02, conic_full = 0.05;

// The correction is left out where it is below this share of the
// coefficients (an affine patch: rounding only).
constexpr double affine_share = 1e-9;

}  // namespace

bool mend12q(const double* x, const double* a, const double* cd, const fvec<bool, 3>& sides,
             const fvec<bool, 3>& is, const double* t, double (&d)[6][3]) {
  for (auto& row : d) row[0] = row[1] = row[2] = 0.0;
  const double* t1 = t;
  const double* t2 = t + 3;
  // Node positions in the element's plane, from vertex 1.
  double X[6][2] = {};
  for (int n = 0; n < 6; ++n) {
    if (n >= 3 && !sides(n - 2)) continue;
    const double r[3] = {x[3 * n] - x[0], x[3 * n + 1] - x[1], x[3 * n + 2] - x[2]};
    X[n][0] = r[0] * t1[0] + r[1] * t1[1] + r[2] * t1[2];
    X[n][1] = r[0] * t2[0] + r[1] * t2[1] + r[2] * t2[2];
  }
  const double g[3][2] = {{a[0], a[3]}, {a[1], a[4]}, {a[2], a[5]}};  // grad N_k

  // The natural-coordinate operator in the plane: the mid-side derivatives
  // from the projected patch, the boundary sides' data as they are.
  double cdp[24];
  std::copy(cd, cd + 24, cdp);
  for (int i = 1; i <= 3; ++i) {
    if (!sides(i)) continue;
    double j11 = 0.0, j12 = 0.0, j21 = 0.0, j22 = 0.0;
    for (int n = 1; n <= 6; ++n) {
      const double nx = nd12q(n, 1, i), ne = nd12q(n, 2, i);
      j11 += nx * X[n - 1][0];
      j12 += ne * X[n - 1][0];
      j21 += nx * X[n - 1][1];
      j22 += ne * X[n - 1][1];
    }
    const double det = j11 * j22 - j12 * j21;
    for (int k = 1; k <= 4; ++k) {
      const int node = k <= 3 ? k : 3 + i;
      const double nx = nd12q(node, 1, i), ne = nd12q(node, 2, i);
      cdp[(k - 1) + 8 * (i - 1)] = (j22 * nx - j21 * ne) / det;
      cdp[(k - 1) + 4 + 8 * (i - 1)] = (j11 * ne - j12 * nx) / det;
    }
  }
  double cold[6][3];
  bfle12q_table(a, cdp, sides, is, cold);

  // One row of H's equations per side, with the coefficients of the nodal
  // deflections on its right-hand side (coef[i][n]).
  double m[3][3], coef[3][6] = {};
  const auto quad_part = [](const double* p, double* r) {
    r[0] += 0.5 * p[0] * p[0];
    r[1] += 0.5 * p[1] * p[1];
    r[2] += p[0] * p[1];
  };
  double scaled = 1.0;
  for (int i = 0; i < 3; ++i) {
    double* r = m[i];
    r[0] = r[1] = r[2] = 0.0;
    const double gg = g[i][0] * g[i][0] + g[i][1] * g[i][1];
    if (sides(i + 1) || is(i + 1)) {
      // The patch node, or vertex i's mirror image across the side.
      double p[2];
      int target;
      if (sides(i + 1)) {
        p[0] = X[3 + i][0], p[1] = X[3 + i][1];
        target = 3 + i;
      } else {
        p[0] = X[i][0] - 2.0 * g[i][0] / gg;
        p[1] = X[i][1] - 2.0 * g[i][1] / gg;
        target = i;
      }
      quad_part(p, r);
      coef[i][target] += 1.0;
      for (int k = 0; k < 3; ++k) {
        const double nk = (k == 0 ? 1.0 : 0.0) + g[k][0] * p[0] + g[k][1] * p[1];
        double q[3] = {0.0, 0.0, 0.0};
        quad_part(X[k], q);
        for (int c = 0; c < 3; ++c) r[c] -= nk * q[c];
        coef[i][k] -= nk;
      }
    } else {
      // Free side: its outward normal, along -grad N_i.
      const double p = -g[i][0], q = -g[i][1];
      r[0] = p * p / gg;
      r[1] = q * q / gg;
      r[2] = 2.0 * p * q / gg;
    }
    scaled *= std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  }
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  const double near = scaled > 0.0 ? std::abs(det) / scaled : 0.0;
  if (!(near > conic_off)) return false;
  const double fade = std::min(1.0, (near - conic_off) / (conic_full - conic_off));

  // The quadratic's second derivatives per unit deflection of each node:
  // hc(m, n), m = H11, H22, H12.
  double inv[3][3], hc[3][6];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  for (int r = 0; r < 3; ++r)
    for (int n = 0; n < 6; ++n) hc[r][n] = inv[r][0] * coef[0][n] + inv[r][1] * coef[1][n] + inv[r][2] * coef[2][n];

  // Each side with a neighbour: its mid-side gradient less the operator's
  // error for the quadratic, e(b, m) per unit H_m (zero where the element
  // and its neighbour form a parallelogram); the clamped and free sides'
  // gradients need none (the free-edge operator removes the free side's).
  for (int i = 1; i <= 3; ++i) {
    if (!sides(i)) continue;
    const double* u = X[nextn(i) - 1];
    const double* v = X[prevn(i) - 1];
    const double mid[2] = {(u[0] + v[0]) / 2.0, (u[1] + v[1]) / 2.0};
    double e[2][3] = {{-mid[0], 0.0, -mid[1]}, {0.0, -mid[1], -mid[0]}};
    for (int k = 1; k <= 4; ++k) {
      const int node = k <= 3 ? k : 3 + i;
      double q[3] = {0.0, 0.0, 0.0};
      quad_part(X[node - 1], q);
      for (int b = 0; b < 2; ++b) {
        const double cdb = cdp[(k - 1) + 4 * b + 8 * (i - 1)];
        for (int c = 0; c < 3; ++c) e[b][c] += cdb * q[c];
      }
    }
    const double ai1 = g[i - 1][0], ai2 = g[i - 1][1];
    for (int n = 0; n < 6; ++n) {
      const double c1 = -(e[0][0] * hc[0][n] + e[0][1] * hc[1][n] + e[0][2] * hc[2][n]);
      const double c2 = -(e[1][0] * hc[0][n] + e[1][1] * hc[1][n] + e[1][2] * hc[2][n]);
      d[n][0] += ai1 * c1;
      d[n][1] += ai2 * c2;
      d[n][2] += ai2 * c1 + ai1 * c2;
    }
  }
  free_edge12q(cdp, sides, is, d);

  double big = 0.0, diff = 0.0;
  for (int n = 0; n < 6; ++n)
    for (int c = 0; c < 3; ++c) {
      big = std::max(big, std::abs(cold[n][c]));
      diff = std::max(diff, std::abs(d[n][c]));
    }
  if (diff <= affine_share * big) {
    for (auto& row : d) row[0] = row[1] = row[2] = 0.0;
    return false;
  }
  for (auto& row : d)
    for (double& v : row) v *= fade;
  return true;
}

void bend12q(ele12_set& elset, const rmat& coord, const ivec& iffix) {
  const auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  rmat x(3, 6), t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  elset.bend.assign(elset.elems.size(), ele14_db::stencil14_row{});
  for (std::size_t k = 0; k < elset.elems.size(); ++k) {
    const ele12& e = elset.elems[k];
    fvec<bool, 3> sides, is;
    x.fill(0.0);
    cd.fill(0.0);
    for (int n = 1; n <= 6; ++n)
      if (e.lnods(n) != 0)
        for (int j = 1; j <= 3; ++j) x(j, n) = coord(j, e.lnods(n));
    for (int i = 1; i <= 3; ++i) {
      sides(i) = e.lnods(3 + i) != 0;
      is(i) = !sides(i) && code(e.lnods(nextn(i))) == 1 && code(e.lnods(prevn(i))) == 1;
    }
    double a2;
    axep12q(x, t, a, cd, a2, sides, is);
    double d[6][3];
    if (!mend12q(x.data(), a.data(), cd.data(), sides, is, t.data(), d)) continue;
    // The force loop adds sum_n q(n, c) t3 . du_n to the curvature.
    double* q = elset.bend[k].q;
    for (int n = 0; n < 6; ++n)
      for (int c = 0; c < 3; ++c) q[n + 12 * c] = 2.0 * d[n][c];
  }
  elset.bend_stale = false;
}

}  // namespace vosk::ele12_db
