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

// v normalised in place (a zero vector stays zero); its length returned.
inline double s25unit(double* v) {
  const double l = std::sqrt(s25dot(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

// The side terms of the boundary integrals of x,11, x,22 and 2 x,12 with the
// derivatives tn = dx/dn, ts = dx/ds of one side, weighted by its
// coefficients c1 = nu1^2 L, c2 = nu1 nu2 L, c3 = (nu1^2 - nu2^2) L,
// c4 = nu2^2 L.
inline void s25side(fmat<double, 3, 3>& h, const double* tn, const double* ts, double c1, double c2, double c3,
                    double c4) {
  for (int d = 1; d <= 3; ++d) {
    h(d, 1) += c1 * tn[d - 1] - c2 * ts[d - 1];
    h(d, 2) += c4 * tn[d - 1] + c2 * ts[d - 1];
    h(d, 3) += 2.0 * c2 * tn[d - 1] + c3 * ts[d - 1];
  }
}

}  // namespace

void stra25(const ele25& e, const patch25& x, const fvec<int, 4>& sides, const fvec<bool, 4>& is,
            fvec<double, 4>& gamma, strain25& w, bool full) {
  const cartd25& cd = e.cartd;
  const normd25& cn = e.normd;
  w.tns = {};
  w.h = {};
  for (double& v : w.hb) v = 0.0;

  // Centre: the derivative vectors, the normal and the area stretch.
  for (int al = 1; al <= 2; ++al)
    for (int d = 1; d <= 3; ++d) {
      double s = 0.0;
      for (int a = 1; a <= 4; ++a) s += cd(a, al, 0) * x(d, a);
      w.t(d, al, 0) = s;
    }
  s25cross(&w.t(1, 1, 0), &w.t(1, 2, 0), w.t0);
  const double lam = s25unit(w.t0);
  double x0[3];
  for (int d = 1; d <= 3; ++d) x0[d - 1] = (x(d, 1) + x(d, 2) + x(d, 3) + x(d, 4)) / 4.0;

  for (int j = 1; j <= 4; ++j) {
    for (int al = 1; al <= 2; ++al)
      for (int d = 1; d <= 3; ++d) {
        double s = 0.0, r = 0.0;
        for (int a = 1; a <= 4; ++a) {
          s += cd(a, al, j) * x(d, a);
          r += cn(a, al, j) * x(d, a);
        }
        w.t(d, al, j) = s;
        w.tns(d, al, j) = r;
      }
    double* tn = &w.tns(1, 1, j);
    double* ts = &w.tns(1, 2, j);
    s25cross(tn, ts, &w.tb(1, j));
    s25unit(&w.tb(1, j));
    double mid[3];
    for (int d = 1; d <= 3; ++d) mid[d - 1] = x0[d - 1] - 0.5 * (x(d, j) + x(d, nextn(j)));
    w.dt(j) = std::sqrt(s25dot(mid, mid));

    const double len = std::sqrt(e.ns(1, j) * e.ns(1, j) + e.ns(2, j) * e.ns(2, j));
    const double n1 = e.ns(1, j) / len, n2 = e.ns(2, j) / len;
    const double c1 = n1 * n1 * len, c2 = n1 * n2 * len, c3 = (n1 * n1 - n2 * n2) * len, c4 = n2 * n2 * len;
    s25side(w.h, tn, ts, c1, c2, c3, c4);

    w.kj(j) = 0.0;
    switch (sides(j)) {
      case 1: {
        double* un = &w.tns(1, 1, 4 + j);
        double* us = &w.tns(1, 2, 4 + j);
        for (int be = 1; be <= 2; ++be)
          for (int d = 1; d <= 3; ++d) {
            double s = 0.0;
            for (int a = 1; a <= 4; ++a) s += cn(a, be, 4 + j) * x(d, ln(a, j));
            w.tns(d, be, 4 + j) = s;
          }
        s25cross(us, un, &w.tb(1, 4 + j));
        s25unit(&w.tb(1, 4 + j));
        // The angle between the two surfaces, continuous with the last one
        // (gamma holds ci times the angle).
        const double ref = e.ci(j) != 0.0 ? gamma(j) / e.ci(j) : 0.0;
        const double th = atan4(-s25dot(tn, &w.tb(1, 4 + j)), s25dot(tn, un), e.a0(j), ref);
        gamma(j) = e.ci(j) * th;
        w.kj(j) = 2.0 * gamma(j) / w.dt(j);
        s25side(w.h, tn, ts, c1, c2, c3, c4);
        const double g = 2.0 * lam * gamma(j);
        w.hb[0] += c1 * g;
        w.hb[1] += c4 * g;
        w.hb[2] += 2.0 * c2 * g;
        break;
      }
      case 0: {
        // A free side continues the element (a virtual neighbour equal to
        // it); a restrained one keeps the mean normal derivative along the
        // restraint direction v.
        double* vn = &w.tns(1, 1, 4 + j);
        double* vs = &w.tns(1, 2, 4 + j);
        if (!is(j)) {
          for (int d = 0; d < 3; ++d) {
            vn[d] = tn[d];
            vs[d] = ts[d];
          }
        } else {
          const double ln2 = 2.0 * std::sqrt(s25dot(tn, tn));
          for (int d = 0; d < 3; ++d) {
            vn[d] = ln2 * cn(d + 1, 2, 4 + j) - tn[d];
            vs[d] = ts[d];
          }
        }
        s25side(w.h, vn, vs, c1, c2, c3, c4);
        break;
      }
      default: {  // branching: gamma comes from the side's record
        w.kj(j) = 2.0 * gamma(j) / w.dt(j);
        s25side(w.h, tn, ts, c1, c2, c3, c4);
        const double g = 2.0 * lam * gamma(j);
        w.hb[0] += c1 * g;
        w.hb[1] += c4 * g;
        w.hb[2] += 2.0 * c2 * g;
        break;
      }
    }
  }
  w.lb = 1.0 / lam;
  if (!full) return;

  const double A = e.area(0);
  for (int j = 1; j <= 4; ++j) {
    const double* t1 = &w.t(1, 1, j);
    const double* t2 = &w.t(1, 2, j);
    w.fff(1, j) = s25dot(t1, t1);
    w.fff(2, j) = s25dot(t2, t2);
    w.fff(3, j) = s25dot(t1, t2);
  }
  for (int k = 1; k <= 3; ++k) {
    double s = 0.0;
    for (int j = 1; j <= 4; ++j) s += e.area(j) * w.fff(k, j);
    w.stran(k) = s;
  }
  w.stran(4) = -s25dot(w.t0, &w.h(1, 1)) / A;
  w.stran(5) = -s25dot(w.t0, &w.h(1, 2)) / A;
  w.stran(6) = -0.5 * s25dot(w.t0, &w.h(1, 3)) / A;
  w.stran(7) = -w.hb[0] / A;
  w.stran(8) = -w.hb[1] / A;
  w.stran(9) = -0.5 * w.hb[2] / A;
  for (int j = 1; j <= 4; ++j) {
    const double len = std::sqrt(e.ns(1, j) * e.ns(1, j) + e.ns(2, j) * e.ns(2, j));
    const double n1 = e.ns(1, j) / len, n2 = e.ns(2, j) / len;
    w.strag(j) = -(n1 * n1 * w.stran(7) + n2 * n2 * w.stran(8) + n1 * n2 * w.stran(9) + w.kj(j));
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
