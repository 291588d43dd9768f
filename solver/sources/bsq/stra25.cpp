// Strain measures of a BSQ element (stra25) and the membrane operator of
// its averaged metric (bmem25), from the patch coordinates. Both work on the
// caller's fixed arrays and allocate nothing: the internal forces call them
// for every element in every step.
#include <cmath>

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

}  // namespace

void sides25(const fmat<double, 2, 4>& ns, side25& sc) {
  for (int j = 1; j <= 4; ++j) {
    const double len = std::sqrt(ns(1, j) * ns(1, j) + ns(2, j) * ns(2, j));
    const double n1 = ns(1, j) / len, n2 = ns(2, j) / len;
    sc.nu1[j - 1] = n1;
    sc.nu2[j - 1] = n2;
    sc.c1[j - 1] = n1 * n1 * len;
    sc.c2[j - 1] = n1 * n2 * len;
    sc.c3[j - 1] = (n1 * n1 - n2 * n2) * len;
    sc.c4[j - 1] = n2 * n2 * len;
  }
}

void stra25(const ele25& e, const patch25& x, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
            fvec<double, 4>& gamma, strain25& w, bool full) {
  const cartd25& cd = e.cartd;
  const normd25& cn = e.normd;
  side25& sc = w.sc;
  sides25(e.ns, sc);
  // The patch and the sums in locals: the results' stores cannot then
  // alias what the loops read.
  double xl[12][3];
  for (int k = 1; k <= 12; ++k)
    for (int d = 1; d <= 3; ++d) xl[k - 1][d - 1] = x(d, k);
  double h[3][3] = {}, hb[3] = {};  // h[c][d] = h(d, c + 1)
  const auto side = [&h](const double* tn, const double* ts, double c1, double c2, double c3, double c4) {
    for (int d = 0; d < 3; ++d) {
      h[0][d] += c1 * tn[d] - c2 * ts[d];
      h[1][d] += c4 * tn[d] + c2 * ts[d];
      h[2][d] += 2.0 * c2 * tn[d] + c3 * ts[d];
    }
  };

  // Centre: the derivative vectors, the normal and the area stretch.
  double tc[2][3];
  for (int al = 1; al <= 2; ++al)
    for (int d = 0; d < 3; ++d) {
      double s = 0.0;
      for (int a = 1; a <= 4; ++a) s += cd(a, al, 0) * xl[a - 1][d];
      tc[al - 1][d] = s;
    }
  double t0[3];
  s25cross(tc[0], tc[1], t0);
  const double lam = s25unit(t0);
  double x0[3];
  for (int d = 0; d < 3; ++d) x0[d] = (xl[0][d] + xl[1][d] + xl[2][d] + xl[3][d]) / 4.0;

  for (int j = 1; j <= 4; ++j) {
    double tj[2][3], tns[2][3];
    for (int al = 1; al <= 2; ++al)
      for (int d = 0; d < 3; ++d) {
        double s = 0.0, r = 0.0;
        for (int a = 1; a <= 4; ++a) {
          s += cd(a, al, j) * xl[a - 1][d];
          r += cn(a, al, j) * xl[a - 1][d];
        }
        tj[al - 1][d] = s;
        tns[al - 1][d] = r;
      }
    const double* tn = tns[0];
    const double* ts = tns[1];
    double tb[3];
    s25cross(tn, ts, tb);
    s25unit(tb);
    const int jn = nextn(j);
    double mid[3];
    for (int d = 0; d < 3; ++d) mid[d] = x0[d] - 0.5 * (xl[j - 1][d] + xl[jn - 1][d]);
    const double dt = std::sqrt(s25dot(mid, mid));

    const double c1 = sc.c1[j - 1], c2 = sc.c2[j - 1], c3 = sc.c3[j - 1], c4 = sc.c4[j - 1];
    side(tn, ts, c1, c2, c3, c4);

    double un[3] = {}, us[3] = {}, tf[3] = {}, kj = 0.0;
    switch (sides(j)) {
      case 1: {
        // The neighbour's nodes in its own order: own j+1 and j, then the
        // two far ones.
        const double* y[4] = {xl[jn - 1], xl[j - 1], xl[fn(j) - 1], xl[fn(j)]};
        for (int d = 0; d < 3; ++d) {
          double s = 0.0, r = 0.0;
          for (int a = 1; a <= 4; ++a) {
            s += cn(a, 1, 4 + j) * y[a - 1][d];
            r += cn(a, 2, 4 + j) * y[a - 1][d];
          }
          un[d] = s;
          us[d] = r;
        }
        s25cross(us, un, tf);
        s25unit(tf);
        // The angle between the two surfaces, continuous with the last one
        // (gamma holds ci times the angle).
        const double ref = e.ci(j) != 0.0 ? gamma(j) / e.ci(j) : 0.0;
        const double th = atan4(-s25dot(tn, tf), s25dot(tn, un), e.a0(j), ref);
        gamma(j) = e.ci(j) * th;
        kj = 2.0 * gamma(j) / dt;
        side(tn, ts, c1, c2, c3, c4);
        const double g = 2.0 * lam * gamma(j);
        hb[0] += c1 * g;
        hb[1] += c4 * g;
        hb[2] += 2.0 * c2 * g;
        break;
      }
      case 0: {
        // A free side continues the element (a virtual neighbour equal to
        // it); a restrained one keeps the mean normal derivative along the
        // restraint direction v.
        if (!is(j)) {
          for (int d = 0; d < 3; ++d) {
            un[d] = tn[d];
            us[d] = ts[d];
          }
        } else {
          const double ln2 = 2.0 * std::sqrt(s25dot(tn, tn));
          for (int d = 0; d < 3; ++d) {
            un[d] = ln2 * cn(d + 1, 2, 4 + j) - tn[d];
            us[d] = ts[d];
          }
        }
        side(un, us, c1, c2, c3, c4);
        break;
      }
      default: {  // branching: gamma comes from the side's record
        kj = 2.0 * gamma(j) / dt;
        side(tn, ts, c1, c2, c3, c4);
        const double g = 2.0 * lam * gamma(j);
        hb[0] += c1 * g;
        hb[1] += c4 * g;
        hb[2] += 2.0 * c2 * g;
        break;
      }
    }
    for (int d = 1; d <= 3; ++d) {
      w.t(d, 1, j) = tj[0][d - 1];
      w.t(d, 2, j) = tj[1][d - 1];
      w.tns(d, 1, j) = tn[d - 1];
      w.tns(d, 2, j) = ts[d - 1];
      w.tns(d, 1, 4 + j) = un[d - 1];
      w.tns(d, 2, 4 + j) = us[d - 1];
      w.tb(d, j) = tb[d - 1];
      w.tb(d, 4 + j) = tf[d - 1];
    }
    w.dt(j) = dt;
    w.kj(j) = kj;
  }
  for (int d = 1; d <= 3; ++d) {
    w.t(d, 1, 0) = tc[0][d - 1];
    w.t(d, 2, 0) = tc[1][d - 1];
    w.t0[d - 1] = t0[d - 1];
    for (int c = 1; c <= 3; ++c) w.h(d, c) = h[c - 1][d - 1];
    w.hb[d - 1] = hb[d - 1];
  }
  w.lb = 1.0 / lam;
  if (!full) return;

  const double A = e.area(0);
  double fff[4][3];
  for (int j = 1; j <= 4; ++j) {
    const double* t1 = &w.t(1, 1, j);
    const double* t2 = &w.t(1, 2, j);
    fff[j - 1][0] = s25dot(t1, t1);
    fff[j - 1][1] = s25dot(t2, t2);
    fff[j - 1][2] = s25dot(t1, t2);
    for (int k = 1; k <= 3; ++k) w.fff(k, j) = fff[j - 1][k - 1];
  }
  for (int k = 1; k <= 3; ++k) {
    double s = 0.0;
    for (int j = 1; j <= 4; ++j) s += e.area(j) * fff[j - 1][k - 1];
    w.stran(k) = s;
  }
  const double ai = 1.0 / A;
  const double s4 = -s25dot(t0, h[0]) * ai, s5 = -s25dot(t0, h[1]) * ai, s6 = -0.5 * s25dot(t0, h[2]) * ai;
  const double s7 = -hb[0] * ai, s8 = -hb[1] * ai, s9 = -0.5 * hb[2] * ai;
  w.stran(4) = s4;
  w.stran(5) = s5;
  w.stran(6) = s6;
  w.stran(7) = s7;
  w.stran(8) = s8;
  w.stran(9) = s9;
  for (int j = 1; j <= 4; ++j) {
    const double n1 = sc.nu1[j - 1], n2 = sc.nu2[j - 1];
    w.strag(j) = -(n1 * n1 * s7 + n2 * n2 * s8 + n1 * n2 * s9 + w.kj(j));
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
