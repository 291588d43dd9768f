// Membrane and bending strain-displacement matrices of an NBST element and
// the free-side correction of its curvatures.
#include <cmath>

#include "auxil/vector_helpers.h"
#include "nbst/kernels13.h"

namespace vosk::ele13_db {

namespace {

// Entry (d, n, j) of a (3, 6, 3) matrix.
inline double& b13at(double* m, int d, int n, int j) { return m[(d - 1) + 3 * (n - 1) + 18 * (j - 1)]; }

// The stored limits of the side angle (not the exact quarter and half turn).
constexpr double b13lo = 0.7854, b13hi = 1.5708;

}  // namespace

void bmem13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 4, 2, 3>& cd,
            const fvec<double, 3>& a0, const fvec<double, 3>& gamma, double* bmem, const double* t,
            const fvec<bool, 3>& mems) {
  // we: weight of the element's constant-strain terms, wp: of the patch's,
  // per side.
  double we[3], wp[3];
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
  double t1[3], t2[3], g1[3][3], g2[3][3];  // the inputs, apart from the result
  for (int d = 0; d < 3; ++d) {
    t1[d] = t[d];
    t2[d] = t[3 + d];
    for (int i = 0; i < 3; ++i) {
      g1[i][d] = t[3 * (8 + 2 * i + 1) + d];
      g2[i][d] = t[3 * (8 + 2 * i + 1) + 3 + d];
    }
  }
  // Each entry sums the sides' terms in side order, the element's before
  // the patch's.
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) {
      double e11 = 0.0, e22 = 0.0, e12 = 0.0;
      for (int i = 0; i < 3; ++i) {
        if (we[i] != 0.0) {
          e11 -= we[i] * (b(n) * t1[d - 1]);
          e22 += we[i] * (a(n) * t2[d - 1]);
          e12 += we[i] * (a(n) * t1[d - 1] - b(n) * t2[d - 1]);
        }
        if (wp[i] != 0.0) {
          const double c1 = cd(n, 1, i + 1), c2 = cd(n, 2, i + 1);
          e11 += wp[i] * (c1 * g1[i][d - 1]);
          e22 += wp[i] * (c2 * g2[i][d - 1]);
          e12 += wp[i] * (c2 * g1[i][d - 1] + c1 * g2[i][d - 1]);
        }
      }
      b13at(bmem, d, n, 1) = e11;
      b13at(bmem, d, n, 2) = e22;
      b13at(bmem, d, n, 3) = e12;
    }
  // The node across side i: its patch's fourth node alone.
  for (int i = 0; i < 3; ++i) {
    const double c1 = cd(4, 1, i + 1), c2 = cd(4, 2, i + 1);
    for (int d = 1; d <= 3; ++d) {
      double e11 = 0.0, e22 = 0.0, e12 = 0.0;
      if (wp[i] != 0.0) {
        e11 += wp[i] * (c1 * g1[i][d - 1]);
        e22 += wp[i] * (c2 * g2[i][d - 1]);
        e12 += wp[i] * (c2 * g1[i][d - 1] + c1 * g2[i][d - 1]);
      }
      b13at(bmem, d, 4 + i, 1) = e11;
      b13at(bmem, d, 4 + i, 2) = e22;
      b13at(bmem, d, 4 + i, 3) = e12;
    }
  }
}

bool free13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fvec<double, 3>& ci, const int* sides,
            const bool* is, double* m) {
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
    // k' = u (v . k): u has no normal curvature on either side, v . u = 1.
    double n1x, n1y, n2x, n2y;
    normal(fs[0], n1x, n1y);
    normal(fs[1], n2x, n2y);
    const double det = n1x * n2y - n2x * n1y, det2 = det * det;
    u[0] = -n1y * n2y / det2, u[1] = -n1x * n2x / det2, u[2] = (n1x * n2y + n1y * n2x) / det2;
    v[0] = 2.0 * n1x * n2x, v[1] = 2.0 * n1y * n2y, v[2] = n1x * n2y + n1y * n2x;
  }
  for (int q = 0; q < 3; ++q)
    for (int p = 0; p < 3; ++p) m[p + 3 * q] = u[p] * v[q] + (nf == 1 && p == q ? 1.0 : 0.0);
  return true;
}

void bfle13(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
            const fvec<double, 3>& ci, const int* sides, const bool* is, double* bb, const double* t) {
  // Each side's rotation works along the element's normal t3 at the three
  // vertices and, across an inner side, along the neighbour's normal at the
  // side's patch nodes: the weights of both are summed first (wt(n, s) of
  // vertex n, wn(j, s, i) of node hh(j, i)), then multiplied by the normals.
  const double t3[3] = {t[6], t[7], t[8]};
  double wt[3][3] = {};
  double wn[3][3][3] = {};
  double rb[3][3] = {};  // the weights of a branching side
  bool inner[3] = {false, false, false}, branch[3] = {false, false, false};
  bool branching = false;
  for (int i = 1; i <= 3; ++i) {
    const int code = sides[i - 1];
    const bool own = code == 1 || ((code == 0 || code == 2) && is[i - 1]) || (code != 0 && code != 2);
    if (!own) continue;  // a free side: the correction below takes it
    const double w = t[21 + i - 1] * ci(i);
    const double r[3] = {b(i) * b(i) * w, a(i) * a(i) * w, -2.0 * a(i) * b(i) * w};
    for (int j = 0; j < 3; ++j) {
      const double cj = c(j + 1, i, 1);
      for (int q = 0; q < 3; ++q) wt[j][q] += r[q] * cj;
    }
    if (code == 1) {
      inner[i - 1] = true;
      for (int j = 0; j < 3; ++j) {
        const double cj = c(j + 1, i, 2);
        for (int q = 0; q < 3; ++q) wn[i - 1][j][q] = r[q] * cj;
      }
    } else if (code != 0 && code != 2) {
      branch[i - 1] = branching = true;
      for (int q = 0; q < 3; ++q) rb[i - 1][q] = -r[q];
    }
  }
  double tn[3][3];  // the neighbours' normals, read before bb is written
  for (int i = 0; i < 3; ++i)
    for (int d = 0; d < 3; ++d) tn[i][d] = inner[i] ? t[3 * (4 + 2 * i) + d] : 0.0;
  double bl[54];  // formed here, apart from the inputs, and copied once
  for (int q = 1; q <= 3; ++q) {
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) b13at(bl, d, n, q) = wt[n - 1][q - 1] * t3[d - 1];
    for (int n = 4; n <= 6; ++n)
      for (int d = 1; d <= 3; ++d) b13at(bl, d, n, q) = 0.0;
  }
  for (int i = 1; i <= 3; ++i) {
    if (inner[i - 1]) {
      for (int j = 1; j <= 3; ++j) {
        const int p = hh(j, i);
        for (int q = 1; q <= 3; ++q)
          for (int d = 1; d <= 3; ++d) b13at(bl, d, p, q) += wn[i - 1][j - 1][q - 1] * tn[i - 1][d - 1];
      }
    } else if (branch[i - 1]) {
      // The weights of a branching side, for the extended patch.
      for (int q = 1; q <= 3; ++q) b13at(bl, 1, 3 + i, q) = rb[i - 1][q - 1];
    }
  }
  for (int k = 0; k < 54; ++k) bb[k] = bl[k];
  double m[9];
  if (!branching && free13(a, b, ci, sides, is, m)) proma2(bb, bb, m, 18, 3, 3);
}

}  // namespace vosk::ele13_db
