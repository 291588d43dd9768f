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
  if (m > 0.0)
    for (int i = 0; i < 3; ++i) w[i] /= m;
}

}  // namespace

void stra13(const fvec<double, 3>& a, const fvec<double, 3>& b, coefc13& c, const coefcd13& cd,
            const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1, tvec13& t, double& lb,
            const patch13& x, const fvec<int, 3>& sides, const fvec<bool, 3>& is, const fvec<bool, 3>& mems,
            bool first, fvec<double, 6>* stran, fvec<double, 3>& gamma) {
  double* t1 = &t(1, 1);
  double* t2 = &t(1, 2);
  double* t3 = &t(1, 3);
  for (int d = 1; d <= 3; ++d) {
    t1[d - 1] = -(b(1) * x(d, 1) + b(2) * x(d, 2) + b(3) * x(d, 3));
    t2[d - 1] = a(1) * x(d, 1) + a(2) * x(d, 2) + a(3) * x(d, 3);
  }
  s13cross(t1, t2, t3);
  const double jac = std::sqrt(s13dot(t3, t3));
  lb = 1.0 / jac;
  for (int d = 0; d < 3; ++d) t3[d] /= jac;

  // Per side: the outward in-plane normal, the neighbour's normal (or the
  // hanging side's direction), the patch gradients at the mid-point, and the
  // side value h = 4 a1 J / l.
  double h[3];
  for (int k = 1; k <= 3; ++k) {
    const int u = hh(2, k), q = hh(3, k);
    double s[3];
    for (int d = 1; d <= 3; ++d) s[d - 1] = x(d, u) - x(d, q);
    const double l = std::sqrt(s13dot(s, s));
    for (double& v : s) v /= l;
    s13unit_cross(s, t3, &t(1, 2 + 2 * k));
    h[k - 1] = 4.0 * a1 * jac / l;
    if (sides(k) == 1) {
      double tn[3];
      for (int d = 1; d <= 3; ++d) tn[d - 1] = c(1, k, 2) * x(d, 3 + k) + c(2, k, 2) * x(d, u) + c(3, k, 2) * x(d, q);
      s13unit_cross(s, tn, &t(1, 3 + 2 * k));
      for (int d = 1; d <= 3; ++d) {
        t(d, 8 + 2 * k) = cd(1, 1, k) * x(d, 1) + cd(2, 1, k) * x(d, 2) + cd(3, 1, k) * x(d, 3) + cd(4, 1, k) * x(d, 3 + k);
        t(d, 9 + 2 * k) = cd(1, 2, k) * x(d, 1) + cd(2, 2, k) * x(d, 2) + cd(3, 2, k) * x(d, 3) + cd(4, 2, k) * x(d, 3 + k);
      }
    } else if (sides(k) == 2) {
      s13unit_cross(s, &x(1, 3 + k), &t(1, 3 + 2 * k));
      for (int d = 1; d <= 3; ++d) c(d, k, 2) = -x(d, 3 + k);
    }
  }

  if (stran) {
    fvec<double, 6>& st = *stran;
    st = fvec<double, 6>{};
    auto own = [&]() {
      st(1) += s13dot(t1, t1);
      st(2) += s13dot(t2, t2);
      st(3) += s13dot(t1, t2);
    };
    // The rotation of side k from its sine and cosine, continuous with the
    // last one (gamma holds it times the side's weight).
    auto turn = [&](int k, double sn, double cs) {
      const double prev = ci(k) != 0.0 ? gamma(k) / ci(k) : 0.0;
      gamma(k) = ci(k) * atan4(sn, cs, a0(k), prev);
    };
    for (int k = 1; k <= 3; ++k) {
      const double* nu = &t(1, 2 + 2 * k);
      bool bend = true;
      if (sides(k) == 1) {
        const double* nk = &t(1, 3 + 2 * k);
        turn(k, s13dot(nu, nk), s13dot(t3, nk));
        // The patch metric while the two elements stay near each other's
        // plane, the element's own once folded, the two metrics blended in
        // between (as the membrane matrix blends their terms).
        const double o = std::abs(2.0 * gamma(k) + a0(k));
        const double f = !mems(k) || o >= 1.5708 ? 1.0 : (o <= 0.7854 ? 0.0 : (o - 0.7854) / 0.7854);
        if (f != 0.0) {
          st(1) += f * s13dot(t1, t1);
          st(2) += f * s13dot(t2, t2);
          st(3) += f * s13dot(t1, t2);
        }
        if (f != 1.0) {
          const double* g1 = &t(1, 8 + 2 * k);
          const double* g2 = &t(1, 9 + 2 * k);
          st(1) += (1.0 - f) * s13dot(g1, g1);
          st(2) += (1.0 - f) * s13dot(g2, g2);
          st(3) += (1.0 - f) * s13dot(g1, g2);
        }
      } else if (sides(k) == -1) {
        own();  // gamma comes from the branching side's update
      } else if (is(k)) {
        // Clamped or hanging side: the rotation against the reference
        // direction, for a clamped side its initial outward normal.
        if (first && sides(k) == 0)
          for (int d = 1; d <= 3; ++d) c(d, k, 2) = nu[d - 1];
        const double ref[3] = {c(1, k, 2), c(2, k, 2), c(3, k, 2)};
        turn(k, -s13dot(t3, ref), s13dot(nu, ref));
        own();
      } else {
        bend = false;  // free side
        own();
      }
      if (bend) {
        const double gh = gamma(k) * h[k - 1];
        st(4) += b(k) * b(k) * gh;
        st(5) += a(k) * a(k) * gh;
        st(6) -= 2.0 * a(k) * b(k) * gh;
      }
    }
    // The free-side correction, the same matrix as the bending matrix takes.
    double m[9];
    if (free13(a, b, ci, sides.data(), is.data(), m)) {
      const double k1 = st(4), k2 = st(5), k3 = st(6);
      for (int r = 0; r < 3; ++r) st(4 + r) = m[r] * k1 + m[r + 3] * k2 + m[r + 6] * k3;
    }
    for (int i = 1; i <= 3; ++i) st(i) /= 3.0;
    st(4) *= 2.0;
    st(5) *= 2.0;
  }
  for (int k = 1; k <= 3; ++k) t(k, 8) = h[k - 1];
}

}  // namespace vosk::ele13_db
