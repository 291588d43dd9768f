// Patch geometry and kinematics of one RBST element: the initial geometry
// of the element and of its three adjacent triangles (axep15), the strains
// of the patch in a configuration (stra15) and the free-side correction of
// the bending strains (free15), which the bending matrix takes transposed.
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/rf_patch_geometry.h"
#include "rbst/ele15_db.h"

namespace vosk::ele15_db {

namespace {

// Column j (1-based) of a 3-row work array.
inline const double* g15c(const double* m, int j) { return m + 3 * (j - 1); }
inline double* g15c(double* m, int j) { return m + 3 * (j - 1); }

inline double g15dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void g15cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

// Normalises v; returns its former length (a zero vector stays zero).
inline double g15unit(double* v) {
  const double m = std::sqrt(g15dot(v, v));
  if (m > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= m;
  return m;
}

// A degenerate triangle: its corners to the run log, then the stop.
void g15degenerate(int /*k*/, const double* p, const double* q, const double* r) {
  if (fio::write_line(55, "ERROR: AREA2 == 0 ") != 0) runen2("");
  for (const double* v : {p, q, r})
    if (fio::write_line(55, fmt::E(v[0], 15, 5) + fmt::E(v[1], 15, 5) + fmt::E(v[2], 15, 5)) != 0) runen2("");
  runen3("AXEP15: WRONG ELEMENT DEFINITION" + element_here());
}

}  // namespace

double atan4(double a, double b, double c, double d) {
  constexpr double pi = 3.141592653589793, twopi = 6.283185307179586;
  double r = std::atan2(a, b) - c;
  if (r - d > pi)
    r -= twopi;
  else if (r - d < -pi)
    r += twopi;
  return r;
}

void axep15(const double* x, fvec<double, 3>& a, fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
            fmat3<double, 4, 2, 3>& cd, double* area2, const int* sides, double angle, fvec<double, 3>& a0) {
  // The local axes are those of the global Z axis.
  rf_patch::axep(x, a, b, c, cd, area2, sides, angle, a0, 3, g15degenerate);
}

bool free15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fvec<double, 3>& ci, const int* sides,
            const bool* is, double m[3][3]) {
  int nf = 0, fs[3] = {0, 0, 0};
  for (int k = 1; k <= 3; ++k) {
    if (sides[k - 1] < 0) return false;
    if (sides[k - 1] == 0 && !is[k - 1]) fs[nf++] = k;
  }
  if (nf == 0 || nf == 3) return false;
  // Outward unit normal (p, q) of a side in the local axes.
  auto pq = [&](int k, double& p, double& q) {
    const double l = std::sqrt(a(k) * a(k) + b(k) * b(k));
    p = b(k) / l;
    q = -a(k) / l;
  };
  // A free side of normal (p, q) and nu = ci takes no normal moment:
  // r . k = k_nn + nu k_tt = 0 with r = (p^2 + nu q^2, q^2 + nu p^2, (1 -
  // nu) p q) (k = (k11, k22, 2 k12)); the correction changes only the
  // normal curvature across the side, along g = (p^2, q^2, 2 p q) (r . g =
  // 1), which the sides' terms leave unknown there.
  double r[2][3], g[2][3];
  for (int i = 0; i < nf; ++i) {
    double p, q;
    pq(fs[i], p, q);
    const double nu = ci(fs[i]);
    r[i][0] = p * p + nu * q * q, r[i][1] = q * q + nu * p * p, r[i][2] = (1.0 - nu) * p * q;
    g[i][0] = p * p, g[i][1] = q * q, g[i][2] = 2.0 * p * q;
  }
  if (nf == 1) {
    // m = I - g r^T.
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) m[a][c] = (a == c ? 1.0 : 0.0) - g[0][a] * r[0][c];
  } else {
    // Both sides' conditions leave the direction s = r1 x r2; the normal
    // curvatures g1, g2 are dropped: m = s w^T / (w . s), w = g1 x g2.
    double sv[3], w[3];
    g15cross(r[0], r[1], sv);
    g15cross(g[0], g[1], w);
    const double ws = g15dot(w, sv);
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) m[a][c] = sv[a] * w[c] / ws;
  }
  return true;
}

