// Six-node SHELT triangles for the kernel tests: the nodes, their
// directors and nodal axes, and the Cartesian derivatives at the three side
// midpoints in a local frame tangent to the surface, worked out here from
// the shape functions (first local axis along x,xi).
#pragma once

#include <array>
#include <cmath>

#include "auxil/shape_functions.h"
#include "shelt/ele07_db.h"

namespace vosk::testkit {

struct shelt_element {
  ele07_db::xmat x{}, t{};
  ele07_db::lbmat lb{};
  ele07_db::cdmat cartd{};
  ele07_db::shmat shape{};
};

inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline void unit(double* a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (int i = 0; i < 3; ++i) a[i] /= l;
}

// Two axes normal to the director t of node n, forming a right-handed
// triad (lb1, lb2, t).
inline void nodal_axes(shelt_element& e, int n) {
  const double* t = &e.t(1, n);
  double a[3] = {1.0, 0.0, 0.0};
  if (std::abs(t[0]) > 0.9) a[0] = 0.0, a[1] = 1.0;
  double l1[3], l2[3];
  cross(a, t, l2);
  unit(l2);
  cross(l2, t, l1);  // l1 = l2 x t, so l1 x l2 = t
  for (int i = 0; i < 3; ++i) {
    e.lb(i + 1, 1, n) = l1[i];
    e.lb(i + 1, 2, n) = l2[i];
  }
}

// The element on the nodes xyz (vertices, then mid-sides 1-2, 2-3, 3-1),
// with unit directors d (normalised here); cartd and shape at the side
// midpoints from this geometry.
inline shelt_element shelt_make(const std::array<std::array<double, 3>, 6>& xyz,
                                const std::array<std::array<double, 3>, 6>& d) {
  shelt_element e;
  for (int n = 1; n <= 6; ++n) {
    double v[3] = {d[n - 1][0], d[n - 1][1], d[n - 1][2]};
    unit(v);
    for (int i = 1; i <= 3; ++i) {
      e.x(i, n) = xyz[n - 1][i - 1];
      e.t(i, n) = v[i - 1];
    }
    nodal_axes(e, n);
  }
  const double p[3][2] = {{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}};
  for (int g = 1; g <= 3; ++g) {
    double sh[6], de[12];
    shape7(p[g - 1][0], p[g - 1][1], sh, de);
    double gx[3] = {0, 0, 0}, ge[3] = {0, 0, 0};
    for (int n = 1; n <= 6; ++n) {
      e.shape(n, g) = sh[n - 1];
      for (int i = 0; i < 3; ++i) {
        gx[i] += e.x(i + 1, n) * de[n - 1];
        ge[i] += e.x(i + 1, n) * de[6 + n - 1];
      }
    }
    double t3[3], t1[3] = {gx[0], gx[1], gx[2]}, t2[3];
    cross(gx, ge, t3);
    unit(t3);
    unit(t1);
    cross(t3, t1, t2);
    // M(i, j) = t_i . G_j; jacin = M^-T
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double m11 = dot(t1, gx), m12 = dot(t1, ge), m21 = dot(t2, gx), m22 = dot(t2, ge);
    const double det = m11 * m22 - m12 * m21;
    const double j11 = m22 / det, j12 = -m21 / det, j21 = -m12 / det, j22 = m11 / det;
    for (int n = 1; n <= 6; ++n) {
      e.cartd(n, 1, g) = j11 * de[n - 1] + j12 * de[6 + n - 1];
      e.cartd(n, 2, g) = j21 * de[n - 1] + j22 * de[6 + n - 1];
    }
  }
  return e;
}

// The straight-sided triangle on three vertices, mid-side nodes at the
// midpoints, every director d.
inline shelt_element shelt_flat(const std::array<std::array<double, 3>, 3>& v, std::array<double, 3> d) {
  std::array<std::array<double, 3>, 6> xyz{};
  for (int n = 0; n < 3; ++n) xyz[std::size_t(n)] = v[std::size_t(n)];
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 3; ++i)
      xyz[std::size_t(3 + m)][std::size_t(i)] =
          (v[std::size_t(m)][std::size_t(i)] + v[std::size_t((m + 1) % 3)][std::size_t(i)]) / 2.0;
  std::array<std::array<double, 3>, 6> dd{};
  for (auto& x : dd) x = d;
  return shelt_make(xyz, dd);
}

}  // namespace vosk::testkit
