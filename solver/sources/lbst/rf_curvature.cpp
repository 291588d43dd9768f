// The patch quadratic and the side mending of a rotation-free triangle
// (rf_curvature.h).
#include "lbst/rf_curvature.h"

#include <cmath>
#include <utility>

namespace vosk::rf_curvature {

bool quadratic_patch(const double (*p)[2], const side_kind* kind, double (*q)[3], double* ratio,
                     const double* free_d) {
  // Coordinates from the centroid over l = sqrt(twice the area), so that
  // the system is free of the element's size and place.
  const double cx = (p[0][0] + p[1][0] + p[2][0]) / 3.0, cy = (p[0][1] + p[1][1] + p[2][1]) / 3.0;
  const double area2 = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
  if (!(area2 > 0.0)) return false;
  const double l = std::sqrt(area2);
  double x[6][2];
  for (int k = 0; k < 6; ++k) {
    x[k][0] = (p[k][0] - cx) / l;
    x[k][1] = (p[k][1] - cy) / l;
  }
  // The vertices' linear functions N_i = n0 + nx x + ny y (scaled area 1).
  double n0[3], nx[3], ny[3];
  for (int i = 0; i < 3; ++i) {
    const int u = (i + 1) % 3, v = (i + 2) % 3;
    nx[i] = x[u][1] - x[v][1];
    ny[i] = x[v][0] - x[u][0];
    n0[i] = x[u][0] * x[v][1] - x[v][0] * x[u][1];
  }
  // The quadratic part's values at the vertices, per component of H:
  // (x^2 / 2, y^2 / 2, x y).
  double qv[3][3];
  for (int i = 0; i < 3; ++i) {
    qv[i][0] = 0.5 * x[i][0] * x[i][0];
    qv[i][1] = 0.5 * x[i][1] * x[i][1];
    qv[i][2] = x[i][0] * x[i][1];
  }

  // Per side j: its row m[j] of the system in H = (H11, H22, H12) and the
  // weights w[j][i] of the vertex values in its data (the node value less
  // the vertex interpolant's share).
  double m[3][3], w[3][3];
  for (int j = 0; j < 3; ++j) {
    const int u = (j + 1) % 3, v = (j + 2) % 3;
    // Outward unit normal of side j (from vertex u to vertex v).
    double ox = x[v][1] - x[u][1], oy = x[u][0] - x[v][0];
    const double ol = std::hypot(ox, oy);
    ox /= ol;
    oy /= ol;
    if (kind[j] == side_kind::neighbour) {
      const double px = x[3 + j][0], py = x[3 + j][1];
      const double at[3] = {0.5 * px * px, 0.5 * py * py, px * py};
      for (int c = 0; c < 3; ++c) m[j][c] = at[c];
      for (int i = 0; i < 3; ++i) {
        w[j][i] = n0[i] + nx[i] * px + ny[i] * py;
        for (int c = 0; c < 3; ++c) m[j][c] -= w[j][i] * qv[i][c];
      }
    } else if (free_d) {
      // No normal moment across the side: g^T D k = 0 with g = (ox^2, oy^2,
      // 2 ox oy) and k = (H11, H22, 2 H12) (the sign of k does not count).
      const double* d = free_d + 9 * j;
      const double g[3] = {ox * ox, oy * oy, 2.0 * ox * oy};
      for (int c = 0; c < 3; ++c)
        m[j][c] = (c == 2 ? 2.0 : 1.0) * (g[0] * d[3 * c] + g[1] * d[3 * c + 1] + g[2] * d[3 * c + 2]);
      for (int i = 0; i < 3; ++i) w[j][i] = 0.0;
    } else {
      // No normal curvature across the side: n^T H n = 0.
      m[j][0] = ox * ox;
      m[j][1] = oy * oy;
      m[j][2] = 2.0 * ox * oy;
      for (int i = 0; i < 3; ++i) w[j][i] = 0.0;
    }
  }

  // The inverse by cofactors, and how far the rows are from dependent.
  double r[3][3];  // r[c][j]: the inverse, H(c) = sum_j r[c][j] data(j)
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < 3; ++j) {
      const int c1 = (c + 1) % 3, c2 = (c + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      r[c][j] = m[j1][c1] * m[j2][c2] - m[j1][c2] * m[j2][c1];
    }
  const double det = m[0][0] * r[0][0] + m[0][1] * r[1][0] + m[0][2] * r[2][0];
  double rows = 1.0;
  for (int j = 0; j < 3; ++j) rows *= std::sqrt(m[j][0] * m[j][0] + m[j][1] * m[j][1] + m[j][2] * m[j][2]);
  const double h = rows > 0.0 ? std::abs(det) / rows : 0.0;
  if (ratio) *ratio = h;
  if (!(h >= conic_limit)) return false;

  // Back to the element's size: H = H' / l^2.
  const double f = 1.0 / (det * area2);
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 3; ++c) q[k][c] = 0.0;
  for (int j = 0; j < 3; ++j) {
    if (kind[j] == side_kind::free) continue;
    for (int c = 0; c < 3; ++c) {
      const double g = r[c][j] * f * (c == 2 ? 2.0 : 1.0);
      q[3 + j][c] += g;
      for (int i = 0; i < 3; ++i) q[i][c] -= g * w[j][i];
    }
  }
  return true;
}