void stra15(const fvec<double, 3>& a, const fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
            const fmat3<double, 4, 2, 3>& cd, const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1,
            double* t, double& lb, const double* x, const int* sides, const bool* is, const fvec<bool, 3>& mems,
            bool first, double* stran, fvec<double, 3>* gamma, const double* hm) {
  double* t1 = g15c(t, 1);
  double* t2 = g15c(t, 2);
  double* t3 = g15c(t, 3);
  for (int i = 0; i < 3; ++i) {
    t1[i] = -(b(1) * x[i] + b(2) * x[3 + i] + b(3) * x[6 + i]);
    t2[i] = a(1) * x[i] + a(2) * x[3 + i] + a(3) * x[6 + i];
  }
  g15cross(t1, t2, t3);
  lb = 1.0 / g15unit(t3);

  double h[3];
  for (int k = 1; k <= 3; ++k) {
    const double* p2 = g15c(x, hh(2, k));
    const double* p3 = g15c(x, hh(3, k));
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = p2[i] - p3[i];
    const double l = std::sqrt(g15dot(s, s));
    for (double& v : s) v /= l;
    double* vk = g15c(t, 2 + 2 * k);
    g15cross(s, t3, vk);
    g15unit(vk);
    h[k - 1] = 4.0 * a1 / (lb * l);
    if (sides[k - 1] == 1) {
      const double* pe = g15c(x, 3 + k);
      double g[3];
      for (int i = 0; i < 3; ++i) g[i] = c(1, k, 2) * pe[i] + c(2, k, 2) * p2[i] + c(3, k, 2) * p3[i];
      double* nk = g15c(t, 3 + 2 * k);
      g15cross(s, g, nk);
      g15unit(nk);
      double* m1 = g15c(t, 8 + 2 * k);
      double* m2 = g15c(t, 9 + 2 * k);
      for (int i = 0; i < 3; ++i) {
        m1[i] = cd(1, 1, k) * x[i] + cd(2, 1, k) * x[3 + i] + cd(3, 1, k) * x[6 + i] + cd(4, 1, k) * pe[i];
        m2[i] = cd(1, 2, k) * x[i] + cd(2, 2, k) * x[3 + i] + cd(3, 2, k) * x[6 + i] + cd(4, 2, k) * pe[i];
      }
    }
  }

  if (stran && gamma) {
    fvec<double, 3>& gm = *gamma;
    for (int i = 0; i < 6; ++i) stran[i] = 0.0;
    const double e11 = g15dot(t1, t1), e22 = g15dot(t2, t2), e12 = g15dot(t1, t2);
    for (int k = 1; k <= 3; ++k) {
      const double* vk = g15c(t, 2 + 2 * k);
      bool bend = true, own = true;
      // The angle change since the initial configuration, kept continuous
      // with the last one (gamma holds it times the side's weight).
      auto turn = [&](double sn, double cs) {
        const double prev = ci(k) != 0.0 ? gm(k) / ci(k) : 0.0;
        gm(k) = atan4(sn, cs, a0(k), prev) * ci(k);
      };
      if (sides[k - 1] == 1) {
        const double* nk = g15c(t, 3 + 2 * k);
        turn(g15dot(vk, nk), g15dot(t3, nk));
        if (mems(k)) {
          const double r = std::abs(2.0 * gm(k) + a0(k));
          if (r < 1.0) {
            const double* m1 = g15c(t, 8 + 2 * k);
            const double* m2 = g15c(t, 9 + 2 * k);
            const double w = r <= 0.7 ? 0.0 : (r - 0.7) / 0.3;
            stran[0] += w * e11 + (1.0 - w) * g15dot(m1, m1);
            stran[1] += w * e22 + (1.0 - w) * g15dot(m2, m2);
            stran[2] += w * e12 + (1.0 - w) * g15dot(m1, m2);
            own = false;
          }
        }
      } else if (sides[k - 1] == 0 && is[k - 1]) {
        // Clamped side: the angle against the side's initial normal.
        if (first)
          for (int i = 1; i <= 3; ++i) c(i, k, 2) = vk[i - 1];
        const double ref[3] = {c(1, k, 2), c(2, k, 2), c(3, k, 2)};
        turn(-g15dot(t3, ref), g15dot(vk, ref));
      } else if (sides[k - 1] == 0) {
        bend = false;
      }
      if (bend) {
        const double gh = gm(k) * h[k - 1];
        stran[3] += b(k) * b(k) * gh;
        stran[4] += a(k) * a(k) * gh;
        stran[5] -= 2.0 * a(k) * b(k) * gh;
      }
      if (own) {
        stran[0] += e11;
        stran[1] += e22;
        stran[2] += e12;
      }
    }
    if (hm)
      for (int c = 0; c < 3; ++c) stran[3 + c] += hm[c];
    double m[3][3];
    if (free15(a, b, ci, sides, is, m)) {
      const double k4 = stran[3], k5 = stran[4], k6 = stran[5];
      for (int r = 0; r < 3; ++r) stran[3 + r] = m[r][0] * k4 + m[r][1] * k5 + m[r][2] * k6;
    }
    for (int i = 0; i < 3; ++i) stran[i] /= 3.0;
    stran[3] *= 2.0;
    stran[4] *= 2.0;
  }
  for (int k = 0; k < 3; ++k) t[9 + k] = h[k];
}

}  // namespace vosk::ele15_db
