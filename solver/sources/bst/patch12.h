// The geometry of a BST patch in the standard approach on plain arrays, for
// the loops that run it for every element at every step (the internal
// forces) and for axep12, which is its view on rmat arrays: the local axes
// of the triangle, its doubled area and derivative coefficients, and those
// of the three neighbouring triangles unfolded into its plane (ele12_db.h,
// operators12.h). Inline, so that a loop's compiler keeps the patch in
// registers.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "auxil/fvec.h"
#include "auxil/lane_select.h"

namespace vosk::ele12_db {

namespace patch12 {

struct v3 {
  double x = 0, y = 0, z = 0;
};
inline v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline v3 operator*(double s, v3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double norm(v3 a) { return std::sqrt(dot(a, a)); }
// Unit vector; a zero vector stays zero.
inline v3 unit(v3 a) {
  const double l = norm(a);
  const double r = 1.0 / l;  // formed whatever l, so that lanes take it without a branch
  const v3 u = r * a;
  // The mask by integer arithmetic: a select on the condition would put the
  // division in a branch, which lanes cannot take.
  const double m = std::bit_cast<double>(std::uint64_t(0) - std::uint64_t(l > 0.0));
  return {lane_pick(m, u.x, a.x), lane_pick(m, u.y, a.y), lane_pick(m, u.z, a.z)};
}
// Column j (1-based) of an array of three rows, its entries S apart (S
// lanes of the array interleaved).
template <int S = 1>
inline v3 col(const double* x, int j) {
  const double* p = x + 3 * S * (j - 1);
  return {p[0], p[S], p[2 * S]};
}
template <int S = 1>
inline void put(double* t, int j, v3 v) {
  double* p = t + 3 * S * (j - 1);
  p[0] = v.x;
  p[S] = v.y;
  p[2 * S] = v.z;
}

}  // namespace patch12

// axep12 with its patch option on, on x(3, 6), t(3, 6), a(3, 4), b(3, 4),
// area2(4) held column by column, their entries S apart. With lanes (S
// lanes interleaved, one patch a lane) every side is computed, whatever its
// neighbour (a side without one gives values that nobody reads), and no
// area is checked. Else returns 0, or the triangle of zero area that stops
// the run (1 the element, 1 + i the neighbour across side i), whose report
// axep12_distorted makes; the outputs are then incomplete.
template <bool lanes, int S>
inline __attribute__((always_inline)) int axep12_core(const double* x, double* t, double* a, double* b,
                                                       double* area2, const fvec<bool, 3>* sides) {
  using patch12::v3;
  const auto col = [x](int j) { return patch12::col<S>(x, j); };
  const auto put = [t](int j, v3 v) { patch12::put<S>(t, j, v); };
  // Nodes of the neighbour across side i: the patch node, then the two
  // vertices of the shared side as the neighbour runs along it.
  constexpr int kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  const v3 x1 = col(1), x2 = col(2), x3 = col(3);
  const v3 n = patch12::cross(x3 - x2, x1 - x3);
  const double a2 = patch12::norm(n);
  area2[0] = a2;
  if constexpr (!lanes)
    if (a2 == 0.0) return 1;
  const v3 t1 = patch12::unit(x2 - x1);
  const v3 s1 = x3 - x2, s2 = x1 - x3;
  const v3 t2 = patch12::unit(s1 - patch12::dot(s1, t1) * t1);
  put(1, t1);
  put(2, t2);
  put(3, (1.0 / a2) * n);

  // The element's coefficients from its sides s1 = x3 - x2, s2 = x1 - x3.
  const double a0 = patch12::dot(s1, t1), a1 = patch12::dot(s2, t1);
  const double b0 = patch12::dot(s1, t2), b1 = patch12::dot(s2, t2);
  const double ae[3] = {a0, a1, -a0 - a1}, be[3] = {b0, b1, -b0 - b1};

  // Each neighbour (p, q, r) unfolded about the shared side r - q into the
  // element's plane: r - q is minus side i of the element, and p - r follows
  // from it by the neighbour's angle at r.
#pragma GCC unroll 3
  for (int i = 1; i <= 3; ++i) {
    if constexpr (!lanes)
      if (!(*sides)(i)) continue;
    const v3 p = col(kk[i - 1][0]), q = col(kk[i - 1][1]), r = col(kk[i - 1][2]);
    const v3 ni = patch12::cross(r - q, p - r);
    const double ai = patch12::norm(ni);
    area2[S * i] = ai;
    if constexpr (!lanes)
      if (ai == 0.0) return 1 + i;
    put(3 + i, (1.0 / ai) * ni);
    const double lrq = patch12::norm(r - q), lpr = patch12::norm(p - r);
    const double c = patch12::dot(r - q, p - r) / (lrq * lpr);
    const double s = ai / (lrq * lpr);
    const double u1 = -ae[i - 1] / lrq, u2 = -be[i - 1] / lrq;
    const double a2n = (u1 * c - u2 * s) * lpr, b2n = (u1 * s + u2 * c) * lpr;
    double* an = a + 3 * S * i;
    double* bn = b + 3 * S * i;
    an[0] = -ae[i - 1] / ai;
    bn[0] = -be[i - 1] / ai;
    an[S] = a2n / ai;
    bn[S] = b2n / ai;
    an[2 * S] = (ae[i - 1] - a2n) / ai;
    bn[2 * S] = (be[i - 1] - b2n) / ai;
  }
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    a[S * k] = ae[k] / a2;
    b[S * k] = be[k] / a2;
  }
  return 0;
}

// One patch on plain arrays (S = 1), its sides with a neighbour as sides
// says.
inline int axep12_patch(const double* x, double* t, double* a, double* b, double* area2,
                        const fvec<bool, 3>& sides) {
  return axep12_core<false, 1>(x, t, a, b, area2, &sides);
}

// The membrane operator of the three vertices (bmem14) from the element's
// coefficients a, b (column 1 of axep12's) and axes t1, t2 (t(:, 1:2)), into
// op(3, 6, 3) of which it writes the vertex columns alone; every array's
// entries S apart.
template <int S>
inline __attribute__((always_inline)) void bmem12_core(const double* a, const double* b, const double* t,
                                                        double* bm) {
#pragma GCC unroll 3
  for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
    for (int d = 0; d < 3; ++d) {
      const double t1 = t[S * d], t2 = t[S * (3 + d)];
      bm[S * (3 * i + d)] = -b[S * i] * t1;
      bm[S * (18 + 3 * i + d)] = a[S * i] * t2;
      bm[S * (36 + 3 * i + d)] = a[S * i] * t1 - b[S * i] * t2;
    }
}

// The membrane strain and curvature increments de(3), dk(3) of the patch
// increments du(3, 6) through the operators op(3, 6, 3) bm (its first M
// nodes) and bb, the mending's share dm(3) added to the curvatures; every
// array's entries S apart.
template <int S, int M>
inline __attribute__((always_inline)) void strains12_core(const double* bm, const double* bb, const double* du,
                                                           const double* dm, double* de, double* dk) {
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) {
    double sm = 0.0, sb = 0.0;
#pragma GCC unroll 18
    for (int j = 0; j < 3 * M; ++j) sm += bm[S * (18 * c + j)] * du[S * j];
#pragma GCC unroll 18
    for (int j = 0; j < 18; ++j) sb += bb[S * (18 * c + j)] * du[S * j];
    de[S * c] = sm;
    dk[S * c] = sb + dm[S * c];
  }
}

