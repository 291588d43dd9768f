// Strain measures of a BSQ element (stra25) and the membrane operator of
// its averaged metric (bmem25), from the patch coordinates. Both work on the
// caller's fixed arrays and allocate nothing: the internal forces call them
// for every element in every step.
#include <array>
#include <cmath>
#include <type_traits>

#include "auxil/lane_select.h"
#include "auxil/lanes4.h"
#include "bsq/ele25_db.h"

namespace vosk::ele25_db {

namespace {

inline double s25dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void s25cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// v normalised in place by the reciprocal of its length (a zero vector
// stays zero); its length returned.
inline double s25unit(double* v) {
  const double l = std::sqrt(s25dot(v, v));
  if (l > 0.0) {
    const double r = 1.0 / l;
    for (int d = 0; d < 3; ++d) v[d] *= r;
  }
  return l;
}

// w = u x v normalised by the reciprocal of its length (s25unit), the
// three components of four vectors, one a lane.
VOSK_LANES_INLINE void s25unit_cross(const lanes4* u, const lanes4* v, lanes4* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
  lanes4 l;
  lanes_sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], l);
  const lanes4 one = {1.0, 1.0, 1.0, 1.0};
  const lanes4 r = l > 0.0 ? one / l : one;
  for (int d = 0; d < 3; ++d) w[d] *= r;
}
// v = (p[0], p[s], p[2 s], p[3 s]): a value of the four sides.
VOSK_LANES_INLINE void s25sides(const double* p, int s, lanes4& v) { v = lanes4{p[0], p[s], p[2 * s], p[3 * s]}; }
// c[a] = (p[0][o + a], p[1][o + a], p[2][o + a], p[3][o + a]), a = 0..3:
// four consecutive entries of four arrays, one array a lane, by a transpose.
VOSK_LANES_INLINE void s25gather(const double* const* p, int o, lanes4* c) {
  lanes4 r0, r1, r2, r3;
  lanes_load4(p[0] + o, r0);
  lanes_load4(p[1] + o, r1);
  lanes_load4(p[2] + o, r2);
  lanes_load4(p[3] + o, r3);
  const lanes4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6), t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const lanes4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6), t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  c[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  c[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  c[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  c[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
// c[a] = (p[a], p[s + a], p[2 s + a], p[3 s + a]), a = 0..3: four rows of
// four (one a side) turned into the four columns, by a transpose.
VOSK_LANES_INLINE void s25columns(const double* p, int s, lanes4* c) {
  const double* rows[4] = {p, p + s, p + 2 * s, p + 3 * s};
  s25gather(rows, 0, c);
}
// The way back: p[l][o + a] = c[a][l], lane l to array l.
VOSK_LANES_INLINE void s25scatter(const lanes4* c, double* const* p, int o) {
  const lanes4 t0 = __builtin_shufflevector(c[0], c[1], 0, 4, 2, 6);
  const lanes4 t1 = __builtin_shufflevector(c[0], c[1], 1, 5, 3, 7);
  const lanes4 t2 = __builtin_shufflevector(c[2], c[3], 0, 4, 2, 6);
  const lanes4 t3 = __builtin_shufflevector(c[2], c[3], 1, 5, 3, 7);
  lanes_store4(p[0] + o, __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
  lanes_store4(p[1] + o, __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
  lanes_store4(p[2] + o, __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
  lanes_store4(p[3] + o, __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
}
// The 4 x 4 masks turned: c[a][l] = m[l][a].
VOSK_LANES_INLINE void s25turn(const mask4* m, mask4* c) {
  const mask4 t0 = __builtin_shufflevector(m[0], m[1], 0, 4, 2, 6), t1 = __builtin_shufflevector(m[0], m[1], 1, 5, 3, 7);
  const mask4 t2 = __builtin_shufflevector(m[2], m[3], 0, 4, 2, 6), t3 = __builtin_shufflevector(m[2], m[3], 1, 5, 3, 7);
  c[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  c[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  c[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  c[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
// s = p[0] y[0] + ... + p[3] y[3] and r the same of q, each summed from
// zero in that order: a combination of four nodes' coordinates.
VOSK_LANES_INLINE void s25combine(const lanes4* p, const lanes4* q, const lanes4* y, lanes4& s, lanes4& r) {
  const lanes4 zero = {0.0, 0.0, 0.0, 0.0};
  s = zero;
  r = zero;
#pragma GCC unroll 4
  for (int a = 0; a < 4; ++a) {
    s += p[a] * y[a];
    r += q[a] * y[a];
  }
}
// u . v of four vectors, one a lane, summed as s25dot sums.
VOSK_LANES_INLINE void s25dot4(const lanes4* u, const lanes4* v, lanes4& s) {
  s = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

}  // namespace

// The four sides of the element are the four lanes of a group (lane j - 1
// side j): what each side computes, from its derivative coefficients and
// the patch, is one operation on the group, the square roots and divisions
// of the four sides one instruction each. The sums over the sides (the
// boundary integrals h and hb, the averaged metric) are then made lane
// after lane in side order, as a loop over the sides adds them. Every
// lane rounds as the scalar arithmetic of its side, with nothing
// contracted: the results are those of a side-by-side loop, bit for bit.
VOSK_LANES_CLONES void stra25(const ele25& e, const patch25& x, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
                              fvec<double, 4>& gamma, strain25& w, bool full, bool frames) {
  const double* cd = e.cartd.data();  // cd(a, al, k) = cd[(a - 1) + 4 (al - 1) + 8 k]
  const double* cn = e.normd.data();  // cn(a, al, k) = cn[(a - 1) + 4 (al - 1) + 8 (k - 1)]
  const lanes4 zero = {0.0, 0.0, 0.0, 0.0};

  // The side constants (side25), one side a lane.
  side25& sc = w.sc;
  const double* nsv = e.ns.data();
  lanes4 ns1, ns2, len;
  s25sides(nsv, 2, ns1);
  s25sides(nsv + 1, 2, ns2);
  lanes_sqrt(ns1 * ns1 + ns2 * ns2, len);
  const lanes4 n1 = ns1 / len, n2 = ns2 / len;
  const lanes4 c1 = n1 * n1 * len, c2 = n1 * n2 * len, c3 = (n1 * n1 - n2 * n2) * len, c4 = n2 * n2 * len;
  for (int l = 0; l < 4; ++l) {
    sc.nu1[l] = n1[l];
    sc.nu2[l] = n2[l];
    sc.c1[l] = c1[l];
    sc.c2[l] = c2[l];
    sc.c3[l] = c3[l];
    sc.c4[l] = c4[l];
  }

  // The patch in locals: the results' stores cannot then alias what the
  // loops read.
  double xl[12][3];
  for (int k = 1; k <= 12; ++k)
    for (int d = 1; d <= 3; ++d) xl[k - 1][d - 1] = x(d, k);

  // Centre: the derivative vectors, the normal and the area stretch.
  double tc[2][3];
  for (int al = 1; al <= 2; ++al)
    for (int d = 0; d < 3; ++d) {
      double s = 0.0;
      for (int a = 1; a <= 4; ++a) s += cd[(a - 1) + 4 * (al - 1)] * xl[a - 1][d];
      tc[al - 1][d] = s;
    }
  double t0[3];
  s25cross(tc[0], tc[1], t0);
  const double lam = s25unit(t0);
  double x0[3];
  for (int d = 0; d < 3; ++d) x0[d] = (xl[0][d] + xl[1][d] + xl[2][d] + xl[3][d]) / 4.0;

  // The sides' own vectors: the frame tj at the side point, the normal and
  // side derivatives tn, ts, the unit normal tb and the distance dt from
  // the centre to the side's mid-point.
  lanes4 tj[2][3], tn[3], ts[3];
  for (int al = 0; al < 2; ++al) {
    lanes4 u[4], v[4];  // the coefficients of node a + 1, one side a lane
    s25columns(cd + 4 * al + 8, 8, u);
    s25columns(cn + 4 * al, 8, v);
    for (int d = 0; d < 3; ++d) {
      lanes4 s = zero, r = zero;
      for (int a = 0; a < 4; ++a) {
        s += u[a] * xl[a][d];
        r += v[a] * xl[a][d];
      }
      tj[al][d] = s;
      (al == 0 ? tn : ts)[d] = r;
    }
  }
  lanes4 tb[3];
  s25unit_cross(tn, ts, tb);
  lanes4 dt;
  {
    lanes4 mid[3];
    for (int d = 0; d < 3; ++d) {
      const lanes4 xa = {xl[0][d], xl[1][d], xl[2][d], xl[3][d]}, xb = {xl[1][d], xl[2][d], xl[3][d], xl[0][d]};
      mid[d] = x0[d] - 0.5 * (xa + xb);
    }
    lanes_sqrt(mid[0] * mid[0] + mid[1] * mid[1] + mid[2] * mid[2], dt);
  }

  // The side kinds as lane masks: a neighbour, a branching side (both
  // turn), a restrained boundary side.
  mask4 nb, br, rs;
  for (int j = 0; j < 4; ++j) {
    nb[j] = sides(j + 1) == 1 ? -1 : 0;
    br[j] = sides(j + 1) == -1 ? -1 : 0;
    rs[j] = sides(j + 1) == 0 && is(j + 1) ? -1 : 0;
  }
  const mask4 turns = nb | br;

  // The neighbour's derivatives at the side point (its nodes in its own
  // order: own j+1 and j, then the two far ones), its unit normal tf; a
  // restrained side's mean normal derivative along the restraint
  // direction v. The lanes of the other kinds are formed and not kept.
  lanes4 un[3], us[3], tf[3], ur[3];
  {
    lanes4 ln2 = zero, p[4], q[4];  // the neighbour's coefficients of its node a + 1
    // (The length of the normal derivative only where a side is restrained.)
    const bool restrained = (rs[0] | rs[1] | rs[2] | rs[3]) != 0;
    if (restrained) {
      lanes_sqrt(tn[0] * tn[0] + tn[1] * tn[1] + tn[2] * tn[2], ln2);
      ln2 = 2.0 * ln2;
    }
    s25columns(cn + 32, 8, p);
    s25columns(cn + 36, 8, q);
    for (int d = 0; d < 3; ++d) {
      const lanes4 y[4] = {{xl[1][d], xl[2][d], xl[3][d], xl[0][d]},
                           {xl[0][d], xl[1][d], xl[2][d], xl[3][d]},
                           {xl[4][d], xl[6][d], xl[8][d], xl[10][d]},
                           {xl[5][d], xl[7][d], xl[9][d], xl[11][d]}};
      lanes4 s = zero, r = zero;
      for (int a = 0; a < 4; ++a) {
        s += p[a] * y[a];
        r += q[a] * y[a];
      }
      un[d] = s;
      us[d] = r;
      ur[d] = restrained ? ln2 * q[d] - tn[d] : zero;
    }
    s25unit_cross(us, un, tf);
    for (int d = 0; d < 3; ++d) {
      tf[d] = nb ? tf[d] : zero;
      const lanes4 other = rs ? ur[d] : (br ? zero : tn[d]);
      un[d] = nb ? un[d] : other;
      us[d] = nb ? us[d] : (br ? zero : ts[d]);
    }
  }

  // The angle between the two surfaces at a neighbour's side, continuous
  // with the last one (gamma holds ci times the angle); a branching side's
  // gamma comes from its record.
  {
    const lanes4 dn = -(tn[0] * tf[0] + tn[1] * tf[1] + tn[2] * tf[2]);
    const lanes4 dc = tn[0] * un[0] + tn[1] * un[1] + tn[2] * un[2];
    lanes4 ci, g0;
    s25sides(e.ci.data(), 1, ci);
    s25sides(gamma.data(), 1, g0);
    const lanes4 ref = ci != 0.0 ? g0 / ci : zero;
    for (int j = 0; j < 4; ++j)
      if (nb[j]) gamma(j + 1) = e.ci(j + 1) * atan4(dn[j], dc[j], e.a0(j + 1), ref[j]);
  }
  lanes4 gam;
  s25sides(gamma.data(), 1, gam);
  const lanes4 kj = turns ? 2.0 * gam / dt : zero;
  const lanes4 g = 2.0 * lam * gam;

  // The boundary integrals, side after side: each side's own term, then
  // its second (the neighbour's, the virtual neighbour's of a free side,
  // the restrained side's).
  double h[3][3] = {}, hb[3] = {};  // h[c][d] = h(d, c + 1)
  {
    lanes4 a[3][3], b[3][3];
    const lanes4 c22 = 2.0 * c2;
    for (int d = 0; d < 3; ++d) {
      a[0][d] = c1 * tn[d] - c2 * ts[d];
      a[1][d] = c4 * tn[d] + c2 * ts[d];
      a[2][d] = c22 * tn[d] + c3 * ts[d];
      const lanes4 v = rs ? un[d] : tn[d];
      b[0][d] = c1 * v - c2 * ts[d];
      b[1][d] = c4 * v + c2 * ts[d];
      b[2][d] = c22 * v + c3 * ts[d];
    }
    const lanes4 hb0 = c1 * g, hb1 = c4 * g, hb2 = c22 * g;
    for (int j = 0; j < 4; ++j) {
      for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 3; ++d) {
          h[c][d] += a[c][d][j];
          h[c][d] += b[c][d][j];
        }
      if (turns[j]) {
        hb[0] += hb0[j];
        hb[1] += hb1[j];
        hb[2] += hb2[j];
      }
    }
  }

  for (int d = 0; d < 3; ++d) {
    lanes_store4(w.tside[0][d], tj[0][d]);
    lanes_store4(w.tside[1][d], tj[1][d]);
    lanes_store4(w.nside[0][d], tb[d]);
    lanes_store4(w.nside[1][d], tf[d]);
  }
  if (frames)
    for (int j = 1; j <= 4; ++j)
      for (int d = 1; d <= 3; ++d) {
        w.t(d, 1, j) = tj[0][d - 1][j - 1];
        w.t(d, 2, j) = tj[1][d - 1][j - 1];
        w.tb(d, j) = tb[d - 1][j - 1];
        w.tb(d, 4 + j) = tf[d - 1][j - 1];
      }
  lanes_store4(w.dt.data(), dt);
  for (int d = 1; d <= 3; ++d) {
    w.t(d, 1, 0) = tc[0][d - 1];
    w.t(d, 2, 0) = tc[1][d - 1];
    w.t0[d - 1] = t0[d - 1];
  }
  w.lb = 1.0 / lam;
  if (!full) return;

  // The metric of the four side points and their weighted mean.
  const double A = e.area(0);
  const lanes4 f11 = tj[0][0] * tj[0][0] + tj[0][1] * tj[0][1] + tj[0][2] * tj[0][2];
  const lanes4 f22 = tj[1][0] * tj[1][0] + tj[1][1] * tj[1][1] + tj[1][2] * tj[1][2];
  const lanes4 f12 = tj[0][0] * tj[1][0] + tj[0][1] * tj[1][1] + tj[0][2] * tj[1][2];
  double sm[3] = {0.0, 0.0, 0.0};
  lanes_store4(w.f12, f12);
  for (int j = 1; j <= 4; ++j) {
    if (frames) {
      w.fff(1, j) = f11[j - 1];
      w.fff(2, j) = f22[j - 1];
      w.fff(3, j) = f12[j - 1];
    }
    sm[0] += e.area(j) * f11[j - 1];
    sm[1] += e.area(j) * f22[j - 1];
    sm[2] += e.area(j) * f12[j - 1];
  }
  for (int k = 1; k <= 3; ++k) w.stran(k) = sm[k - 1];
  const double ai = 1.0 / A;
  const double s4 = -s25dot(t0, h[0]) * ai, s5 = -s25dot(t0, h[1]) * ai, s6 = -0.5 * s25dot(t0, h[2]) * ai;
  const double s7 = -hb[0] * ai, s8 = -hb[1] * ai, s9 = -0.5 * hb[2] * ai;
  w.stran(4) = s4;
  w.stran(5) = s5;
  w.stran(6) = s6;
  w.stran(7) = s7;
  w.stran(8) = s8;
  w.stran(9) = s9;
  const lanes4 sg = -(n1 * n1 * s7 + n2 * n2 * s8 + n1 * n2 * s9 + kj);
  for (int j = 1; j <= 4; ++j) w.strag(j) = sg[j - 1];
}

// Four elements at once, one a lane of every group (elements e[0..n-1],
// n = 1..4; the lanes past n repeat the first and write only into their
// w[l], which the caller gives for all four lanes): each lane
// does, side after side, what stra25 does in its side's lane, and the sums
// over the sides are made in side order as there, so that every lane's
// results are those of its element alone, bit for bit. The per-element
// values come in and go out by 4 x 4 transposes of four elements' rows.
VOSK_LANES_CLONES void stra25_lanes(ele25* const* e, const patch_rows25* const* x, const fvec<int, 4>* const* sides,
                                    const fvec<bool, 4>* const* is, strain25* const* w, const bool* frames, int n) {
  const double *cdp[4], *cnp[4], *nsp[4], *arp[4];
  const double* const* xp[4];
  strain25* wl[4];
  for (int l = 0; l < 4; ++l) {
    const int m = l < n ? l : 0;
    cdp[l] = e[m]->cartd.data();
    cnp[l] = e[m]->normd.data();
    xp[l] = x[m]->r;
    nsp[l] = e[m]->ns.data();
    arp[l] = e[m]->area.data();
    wl[l] = w[l];
  }
  const lanes4 zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0};
  const auto rows = [&](auto member) {  // the lanes' destinations of one member
    double* p[4];
    for (int l = 0; l < 4; ++l) p[l] = member(*wl[l]);
    return std::array<double*, 4>{p[0], p[1], p[2], p[3]};
  };

  // The patch, xl[k][d] = x(d + 1, k + 1) of the four elements: each node's
  // four rows turned (the fourth lane of the turn is not kept).
  lanes4 xl[12][3];
  #pragma GCC unroll 16
  for (int k = 0; k < 12; ++k) {
    const double* r[4] = {xp[0][k], xp[1][k], xp[2][k], xp[3][k]};
    lanes4 c[4];
    s25gather(r, 0, c);
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) xl[k][d] = c[d];
  }

  // The side constants, side j - 1 the group's index.
  lanes4 n1[4], n2[4], c1[4], c2[4], c3[4], c4[4];
  {
    lanes4 q[8];
    s25gather(nsp, 0, q);
    s25gather(nsp, 4, q + 4);
    #pragma GCC unroll 16
    for (int j = 0; j < 4; ++j) {
      lanes4 len;
      lanes_sqrt(q[2 * j] * q[2 * j] + q[2 * j + 1] * q[2 * j + 1], len);
      n1[j] = q[2 * j] / len;
      n2[j] = q[2 * j + 1] / len;
      c1[j] = n1[j] * n1[j] * len;
      c2[j] = n1[j] * n2[j] * len;
      c3[j] = (n1[j] * n1[j] - n2[j] * n2[j]) * len;
      c4[j] = n2[j] * n2[j] * len;
    }
    s25scatter(n1, rows([](strain25& s) { return s.sc.nu1; }).data(), 0);
    s25scatter(n2, rows([](strain25& s) { return s.sc.nu2; }).data(), 0);
    s25scatter(c1, rows([](strain25& s) { return s.sc.c1; }).data(), 0);
    s25scatter(c2, rows([](strain25& s) { return s.sc.c2; }).data(), 0);
    s25scatter(c3, rows([](strain25& s) { return s.sc.c3; }).data(), 0);
    s25scatter(c4, rows([](strain25& s) { return s.sc.c4; }).data(), 0);
  }

  // Centre: the derivative vectors, the normal and the area stretch.
  lanes4 tc[2][3], t0[3], lam, x0[3];
  #pragma GCC unroll 16
  for (int al = 0; al < 2; ++al) {
    lanes4 u[4];
    s25gather(cdp, 4 * al, u);
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) {
      lanes4 s = zero;
      #pragma GCC unroll 16
      for (int a = 0; a < 4; ++a) s += u[a] * xl[a][d];
      tc[al][d] = s;
    }
  }
  t0[0] = tc[0][1] * tc[1][2] - tc[0][2] * tc[1][1];
  t0[1] = tc[0][2] * tc[1][0] - tc[0][0] * tc[1][2];
  t0[2] = tc[0][0] * tc[1][1] - tc[0][1] * tc[1][0];
  s25dot4(t0, t0, lam);
  lanes_sqrt(lam, lam);
  // 1 / lam once: the normal's scale where lam > 0 and the thickness ratio.
  const lanes4 lb = one / lam;
  {
    const lanes4 r = lam > 0.0 ? lb : one;
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) t0[d] *= r;
  }
  #pragma GCC unroll 16
  for (int d = 0; d < 3; ++d) x0[d] = (xl[0][d] + xl[1][d] + xl[2][d] + xl[3][d]) / 4.0;

  // Side after side: its frame, own and neighbour's vectors, angle and
  // boundary terms, as stra25's lane of that side.
  lanes4 tj[2][3][4], tb[3][4], tf[3][4], dt[4], kj[4];
  lanes4 h[3][3], hb[3];
  #pragma GCC unroll 16
  for (int c = 0; c < 3; ++c) {
    hb[c] = zero;
    #pragma GCC unroll 16
    for (int d = 0; d < 3; ++d) h[c][d] = zero;
  }
  const lanes4 g2 = 2.0 * lam;
  // What the angles and the boundary terms read of each side, kept from the
  // vector work of the four sides (done first, so that their independent
  // square roots and divisions overlap) for the angles' scalar calls after
  // it (which then spill no side's vectors) and the sums in side order.
  lanes4 tns[4][3], tss[4][3], uns[4][3], dns[4], dcs[4];
  // Every side of the four a neighbour's (the inside of a sheet): the
  // selects by side kind would keep every value, and the pass over the
  // sides (side_pass) is made without them, the same arithmetic in the
  // same order; else with them.
  bool inside = true;
  #pragma GCC unroll 16
  for (int l = 0; l < 4; ++l) {
    const int* sd = sides[l < n ? l : 0]->data();
    inside &= (sd[0] == 1) & (sd[1] == 1) & (sd[2] == 1) & (sd[3] == 1);
  }
  // Else the side kinds as lane masks, side j - 1 the index: a neighbour, a
  // branching side (both turn), a restrained boundary side; made for the
  // four sides of an element at once and turned into the sides' lanes.
  mask4 nbs[4], brs[4], rss[4], turnss[4];
  if (!inside) {
    mask4 enb[4], ebr[4], ers[4];
    #pragma GCC unroll 16
    for (int l = 0; l < 4; ++l) {
      const int m = l < n ? l : 0;
      const int* sd = sides[m]->data();
      const bool* ib = is[m]->data();
      const mask4 sk = {sd[0], sd[1], sd[2], sd[3]}, rk = {ib[0], ib[1], ib[2], ib[3]};
      enb[l] = sk == 1;
      ebr[l] = sk == -1;
      ers[l] = (sk == 0) & (rk != 0);
    }
    s25turn(enb, nbs);
    s25turn(ebr, brs);
    s25turn(ers, rss);
    #pragma GCC unroll 16
    for (int j = 0; j < 4; ++j) turnss[j] = nbs[j] | brs[j];
  }
  // The sides' vectors, the angles and the boundary terms (plain: every
  // side a neighbour's).
  const auto side_pass = [&](auto inside_tag) __attribute__((always_inline)) {
    constexpr bool plain = decltype(inside_tag)::value;
    #pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      lanes4* tn = tns[j];
      lanes4* ts = tss[j];
      #pragma GCC unroll 16
      for (int al = 0; al < 2; ++al) {
        lanes4 u[4], v[4];
        s25gather(cdp, 4 * al + 8 * (j + 1), u);
        s25gather(cnp, 4 * al + 8 * j, v);
        #pragma GCC unroll 16
        for (int d = 0; d < 3; ++d) {
          const lanes4 y[4] = {xl[0][d], xl[1][d], xl[2][d], xl[3][d]};
          s25combine(u, v, y, tj[al][d][j], (al == 0 ? tn : ts)[d]);
        }
      }
      lanes4 b3[3];
      s25unit_cross(tn, ts, b3);
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) tb[d][j] = b3[d];
      {
        lanes4 mid[3];
        const int jn = (j + 1) % 4;
        #pragma GCC unroll 16
        for (int d = 0; d < 3; ++d) mid[d] = x0[d] - 0.5 * (xl[j][d] + xl[jn][d]);
        lanes_sqrt(mid[0] * mid[0] + mid[1] * mid[1] + mid[2] * mid[2], dt[j]);
      }
      mask4 nb{}, rs{}, br{};
      if constexpr (!plain) {
        nb = nbs[j];
        rs = rss[j];
        br = brs[j];
      }
      const bool restrained = !plain && (rs[0] | rs[1] | rs[2] | rs[3]) != 0;

      lanes4* un = uns[j];
      lanes4 us[3], f3[3], ur[3];
      {
        lanes4 ln2 = zero, p[4], q[4];
        if (restrained) {
          lanes_sqrt(tn[0] * tn[0] + tn[1] * tn[1] + tn[2] * tn[2], ln2);
          ln2 = 2.0 * ln2;
        }
        s25gather(cnp, 32 + 8 * j, p);
        s25gather(cnp, 36 + 8 * j, q);
        const int jn = (j + 1) % 4;
        #pragma GCC unroll 16
        for (int d = 0; d < 3; ++d) {
          const lanes4 y[4] = {xl[jn][d], xl[j][d], xl[4 + 2 * j][d], xl[5 + 2 * j][d]};
          s25combine(p, q, y, un[d], us[d]);
          if constexpr (!plain) ur[d] = restrained ? ln2 * q[d] - tn[d] : zero;
        }
        s25unit_cross(us, un, f3);
        #pragma GCC unroll 16
        for (int d = 0; d < 3; ++d) {
          if constexpr (!plain) {
            f3[d] = nb ? f3[d] : zero;
            const lanes4 other = rs ? ur[d] : (br ? zero : tn[d]);
            un[d] = nb ? un[d] : other;
          }
          tf[d][j] = f3[d];
        }
      }
      dns[j] = -(tn[0] * f3[0] + tn[1] * f3[1] + tn[2] * f3[2]);
      dcs[j] = tn[0] * un[0] + tn[1] * un[1] + tn[2] * un[2];
    }

    // The angles (gamma holds ci times them, gn[j] side j + 1's of the four
    // elements); a branching side's from its record, a boundary side's kept.
    // The angles' references, the last angles, from the weights, rotations
    // and initial angles of the four elements, side j - 1 the group's index.
    // Only the arctangents are scalar calls; what atan4 makes of them (less
    // the initial angle, a turn off when more than half a turn from the
    // reference, times ci) is the same arithmetic in the lanes.
    lanes4 gn[4];
    {
      lanes4 ci[4], a0[4], ref[4], g0[4];
      {
        const double *cip[4], *gp[4], *ap[4];
        #pragma GCC unroll 16
        for (int l = 0; l < 4; ++l) {
          const ele25& el = *e[l < n ? l : 0];
          cip[l] = el.ci.data();
          gp[l] = el.gamma.data();
          ap[l] = el.a0.data();
        }
        s25gather(cip, 0, ci);
        s25gather(gp, 0, g0);
        s25gather(ap, 0, a0);
        #pragma GCC unroll 16
        for (int j = 0; j < 4; ++j) ref[j] = ci[j] != 0.0 ? g0[j] / ci[j] : zero;
      }
      // (Cleared lane group by lane group: as one block the clearing is a
      // string store, slow to start.)
      lanes4 at[4];
      #pragma GCC unroll 16
      for (int j = 0; j < 4; ++j) at[j] = zero;
      for (int j = 0; j < 4; ++j)
        for (int l = 0; l < n; ++l)
          if (plain || nbs[j][l]) at[j][l] = atan2_core(dns[j][l], dcs[j][l]);
      const mask4 lane = {0, 1, 2, 3};
      const mask4 used = lane < mask4{n, n, n, n};
      const lanes4 half = {atan4_half_turn, atan4_half_turn, atan4_half_turn, atan4_half_turn};
      const lanes4 turn = {atan4_turn, atan4_turn, atan4_turn, atan4_turn};
      #pragma GCC unroll 16
      for (int j = 0; j < 4; ++j) {
        const lanes4 x = at[j] - a0[j];
        const lanes4 dd = x - ref[j];
        const lanes4 xt = dd > half ? x - turn : (dd < -half ? x + turn : x);
        gn[j] = (plain ? used : nbs[j] & used) ? ci[j] * xt : g0[j];
      }
      const lanes4* g = gn;
      double* gp[4];
      double spare[4];  // (the lanes past n)
      #pragma GCC unroll 16
      for (int l = 0; l < 4; ++l) gp[l] = l < n ? e[l]->gamma.data() : spare;
      s25scatter(g, gp, 0);
    }

    // Side after side, its two boundary terms, then its angle's.
    #pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      const lanes4* tn = tns[j];
      const lanes4* ts = tss[j];
      const lanes4* un = uns[j];
      mask4 rs{}, turns{};
      if constexpr (!plain) {
        rs = rss[j];
        turns = turnss[j];
      }
      const lanes4 gam = gn[j];
      kj[j] = plain ? 2.0 * gam / dt[j] : turns ? 2.0 * gam / dt[j] : zero;
      const lanes4 g = g2 * gam;
      const lanes4 c22 = 2.0 * c2[j];
      #pragma GCC unroll 16
      for (int d = 0; d < 3; ++d) {
        const lanes4 v = plain ? tn[d] : rs ? un[d] : tn[d];
        h[0][d] += c1[j] * tn[d] - c2[j] * ts[d];
        h[0][d] += c1[j] * v - c2[j] * ts[d];
        h[1][d] += c4[j] * tn[d] + c2[j] * ts[d];
        h[1][d] += c4[j] * v + c2[j] * ts[d];
        h[2][d] += c22 * tn[d] + c3[j] * ts[d];
        h[2][d] += c22 * v + c3[j] * ts[d];
      }
      if constexpr (plain) {
        hb[0] += c1[j] * g;
        hb[1] += c4[j] * g;
        hb[2] += c22 * g;
      } else {
        hb[0] = turns ? hb[0] + c1[j] * g : hb[0];
        hb[1] = turns ? hb[1] + c4[j] * g : hb[1];
        hb[2] = turns ? hb[2] + c22 * g : hb[2];
      }
    }
  };
  if (inside)
    side_pass(std::true_type{});
  else
    side_pass(std::false_type{});

  // The element records.
  #pragma GCC unroll 16
  for (int d = 0; d < 3; ++d) {
    s25scatter(tj[0][d], rows([d](strain25& s) { return s.tside[0][d]; }).data(), 0);
    s25scatter(tj[1][d], rows([d](strain25& s) { return s.tside[1][d]; }).data(), 0);
    s25scatter(tb[d], rows([d](strain25& s) { return s.nside[0][d]; }).data(), 0);
    s25scatter(tf[d], rows([d](strain25& s) { return s.nside[1][d]; }).data(), 0);
  }
  s25scatter(dt, rows([](strain25& s) { return s.dt.data(); }).data(), 0);
  #pragma GCC unroll 16
  for (int l = 0; l < n; ++l) {
    strain25& s = *wl[l];
    #pragma GCC unroll 16
    for (int d = 1; d <= 3; ++d) s.t0[d - 1] = t0[d - 1][l];
    s.lb = lb[l];
    // (No force reads the centre frame.)
    if (frames[l])
      #pragma GCC unroll 16
      for (int d = 1; d <= 3; ++d) {
        s.t(d, 1, 0) = tc[0][d - 1][l];
        s.t(d, 2, 0) = tc[1][d - 1][l];
      }
  }

  // The metric of the four side points and their weighted mean.
  lanes4 f11[4], f22[4], f12[4], ar[4], sm[3] = {zero, zero, zero};
  s25gather(arp, 1, ar);
  #pragma GCC unroll 16
  for (int j = 0; j < 4; ++j) {
    f11[j] = tj[0][0][j] * tj[0][0][j] + tj[0][1][j] * tj[0][1][j] + tj[0][2][j] * tj[0][2][j];
    f22[j] = tj[1][0][j] * tj[1][0][j] + tj[1][1][j] * tj[1][1][j] + tj[1][2][j] * tj[1][2][j];
    f12[j] = tj[0][0][j] * tj[1][0][j] + tj[0][1][j] * tj[1][1][j] + tj[0][2][j] * tj[1][2][j];
  }
  s25scatter(f12, rows([](strain25& s) { return s.f12; }).data(), 0);
  #pragma GCC unroll 16
  for (int j = 0; j < 4; ++j) {
    sm[0] += ar[j] * f11[j];
    sm[1] += ar[j] * f22[j];
    sm[2] += ar[j] * f12[j];
  }
  lanes4 A;
  #pragma GCC unroll 16
  for (int l = 0; l < 4; ++l) A[l] = arp[l][0];
  const lanes4 ai = one / A;
  lanes4 hd[3];
  #pragma GCC unroll 16
  for (int c = 0; c < 3; ++c) s25dot4(t0, h[c], hd[c]);
  const lanes4 s4 = -hd[0] * ai, s5 = -hd[1] * ai, s6 = -0.5 * hd[2] * ai;
  const lanes4 s7 = -hb[0] * ai, s8 = -hb[1] * ai, s9 = -0.5 * hb[2] * ai;
  lanes4 sg[4];
  #pragma GCC unroll 16
  for (int j = 0; j < 4; ++j) sg[j] = -(n1[j] * n1[j] * s7 + n2[j] * n2[j] * s8 + n1[j] * n2[j] * s9 + kj[j]);
  s25scatter(sg, rows([](strain25& s) { return s.strag.data(); }).data(), 0);
  {
    const lanes4 sa[4] = {sm[0], sm[1], sm[2], s4}, sb[4] = {s5, s6, s7, s8};
    s25scatter(sa, rows([](strain25& s) { return s.stran.data(); }).data(), 0);
    s25scatter(sb, rows([](strain25& s) { return s.stran.data() + 4; }).data(), 0);
  }
  #pragma GCC unroll 16
  for (int l = 0; l < n; ++l) {
    strain25& s = *wl[l];
    s.stran(9) = s9[l];
    if (!frames[l]) continue;
    // A branching element's operators read the frames and metric by point.
    #pragma GCC unroll 16
    for (int j = 1; j <= 4; ++j) {
      #pragma GCC unroll 16
      for (int d = 1; d <= 3; ++d) {
        s.t(d, 1, j) = s.tside[0][d - 1][j - 1];
        s.t(d, 2, j) = s.tside[1][d - 1][j - 1];
        s.tb(d, j) = s.nside[0][d - 1][j - 1];
        s.tb(d, 4 + j) = s.nside[1][d - 1][j - 1];
      }
      s.fff(1, j) = f11[j - 1][l];
      s.fff(2, j) = f22[j - 1][l];
      s.fff(3, j) = f12[j - 1][l];
    }
  }
}

void bmem25(const cartd25& cd, double* bmem, fmat4<double, 3, 4, 3, 4>& bb, const frames25& t,
            const fvec<double, 5, 0>& area, int nn) {
  const int stride = 3 * nn;  // bmem(d, a, k) = bmem[(d-1) + 3 (a-1) + 3 nn (k-1)]
  for (int i = 0; i < 3 * stride; ++i) bmem[i] = 0.0;
  for (int j = 1; j <= 4; ++j)
    for (int a = 1; a <= 4; ++a)
      for (int d = 1; d <= 3; ++d) {
        bb(d, a, 1, j) = cd(a, 1, j) * t(d, 1, j);
        bb(d, a, 2, j) = cd(a, 2, j) * t(d, 2, j);
        bb(d, a, 3, j) = cd(a, 2, j) * t(d, 1, j) + cd(a, 1, j) * t(d, 2, j);
      }
  for (int k = 1; k <= 3; ++k)
    for (int a = 1; a <= 4; ++a)
      for (int d = 1; d <= 3; ++d) {
        double s = 0.0;
        for (int j = 1; j <= 4; ++j) s += area(j) * bb(d, a, k, j);
        bmem[(d - 1) + 3 * (a - 1) + stride * (k - 1)] = s;
      }
  for (int j = 1; j <= 4; ++j)
    for (int k = 1; k <= 3; ++k)
      for (int a = 1; a <= 4; ++a)
        for (int d = 1; d <= 3; ++d) bb(d, a, k, j) -= bmem[(d - 1) + 3 * (a - 1) + stride * (k - 1)];
}

}  // namespace vosk::ele25_db
