// Plane-stress return mappings of the non-quadratic yield functions: Hill
// 1979, Hill 1990 and the sixth-order Yoshida function, with their values
// and gradients. The three mappings share one iteration (associated flow
// along the exact gradient, linear hardening at the slope of the step start)
// and differ in the function, the effective plastic strain per unit
// multiplier, the pass limit and the plastic strain they return.
//
// Power terms whose base is exactly 0 (|s11 + s22| = 0, or Q = 0) contribute
// their limit 0 to a gradient instead of 0 times infinity.
#include <cmath>

#include "matdb/solid_returns.h"
#include "matdb/stre14.h"

namespace vosk::mat_dba {

namespace {

constexpr double aniso_band = 0.0105;  // elastic band, relative to the equivalent stress
constexpr double aniso_toler = 0.01;   // convergence on the yield condition

// b*|b|^(e-1) given |b|^e: the derivative factor of |b|^e, 0 at b = 0.
inline double aniso_signed_power(double base, double powered) { return base != 0.0 ? powered / base : 0.0; }

// Hill 1979 with d = (m, w1, w2) and the transverse shear term t = 4(tx^2 + ty^2).
struct hill79_fn {
  const double* d;
  double t;
  double p = 0, q = 0, pm = 0, qm = 0, phi = 0;  // pieces of the last value
  double value(double s11, double s22, double s12) {
    const double m = d[0];
    p = s11 + s22;
    q = (s11 - s22) * (s11 - s22) + 4.0 * s12 * s12 + t;
    pm = std::pow(std::abs(p), m);
    qm = std::pow(q, m / 2.0);
    phi = d[1] * pm + d[2] * qm;
    return std::pow(phi, 1.0 / m);
  }
  // Gradient at the stress of the last value (fi that value).
  void gradient(double s11, double s22, double s12, double fi, double* g) const {
    const double m = d[0];
    const double s = fi / (phi * m);
    const double a = q != 0.0 ? d[2] * m * qm / q : 0.0;
    const double b = d[1] * m * aniso_signed_power(p, pm);
    g[0] = (b + (s11 - s22) * a) * s;
    g[1] = (b - (s11 - s22) * a) * s;
    g[2] = 4.0 * s12 * a * s;
  }
  double factor(const double*) const { return 1.0; }
};

// Hill 1990 with d = (m, c, a, b), bb = (2 sb, m/2 - 1, k, m - 2).
struct hill90_fn {
  const double* d;
  const double* bb;
  double t;
  double p = 0, q = 0, p2 = 0, pm = 0, qm = 0, w = 0, v = 0, phi = 0;
  double value(double s11, double s22, double s12) {
    const double m = d[0], c = d[1], a = d[2], b = d[3];
    p = s11 + s22;
    q = (s11 - s22) * (s11 - s22) + 4.0 * s12 * s12 + t;
    p2 = s11 * s11 + s22 * s22 + 2.0 * s12 * s12 + t / 2.0;
    pm = std::pow(std::abs(p), m);
    qm = std::pow(q, m / 2.0);
    phi = pm + c * qm;
    w = v = 0.0;
    if (p2 > 0.0) {  // the term vanishes with the stress
      w = std::pow(p2, bb[1]);
      v = b * (s11 - s22) * (s11 - s22) - 2.0 * a * (s11 * s11 - s22 * s22);
      phi += w * v;
    }
    return std::pow(phi, 1.0 / m) / bb[0];
  }
  void gradient(double s11, double s22, double s12, double fi, double* g) const {
    const double m = d[0], c = d[1], a = d[2], b = d[3];
    const double s = fi / (phi * m);  // phi^(1/m - 1)/(m 2 sb), as fi 2 sb = phi^(1/m)
    const double aa = q != 0.0 ? c * m * qm / q : 0.0;
    const double bp = m * aniso_signed_power(p, pm);
    const double gg = p2 > 0.0 ? 2.0 * bb[1] * w / p2 * v : 0.0;
    const double d12 = s11 - s22;
    g[0] = (bp + d12 * aa + s11 * gg - (4.0 * a * s11 - 2.0 * b * d12) * w) * s;
    g[1] = (bp - d12 * aa + s22 * gg + (4.0 * a * s22 - 2.0 * b * d12) * w) * s;
    g[2] = (4.0 * s12 * aa + 2.0 * s12 * gg) * s;
  }
  // Mises equivalent of the plastic strain rate of an incompressible sheet,
  // per unit multiplier, normalised by k (rolling-direction tension gives 1).
  double factor(const double* g) const {
    return std::sqrt((4.0 / 3.0) * (g[0] * g[0] + g[1] * g[1] + g[0] * g[1] + g[2] * g[2] / 4.0)) / bb[2];
  }
};

// Yoshida with cyos = C1 .. C16, k; the shear argument is the combined shear z.
struct yoshida_fn {
  const double* cy;
  double value(double x, double y, double z) const {
    double fi = 0.0;
    yield_yos2d(cy, x, y, z, fi);
    return fi;
  }
  void gradient(double x, double y, double z, double fi, double* g) const {
    flow_yos2d(cy, x, y, z, fi, g[0], g[1], g[2]);
  }
  double factor(const double* g) const {
    return std::sqrt((4.0 / 3.0) * (g[0] * g[0] + g[1] * g[1] + g[0] * g[1] + g[2] * g[2] / 4.0)) / cy[16];
  }
};

// The common iteration from the trial stress (s1, s2, s3), the equivalent
// stress fi already evaluated there and above the elastic band. flow, when
// given, gathers dlam*g over the passes. False when mpass passes do not
// bring fi to the yield stress within the tolerance.
template <class Fn>
bool aniso_iterate(Fn& fn, int mpass, const double* c, double& s1, double& s2, double& s3, double& yield,
                   double aprim, double& fi, double& sum, double* flow) {
  const double c1 = c[0], c2 = c[1], c3 = c[2], c4 = c[3];
  sum = 0.0;
  for (int pass = 1; pass <= mpass; ++pass) {
    double g[3];
    fn.gradient(s1, s2, s3, fi, g);
    const double e = fn.factor(g);
    const double den = c1 * g[0] * g[0] + 2.0 * c2 * g[0] * g[1] + c3 * g[1] * g[1] + c4 * g[2] * g[2] + aprim * e;
    const double dlam = (fi - yield) / den;
    yield += aprim * e * dlam;
    sum += e * dlam;
    if (flow) {
      flow[0] += dlam * g[0];
      flow[1] += dlam * g[1];
      flow[2] += dlam * g[2];
    }
    s1 -= (c1 * g[0] + c2 * g[1]) * dlam;
    s2 -= (c2 * g[0] + c3 * g[1]) * dlam;
    s3 -= c4 * g[2] * dlam;
    fi = fn.value(s1, s2, s3);
    if (std::abs((fi - yield) / yield) <= aniso_toler) return true;
  }
  return false;
}

// The Hill mappings: iteration on the stress itself, the plastic strain from
// the stress taken off by the correction.
template <class Fn>
void hill_return(Fn& fn, double& st11, double& st22, double& st12, double& efpst, const double* c, int& ierr,
                 double* dstpl, double& yield, double aprim, double& fi) {
  constexpr int mpass = 15;
  double s11 = st11, s22 = st22, s12 = st12;
  fi = fn.value(s11, s22, s12);
  if (fi - yield <= aniso_band * fi) {
    efpst = 0.0;
    return;
  }
  double sum = 0.0;
  if (!aniso_iterate(fn, mpass, c, s11, s22, s12, yield, aprim, fi, sum, nullptr)) {
    return_not_converged(ierr);
    return;
  }
  plane_plastic_strain(c, st11 - s11, st22 - s22, st12 - s12, dstpl);
  st11 = s11;
  st22 = s22;
  st12 = s12;
  efpst = sum;
}

}  // namespace

void yield_hill79(const double* d, double s11, double s22, double s12, double& fi, double t) {
  hill79_fn fn{d, t};
  fi = fn.value(s11, s22, s12);
}

void flow_hill79(const double* d, double s11, double s22, double s12, double& fi, double& a1, double& a2,
                 double& a3, double t) {
  hill79_fn fn{d, t};
  fi = fn.value(s11, s22, s12);
  double g[3];
  fn.gradient(s11, s22, s12, fi, g);
  a1 = g[0];
  a2 = g[1];
  a3 = g[2];
}

void yield_hill90(const double* d, const double* b, double s11, double s22, double s12, double& fi, double t) {
  hill90_fn fn{d, b, t};
  fi = fn.value(s11, s22, s12);
}

void flow_hill90(const double* d, const double* b, double s11, double s22, double s12, double& fi, double& a1,
                 double& a2, double& a3, double t) {
  hill90_fn fn{d, b, t};
  fi = fn.value(s11, s22, s12);
  double g[3];
  fn.gradient(s11, s22, s12, fi, g);
  a1 = g[0];
  a2 = g[1];
  a3 = g[2];
}

// The plane-stress Yoshida function is the 3-D one with s33 = s13 = s23 = 0.
void yield_yos2d(const double* c, double x, double y, double z, double& fi) {
  yield_yos3d(c, x, y, 0.0, z, 0.0, 0.0, fi);
}

void flow_yos2d(const double* c, double x, double y, double z, double fi, double& dfx, double& dfy,
                double& dfxy) {
  double dfz, d13, d23;
  flow_yos3d(c, x, y, 0.0, z, 0.0, 0.0, fi, dfx, dfy, dfz, dfxy, d13, d23);
}

void corr14_79(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d,
               int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx, double ty) {
  hill79_fn fn{d, 4.0 * (tx * tx + ty * ty)};
  hill_return(fn, st11, st22, st12, efpst, c, ierr, dstpl, yield, aprim, fi);
}

void corr14_90(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* d,
               const double* b, int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx,
               double ty) {
  hill90_fn fn{d, b, 4.0 * (tx * tx + ty * ty)};
  hill_return(fn, st11, st22, st12, efpst, c, ierr, dstpl, yield, aprim, fi);
}

// The in-plane and transverse shears act as one shear z; the returned
// in-plane shear is the corrected z with the sign of the trial one.
void corr14_yyf(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* cyos,
                int& ierr, double* dstpl, double& yield, double aprim, double& fi, double tx, double ty) {
  constexpr int mpass = 5;
  yoshida_fn fn{cyos};
  double s11 = st11, s22 = st22, z = std::sqrt(st12 * st12 + tx * tx + ty * ty);
  fi = fn.value(s11, s22, z);
  if (fi - yield <= aniso_band * fi) {
    efpst = 0.0;
    return;
  }
  double sum = 0.0;
  double flow[3] = {0.0, 0.0, 0.0};
  if (!aniso_iterate(fn, mpass, c, s11, s22, z, yield, aprim, fi, sum, flow)) {
    return_not_converged(ierr);
    return;
  }
  // The gradient is taken in z >= 0: the plastic shear strain, like the
  // returned shear, has the sign of the trial in-plane shear.
  const double sign = st12 < 0.0 ? -1.0 : 1.0;
  dstpl[0] = flow[0];
  dstpl[1] = flow[1];
  dstpl[2] = sign * flow[2];
  st11 = s11;
  st22 = s22;
  st12 = sign * z;
  efpst = sum;
}

}  // namespace vosk::mat_dba
