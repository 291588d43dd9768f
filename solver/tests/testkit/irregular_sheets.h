// An irregular flat sheet for the bending patch tests of the rotation-free
// triangles: cells x cells unit cells, the inner nodes moved at random by
// up to a fifth of a cell, each cell cut along a diagonal drawn at random (a
// fixed seed), and the deflections and curvatures of a quadratic field on it.
#pragma once

#include <array>
#include <random>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::testkit {

struct irregular_sheet {
  std::vector<std::array<double, 3>> pts;  // node n at pts[n - 1]
  std::vector<std::array<int, 3>> tris;    // anticlockwise
};

inline irregular_sheet make_irregular_sheet(int cells, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  std::bernoulli_distribution diag(0.5);
  irregular_sheet s;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      const bool inner = i > 0 && i < cells && j > 0 && j < cells;
      const double dx = inner ? u(gen) : 0.0, dy = inner ? u(gen) : 0.0;
      s.pts.push_back({i + dx, j + dy, 0.0});
    }
  auto node = [cells](int i, int j) { return j * (cells + 1) + i + 1; };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const int p = node(i, j), q = node(i + 1, j), r = node(i + 1, j + 1), t = node(i, j + 1);
      if (diag(gen)) {
        s.tris.push_back({p, q, r});
        s.tris.push_back({p, r, t});
      } else {
        s.tris.push_back({p, q, t});
        s.tris.push_back({q, r, t});
      }
    }
  return s;
}

// The current positions: the reference ones lifted by amp w, w = a x^2 +
// b y^2 + c x y, f = (a, b, c).
inline void lift_quadratic(const double* f, double amp) {
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
    npo_db::coora(1, n) = x;
    npo_db::coora(2, n) = y;
    npo_db::coora(3, n) = amp * (f[0] * x * x + f[1] * y * y + f[2] * x * y);
  }
}

// Node n lies on the sheet's boundary.
inline bool on_sheet_boundary(int n, int cells) {
  const double x = npo_db::coord(1, n), y = npo_db::coord(2, n);
  return x == 0.0 || y == 0.0 || x == cells || y == cells;
}

// The curvatures (the growth of the metric through the thickness, -2 w,ij)
// that the field f gives an element whose reference axes are t1, t2 (in
// the sheet's plane).
inline std::array<double, 3> quadratic_curvatures(const double* f, const double* t1, const double* t2) {
  auto second = [f](const double* u, const double* v) {
    return 2.0 * f[0] * u[0] * v[0] + 2.0 * f[1] * u[1] * v[1] + f[2] * (u[0] * v[1] + u[1] * v[0]);
  };
  return {-2.0 * second(t1, t1), -2.0 * second(t2, t2), -2.0 * second(t1, t2)};
}

}  // namespace vosk::testkit
