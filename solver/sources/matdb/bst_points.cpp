// Return mappings of the BST shell with hardening by points: the yield
// stress is the line through the left point of the current segment of the
// material's yield curve. Hill 1948 with transverse ("TRANSV") or planar
// anisotropy (a scalar Newton iteration on a closed form), Hill 1979 and
// Hill 1990 (the closest-point return). The elastic law and the anisotropy
// constants are rebuilt from the arguments at each call; nothing is kept.
#include <cmath>
#include <string_view>

#include "matdb/bst_aniso.h"
#include "matdb/bst_closest_point.h"
#include "matdb/bst_return.h"

namespace vosk {

namespace {

// The straight-line yield stress of the closest-point return.
struct p08_line {
  double efps_left, sigy_left, dsdeps;
  double yield(double ep) const { return prey08(ep, efps_left, sigy_left, dsdeps); }
  double slope(double) const { return dsdeps; }
};

// Ce of the closest-point mappings: plane-stress isotropic elasticity.
void p08_elastic(double young, double poiss, double* d) {
  d[0] = young / (1.0 - poiss * poiss);
  d[1] = poiss * d[0];
  d[2] = d[0];
  d[3] = young / (2.0 * (1.0 + poiss));
}

// The closed-form stress (s1, s2, s12) at x and the quantities of its derivative.
struct p08_closed {
  double alfa2, alfa3, alfa12, a1, a2, u2, u1, k5;
  const double* t;
  void stress(double x, double* s) const {
    const double dd = 2.0 + a1 * x + a2 * x * x;
    s[0] = (2.0 * t[0] + x * u1) / dd;
    s[1] = (2.0 * t[1] + x * u2) / dd;
    s[2] = t[2] / (1.0 + k5 * x);
  }
};

}  // namespace

double prey08(double efpst, double efps_left, double sigy_left, double dsdeps) {
  return sigy_left + dsdeps * (efpst - efps_left);
}

void yiel08(double alfa2, double alfa3, double alfa12, double s1, double s2, double s12, double& f,
            double syield, double& efstr) {
  const double q = s1 * s1 + alfa2 * s2 * s2 + 2.0 * alfa12 * s1 * s2 + alfa3 * s12 * s12;
  efstr = q < 1e-20 ? 0.0 : std::sqrt(q);
  f = efstr - syield;
}

void flow08_h48(double alfa2, double alfa3, double alfa12, const double* sigma, double* a,
                double& efstr) {
  if (efstr == 0.0) {
    double f;
    yiel08(alfa2, alfa3, alfa12, sigma[0], sigma[1], sigma[2], f, 0.0, efstr);
  }
  a[0] = (sigma[0] + alfa12 * sigma[1]) / efstr;
  a[1] = (alfa2 * sigma[1] + alfa12 * sigma[0]) / efstr;
  a[2] = alfa3 * sigma[2] / efstr;
}

void eps08_h48(double r, double alfa2, double alfa3, double alfa12, double& bb,
               const double* strial) {
  const double s1 = strial[0], s2 = strial[1], s12 = strial[2];
  double f, efstr;
  yiel08(alfa2, alfa3, alfa12, s1, s2, s12, f, 0.0, efstr);
  const double e1 = s1 + alfa12 * s2, e2 = alfa2 * s2 + alfa12 * s1, e3 = alfa3 * s12;
  bb = (1.0 + r) *
       std::sqrt(e1 * e1 + e2 * e2 + 2.0 * r * e1 * e2 / (1.0 + r) + e3 * e3 / (2.0 * (1.0 + r))) /
       efstr / std::sqrt(2.0 * r + 1.0);
}

void back08(const double* strial, const double* c, const double* a, double dlam, double* sigma) {
  sigma[0] = strial[0] - dlam * (c[0] * a[0] + c[1] * a[1]);
  sigma[1] = strial[1] - dlam * (c[1] * a[0] + c[2] * a[1]);
  sigma[2] = strial[2] - dlam * (c[3] * a[2]);
}

void yielf08_h48(double alfa2, double alfa3, double alfa12, double a1, double a2, double b1,
                 double b2, double k5, const double* strial, double dlamprim, double syield,
                 double& f2, bool& conver, double& df) {
  const double x = dlamprim;
  const double t1 = strial[0], t2 = strial[1], t12 = strial[2];
  const double dd = 2.0 + a1 * x + a2 * x * x, ddp = a1 + 2.0 * a2 * x;
  const double p1 = 2.0 * t1 + x * b2, p2 = 2.0 * t2 + x * b1;  // b2 is u1, b1 is u2
  const double w = 1.0 + k5 * x;
  const double s1 = p1 / dd, s2 = p2 / dd, s12 = t12 / w;
  const double sy2 = syield * syield;
  f2 = s1 * s1 + alfa2 * s2 * s2 + 2.0 * alfa12 * s1 * s2 + alfa3 * s12 * s12 - sy2;
  if (std::abs(f2 / sy2) < 1e-4) {
    conver = true;
    df = f2 / sy2;
    return;
  }
  const double d1 = (b2 * dd - p1 * ddp) / (dd * dd), d2 = (b1 * dd - p2 * ddp) / (dd * dd);
  const double d12 = -t12 * k5 / (w * w);
  df = 2.0 * s1 * d1 + 2.0 * alfa2 * s2 * d2 + 2.0 * alfa12 * (d1 * s2 + s1 * d2) +
       2.0 * alfa3 * s12 * d12;
}

void corr08_h48(double* sigma, const double* strial, double& efpst, const double* c, double young,
                double poiss, double& r, double r0, double r45, double r90, double efps_left,
                double sigy_left, double dsdeps, int ielem, int& ierr, std::string_view ortho,
                stre11_cache& cache) {
  double alfa2, alfa12, alfa3;
  if (ortho == "TRANSV") {
    alfa2 = 1.0;
    alfa12 = -r / (r + 1.0);
    alfa3 = 2.0 * (2.0 * r + 1.0) / (r + 1.0);
  } else {
    r = (r0 + 2.0 * r45 + r90) / 4.0;
    alfa2 = r0 * (r90 + 1.0) / (r90 * (r0 + 1.0));
    alfa12 = -r0 / (r0 + 1.0);
    alfa3 = (2.0 * r45 + 1.0) * (r0 + r90) / (r90 * (r0 + 1.0));
  }
  double syield = prey08(efpst, efps_left, sigy_left, dsdeps);
  double f, efstr;
  yiel08(alfa2, alfa3, alfa12, strial[0], strial[1], strial[2], f, syield, efstr);
  if (f < 0.0) {
    sigma[0] = strial[0];
    sigma[1] = strial[1];
    sigma[2] = strial[2];
    return;
  }

  // First estimate along the flow vector of the trial stress.
  double w[3], bb;
  flow08_h48(alfa2, alfa3, alfa12, strial, w, efstr);
  eps08_h48(r, alfa2, alfa3, alfa12, bb, strial);
  double dlam = f / (c[0] * w[0] * w[0] + 2.0 * c[1] * w[0] * w[1] + c[2] * w[1] * w[1] +
                     c[3] * w[2] * w[2] + dsdeps * bb);
  back08(strial, c, w, dlam, sigma);
  double f0;
  yiel08(alfa2, alfa3, alfa12, sigma[0], sigma[1], sigma[2], f, 0.0, f0);
  // The estimate lands on the origin only for a trial stress that the step
  // takes wholly back; the trial's effective stress then scales x instead.
  double x = dlam / (f0 != 0.0 ? f0 : efstr);

  // (I + x D Q) sigma = strial in closed form, D from E and nu.
  const double k1 = (1.0 + alfa12) * young / (1.0 - poiss);
  const double k2 = (alfa2 + alfa12) * young / (1.0 - poiss);
  const double k3 = (1.0 - alfa12) * young / (1.0 + poiss);
  const double k4 = (alfa2 - alfa12) * young / (1.0 + poiss);
  const double k5 = alfa3 * young / (2.0 * (1.0 + poiss));
  const double a1 = k1 + k2 + k3 + k4, a2 = k2 * k3 + k1 * k4;
  const double t1 = strial[0], t2 = strial[1];
  const double u1 = (t1 + t2) * k4 + (t1 - t2) * k2;
  const double u2 = (t1 + t2) * k3 + (t2 - t1) * k1;

  for (int eval = 1; eval <= 20; ++eval) {
    syield = prey08(efpst + bb * dlam, efps_left, sigy_left, dsdeps);
    double f2, df;
    bool conver = false;
    yielf08_h48(alfa2, alfa3, alfa12, a1, a2, u2, u1, k5, strial, x, syield, f2, conver, df);
    if (conver) {
      efpst = efpst + bb * syield * x;
      const p08_closed cf{alfa2, alfa3, alfa12, a1, a2, u2, u1, k5, strial};
      cf.stress(x, sigma);
      return;
    }
    if (eval == 20) break;  // 19 updates made
    x = x - f2 / (df - 2.0 * syield * syield * dsdeps * bb);
    dlam = syield * x;
  }
  // the first estimate stays in sigma, efpst unchanged
  no_convergence(ielem, ierr, cache.stop);
}

void corr08_h79(double* stresc, const double* strial, double& efpst, double young, double poiss,
                double r, double m, double efps_left, double sigy_left, double dsdeps, int ielem,
                int& ierr, stre11_cache& cache) {
  (void)cache;
  double d[4];
  p08_elastic(young, poiss, d);
  const double k1 = 1.0 / (2.0 * (1.0 + r)), k2 = (2.0 * r + 1.0) / (2.0 * (1.0 + r));
  const hill79_fn fn{k1, k2, m};
  if (!bst_closest_point(stresc, strial, efpst, d, fn, p08_line{efps_left, sigy_left, dsdeps}))
    no_convergence_screen(ielem, ierr);
}

void corr08_h90(double* stresc, const double* strial, double& efpst, double young, double poiss,
                double r, double r0, double r45, double r90, const double* conh90, double m,
                double efps_left, double sigy_left, double dsdeps, int ielem, int& ierr,
                stre11_cache& cache) {
  (void)r;
  (void)r0;
  (void)r90;
  (void)cache;
  double d[4];
  p08_elastic(young, poiss, d);
  const hill90_fn fn{2.0 * r45 + 1.0, m, conh90[1], conh90[2], conh90[0]};
  if (!bst_closest_point(stresc, strial, efpst, d, fn, p08_line{efps_left, sigy_left, dsdeps}))
    no_convergence_screen(ielem, ierr);
}

}  // namespace vosk