namespace {

// The terms of one triangle t[0..2] in the mended gradient at the point m:
// per gradient component d the coefficients of (H11, H22, H12) in
// H (m - c) - E(H), times f.
void mending_terms(const double (*t)[2], const double* m, double f, double (*k)[3]) {
  const double cx = (t[0][0] + t[1][0] + t[2][0]) / 3.0, cy = (t[0][1] + t[1][1] + t[2][1]) / 3.0;
  const double area2 = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
  const double dx = m[0] - cx, dy = m[1] - cy;
  // H (m - c): (H11 dx + H12 dy, H12 dx + H22 dy).
  double r[2][3] = {{dx, 0.0, dy}, {0.0, dy, dx}};
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    const double g[2] = {(t[a][1] - t[b][1]) / area2, (t[b][0] - t[a][0]) / area2};  // grad N_i
    const double x = t[i][0] - cx, y = t[i][1] - cy;
    const double e[3] = {0.5 * x * x, 0.5 * y * y, x * y};
    for (int d = 0; d < 2; ++d)
      for (int c = 0; c < 3; ++c) r[d][c] -= g[d] * e[c];
  }
  for (int d = 0; d < 2; ++d)
    for (int c = 0; c < 3; ++c) k[d][c] += f * r[d][c];
}

}  // namespace

void side_mending(const double (*v)[2], int j, const double (*u)[2], double we, double wn, double (*w)[3]) {
  const int a = (j + 1) % 3, b = (j + 2) % 3;
  const double m[2] = {0.5 * (v[a][0] + v[b][0]), 0.5 * (v[a][1] + v[b][1])};
  const double area = 0.5 * ((v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[2][0] - v[0][0]) * (v[1][1] - v[0][1]));
  // l n: the outward normal of side j times its length.
  const double ln[2] = {v[b][1] - v[a][1], v[a][0] - v[b][0]};
  double k[2][3] = {};
  mending_terms(v, m, we, k);
  if (u && wn != 0.0) {
    // The neighbour anticlockwise, for its gradients.
    double t[3][2] = {{u[0][0], u[0][1]}, {u[1][0], u[1][1]}, {u[2][0], u[2][1]}};
    if ((t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]) < 0.0)
      for (int d = 0; d < 2; ++d) std::swap(t[1][d], t[2][d]);
    mending_terms(t, m, wn, k);
  }
  // (1 / A) sym(l n (x) C): (n1 C1, n2 C2, (n1 C2 + n2 C1) / 2).
  for (int c = 0; c < 3; ++c) {
    w[0][c] = ln[0] * k[0][c] / area;
    w[1][c] = ln[1] * k[1][c] / area;
    w[2][c] = 0.5 * (ln[0] * k[1][c] + ln[1] * k[0][c]) / area;
  }
}

}  // namespace vosk::rf_curvature
