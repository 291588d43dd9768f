// Strain measures of one NBST element from the current positions of its
// patch: the metric as the mean of the three side metrics (each from the
// four-node patch across the side or from the element alone) and the
// curvatures from the rotations of the sides against the neighbours.
//
// The positions and the vectors of the element and its sides are three
// components in one register (lanes4), so that each vector operation is one
// instruction on the processor's vectors; every component is rounded as the
// scalar form rounds it.
#include <cmath>

#include "auxil/lane_select.h"
#include "nbst/geometry13.h"
#include "nbst/kernels13.h"

namespace vosk::ele13_db {

VOSK_LANES_CLONES void stra13(const fvec<double, 3>& a, const fvec<double, 3>& b, coefc13& c, const coefcd13& cd,
                              const fvec<double, 3>& ci, const fvec<double, 3>& a0, double a1, tvec13& t, double& lb,
                              const patch13& x, const fvec<int, 3>& sides, const fvec<bool, 3>& is,
                              const fvec<bool, 3>& mems, bool first, fvec<double, 6>* stran, fvec<double, 3>& gamma,
                              const double* hc, const fvec<double, 3>* k0) {
  const bool all_inner = sides(1) == 1 && sides(2) == 1 && sides(3) == 1;
  // The patch, column by column (the last without the entry after it).
  lanes4 xp[6];
#pragma GCC unroll 5
  for (int n = 0; n < 5; ++n) lanes_load4(&x(1, n + 1), xp[n]);
  lanes_load3(&x(1, 6), xp[5]);
  const lanes4 t1 = -(b(1) * xp[0] + b(2) * xp[1] + b(3) * xp[2]);
  const lanes4 t2 = a(1) * xp[0] + a(2) * xp[1] + a(3) * xp[2];
  // The side vectors s (of lengths l) and the normal t3 = t1 x t2 (of
  // length J), their lengths together: il = (1/l1, 1/l2, 1/l3, 1/J).
  lanes4 s[3], t3, len;
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k) s[k - 1] = xp[hh(2, k) - 1] - xp[hh(3, k) - 1];
  lanes_cross(t1, t2, t3);
  lanes_sums3(s[0] * s[0], s[1] * s[1], s[2] * s[2], t3 * t3, len);
  lanes_sqrt(len, len);
  const lanes4 il = 1.0 / len;
  const double jac = len[3], rj = il[3];
  t3 *= rj;