// The second-order part of the membrane strain increments de(3) of the
// element's own triangle, taken off them: on the geometry of the step's
// end, whose local axes are x_,1 and x_,2, the operator gives sym(x_,a .
// du_,b), and the change of the metric over the step, measured on those
// axes, is that less du_,a . du_,b / 2 (du_,1 = -sum b_i du_i, du_,2 = sum
// a_i du_i over the vertices). So a rigid motion of any size strains
// nothing, and the increment is the Green strain's. Every array's entries
// S apart.
template <int S>
inline __attribute__((always_inline)) void green12_core(const double* a, const double* b, const double* du,
                                                         double* de) {
  double g1[3], g2[3];
#pragma GCC unroll 3
  for (int d = 0; d < 3; ++d) {
    g1[d] = -(b[0] * du[S * d] + b[S] * du[S * (3 + d)] + b[2 * S] * du[S * (6 + d)]);
    g2[d] = a[0] * du[S * d] + a[S] * du[S * (3 + d)] + a[2 * S] * du[S * (6 + d)];
  }
  de[0] -= 0.5 * (g1[0] * g1[0] + g1[1] * g1[1] + g1[2] * g1[2]);
  de[S] -= 0.5 * (g2[0] * g2[0] + g2[1] * g2[1] + g2[2] * g2[2]);
  de[2 * S] -= g1[0] * g2[0] + g1[1] * g2[1] + g1[2] * g2[2];
}

