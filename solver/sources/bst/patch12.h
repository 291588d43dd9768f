// The geometry of a BST patch in the standard approach on plain arrays, for
// the loops that run it for every element at every step (the internal
// forces) and for axep12, which is its view on rmat arrays: the local axes
// of the triangle, its doubled area and derivative coefficients, and those
// of the three neighbouring triangles unfolded into its plane (ele12_db.h,
// operators12.h). Inline, so that a loop's compiler keeps the patch in
// registers.
#pragma once

#include <cmath>

#include "auxil/fvec.h"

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
  return l > 0.0 ? (1.0 / l) * a : a;
}
// Column j (1-based) of an array of three rows.
inline v3 col(const double* x, int j) {
  const double* p = x + 3 * (j - 1);
  return {p[0], p[1], p[2]};
}
inline void put(double* t, int j, v3 v) {
  double* p = t + 3 * (j - 1);
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

}  // namespace patch12

// axep12 with its patch option on, on x(3, 6), t(3, 6), a(3, 4), b(3, 4),
// area2(4) held column by column. Returns 0, or the triangle of zero area
// that stops the run (1 the element, 1 + i the neighbour across side i),
// whose report axep12_distorted makes; the outputs are then incomplete.
inline int axep12_patch(const double* x, double* t, double* a, double* b, double* area2,
                        const fvec<bool, 3>& sides) {
  // Nodes of the neighbour across side i: the patch node, then the two
  // vertices of the shared side as the neighbour runs along it.
  constexpr int kk[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  const patch12::v3 x1 = patch12::col(x, 1), x2 = patch12::col(x, 2), x3 = patch12::col(x, 3);
  const patch12::v3 n = patch12::cross(x3 - x2, x1 - x3);
  const double a2 = patch12::norm(n);
  area2[0] = a2;
  if (a2 == 0.0) return 1;
  const patch12::v3 t1 = patch12::unit(x2 - x1);
  const patch12::v3 s1 = x3 - x2, s2 = x1 - x3;
  const patch12::v3 t2 = patch12::unit(s1 - patch12::dot(s1, t1) * t1);
  patch12::put(t, 1, t1);
  patch12::put(t, 2, t2);
  patch12::put(t, 3, (1.0 / a2) * n);

  // The element's coefficients from its sides s1 = x3 - x2, s2 = x1 - x3.
  a[0] = patch12::dot(s1, t1);
  a[1] = patch12::dot(s2, t1);
  a[2] = -a[0] - a[1];
  b[0] = patch12::dot(s1, t2);
  b[1] = patch12::dot(s2, t2);
  b[2] = -b[0] - b[1];

  // Each neighbour (p, q, r) unfolded about the shared side r - q into the
  // element's plane: r - q is minus side i of the element, and p - r follows
  // from it by the neighbour's angle at r.
  for (int i = 1; i <= 3; ++i) {
    if (!sides(i)) continue;
    const patch12::v3 p = patch12::col(x, kk[i - 1][0]), q = patch12::col(x, kk[i - 1][1]), r = patch12::col(x, kk[i - 1][2]);
    const patch12::v3 ni = patch12::cross(r - q, p - r);
    const double ai = patch12::norm(ni);
    area2[i] = ai;
    if (ai == 0.0) return 1 + i;
    patch12::put(t, 3 + i, (1.0 / ai) * ni);
    const double lrq = patch12::norm(r - q), lpr = patch12::norm(p - r);
    const double c = patch12::dot(r - q, p - r) / (lrq * lpr);
    const double s = ai / (lrq * lpr);
    const double u1 = -a[i - 1] / lrq, u2 = -b[i - 1] / lrq;
    double* an = a + 3 * i;
    double* bn = b + 3 * i;
    an[0] = -a[i - 1];
    bn[0] = -b[i - 1];
    an[1] = (u1 * c - u2 * s) * lpr;
    bn[1] = (u1 * s + u2 * c) * lpr;
    an[2] = a[i - 1] - an[1];
    bn[2] = b[i - 1] - bn[1];
  }

  for (int k = 0; k < 3; ++k) {
    a[k] /= a2;
    b[k] /= a2;
  }
  for (int i = 1; i <= 3; ++i) {
    if (!sides(i)) continue;
    for (int k = 0; k < 3; ++k) {
      a[3 * i + k] /= area2[i];
      b[3 * i + k] /= area2[i];
    }
  }
  return 0;
}

// The report and stop of a triangle of zero area that axep12_patch found
// (which: its return value) in the patch x(3, 6).
[[noreturn]] void axep12_distorted(const double* x, int which);

// The interior angle at vertex 1 of the triangle x(3, 3) held column by
// column (anglt).
double anglt(const double* x);

}  // namespace vosk::ele12_db
