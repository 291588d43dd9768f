// Membrane and bending strain-displacement matrices of an NBST element and
// the free-side correction of its curvatures.
#include <cmath>

#include "auxil/lane_select.h"
#include "auxil/vector_helpers.h"
#include "nbst/kernels13.h"

namespace vosk::ele13_db {

namespace {

// The stored limits of the side angle (not the exact quarter and half turn).
constexpr double b13lo = 0.7854, b13hi = 1.5708;

// The two sides through vertex n (0-based, in side order) and the vertex's
// row j in each side's column of hh: {side a, j a, side b, j b}, with
// hh(j + 1, side + 1) = n + 1.
constexpr int b13sides[3][4] = {{1, 1, 2, 2}, {0, 2, 2, 1}, {0, 1, 1, 2}};

constexpr bool b13sides_match() {
  for (int n = 0; n < 3; ++n)
    for (int k = 0; k < 2; ++k)
      if (hh(b13sides[n][2 * k + 1] + 1, b13sides[n][2 * k] + 1) != n + 1) return false;
  return b13sides[0][0] < b13sides[0][2] && b13sides[1][0] < b13sides[1][2] && b13sides[2][0] < b13sides[2][2];
}
static_assert(b13sides_match(), "the sides through each vertex follow hh");

// we: weight of the element's constant-strain terms, wp: of the patch's, per
// side.
inline void b13weights(const fvec<double, 3>& a0, const fvec<double, 3>& gamma, const fvec<bool, 3>& mems,
                       double* we, double* wp) {
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) {
    we[i - 1] = 1.0, wp[i - 1] = 0.0;
    if (mems(i)) {
      const double phi = std::abs(2.0 * gamma(i) + a0(i));
      if (phi <= b13lo) {
        we[i - 1] = 0.0, wp[i - 1] = 1.0;
      } else if (phi < b13hi) {
        we[i - 1] = (phi - b13lo) / b13lo;
        wp[i - 1] = 1.0 - we[i - 1];
      }
    }
  }
}

}  // namespace

void bmem13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 4, 2, 3>& cd,
            const fvec<double, 3>& a0, const fvec<double, 3>& gamma, double* __restrict bmem,
            const double* __restrict t, const fvec<bool, 3>& mems) {
  double we[3], wp[3];
  b13weights(a0, gamma, mems, we, wp);
  // The inputs, apart from the result.
  double t1[3], t2[3], g1[3][3], g2[3][3], an[3], bn[3], c1[4][3], c2[4][3];
#pragma GCC unroll 3
  for (int d = 0; d < 3; ++d) {
    t1[d] = t[d];
    t2[d] = t[3 + d];
    an[d] = a(d + 1);
    bn[d] = b(d + 1);
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      g1[i][d] = t[3 * (8 + 2 * i + 1) + d];
      g2[i][d] = t[3 * (8 + 2 * i + 1) + 3 + d];
    }
  }
#pragma GCC unroll 4
  for (int n = 0; n < 4; ++n)
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) c1[n][i] = cd(n + 1, 1, i + 1), c2[n][i] = cd(n + 1, 2, i + 1);
  // Each entry sums the sides' terms in side order, the element's before
  // the patch's.
#pragma GCC unroll 3
  for (int n = 0; n < 3; ++n) {
    double e11[3] = {0.0, 0.0, 0.0}, e22[3] = {0.0, 0.0, 0.0}, e12[3] = {0.0, 0.0, 0.0};
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      if (we[i] != 0.0) {
        const double w = we[i];
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) {
          e11[d] -= w * (bn[n] * t1[d]);
          e22[d] += w * (an[n] * t2[d]);
          e12[d] += w * (an[n] * t1[d] - bn[n] * t2[d]);
        }
      }
      if (wp[i] == 1.0) {  // the patch alone (w x = x)
        const double p1 = c1[n][i], p2 = c2[n][i];
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) {
          e11[d] += p1 * g1[i][d];
          e22[d] += p2 * g2[i][d];
          e12[d] += p2 * g1[i][d] + p1 * g2[i][d];
        }
      } else if (wp[i] != 0.0) {
        const double w = wp[i], p1 = c1[n][i], p2 = c2[n][i];
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) {
          e11[d] += w * (p1 * g1[i][d]);
          e22[d] += w * (p2 * g2[i][d]);
          e12[d] += w * (p2 * g1[i][d] + p1 * g2[i][d]);
        }
      }
    }
