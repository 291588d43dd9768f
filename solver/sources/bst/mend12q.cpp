// The exact curvature of the quadratic approach.
//
// The quadratic interpolation over the six-node patch is built in natural
// coordinates; over a patch that is not the affine image of the reference
// patch (mixed or irregular diagonals) it is not a quadratic in the plane,
// and its curvature is wrong even for a quadratic deflection. bend12q
// corrects each side's mid-side gradient by its error for the quadratic of
// the side, the mean of the Cartesian quadratics of the two triangles'
// patches (fit12q), from the initial coordinates, and keeps the correction
// as the set's stencil rows (the element's six patch nodes and up to six
// further nodes of its neighbours' patches), which the force loop adds
// along the normal as it does the standard approach's. The curvature is
// then exact for every quadratic on any patch. Where the element and its
// neighbour form a parallelogram the side's gradient has no error and
// nothing is added: on a one-way mesh the results stay bfle12q's to the
// bit.
//
// The quadratic of a patch: with L the linear interpolation of the
// element's three vertices and Q the quadratic part (Hessian H), each side
// gives one equation for H:
//   side with a neighbour  (Q - L Q)(X_p) = w_p - (L w)(X_p) at its patch
//                          node p;
//   clamped side           the same at the mirror image of the opposite
//                          vertex across the side, with that vertex's
//                          deflection (no slope across the side);
//   free side              n . H n = 0 (no curvature across the side, as
//                          the free-edge operator has it).
// The three equations fail together only where the six nodes lie on one
// conic: the rows scaled to unit length, their determinant tells how near;
// below a small value the patch has no quadratic, and a side takes the
// other triangle's alone, or none where neither has one (fading in
// between). The clamped and free sides' gradients need no correction (the
// free-edge operator removes the free side's error).
#include <algorithm>
#include <cmath>
#include <vector>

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

bool fit12q(const double* x, const double* a, const double* cd, const fvec<bool, 3>& sides, const fvec<bool, 3>& is,
            const double* t, patch12q& f) {
  f = patch12q{};
  const double* t1 = t;
  const double* t2 = t + 3;
  std::copy(t1, t1 + 3, f.t1);
  std::copy(t2, t2 + 3, f.t2);
  f.sides = sides;
  f.is = is;
  // Node positions in the element's plane, from vertex 1.
  double X[6][2] = {};
  for (int n = 0; n < 6; ++n) {
    if (n >= 3 && !sides(n - 2)) continue;
    const double r[3] = {x[3 * n] - x[0], x[3 * n + 1] - x[1], x[3 * n + 2] - x[2]};
    X[n][0] = r[0] * t1[0] + r[1] * t1[1] + r[2] * t1[2];
    X[n][1] = r[0] * t2[0] + r[1] * t2[1] + r[2] * t2[2];
  }
  double(&g)[3][2] = f.g;  // grad N_k
  for (int k = 0; k < 3; ++k) g[k][0] = a[k], g[k][1] = a[3 + k];

  // The natural-coordinate operator in the plane: the mid-side derivatives
  // from the projected patch, the boundary sides' data as they are.
  double* cdp = f.cd;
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
  for (const auto& row : cold)
    for (double v : row) f.scale = std::max(f.scale, std::abs(v));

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
  f.fade = std::min(1.0, (near - conic_off) / (conic_full - conic_off));

  // The quadratic's second derivatives per unit deflection of each node:
  // hc(m, n), m = H11, H22, H12.
  double inv[3][3];
  double(&hc)[3][6] = f.hc;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  for (int r = 0; r < 3; ++r)
    for (int n = 0; n < 6; ++n) hc[r][n] = inv[r][0] * coef[0][n] + inv[r][1] * coef[1][n] + inv[r][2] * coef[2][n];

  // Each side with a neighbour: the error of its mid-side gradient for a
  // quadratic, e(b, m) per unit H_m (zero where the element and its
  // neighbour form a parallelogram).
  for (int i = 1; i <= 3; ++i) {
    if (!sides(i)) continue;
    const double* u = X[nextn(i) - 1];
    const double* v = X[prevn(i) - 1];
    const double mid[2] = {(u[0] + v[0]) / 2.0, (u[1] + v[1]) / 2.0};
    double(&e)[2][3] = f.e[i - 1];
    e[0][0] = -mid[0], e[0][1] = 0.0, e[0][2] = -mid[1];
    e[1][0] = 0.0, e[1][1] = -mid[1], e[1][2] = -mid[0];
    for (int k = 1; k <= 4; ++k) {
      const int node = k <= 3 ? k : 3 + i;
      double q[3] = {0.0, 0.0, 0.0};
      quad_part(X[node - 1], q);
      for (int b = 0; b < 2; ++b) {
        const double cdb = cdp[(k - 1) + 4 * b + 8 * (i - 1)];
        for (int c = 0; c < 3; ++c) e[b][c] += cdb * q[c];
      }
    }
  }
  return true;
}

