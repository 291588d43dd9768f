// An irregular flat sheet for the bending patch tests of the rotation-free
// triangles: cells x cells unit cells, the inner nodes moved at random by
// up to a fifth of a cell, each cell cut along a diagonal drawn at random (a
// fixed seed), and the deflections and curvatures of a quadratic field on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "lbst/rf_mending.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::testkit {

// A new node, label 5, numbered in front of the model's np nodes (labelled
// 10, 20, ... before it): every node number grows by one, each of coords
// moves one column on (the new node at the origin) and the fixity codes are
// cleared. Gives the old labels, for the sets' renumbering: the renumbering
// tests of the bending stencils.
inline ivec node_in_front(int np, std::initializer_list<rmat*> coords) {
  ivec oldlb(np);
  for (int n = 1; n <= np; ++n) oldlb(n) = 10 * n;
  ctrl_db::npoin = np + 1;
  npo_db::label = ivec(np + 1);
  npo_db::label(1) = 5;
  for (int n = 1; n <= np; ++n) npo_db::label(n + 1) = 10 * n;
  for (rmat* c : coords) {
    rmat moved(3, np + 1);
    for (int n = 1; n <= np; ++n)
      for (int d = 1; d <= 3; ++d) moved(d, n + 1) = (*c)(d, n);
    *c = moved;
  }
  npo_db::iffix = ivec(np + 1);
  return oldlb;
}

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

// The fields of the curvature checks: any quadratic (checked two rings in
// from the free boundary), and a pure twist, which has no normal curvature
// across any side of the boundary (checked in every element).
struct quadratic_field {
  const char* what;
  double f[3];  // a, b, c
  bool every;
};
inline constexpr quadratic_field quadratic_fields[] = {{"any quadratic", {0.3, -0.2, 0.45}, false},
                                                       {"pure twist", {0.0, 0.0, 0.45}, true}};

// Element k of set has a neighbour across each side (a patch node).
template <class S>
bool inner_element(const S& set, int k) {
  const auto& e = *set.pelems(k).p;
  for (int j = 1; j <= 3; ++j)
    if (e.lnods(3 + j) <= 0) return false;
  return true;
}

// Two rings in: element k and its three neighbours are inner.
template <class S>
bool deep_element(const S& set, int k) {
  if (!inner_element(set, k)) return false;
  for (int j = 1; j <= 3; ++j)
    if (!inner_element(set, set.pelems(k).p->lside(j))) return false;
  return true;
}

// Every element k of set for which pick(k) holds has the curvatures
// stra1(4:6) / amp of the field f in its own axes (the gradients of its
// reference position); the count of the elements checked.
template <class S, class Pick>
int expect_quadratic_curvatures(const S& set, const double* f, double amp, Pick pick) {
  int checked = 0;
  for (int k = 1; k <= set.nelem; ++k) {
    if (!pick(k)) continue;
    ++checked;
    const auto& e = *set.pelems(k).p;
    double t1[2] = {0.0, 0.0}, t2[2] = {0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
      for (int d = 0; d < 2; ++d) {
        t1[d] -= rf_mending::mend_coef(e.b, i) * npo_db::coord(d + 1, e.lnods(i));
        t2[d] += rf_mending::mend_coef(e.a, i) * npo_db::coord(d + 1, e.lnods(i));
      }
    const std::array<double, 3> want = quadratic_curvatures(f, t1, t2);
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(e.stra1(3 + c) / amp, want[std::size_t(c - 1)], 1e-6) << "element " << e.numel << " curvature " << c;
  }
  return checked;
}

// A field f without normal moment across the sheet's lines y = 0 and y =
// cells (k_yy + nu k_xx = 0 for the sheet's Poisson's ratio) and with a
// curvature along them: every element of set whose sides and whose
// neighbours' sides lie on neither x = 0 nor x = cells has its curvatures,
// among them pairs of elements with a free side that share a side (each
// takes the other's patch quadratic there, with the free side's condition).
template <class S>
void expect_exact_along_free_lines(const S& set, const double* f, double amp, int cells) {
  // A side on the line x = at: two vertices there.
  const auto on_x_line = [cells](const auto& e) {
    for (double at : {0.0, double(cells)}) {
      int n = 0;
      for (int i = 1; i <= 3; ++i) n += npo_db::coord(1, e.lnods(i)) == at ? 1 : 0;
      if (n >= 2) return true;
    }
    return false;
  };
  int pairs = 0;
  const int checked = expect_quadratic_curvatures(set, f, amp, [&](int k) {
    const auto& e = *set.pelems(k).p;
    if (on_x_line(e)) return false;
    bool free_side = false, free_neighbour = false;
    for (int j = 1; j <= 3; ++j) {
      if (e.lnods(3 + j) <= 0) {
        free_side = true;
        continue;
      }
      if (on_x_line(*set.pelems(e.lside(j)).p)) return false;
      free_neighbour = free_neighbour || !inner_element(set, e.lside(j));
    }
    pairs += free_side && free_neighbour ? 1 : 0;
    return true;
  });
  EXPECT_GT(pairs, 0);
  EXPECT_GT(checked, 20);
}

// The residual r of a constant moment: no force at any inner node of the
// sheet, beside the reactions on its boundary.
inline void expect_no_inner_force(const rmat& r, int cells) {
  double edge = 0.0;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    if (on_sheet_boundary(n, cells)) edge = std::max(edge, std::abs(r(3, n)));
  ASSERT_GT(edge, 0.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    if (on_sheet_boundary(n, cells)) continue;
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(r(d, n), 0.0, 1e-3 * edge) << "node " << n << " " << d;
  }
}

}  // namespace vosk::testkit
