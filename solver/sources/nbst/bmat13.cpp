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
  // The sums are formed in a local matrix, which the compiler keeps apart
  // from the inputs, and copied out at the end.
  double bm[54] = {};
  const double* t1 = t;
  const double* t2 = t + 3;
  for (int i = 1; i <= 3; ++i) {
    // we: weight of the element's constant-strain terms, wp: of the patch's.
    double we = 1.0, wp = 0.0;
    if (mems(i)) {
      const double phi = std::abs(2.0 * gamma(i) + a0(i));
      if (phi <= b13lo) {
        we = 0.0, wp = 1.0;
      } else if (phi < b13hi) {
        we = (phi - b13lo) / b13lo;
        wp = 1.0 - we;
      }
    }
    if (we != 0.0)
      for (int n = 1; n <= 3; ++n)
        for (int d = 1; d <= 3; ++d) {
          b13at(bm, d, n, 1) -= we * (b(n) * t1[d - 1]);
          b13at(bm, d, n, 2) += we * (a(n) * t2[d - 1]);
          b13at(bm, d, n, 3) += we * (a(n) * t1[d - 1] - b(n) * t2[d - 1]);
        }
    if (wp != 0.0) {
      const double* g1 = t + 3 * (8 + 2 * i - 1);
      const double* g2 = g1 + 3;
      for (int m = 1; m <= 4; ++m) {
        const int p = m <= 3 ? m : 3 + i;
        const double c1 = cd(m, 1, i), c2 = cd(m, 2, i);
        for (int d = 1; d <= 3; ++d) {
          b13at(bm, d, p, 1) += wp * (c1 * g1[d - 1]);
          b13at(bm, d, p, 2) += wp * (c2 * g2[d - 1]);
          b13at(bm, d, p, 3) += wp * (c2 * g1[d - 1] + c1 * g2[d - 1]);
        }
      }
    }
  }
  for (int i = 0; i < 54; ++i) bmem[i] = bm[i];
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
  double bl[54] = {};  // the sums, kept apart from the inputs as in bmem13
  const double* t3 = t + 6;
  bool branching = false;
  for (int i = 1; i <= 3; ++i) {
    const int code = sides[i - 1];
    const bool own = code == 1 || ((code == 0 || code == 2) && is[i - 1]) || (code != 0 && code != 2);
    if (!own) continue;  // a free side: the correction below takes it
    const double w = t[21 + i - 1] * ci(i);
    const double r[3] = {b(i) * b(i) * w, a(i) * a(i) * w, -2.0 * a(i) * b(i) * w};
    for (int j = 1; j <= 3; ++j) {
      const double cj = c(j, i, 1);
      for (int s = 1; s <= 3; ++s)
        for (int d = 1; d <= 3; ++d) b13at(bl, d, j, s) += r[s - 1] * (cj * t3[d - 1]);
    }
    if (code == 1) {
      const double* tn = t + 3 * (3 + 2 * i - 1);
      for (int j = 1; j <= 3; ++j) {
        const int p = hh(j, i);
        const double cj = c(j, i, 2);
        for (int s = 1; s <= 3; ++s)
          for (int d = 1; d <= 3; ++d) b13at(bl, d, p, s) += r[s - 1] * (cj * tn[d - 1]);
      }
    } else if (code != 0 && code != 2) {
      // The weights of a branching side, for the extended patch.
      for (int s = 1; s <= 3; ++s) b13at(bl, 1, 3 + i, s) = -r[s - 1];
      branching = true;
    }
  }
  for (int i = 0; i < 54; ++i) bb[i] = bl[i];
  double m[9];
  if (!branching && free13(a, b, ci, sides, is, m)) proma2(bb, bb, m, 18, 3, 3);
}

}  // namespace vosk::ele13_db
