// Strain measures of one NBST element from the current positions of its
// patch: the metric as the mean of the three side metrics (each from the
// four-node patch across the side or from the element alone) and the
// curvatures from the rotations of the sides against the neighbours.
#include <cmath>

#include "nbst/geometry13.h"
#include "nbst/kernels13.h"

namespace vosk::ele13_db {

namespace {

inline double s13dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void s13cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

// w = unit(u x v); a zero product stays zero.
inline void s13unit_cross(const double* u, const double* v, double* w) {
  s13cross(u, v, w);
  const double m = std::sqrt(s13dot(w, w));
  if (m > 0.0) {
    const double r = 1.0 / m;
    for (int i = 0; i < 3; ++i) w[i] *= r;
  }
}

}  // namespace

void stra13(const fvec<double, 3>& a, const fvec<double, 3>& b, coefc13& c, const coefcd13& cd,
            const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1, tvec13& t, double& lb,
            const patch13& x, const fvec<int, 3>& sides, const fvec<bool, 3>& is, const fvec<bool, 3>& mems,
            bool first, fvec<double, 6>* stran, fvec<double, 3>& gamma) {
  // Everything is formed in local arrays and t written once at the end.
  double xp[6][3];
#pragma GCC unroll 6
  for (int n = 0; n < 6; ++n)
#pragma GCC unroll 3
    for (int d = 0; d < 3; ++d) xp[n][d] = x(d + 1, n + 1);
  double t1[3], t2[3], t3[3];
#pragma GCC unroll 3
  for (int d = 0; d < 3; ++d) {
    t1[d] = -(b(1) * xp[0][d] + b(2) * xp[1][d] + b(3) * xp[2][d]);
    t2[d] = a(1) * xp[0][d] + a(2) * xp[1][d] + a(3) * xp[2][d];
  }
  s13cross(t1, t2, t3);
  const double jac = std::sqrt(s13dot(t3, t3));
  lb = 1.0 / jac;
#pragma GCC unroll 3
  for (int d = 0; d < 3; ++d) t3[d] *= lb;

  // Per side: the outward in-plane normal nu, the neighbour's normal nk (or
  // the hanging side's direction), the patch gradients g1, g2 at the
  // mid-point, and the side value h = 4 a1 J / l. The side vector s stays
  // of length l: nu = (s x t3) / l, as s lies in the element's plane, and
  // nk = unit(s x tn).
  double h[3], nu[3][3], nk[3][3] = {}, g1[3][3] = {}, g2[3][3] = {};
  const double ha = 4.0 * a1 * jac;
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k) {
    const int u = hh(2, k) - 1, q = hh(3, k) - 1;
    double s[3];
#pragma GCC unroll 3
    for (int d = 0; d < 3; ++d) s[d] = xp[u][d] - xp[q][d];
    const double il = 1.0 / std::sqrt(s13dot(s, s));
    s13cross(s, t3, nu[k - 1]);
#pragma GCC unroll 3
    for (int d = 0; d < 3; ++d) nu[k - 1][d] *= il;
    h[k - 1] = ha * il;
    if (sides(k) == 1) {
      double tn[3];
      const double w1 = c(1, k, 2), w2 = c(2, k, 2), w3 = c(3, k, 2);
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) tn[d] = w1 * xp[2 + k][d] + w2 * xp[u][d] + w3 * xp[q][d];
      s13unit_cross(s, tn, nk[k - 1]);
      const double p1 = cd(1, 1, k), p2 = cd(2, 1, k), p3 = cd(3, 1, k), p4 = cd(4, 1, k);
      const double r1 = cd(1, 2, k), r2 = cd(2, 2, k), r3 = cd(3, 2, k), r4 = cd(4, 2, k);
#pragma GCC unroll 3
      for (int d = 0; d < 3; ++d) {
        g1[k - 1][d] = p1 * xp[0][d] + p2 * xp[1][d] + p3 * xp[2][d] + p4 * xp[2 + k][d];
        g2[k - 1][d] = r1 * xp[0][d] + r2 * xp[1][d] + r3 * xp[2][d] + r4 * xp[2 + k][d];
      }
    } else if (sides(k) == 2) {
      s13unit_cross(s, xp[2 + k], nk[k - 1]);
#pragma GCC unroll 3
      for (int d = 1; d <= 3; ++d) c(d, k, 2) = -xp[2 + k][d - 1];
    }
  }

  if (stran) {
    const double m11 = s13dot(t1, t1), m22 = s13dot(t2, t2), m12 = s13dot(t1, t2);
    double e1 = 0.0, e2 = 0.0, e3 = 0.0, k1 = 0.0, k2 = 0.0, k3 = 0.0;
    auto own = [&]() {
      e1 += m11;
      e2 += m22;
      e3 += m12;
    };
    // The rotation of side k from its sine and cosine, continuous with the
    // last one (gamma holds it times the side's weight).
    auto turn = [&](int k, double sn, double cs) {
      const double prev = ci(k) != 0.0 ? gamma(k) / ci(k) : 0.0;
      gamma(k) = ci(k) * atan4(sn, cs, a0(k), prev);
    };
#pragma GCC unroll 3
    for (int k = 1; k <= 3; ++k) {
      const double* nuk = nu[k - 1];
      bool bend = true;
      if (sides(k) == 1) {
        const double* n = nk[k - 1];
        turn(k, s13dot(nuk, n), s13dot(t3, n));
        // The patch metric while the two elements stay near each other's
        // plane, the element's own once folded, the two metrics blended in
        // between (as the membrane matrix blends their terms).
        const double o = std::abs(2.0 * gamma(k) + a0(k));
        const double f = !mems(k) || o >= 1.5708 ? 1.0 : (o <= 0.7854 ? 0.0 : (o - 0.7854) / 0.7854);
        if (f != 0.0) {
          e1 += f * m11;
          e2 += f * m22;
          e3 += f * m12;
        }
        if (f != 1.0) {
          const double* p1 = g1[k - 1];
          const double* p2 = g2[k - 1];
          e1 += (1.0 - f) * s13dot(p1, p1);
          e2 += (1.0 - f) * s13dot(p2, p2);
          e3 += (1.0 - f) * s13dot(p1, p2);
        }
      } else if (sides(k) == -1) {
        own();  // gamma comes from the branching side's update
      } else if (is(k)) {
        // Clamped or hanging side: the rotation against the reference
        // direction, for a clamped side its initial outward normal.
        if (first && sides(k) == 0)
          for (int d = 1; d <= 3; ++d) c(d, k, 2) = nuk[d - 1];
        const double ref[3] = {c(1, k, 2), c(2, k, 2), c(3, k, 2)};
        turn(k, -s13dot(t3, ref), s13dot(nuk, ref));
        own();
      } else {
        bend = false;  // free side
        own();
      }
      if (bend) {
        const double gh = gamma(k) * h[k - 1];
        k1 += b(k) * b(k) * gh;
        k2 += a(k) * a(k) * gh;
        k3 -= 2.0 * a(k) * b(k) * gh;
      }
    }
    // The free-side correction, the same matrix as the bending matrix takes.
    double m[9];
    if (free13(a, b, ci, sides.data(), is.data(), m)) {
      const double c1 = k1, c2 = k2, c3 = k3;
      k1 = m[0] * c1 + m[3] * c2 + m[6] * c3;
      k2 = m[1] * c1 + m[4] * c2 + m[7] * c3;
      k3 = m[2] * c1 + m[5] * c2 + m[8] * c3;
    }
    fvec<double, 6>& st = *stran;
    constexpr double third = 1.0 / 3.0;
    st(1) = e1 * third;
    st(2) = e2 * third;
    st(3) = e3 * third;
    st(4) = k1 * 2.0;
    st(5) = k2 * 2.0;
    st(6) = k3;
  }
#pragma GCC unroll 3
  for (int d = 1; d <= 3; ++d) {
    t(d, 1) = t1[d - 1];
    t(d, 2) = t2[d - 1];
    t(d, 3) = t3[d - 1];
  }
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k)
#pragma GCC unroll 3
    for (int d = 1; d <= 3; ++d) {
      t(d, 2 + 2 * k) = nu[k - 1][d - 1];
      if (sides(k) == 1 || sides(k) == 2) t(d, 3 + 2 * k) = nk[k - 1][d - 1];
      if (sides(k) == 1) {
        t(d, 8 + 2 * k) = g1[k - 1][d - 1];
        t(d, 9 + 2 * k) = g2[k - 1][d - 1];
      }
    }
  for (int k = 1; k <= 3; ++k) t(k, 8) = h[k - 1];
}

}  // namespace vosk::ele13_db
