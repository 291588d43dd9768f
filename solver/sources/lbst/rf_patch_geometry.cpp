// Patch geometry of the rotation-free triangles with side patches.
#include "lbst/rf_patch_geometry.h"

#include <cmath>

#include "auxil/vector_helpers.h"

namespace vosk::rf_patch {

namespace {

// Normalises v; returns its former length (a zero vector stays zero).
inline double rfp_unit(double* v) {
  double m = 0.0;
  vecuni(3, v, m);
  return m;
}

inline const double* rfp_col(const double* m, int j) { return m + 3 * (j - 1); }

inline double rfp_dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

double side_derivatives(const double* x, int k, const double* nside, const double* tt, const double* ss, double angle,
                        fmat3<double, 4, 2, 3>& cd) {
  const double ca = std::cos(angle), sa = std::sin(angle);
  double g1[3] = {0, 0, 0}, g2[3] = {0, 0, 0};
  for (int j = 1; j <= 6; ++j)
    for (int i = 0; i < 3; ++i) {
      g1[i] += x[3 * (j - 1) + i] * nd(j, 1, k);
      g2[i] += x[3 * (j - 1) + i] * nd(j, 2, k);
    }
  double m[3], w[3], tp[3], sp[3];
  vecpro(g1, g2, m);
  rfp_unit(m);
  vecpro(nside, m, w);
  const double lw = rfp_unit(w);
  if (lw > 1.0e-4) {
    double u[3];
    vecpro(m, w, u);
    const double wt = rfp_dot(w, tt), ws = rfp_dot(w, ss);
    for (int i = 0; i < 3; ++i) {
      tp[i] = wt * w[i] - ws * u[i];
      sp[i] = ws * w[i] + wt * u[i];
    }
  } else if (lw <= 1.0e-12) {
    for (int i = 0; i < 3; ++i) tp[i] = tt[i], sp[i] = ss[i];
  } else {
    vecpro(m, tt, sp);
    rfp_unit(sp);
    vecpro(sp, m, tp);
  }
  if (angle != 0.0) {
    double r1[3], r2[3];
    for (int i = 0; i < 3; ++i) {
      r1[i] = ca * tp[i] + sa * sp[i];
      r2[i] = ca * sp[i] - sa * tp[i];
    }
    for (int i = 0; i < 3; ++i) tp[i] = r1[i], sp[i] = r2[i];
  }
  // cd = the natural derivatives of the patch times the inverse of the
  // Jacobian (local axis by natural direction).
  const double j11 = rfp_dot(tp, g1), j12 = rfp_dot(tp, g2), j21 = rfp_dot(sp, g1), j22 = rfp_dot(sp, g2);
  const double det = j11 * j22 - j12 * j21;
  for (int j = 1; j <= 4; ++j) {
    const int nn = j <= 3 ? j : 3 + k;
    const double n1 = nd(nn, 1, k), n2 = nd(nn, 2, k);
    cd(j, 1, k) = (j22 * n1 - j21 * n2) / det;
    cd(j, 2, k) = (-j12 * n1 + j11 * n2) / det;
  }
  return det;
}

void local_axes(const double* n, int locax, double* t1, double* t2) {
  double ek[3] = {0.0, 0.0, 0.0};
  ek[locax - 1] = 1.0;
  if (1.0 - n[locax - 1] * n[locax - 1] < 1.0e-5) {
    double en[3] = {0.0, 0.0, 0.0};
    en[locax % 3] = 1.0;
    vecpro(n, en, t2);
  } else {
    const double p = n[locax - 1];
    for (int i = 0; i < 3; ++i) t2[i] = ek[i] - p * n[i];
  }
  rfp_unit(t2);
  vecpro(t2, n, t1);
}

void axep(const double* x, fvec<double, 3>& a, fvec<double, 3>& b, fmat3<double, 3, 3, 2>& c,
          fmat3<double, 4, 2, 3>& cd, double* area2, const int* sides, double angle, fvec<double, 3>& a0, int locax,
          degenerate_stop stop) {
  // Side vectors l_k, from node hh(3, k) to node hh(2, k).
  double l[3][3];
  for (int i = 0; i < 3; ++i) {
    l[0][i] = x[6 + i] - x[3 + i];
    l[1][i] = x[i] - x[6 + i];
    l[2][i] = x[3 + i] - x[i];
  }
  double n[3];
  vecpro(l[0], l[1], n);
  area2[0] = std::sqrt(rfp_dot(n, n));
  if (area2[0] == 0.0) {
    stop(0, rfp_col(x, 1), rfp_col(x, 2), rfp_col(x, 3));
    return;
  }
  rfp_unit(n);

  // Local axes, then the material axes turned by the angle.
  double tt[3], ss[3];
  local_axes(n, locax, tt, ss);
  const double ca = std::cos(angle), sa = std::sin(angle);
  double t1[3], t2[3];
  for (int i = 0; i < 3; ++i) {
    t1[i] = ca * tt[i] + sa * ss[i];
    t2[i] = ca * ss[i] - sa * tt[i];
  }

  // a, b still multiplied by twice the area (so that (b, -a)/l is the unit
  // outward normal of a side); divided at the end.
  a(1) = rfp_dot(l[0], t1), b(1) = rfp_dot(l[0], t2);
  a(2) = rfp_dot(l[1], t1), b(2) = rfp_dot(l[1], t2);
  a(3) = -a(1) - a(2), b(3) = -b(1) - b(2);
  double len[3];
  for (int k = 1; k <= 3; ++k) len[k - 1] = std::sqrt(a(k) * a(k) + b(k) * b(k));
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) c(j, k, 1) = -rfp_dot(l[j - 1], l[k - 1]) / (area2[0] * len[k - 1]);

  for (int k = 1; k <= 3; ++k) {
    if (sides[k - 1] != 1) {
      for (int j = 1; j <= 3; ++j) c(j, k, 2) = 0.0;
      a0(k) = 0.0;
      for (int d = 1; d <= 2; ++d)
        for (int j = 1; j <= 4; ++j) cd(j, d, k) = 0.0;
      continue;
    }
    const double* p = rfp_col(x, 3 + k);
    const double* r = rfp_col(x, hh(2, k));
    const double* q = rfp_col(x, hh(3, k));
    double m1[3], m2[3], np[3];
    for (int i = 0; i < 3; ++i) {
      m1[i] = q[i] - r[i];
      m2[i] = p[i] - q[i];
    }
    vecpro(m1, m2, np);
    area2[k] = std::sqrt(rfp_dot(np, np));
    if (area2[k] == 0.0) {
      stop(k, p, r, q);
      return;
    }
    rfp_unit(np);
    const double lk = len[k - 1];
    c(1, k, 2) = -lk / area2[k];
    c(2, k, 2) = -rfp_dot(m1, m2) / (lk * area2[k]);
    c(3, k, 2) = lk / area2[k] - c(2, k, 2);

    // Initial angle between the two normals about the side.
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = (b(k) * t1[i] - a(k) * t2[i]) / lk;
    a0(k) = std::atan2(rfp_dot(v, np), rfp_dot(n, np));

    side_derivatives(x, k, n, tt, ss, angle, cd);
  }
  for (int k = 1; k <= 3; ++k) {
    a(k) /= area2[0];
    b(k) /= area2[0];
  }
}

}  // namespace vosk::rf_patch
