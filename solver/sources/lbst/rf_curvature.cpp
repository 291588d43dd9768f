// The quadratic of a rotation-free triangle's patch (rf_curvature.h).
#include "lbst/rf_curvature.h"

#include <cmath>

namespace vosk::rf_curvature {

bool quadratic_patch(const double (*p)[2], const side_kind* kind, double (*q)[3], double (*s)[3], double* ratio) {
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
  // weights w[j][i] of the vertex values in its data (the data being the
  // node value or the slope less the vertex interpolant's share).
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
    } else if (kind[j] == side_kind::clamped) {
      const double mx = 0.5 * (x[u][0] + x[v][0]), my = 0.5 * (x[u][1] + x[v][1]);
      const double at[3] = {ox * mx, oy * my, ox * my + oy * mx};
      for (int c = 0; c < 3; ++c) m[j][c] = at[c];
      for (int i = 0; i < 3; ++i) {
        w[j][i] = ox * nx[i] + oy * ny[i];
        for (int c = 0; c < 3; ++c) m[j][c] -= w[j][i] * qv[i][c];
      }
    } else {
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

  // Back to the element's size: H = H' / l^2, a slope enters as l s.
  const double f = 1.0 / (det * area2);
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 3; ++c) q[k][c] = 0.0;
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 3; ++c) s[j][c] = 0.0;
  for (int j = 0; j < 3; ++j) {
    if (kind[j] == side_kind::free) continue;
    for (int c = 0; c < 3; ++c) {
      const double g = r[c][j] * f * (c == 2 ? 2.0 : 1.0);
      if (kind[j] == side_kind::neighbour)
        q[3 + j][c] += g;
      else
        s[j][c] += g * l;
      for (int i = 0; i < 3; ++i) q[i][c] -= g * w[j][i];
    }
  }
  return true;
}

}  // namespace vosk::rf_curvature