// The nodal forces f(3, 6) = area (op_b^T M + fm_n t3 + op_m^T N) of the
// patch nodes n, the membrane part on the first M, from the resultants
// sn(3), sm(3), the mending's shares fm(6) along the normal t3 and the
// operators; every array's entries S apart.
template <int S, int M>
inline __attribute__((always_inline)) void forces12_core(const double* bm, const double* bb, const double* t3,
                                                          const double* sn, const double* sm, const double* fm,
                                                          double area, double* f) {
  const double n0 = sn[0], n1 = sn[S], n2 = sn[2 * S], m0 = sm[0], m1 = sm[S], m2 = sm[2 * S];
#pragma GCC unroll 6
  for (int n = 0; n < 6; ++n)
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
      const int j = 3 * n + k;
      double v = bb[S * j] * m0 + bb[S * (18 + j)] * m1 + bb[S * (36 + j)] * m2 + fm[S * n] * t3[S * k];
      if (n < M) v += bm[S * j] * n0 + bm[S * (18 + j)] * n1 + bm[S * (36 + j)] * n2;
      f[S * j] = area * v;
    }
}

// The patches of up to most elements at once, one a lane: x(3, 6) of lane
// p in x[k][p] (k the column-major position), and so the results t(3, 6),
// a(3, 4), b(3, 4), area2(4) (axep12_core with lanes). The caller checks
// the areas of its sides with neighbours.
struct patch12_lanes {
  static constexpr int most = 8;
  alignas(64) double x[18][most];
  alignas(64) double t[18][most];
  alignas(64) double a[12][most];
  alignas(64) double b[12][most];
  alignas(64) double area2[4][most];
  // For bfle12_lanes: the masks (lane_select.h) of a side with a neighbour
  // and of a clamped side, and the bending operator bb(3, 6, 3).
  alignas(64) double sides[3][most], clamped[3][most];
  alignas(64) double bb[54][most];
  // For strain12_lanes: the increments du(3, 6) and the mending's share of
  // the curvatures dm(3); out the membrane operator bm(3, 6, 3) (its vertex
  // columns), the strain and curvature increments de(3), dk(3).
  alignas(64) double du[18][most], dm[3][most];
  alignas(64) double bm[54][most];
  alignas(64) double de[3][most], dk[3][most];
  // For forces12_lanes, with bm, bb and t3 = t(:, 3): the resultants sn(3),
  // sm(3), the mending's shares fm(6) and the area; out the nodal forces
  // f(3, 6).
  alignas(64) double sn[3][most], sm[3][most], fm[6][most], area[most];
  alignas(64) double f[18][most];
  // For trial12_lanes and resultants12_lanes: the thickness and the
  // layers' positions across it.
  alignas(64) double h[most], zl[7][most];
};
void axep12_lanes(int n, patch12_lanes& L);

// The membrane operators and the strain and curvature increments of the n
// lanes' patches (bmem12_core, strains12_core and green12_core on each,
// three membrane nodes), and their nodal forces (forces12_core, nmem membrane nodes: 3 in
// the standard approach, 6 in the quadratic one).
void strain12_lanes(int n, patch12_lanes& L);
void forces12_lanes(int n, int nmem, patch12_lanes& L);

// The trial stresses of the n lanes' nl layers (1 to 7) in the element
// axes (pred11): the stress (s1, s2, s12)[p nl + l] of layer l of lane p
// plus c(4) (D11, D12, D22, D33) times its strain increment de + z_l dk at
// z_l = zeta[l] h[p], which goes into zl[l][p].
void trial12_lanes(int n, int nl, const double* zeta, const double* c, double* s1, double* s2, double* s12,
                   patch12_lanes& L);

// The resultants per unit length sn(3), sm(3) of the n lanes' nl layers
// (1 to 7): h sum_l w_l s_l and h sum_l w_l z_l s_l, summed in layer
// order, layer l of lane p the stress (s1, s2, s12)[p nl + l] at z_l =
// zl[l][p] of weight w_l = weight[l], h = h[p].
void resultants12_lanes(int n, int nl, const double* weight, const double* s1, const double* s2,
                        const double* s12, patch12_lanes& L);

// The bending operator of the standard approach (bfle12) of the n lanes'
// patches from their t, a, b and side masks, into bb: every entry the
// arithmetic of bfle12 on that patch alone, bit for bit.
void bfle12_lanes(int n, patch12_lanes& L);

// The report and stop of a triangle of zero area that axep12_patch found
// (which: its return value) in the patch x(3, 6).
[[noreturn]] void axep12_distorted(const double* x, int which);

// The interior angle at vertex 1 of the triangle x(3, 3) held column by
// column (anglt).
double anglt(const double* x);

}  // namespace vosk::ele12_db