#pragma GCC unroll 3
    for (int d = 0; d < 3; ++d) {
      bmem[d + 3 * n] = e11[d];
      bmem[d + 3 * n + 18] = e22[d];
      bmem[d + 3 * n + 36] = e12[d];
    }
  }
  // The node across side i: its patch's fourth node alone.
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    const int o = 3 * (3 + i);
    if (wp[i] != 0.0) {
      const double w = wp[i], p1 = c1[3][i], p2 = c2[3][i];
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) {
        bmem[d + o] = 0.0 + w * (p1 * g1[i][d]);
        bmem[d + o + 18] = 0.0 + w * (p2 * g2[i][d]);
        bmem[d + o + 36] = 0.0 + w * (p2 * g1[i][d] + p1 * g2[i][d]);
      }
    } else {
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) bmem[d + o] = bmem[d + o + 18] = bmem[d + o + 36] = 0.0;
    }
  }
}

// Built for AVX2 as well, as the strains and nodal forces call it from
// their AVX2 builds: base-set code called from there, with the upper
// halves of the vector registers in use, stalls on some processors.
VOSK_LANES_CLONES bool free13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fvec<double, 3>& ci,
                              const int* sides, const bool* is, double* m) {
  int nf = 0, fs[2] = {0, 0};
  for (int i = 1; i <= 3; ++i) {
    const int code = sides[i - 1];
    if (code == 1) continue;
    if (code != 0 && code != 2) return false;  // a branching side
    if (!is[i - 1]) {
      if (nf == 2) return false;  // three free sides
      fs[nf++] = i;
    }
  }
  if (nf == 0) return false;
  // Outward unit normal (b, -a)/l of side s in the local axes.
  auto normal = [&](int s, double& nx, double& ny) {
    const double l = std::sqrt(b(s) * b(s) + a(s) * a(s));
    nx = b(s) / l;
    ny = -a(s) / l;
  };
  // m(p, q) = u(p) v(q) - delta(p, q) stays to be added below for one side.
  double u[3], v[3];
  if (nf == 1) {
    // k' = k - g (w . k): w . k = knn + nu ktt is the moment normal to the
    // side (per unit bending stiffness), g the curvature state knn = 1 (the
    // engineering twist 2 nx ny), and w . g = 1, so w . k' = 0.
    double nx, ny;
    normal(fs[0], nx, ny);
    const double c2 = nx * nx, s2 = ny * ny, cs = nx * ny, nu = ci(fs[0]);
    u[0] = -c2, u[1] = -s2, u[2] = -2.0 * cs;
    v[0] = c2 + nu * s2, v[1] = s2 + nu * c2, v[2] = (1.0 - nu) * cs;
  } else {
    // k' = u (v . k): u = r1 x r2 / (v . r1 x r2) leaves no moment normal
    // to either side (r_i . k = knn + nu ktt of side i), and v = g1 x g2
    // reads nothing of the two normal curvatures g_i that the free sides
    // leave undetermined, so k' is a projection whatever the corner's angle.
    double r[2][3], g[2][3];
    for (int f = 0; f < 2; ++f) {
      double nx, ny;
      normal(fs[f], nx, ny);
      const double c2 = nx * nx, s2 = ny * ny, cs = nx * ny, nu = ci(fs[f]);
      r[f][0] = c2 + nu * s2, r[f][1] = s2 + nu * c2, r[f][2] = (1.0 - nu) * cs;
      g[f][0] = c2, g[f][1] = s2, g[f][2] = 2.0 * cs;
    }
    auto cross = [](const double* x, const double* y, double* z) {
      z[0] = x[1] * y[2] - x[2] * y[1];
      z[1] = x[2] * y[0] - x[0] * y[2];
      z[2] = x[0] * y[1] - x[1] * y[0];
    };
    cross(r[0], r[1], u);
    cross(g[0], g[1], v);
    const double vu = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
    if (!(std::abs(vu) > 0.0)) return false;  // two parallel free sides
    for (double& x : u) x /= vu;
  }
  for (int q = 0; q < 3; ++q)
    for (int p = 0; p < 3; ++p) m[p + 3 * q] = u[p] * v[q] + (nf == 1 && p == q ? 1.0 : 0.0);
  return true;
}

