// Strain measures of one NBST element from the current positions of its
// patch: the metric as the mean of the three side metrics (each from the
// four-node patch across the side or from the element alone) and the
// curvatures from the rotations of the sides against the neighbours.
//
// The positions and the vectors of the element and its sides are three
// components in one register (vec13), so that each vector operation is one
// instruction on the processor's vectors; every component is rounded as the
// scalar form rounds it.
#include <cmath>

#include "auxil/lane_select.h"
#include "nbst/geometry13.h"
#include "nbst/kernels13.h"

namespace vosk::ele13_db {

namespace {

// w = unit(u x v); a zero product stays zero.
inline void s13unit_cross(const vec13& u, const vec13& v, vec13& w) {
  v13cross(u, v, w);
  const double m = std::sqrt(v13dot(w, w));
  if (m > 0.0) {
    const double r = 1.0 / m;
    w *= r;
  }
}

}  // namespace

VOSK_LANES_CLONES void stra13(const fvec<double, 3>& a, const fvec<double, 3>& b, coefc13& c, const coefcd13& cd,
                              const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1, tvec13& t, double& lb,
                              const patch13& x, const fvec<int, 3>& sides, const fvec<bool, 3>& is,
                              const fvec<bool, 3>& mems, bool first, fvec<double, 6>* stran, fvec<double, 3>& gamma) {
  // The patch, column by column (the last without the entry after it).
  vec13 xp[6];
#pragma GCC unroll 5
  for (int n = 0; n < 5; ++n) v13load(&x(1, n + 1), xp[n]);
  v13load3(&x(1, 6), xp[5]);
  const vec13 t1 = -(b(1) * xp[0] + b(2) * xp[1] + b(3) * xp[2]);
  const vec13 t2 = a(1) * xp[0] + a(2) * xp[1] + a(3) * xp[2];
  vec13 t3;
  v13cross(t1, t2, t3);
  const double jac = std::sqrt(v13dot(t3, t3));
  const double rj = 1.0 / jac;
  t3 *= rj;

  // Per side: the outward in-plane normal nu, the neighbour's normal nk (or
  // the hanging side's direction), the patch gradients g1, g2 at the
  // mid-point, and the side value h = 4 a1 J / l. The side vector s stays
  // of length l: nu = (s x t3) / l, as s lies in the element's plane, and
  // nk = unit(s x tn). Of a side that turns, the sine and cosine of its
  // rotation; of an inner side, the products of its gradients. Everything
  // that needs the vectors is formed here, before the rotations call
  // atan2 (which keeps no vector register).
  double h[3], sn[3] = {}, cs[3] = {}, p11[3] = {}, p22[3] = {}, p12[3] = {};
  bool all_inner = true;
  const double ha = 4.0 * a1 * jac;
  v13store(&t(1, 1), t1);
  v13store(&t(1, 2), t2);
  v13store(&t(1, 3), t3);
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k) {
    const int u = hh(2, k) - 1, q = hh(3, k) - 1;
    const vec13 s = xp[u] - xp[q];
    const double il = 1.0 / std::sqrt(v13dot(s, s));
    vec13 nu;
    v13cross(s, t3, nu);
    nu *= il;
    h[k - 1] = ha * il;
    // Column 8, side 3's normal, holds the side values instead.
    if (k < 3) v13store(&t(1, 2 + 2 * k), nu);
    if (sides(k) == 1) {
      const vec13 tn = c(1, k, 2) * xp[2 + k] + c(2, k, 2) * xp[u] + c(3, k, 2) * xp[q];
      vec13 nk;
      s13unit_cross(s, tn, nk);
      const vec13 g1 = cd(1, 1, k) * xp[0] + cd(2, 1, k) * xp[1] + cd(3, 1, k) * xp[2] + cd(4, 1, k) * xp[2 + k];
      const vec13 g2 = cd(1, 2, k) * xp[0] + cd(2, 2, k) * xp[1] + cd(3, 2, k) * xp[2] + cd(4, 2, k) * xp[2 + k];
      v13store(&t(1, 3 + 2 * k), nk);
      v13store(&t(1, 8 + 2 * k), g1);
      v13store(&t(1, 9 + 2 * k), g2);
      sn[k - 1] = v13dot(nu, nk);
      cs[k - 1] = v13dot(t3, nk);
      p11[k - 1] = v13dot(g1, g1);
      p22[k - 1] = v13dot(g2, g2);
      p12[k - 1] = v13dot(g1, g2);
      continue;
    }
    all_inner = false;
    if (sides(k) == 2) {
      vec13 nk;
      s13unit_cross(s, xp[2 + k], nk);
      v13store(&t(1, 3 + 2 * k), nk);
      v13store(&c(1, k, 2), -xp[2 + k]);
    }
    if (stran && sides(k) != -1 && is(k)) {
      // Clamped or hanging side: the rotation against the reference
      // direction, for a clamped side its initial outward normal.
      if (first && sides(k) == 0) v13store(&c(1, k, 2), nu);
      vec13 ref;
      v13load3(&c(1, k, 2), ref);
      sn[k - 1] = -v13dot(t3, ref);
      cs[k - 1] = v13dot(nu, ref);
    }
  }
  for (int k = 1; k <= 3; ++k) t(k, 8) = h[k - 1];
  lb = rj;

  if (stran) {
    const double m11 = v13dot(t1, t1), m22 = v13dot(t2, t2), m12 = v13dot(t1, t2);
    double e1 = 0.0, e2 = 0.0, e3 = 0.0, k1 = 0.0, k2 = 0.0, k3 = 0.0;
    auto own = [&]() {
      e1 += m11;
      e2 += m22;
      e3 += m12;
    };
    // The angles of the sides that turn (inner, clamped or hanging), one
    // call after another with nothing else to keep across them.
    double ang[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= 3; ++k)
      if (sides(k) == 1 || (sides(k) != -1 && is(k))) ang[k - 1] = std::atan2(sn[k - 1], cs[k - 1]);
    // The rotation of side k, continuous with the last one (gamma holds it
    // times the side's weight): its angle less a0(k), moved by one turn to
    // lie within half a turn of the last.
    auto turn = [&](int k) {
      constexpr double pi = 3.141592653589793, twopi = 6.283185307179586;
      const double prev = ci(k) != 0.0 ? gamma(k) / ci(k) : 0.0;
      double y = ang[k - 1] - a0(k);
      if (y - prev > pi)
        y -= twopi;
      else if (y - prev < -pi)
        y += twopi;
      gamma(k) = ci(k) * y;
    };
#pragma GCC unroll 3
    for (int k = 1; k <= 3; ++k) {
      bool bend = true;
      if (sides(k) == 1) {
        turn(k);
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
          e1 += (1.0 - f) * p11[k - 1];
          e2 += (1.0 - f) * p22[k - 1];
          e3 += (1.0 - f) * p12[k - 1];
        }
      } else if (sides(k) == -1) {
        own();  // gamma comes from the branching side's update
      } else if (is(k)) {
        turn(k);  // a clamped or hanging side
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
    // The free-side correction, the same matrix as the bending matrix takes
    // (none for an element with three neighbours).
    double m[9];
    if (!all_inner && free13(a, b, ci, sides.data(), is.data(), m)) {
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
}

}  // namespace vosk::ele13_db