  // Per side: the outward in-plane normal nu, the neighbour's normal nk (or
  // the hanging side's direction), the patch gradients g1, g2 at the
  // mid-point, and the side value h = 4 a1 J / l. As s lies in the
  // element's plane, nu = (s x t3) / l; nk = unit(s x tn), a zero product
  // staying zero. Of a side that turns, the sine and cosine of its
  // rotation; of an inner side, the products of its gradients. Everything
  // that needs the vectors is formed here, before the rotations call
  // atan2 (which keeps no vector register).
  const double ha = 4.0 * a1 * jac;
  const lanes4 h = ha * il;
  lanes4 nu[3], nk[3], g1[3] = {}, g2[3] = {};
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k) {
    const int u = hh(2, k) - 1, q = hh(3, k) - 1;
    lanes_cross(s[k - 1], t3, nu[k - 1]);
    nu[k - 1] *= il[k - 1];
    lanes4 tn = {};
    if (sides(k) == 1) {
      tn = c(1, k, 2) * xp[2 + k] + c(2, k, 2) * xp[u] + c(3, k, 2) * xp[q];
      g1[k - 1] = cd(1, 1, k) * xp[0] + cd(2, 1, k) * xp[1] + cd(3, 1, k) * xp[2] + cd(4, 1, k) * xp[2 + k];
      g2[k - 1] = cd(1, 2, k) * xp[0] + cd(2, 2, k) * xp[1] + cd(3, 2, k) * xp[2] + cd(4, 2, k) * xp[2 + k];
    } else if (sides(k) == 2) {
      tn = xp[2 + k];
    }
    lanes_cross(s[k - 1], tn, nk[k - 1]);
  }
  {
    lanes4 m;
    lanes_sums3(nk[0] * nk[0], nk[1] * nk[1], nk[2] * nk[2], nk[0] * nk[0], m);
    lanes_sqrt(m, m);
    const lanes4 one = {1.0, 1.0, 1.0, 1.0};
    const lanes4 rm = m > 0.0 ? one / m : one;
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) nk[k] *= rm[k];
  }
  // The sines and cosines of the sides' rotations, one side a lane, and per
  // side the products of its patch gradients (g1.g1, g2.g2, g1.g2).
  lanes4 snv = {}, csv = {}, pg[3] = {};
  if (all_inner) {
    // Every column is written, in an order in which the fourth lane of a
    // store lands on an entry written again after it.
    lanes_store4(&t(1, 1), t1);
    lanes_store4(&t(1, 2), t2);
    lanes_store4(&t(1, 3), t3);
#pragma GCC unroll 3
    for (int k = 1; k <= 3; ++k) {
      if (k < 3) {
        lanes_store4(&t(1, 2 + 2 * k), nu[k - 1]);
        lanes_store4(&t(1, 3 + 2 * k), nk[k - 1]);
      } else {
        lanes_store3(&t(1, 3 + 2 * k), nk[k - 1]);
      }
      lanes_store4(&t(1, 8 + 2 * k), g1[k - 1]);
      if (k < 3)
        lanes_store4(&t(1, 9 + 2 * k), g2[k - 1]);
      else
        lanes_store3(&t(1, 9 + 2 * k), g2[k - 1]);
      const lanes4 &p = g1[k - 1], &q = g2[k - 1];
      lanes_sums3(p * p, q * q, p * q, p * p, pg[k - 1]);
    }
    lanes_sums3(nu[0] * nk[0], nu[1] * nk[1], nu[2] * nk[2], nu[0] * nk[0], snv);
    lanes_sums3(t3 * nk[0], t3 * nk[1], t3 * nk[2], t3 * nk[0], csv);
  } else {
    lanes_store3(&t(1, 1), t1);
    lanes_store3(&t(1, 2), t2);
    lanes_store3(&t(1, 3), t3);
#pragma GCC unroll 3
    for (int k = 1; k <= 3; ++k) {
      const lanes4& n = nu[k - 1];
      if (k < 3) lanes_store3(&t(1, 2 + 2 * k), n);
      if (sides(k) == 1 || sides(k) == 2) lanes_store3(&t(1, 3 + 2 * k), nk[k - 1]);
      if (sides(k) == 1) {
        const lanes4 &p = g1[k - 1], &q = g2[k - 1];
        lanes_store3(&t(1, 8 + 2 * k), p);
        lanes_store3(&t(1, 9 + 2 * k), q);
        snv[k - 1] = lanes_dot3(n, nk[k - 1]);
        csv[k - 1] = lanes_dot3(t3, nk[k - 1]);
        pg[k - 1] = lanes4{lanes_dot3(p, p), lanes_dot3(q, q), lanes_dot3(p, q), 0.0};
        continue;
      }
      if (sides(k) == 2) lanes_store3(&c(1, k, 2), -xp[2 + k]);
      if (stran && sides(k) != -1 && is(k)) {
        // Clamped or hanging side: the rotation against the reference
        // direction, for a clamped side its initial outward normal.
        if (first && sides(k) == 0) lanes_store3(&c(1, k, 2), n);
        lanes4 ref;
        lanes_load3(&c(1, k, 2), ref);
        snv[k - 1] = -lanes_dot3(t3, ref);
        csv[k - 1] = lanes_dot3(n, ref);
      }
    }
  }
  // Column 8, side 3's normal, holds the side values instead.
  lanes_store3(&t(1, 8), h);
  lb = rj;
  if (!stran) return;
  lanes4 mt;  // the element's metric m11, m22, m12
  lanes_sums3(t1 * t1, t2 * t2, t1 * t2, t1 * t1, mt);

  // The sides that turn (inner, clamped or hanging: the others keep gamma,
  // a branching side's from its update), that bend (all but a free side)
  // and that take the patch metric (inner with mems), a bit a side.
  int turns = 7, bends = 7, patch = 0;
