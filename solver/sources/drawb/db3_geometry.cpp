// The geometry kernels of a drawbead line on one sheet element: the cuts of
// a line segment with the element's outline in plan view (quadin, with
// compar for a segment lying on an edge), the local coordinates and normal
// of a point (proje3 for three nodes, projec for four) and the bilinear
// shape functions. Every equality test is exact.
#include <cmath>

#include "auxil/vector_helpers.h"
#include "drawb/db3_db.h"
#include "drawb/plane_segments.h"

namespace vosk::db3_db {

namespace {

double db3_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// (s, t) solving [m11 m12; m12 m22] (s, t) = (b1, b2).
void db3_solve2(double m11, double m12, double m22, double b1, double b2, double& s, double& t) {
  const double det = m11 * m22 - m12 * m12;
  s = (b1 * m22 - m12 * b2) / det;
  t = (m11 * b2 - m12 * b1) / det;
}

}  // namespace

void quadin(const fvec<double, 5>& xx1, const fvec<double, 5>& xx2, const fvec<double, 5>& xx3, double xl1, double yl1,
            double xl2, double yl2, fvec<double, 2>& xint, fvec<double, 2>& yint, fvec<double, 2>& zint, int& lcros,
            double& alpha) {
  alpha = 1.0;
  for (int i = 1; i <= 4 && lcros < 2; ++i) {
    bool intersect = false, coincide = false;
    const int p = lcros + 1;
    linint(xx1(i), xx2(i), xx1(i + 1), xx2(i + 1), xl1, yl1, xl2, yl2, xint(p), yint(p), intersect, coincide);
    if (coincide) {
      // The segment lies on the line of edge i: its overlap with the edge is
      // the chord, shared with the neighbour across the edge.
      lcros = 2;
      alpha = 0.5;
      compar(xx1(i), xx2(i), xx1(i + 1), xx2(i + 1), xl1, yl1, xl2, yl2, xint, yint);
      for (int j = 1; j <= 2; ++j)
        zcoord(xx3(i + 1), xx3(i), xx2(i + 1), xx2(i), xx1(i + 1), xx1(i), zint(j), yint(j), xint(j));
      return;
    }
    if (!intersect) continue;
    if (lcros == 1) {
      // A corner cut by two edges counts once.
      const double dx = xint(2) - xint(1), dy = yint(2) - yint(1);
      if (!(dx * dx + dy * dy > 0.0)) continue;
    }
    lcros = p;
    zcoord(xx3(i + 1), xx3(i), xx2(i + 1), xx2(i), xx1(i + 1), xx1(i), zint(p), yint(p), xint(p));
  }
}

void compar(double xe1, double ye1, double xe2, double ye2, double xd1, double yd1, double xd2, double yd2,
            fvec<double, 2>& xint, fvec<double, 2>& yint) {
  // Ends ordered along x, or along y on a vertical edge.
  const bool vertical = xe1 == xe2;
  const double ce1 = vertical ? ye1 : xe1, ce2 = vertical ? ye2 : xe2;
  const double cd1 = vertical ? yd1 : xd1, cd2 = vertical ? yd2 : xd2;
  const bool e1_left = ce1 < ce2, d1_left = cd1 < cd2;
  const double el = e1_left ? ce1 : ce2, er = e1_left ? ce2 : ce1;
  const double dl = d1_left ? cd1 : cd2, dr = d1_left ? cd2 : cd1;
  const double xel = e1_left ? xe1 : xe2, yel = e1_left ? ye1 : ye2;
  const double xer = e1_left ? xe2 : xe1, yer = e1_left ? ye2 : ye1;
  const double xdl = d1_left ? xd1 : xd2, ydl = d1_left ? yd1 : yd2;
  const double xdr = d1_left ? xd2 : xd1, ydr = d1_left ? yd2 : yd1;
  if (dl > el) {
    xint(1) = xdl;
    yint(1) = ydl;
  } else {
    xint(1) = xel;
    yint(1) = yel;
  }
  if (er > dr) {
    xint(2) = xdr;
    yint(2) = ydr;
  } else {
    xint(2) = xer;
    yint(2) = yer;
  }
}

void proje3(double xs, double ys, const fvec<double, 5>& x, const fvec<double, 5>& y, const fvec<double, 5>& z,
            fvec<double, 3>& n, double& sn, double& tn, int& ier) {
  const double area = (x(2) - x(1)) * (y(3) - y(1)) - (y(2) - y(1)) * (x(3) - x(1));
  sn = ((x(3) - x(2)) * (ys - y(2)) - (y(3) - y(2)) * (xs - x(2))) / area;
  tn = ((x(1) - x(3)) * (ys - y(3)) - (y(1) - y(3)) * (xs - x(3))) / area;
  const double e1[3] = {x(2) - x(1), y(2) - y(1), z(2) - z(1)};
  const double e2[3] = {x(3) - x(1), y(3) - y(1), z(3) - z(1)};
  vecpro(e1, e2, n.data());
  double modul = 0.0;
  vecuni(3, n.data(), modul);
  ier = 0;
}

void projec(double xs, double ys, double zs, const fvec<double, 5>& xx1, const fvec<double, 5>& xx2,
            const fvec<double, 5>& xx3, fvec<double, 3>& n, double& sn, double& tn, int& ier) {
  double a0[3], a1[3], a2[3], a3[3];
  for (int i = 0; i < 3; ++i) {
    const fvec<double, 5>& c = i == 0 ? xx1 : (i == 1 ? xx2 : xx3);
    a0[i] = (c(1) + c(2) + c(3) + c(4)) / 4.0;
    a1[i] = (-c(1) + c(2) + c(3) - c(4)) / 4.0;
    a2[i] = (-c(1) - c(2) + c(3) + c(4)) / 4.0;
    a3[i] = (c(1) - c(2) + c(3) - c(4)) / 4.0;
  }
  const double p[3] = {xs, ys, zs};
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = p[i] - a0[i];
  double s = 0.0, t = 0.0;
  db3_solve2(db3_dot(a1, a1), db3_dot(a1, a2), db3_dot(a2, a2), db3_dot(d, a1), db3_dot(d, a2), s, t);

  double xs_[3], xt_[3], r[3];
  // The derivatives and the residual at (s, t).
  const auto at = [&](double sv, double tv) {
    for (int i = 0; i < 3; ++i) {
      xs_[i] = a1[i] + a3[i] * tv;
      xt_[i] = a2[i] + a3[i] * sv;
      r[i] = p[i] - (a0[i] + a1[i] * sv + a2[i] * tv + a3[i] * sv * tv);
    }
  };
  for (int k = 0; k < 2; ++k) {  // Gauss-Newton
    at(s, t);
    double ds = 0.0, dt = 0.0;
    db3_solve2(db3_dot(xs_, xs_), db3_dot(xs_, xt_), db3_dot(xt_, xt_), db3_dot(xs_, r), db3_dot(xt_, r), ds, dt);
    s += ds;
    t += dt;
  }
  bool converged = false;
  for (int k = 0; k < 10 && !converged; ++k) {  // Newton
    at(s, t);
    double ds = 0.0, dt = 0.0;
    db3_solve2(db3_dot(xs_, xs_), db3_dot(xs_, xt_) - db3_dot(a3, r), db3_dot(xt_, xt_), db3_dot(xs_, r),
               db3_dot(xt_, r), ds, dt);
    const double so = s, to = t;
    s += ds;
    t += dt;
    converged = ((s - so) * (s - so) + (t - to) * (t - to)) / (s * s + t * t + 1e-30) < 2e-8;
  }
  at(s, t);
  vecpro(xs_, xt_, n.data());
  double modul = 0.0;
  vecuni(3, n.data(), modul);
  sn = s;
  tn = t;
  ier = std::fabs(s) > 1.05 || std::fabs(t) > 1.05 ? 2 : (converged ? 0 : 1);
}

void qshfun(double s, double t, fvec<double, 4>& h) {
  h(1) = (1.0 - s) * (1.0 - t) / 4.0;
  h(2) = (1.0 + s) * (1.0 - t) / 4.0;
  h(3) = (1.0 + s) * (1.0 + t) / 4.0;
  h(4) = (1.0 - s) * (1.0 + t) / 4.0;
}

}  // namespace vosk::db3_db