void bfle13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
            const fvec<double, 3>& ci, const int* sides, const bool* is, double* __restrict bb,
            const double* __restrict t) {
  // Each side's rotation works along the element's normal t3 at the three
  // vertices and, across an inner side, along the neighbour's normal at the
  // side's patch nodes: the weights of both are summed first (wt(n, s) of
  // vertex n, wn(j, s, i) of node hh(j, i)), then multiplied by the normals.
  // Every input is read before bb is written, and every entry of bb is
  // formed in registers and stored once.
  const double t3[3] = {t[6], t[7], t[8]};
  double wt[3][3] = {};
  double wn[3][3][3] = {};  // inner sides only
  double rb[3][3] = {};     // the weights of a branching side
  double tn[3][3] = {};     // the neighbours' normals (inner sides only)
  bool inner[3] = {false, false, false}, branch[3] = {false, false, false};
  bool branching = false;
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) {
    const int code = sides[i - 1];
    const bool own = code == 1 || ((code == 0 || code == 2) && is[i - 1]) || (code != 0 && code != 2);
    if (!own) continue;  // a free side: the correction below takes it
    const double w = t[21 + i - 1] * ci(i);
    const double r[3] = {b(i) * b(i) * w, a(i) * a(i) * w, -2.0 * a(i) * b(i) * w};
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) {
      const double cj = c(j + 1, i, 1);
#pragma GCC unroll 3
      for (int q = 0; q < 3; ++q) wt[j][q] += r[q] * cj;
    }
    if (code == 1) {
      inner[i - 1] = true;
#pragma GCC unroll 3
      for (int j = 0; j < 3; ++j) {
        const double cj = c(j + 1, i, 2);
#pragma GCC unroll 3
        for (int q = 0; q < 3; ++q) wn[i - 1][j][q] = r[q] * cj;
      }
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) tn[i - 1][d] = t[3 * (4 + 2 * (i - 1)) + d];
    } else if (code != 0 && code != 2) {
      branch[i - 1] = branching = true;
#pragma GCC unroll 3
      for (int q = 0; q < 3; ++q) rb[i - 1][q] = -r[q];
    }
  }
#pragma GCC unroll 3
  for (int q = 0; q < 3; ++q) {
    double* o = bb + 18 * q;
    // A vertex: its own term, then those of the two sides through it, in
    // side order.
#pragma GCC unroll 3
    for (int n = 0; n < 3; ++n) {
      const int sa = b13sides[n][0], ja = b13sides[n][1], sb = b13sides[n][2], jb = b13sides[n][3];
      const double w0 = wt[n][q];
      const bool ia = inner[sa], ib = inner[sb];
      const double wa = ia ? wn[sa][ja][q] : 0.0, wb = ib ? wn[sb][jb][q] : 0.0;
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) {
        double v = w0 * t3[d];
        if (ia) v += wa * tn[sa][d];
        if (ib) v += wb * tn[sb][d];
        o[3 * n + d] = v;
      }
    }
    // The node across side i; a branching side leaves its weights there for
    // the extended patch.
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
      double* p = o + 9 + 3 * i;
      if (inner[i]) {
        const double w = wn[i][0][q];
#pragma GCC unroll 3
        for (int d = 0; d < 3; ++d) p[d] = 0.0 + w * tn[i][d];
      } else {
        p[0] = branch[i] ? rb[i][q] : 0.0;
        p[1] = p[2] = 0.0;
      }
    }
  }
  double m[9];
  if (!branching && free13(a, b, ci, sides, is, m)) proma2(bb, bb, m, 18, 3, 3);
}