#pragma GCC unroll 3
  for (int k = 1; k <= 3; ++k) patch |= int(mems(k)) << (k - 1);
  if (!all_inner) {
    turns = bends = patch = 0;
#pragma GCC unroll 3
    for (int k = 1; k <= 3; ++k) {
      const bool in = sides(k) == 1, ref = !in && sides(k) != -1 && is(k);
      turns |= int(in || ref) << (k - 1);
      bends |= int(in || ref || sides(k) == -1) << (k - 1);
      patch |= int(in && mems(k)) << (k - 1);
    }
  }
  // Their angles, one call after another with nothing else to keep across
  // them.
  alignas(32) double sa[4], ca[4], ang[4] = {};
  lanes_store4(sa, snv);
  lanes_store4(ca, csv);
  for (int k = 0; k < 3; ++k)
    if (turns >> k & 1) ang[k] = std::atan2(sa[k], ca[k]);

  // The rotations, one side a lane, continuous with the last ones (gamma
  // holds them times the sides' weights): the angle less a0, moved by one
  // turn to lie within half a turn of the last; the weight f of the
  // element's metric, 0 while the two elements stay near each other's
  // plane, 1 once folded (and for a side without patch), linear in between
  // (as the membrane matrix blends the two).
  constexpr double pi = 3.141592653589793, twopi = 6.283185307179586;
  const lanes4 zero = {}, one = {1.0, 1.0, 1.0, 1.0};
  mask4 tm, bm, pm;
  lanes_mask(turns, tm);
  lanes_mask(bends, bm);
  lanes_mask(patch, pm);
  lanes4 civ, g0, a0v, av, bv, y;
  lanes_load3(ci.data(), civ);
  lanes_load3(gamma.data(), g0);
  lanes_load3(a0.data(), a0v);
  lanes_load3(a.data(), av);
  lanes_load3(b.data(), bv);
  lanes_load4(ang, y);
  const lanes4 prev = civ != 0.0 ? g0 / civ : zero;
  y -= a0v;
  const lanes4 dy = y - prev;
  y = dy > pi ? y - twopi : (dy < -pi ? y + twopi : y);
  const lanes4 gn = tm ? civ * y : g0;
  lanes_store3(gamma.data(), gn);
  lanes4 o;
  lanes_abs(2.0 * gn + a0v, o);
  const lanes4 f = pm ? (o >= 1.5708 ? one : (o <= 0.7854 ? zero : (o - 0.7854) / 0.7854)) : one;
  const lanes4 gh = bm ? gn * h : zero;
  // The sums over the sides in side order, (e11, e22, e12) and (k1, k2, k3)
  // in the lanes: per side f times the element's metric (when f is not 0),
  // 1 - f times the patch's (when f is not 1), its curvatures (b^2, a^2,
  // -2ab) gamma h. A term passed over is a zero, which leaves a sum that
  // started from +0 as it is.
  lanes4 ck[3];
  lanes_columns(bv * bv, av * av, -(2.0 * av * bv), ck[0], ck[1], ck[2]);
  lanes4 e = zero, kv = zero;
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    lanes4 fk, gk;
    lanes_splat(f[k], fk);
    lanes_splat(gh[k], gk);
    e += fk != 0.0 ? fk * mt : zero;
    e += fk != 1.0 ? (1.0 - fk) * pg[k] : zero;
    kv += ck[k] * gk;
  }
  double k1 = kv[0], k2 = kv[1], k3 = kv[2];
  if (hc) {
    // The mending of the curvature: hc(:, c) along the normal, less its
    // share of the reference curvatures.
    const fvec<double, 3>& r = *k0;
    k1 += (hc[0] * t3[0] + hc[1] * t3[1] + hc[2] * t3[2]) - r(1);
    k2 += (hc[3] * t3[0] + hc[4] * t3[1] + hc[5] * t3[2]) - r(2);
    k3 += (hc[6] * t3[0] + hc[7] * t3[1] + hc[8] * t3[2]) - r(3);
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
  st(1) = e[0] * third;
  st(2) = e[1] * third;
  st(3) = e[2] * third;
  st(4) = k1 * 2.0;
  st(5) = k2 * 2.0;
  st(6) = k3;
}

}  // namespace vosk::ele13_db