void bend12q(ele12_set& elset, const rmat& coord, const ivec& iffix) {
  const auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  const std::size_t ne = elset.elems.size();
  rmat x(3, 6), t(3, 9), a(3, 2);
  rarr3 cd(4, 2, 3);
  // Every element's patch quadratic, from the initial coordinates.
  std::vector<patch12q> fits(ne);
  for (std::size_t k = 0; k < ne; ++k) {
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
    fit12q(x.data(), a.data(), cd.data(), sides, is, t.data(), fits[k]);
  }

  // Each side's gradient corrected by its error for the quadratic of the
  // side, the mean of the two triangles' (the one of them that has one;
  // turned into the element's axes), over the element's patch nodes and
  // the neighbours' further ones.
  elset.bend.assign(ne, ele14_db::stencil14_row{});
  for (std::size_t k = 0; k < ne; ++k) {
    const ele12& e = elset.elems[k];
    const patch12q& f = fits[k];
    int label[12] = {};
    double acc[12][3] = {};
    int nslot = 6;
    for (int n = 0; n < 6; ++n) label[n] = e.lnods(n + 1);
    const auto slot = [&](int node) {
      for (int s = 0; s < nslot; ++s)
        if (label[s] == node) return s;
      if (nslot == 12) return -1;  // beyond a manifold patch: left out
      label[nslot] = node;
      return nslot++;
    };
    bool any = false;
    for (int i = 1; i <= 3; ++i) {
      if (!f.sides(i)) continue;
      const int jn = e.side(i).neighbour;
      const patch12q* o = jn > 0 ? &fits[std::size_t(jn - 1)] : nullptr;
      // The weights: a half each where both triangles have a sound
      // quadratic, the whole for the one that has where the other has
      // none, fading to no correction (the natural-coordinate operator).
      const double fe = f.fade, fo = o ? o->fade : 0.0;
      const double we = fe * (1.0 - fo / 2.0), wo = fo * (1.0 - fe / 2.0);
      // h(m) per node of the side's quadratic, H11, H22, H12.
      const auto side_terms = [&](const patch12q& p, const ele12& pe, double w, bool turn) {
        double m00 = 1.0, m01 = 0.0, m10 = 0.0, m11 = 1.0;
        if (turn) {
          const auto dt = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
          m00 = dt(f.t1, p.t1), m01 = dt(f.t1, p.t2), m10 = dt(f.t2, p.t1), m11 = dt(f.t2, p.t2);
        }
        for (int n = 0; n < 6; ++n) {
          if (pe.lnods(n + 1) == 0) continue;
          const double h11 = p.hc[0][n], h22 = p.hc[1][n], h12 = p.hc[2][n];
          if (h11 == 0.0 && h22 == 0.0 && h12 == 0.0) continue;
          const double h[3] = {m00 * m00 * h11 + 2.0 * m00 * m01 * h12 + m01 * m01 * h22,
                               m10 * m10 * h11 + 2.0 * m10 * m11 * h12 + m11 * m11 * h22,
                               m00 * m10 * h11 + (m00 * m11 + m01 * m10) * h12 + m01 * m11 * h22};
          const double(&ei)[2][3] = f.e[i - 1];
          const double c1 = -w * (ei[0][0] * h[0] + ei[0][1] * h[1] + ei[0][2] * h[2]);
          const double c2 = -w * (ei[1][0] * h[0] + ei[1][1] * h[1] + ei[1][2] * h[2]);
          const double ai1 = f.g[i - 1][0], ai2 = f.g[i - 1][1];
          const int at = slot(pe.lnods(n + 1));
          if (at < 0) continue;
          double* r = acc[at];
          r[0] += ai1 * c1;
          r[1] += ai2 * c2;
          r[2] += ai2 * c1 + ai1 * c2;
          any = true;
        }
      };
      if (we > 0.0) side_terms(f, e, we, false);
      if (wo > 0.0) side_terms(*o, elset.elems[std::size_t(jn - 1)], wo, true);
    }
    if (!any) continue;
    free_edge12q(f.cd, f.sides, f.is, acc[0], nslot);
    double diff = 0.0;
    for (int s = 0; s < nslot; ++s)
      for (double v : acc[s]) diff = std::max(diff, std::abs(v));
    if (diff <= affine_share * f.scale) continue;
    // The force loop adds sum_n q(n, c) t3 . du_n to the curvature: the six
    // patch nodes, then the further nodes.
    ele14_db::stencil14_row& row = elset.bend[k];
    for (int s = 0; s < nslot; ++s) {
      if (s >= 6) row.node[s - 6] = label[s];
      for (int c = 0; c < 3; ++c) row.q[s + 12 * c] = 2.0 * acc[s][c];
    }
  }
  mark_unmended12(elset);
  elset.bend_stale = false;
}

}  // namespace vosk::ele12_db