VOSK_LANES_CLONES void frc13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
                             const fmat3<double, 4, 2, 3>& cd, const fvec<double, 3>& ci, const fvec<double, 3>& a0,
                             const fvec<double, 3>& gamma, const fvec<bool, 3>& mems, const int* sides,
                             const bool* is, const double* __restrict t, const double* stine, bool shell,
                             double* __restrict rl, const double* q) {
  double we[3], wp[3];
  b13weights(a0, gamma, mems, we, wp);
  const double n1 = stine[0], n2 = stine[1], n3 = stine[2];
  // The nodal forces, one vector a node (components 1-3).
  lanes4 f[6] = {};
  // The element's constant-strain terms: vertex n gets W (a(n) p - b(n) q)
  // with p = t2 n22 + t1 n12, q = t1 n11 + t2 n12 and W the sum of the
  // sides' element weights.
  const double we_sum = we[0] + we[1] + we[2];
  if (we_sum != 0.0) {
    lanes4 t1, t2;
    lanes_load4(t, t1);
    lanes_load4(t + 3, t2);
    const lanes4 p = we_sum * (t2 * n2 + t1 * n3), q = we_sum * (t1 * n1 + t2 * n3);
#pragma GCC unroll 3
    for (int n = 0; n < 3; ++n) f[n] = a(n + 1) * p - b(n + 1) * q;
  }
  // The patch across side i: its four nodes (the vertices, then the node
  // across) get cd(n, 1, i) u + cd(n, 2, i) v with u = wp (g1 n11 + g2 n12),
  // v = wp (g2 n22 + g1 n12).
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i) {
    if (wp[i] == 0.0) continue;
    lanes4 g1, g2;
    lanes_load4(t + 3 * (9 + 2 * i), g1);
    if (i < 2)
      lanes_load4(t + 3 * (10 + 2 * i), g2);
    else
      lanes_load3(t + 3 * (10 + 2 * i), g2);  // the last column of t
    const lanes4 u = wp[i] * (g1 * n1 + g2 * n3), v = wp[i] * (g2 * n2 + g1 * n3);
#pragma GCC unroll 4
    for (int n = 0; n < 4; ++n) {
      lanes4& fn = f[n < 3 ? n : 3 + i];
      fn += cd(n + 1, 1, i + 1) * u + cd(n + 1, 2, i + 1) * v;
    }
  }
  if (shell) {
    // The moments; an element with a free side takes the corrected
    // curvatures m k, so its matrix Bb m^T meets the moments as Bb meets
    // m^T (m11, m22, m12). An element with three neighbours has none.
    double mm[3] = {stine[3], stine[4], stine[5]};
    double m[9];
    const bool all_inner = sides[0] == 1 && sides[1] == 1 && sides[2] == 1;
    if (!all_inner && free13(a, b, ci, sides, is, m))
      for (int q = 0; q < 3; ++q) mm[q] = m[3 * q] * stine[3] + m[3 * q + 1] * stine[4] + m[3 * q + 2] * stine[5];
    // A side that turns (inner, clamped or hanging) with its normal moment
    // rho = h ci (b^2 m11 + a^2 m22 - 2 a b m12): rho c(n, i, 1) along the
    // element's normal at vertex n and, across an inner side, rho c(j, i, 2)
    // along the neighbour's normal at the patch node hh(j, i).
    double tv[3] = {0.0, 0.0, 0.0};
#pragma GCC unroll 3
    for (int i = 1; i <= 3; ++i) {
      const int code = sides[i - 1];
      if (code != 1 && !is[i - 1]) continue;  // a free side
      const double ai = a(i), bi = b(i);
      const double rho = t[21 + i - 1] * ci(i) * (bi * bi * mm[0] + ai * ai * mm[1] - 2.0 * ai * bi * mm[2]);
#pragma GCC unroll 3
      for (int n = 0; n < 3; ++n) tv[n] += rho * c(n + 1, i, 1);
      if (code == 1) {
        lanes4 tn;
        lanes_load4(t + 3 * (4 + 2 * (i - 1)), tn);
#pragma GCC unroll 3
        for (int j = 1; j <= 3; ++j) f[hh(j, i) - 1] += (rho * c(j, i, 2)) * tn;
      }
    }
    lanes4 t3;
    lanes_load4(t + 6, t3);
#pragma GCC unroll 3
    for (int n = 0; n < 3; ++n) f[n] += tv[n] * t3;
    // The mending's share, on the finished sums (mend_forces13's terms).
    if (q) {
#pragma GCC unroll 6
      for (int n = 0; n < 6; ++n) {
        const double y = mm[0] * q[n] + mm[1] * q[12 + n] + mm[2] * q[24 + n];
        f[n] += y * t3;
      }
    }
  }
#pragma GCC unroll 6
  for (int n = 0; n < 6; ++n) lanes_store3(rl + 3 * n, f[n]);
}

}  // namespace vosk::ele13_db
