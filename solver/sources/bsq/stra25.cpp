// Strain measures of a BSQ element (stra25) and the membrane operator of
// its averaged metric (bmem25), from the patch coordinates. Both work on the
// caller's fixed arrays and allocate nothing: the internal forces call them
// for every element in every step.
#include <cmath>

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

// c[a] = (p[a], p[s + a], p[2 s + a], p[3 s + a]), a = 0..3: four rows of
// four (one a side) turned into the four columns, by a transpose.
VOSK_LANES_INLINE void s25columns(const double* p, int s, lanes4* c) {
  lanes4 r0, r1, r2, r3;
  lanes_load4(p, r0);
  lanes_load4(p + s, r1);
  lanes_load4(p + 2 * s, r2);
  lanes_load4(p + 3 * s, r3);
  const lanes4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6), t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const lanes4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6), t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  c[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  c[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  c[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  c[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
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
