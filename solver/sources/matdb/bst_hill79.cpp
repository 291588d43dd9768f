// Hill 1979 return mappings of the BST shell (normal anisotropy: one average
// r-value and the exponent m): the closest-point return with a hardening law
// and the kinematic return, with the Hill 1979 function, its flow vector and
// its second derivative.
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "matdb/bst_aniso.h"
#include "matdb/bst_closest_point.h"
#include "matdb/bst_kinematic.h"
#include "matdb/bst_return.h"

namespace vosk {

// Inverts the row-major 3x3 q by cofactors, expanding the determinant along the first row. The
// arrays must not overlap, since q is still read after qinv[0] is written. The determinant is not
// tested: a zero one gives infinities or NaN, which bst_closest_point catches through its
// finiteness check on the new iterate.
void qinvh79(const double* q, double* qinv) {
  const double c00 = q[4] * q[8] - q[5] * q[7];
  const double c01 = q[5] * q[6] - q[3] * q[8];
  const double c02 = q[3] * q[7] - q[4] * q[6];
  const double det = q[0] * c00 + q[1] * c01 + q[2] * c02;
  qinv[0] = c00 / det;
  qinv[1] = (q[2] * q[7] - q[1] * q[8]) / det;
  qinv[2] = (q[1] * q[5] - q[2] * q[4]) / det;
  qinv[3] = c01 / det;
  qinv[4] = (q[0] * q[8] - q[2] * q[6]) / det;
  qinv[5] = (q[2] * q[3] - q[0] * q[5]) / det;
  qinv[6] = c02 / det;
  qinv[7] = (q[1] * q[6] - q[0] * q[7]) / det;
  qinv[8] = (q[0] * q[4] - q[1] * q[3]) / det;
}

// The effective stress is M^(1/m). With m = 2, k1 = 0.25, k2 = 0.75 and s = (100, 0, 0), M = 2500
// + 7500 and efstr = 100. The outputs fm and rmohr2 belong to this s, and flowh79 and dadsh79 need
// them from the same stress.
void yielh79(double k1, double k2, double m, const double* s, double& f, double& fm,
             double& rmohr2, double syield, double& efstr) {
  const double sum = s[0] + s[1], dif = s[0] - s[1];
  rmohr2 = dif * dif + 4.0 * s[2] * s[2];
  fm = k1 * std::pow(std::abs(sum), m) + k2 * std::pow(rmohr2, m / 2.0);
  efstr = std::pow(fm, 1.0 / m);
  f = efstr - syield;
}

// Gradient of efstr by the chain rule: g is the derivative of M^(1/m), c and d come from the two
// terms of M. The shear entry is the derivative by s12 itself, so it is twice the tensor component
// that h79_kin_fn::flow gives.
void flowh79(double k1, double k2, double m, const double* s, double fm, double rmohr2, double* a) {
  const double sum = s[0] + s[1], dif = s[0] - s[1];
  const double g = std::pow(fm, (1.0 - m) / m) / m;
  const double c = k2 * m * std::pow(rmohr2, m / 2.0 - 1.0);
  // Multiplying by sum keeps its sign, which the absolute value inside the power would lose.
  const double d = m * k1 * sum * std::pow(std::abs(sum), m - 2.0);
  a[0] = g * (d + c * dif);
  a[1] = g * (d - c * dif);
  a[2] = g * 4.0 * c * s[2];
}

void dadsh79(double k1, double k2, double m, const double* s, const double* a, double fm,
             double rmohr2, double* dads) {
  const double sum = s[0] + s[1], dif = s[0] - s[1], s12 = s[2];
  const double g = std::pow(fm, (1.0 - m) / m) / m;
  const double w = m * (m - 1.0) * k1 * std::pow(std::abs(sum), m - 2.0);
  const double bq = k2 * m * std::pow(rmohr2, m / 2.0 - 1.0);
  // with m = 2 the term of R^(m/2 - 2) is absent (its factor is exactly 0, the power may be infinite)
  const double kq = m == 2.0 ? 0.0 : k2 * m * (m / 2.0 - 1.0) * std::pow(rmohr2, m / 2.0 - 2.0);
  const double l = 2.0 * kq * dif * dif;
  // The gradient of M is a / g, so the outer product of a needs the division by g squared. The
  // factor reduces to (1 - m) / efstr, for example -1/100 with m = 2 and efstr = 100.
  const double e = ((1.0 - m) / (m * m)) * std::pow(fm, (1.0 - 2.0 * m) / m) / (g * g);
  dads[0] = e * a[0] * a[0] + g * (w + bq + l);
  dads[4] = e * a[1] * a[1] + g * (w + bq + l);
  dads[1] = dads[3] = e * a[0] * a[1] + g * (w - bq - l);
  dads[8] = e * a[2] * a[2] + g * (32.0 * kq * s12 * s12 + 4.0 * bq);
  dads[2] = dads[6] = e * a[0] * a[2] + 8.0 * g * kq * dif * s12;
  dads[5] = dads[7] = e * a[1] * a[2] - 8.0 * g * kq * dif * s12;
}

// Equates plastic work: a.s per unit multiplier, divided by the effective stress. With a and efstr
// taken at the same stress the ratio is 1 up to rounding, as efstr is homogeneous of degree one.
void epsh79(const double* a, const double* strial, double efstr, double& bb) {
  bb = (a[0] * strial[0] + a[1] * strial[1] + a[2] * strial[2]) / efstr;
}

// Only reports and sets ierr; stopping is left to the caller.
void no_convergence_screen(int ielem, int& ierr) {
  fio::screen(" Program will be stopped. No convergence in the RETURN  algorithm, elem. no:" +
              fmt::I(ielem, 8));
  ierr = 1;
}

void corh79(double* stresc, const double* strial, double& efpst, const double* ce,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache) {
  (void)fdlm;
  hill79_consts& k = cache.corh79;
  // The constants are reloaded only when newmt is set or nothing is loaded yet, so a change in ce
  // or propp(16:18) without newmt goes unnoticed. The hardening constants are read from propp at
  // each call.
  if (newmt || !k.loaded) {
    for (int i = 0; i < 4; ++i) k.d[i] = ce[i];
    k.m = propp[15];
    k.k1 = propp[16];
    k.k2 = propp[17];
    k.loaded = true;
    newmt = false;
  }
  const hill79_fn fn{k.k1, k.k2, k.m};
  if (!bst_closest_point(stresc, strial, efpst, k.d, fn, bst_iso_law{isohd, propp}))
    no_convergence_screen(ielem, ierr);
}

namespace {

// Hill 1979 for the kinematic return: the effective stress (0 when M is
// below 1e-20) and the flow tensor (tensor shear component).
struct h79_kin_fn {
  const hill79k_consts& k;
  double eff(const double* t) const {
    const double sum = t[0] + t[1], dif = t[0] - t[1];
    const double fm = k.k1 * std::pow(std::abs(sum), k.m) +
                      k.k2 * std::pow(dif * dif + 4.0 * t[2] * t[2], k.m / 2.0);
    return fm < 1e-20 ? 0.0 : std::pow(fm, 1.0 / k.m);
  }
  void flow(const double* t, double f, double* mt) const {
    if (f == 0.0) {  // the flow of a zero relative stress
      mt[0] = mt[1] = mt[2] = 0.0;
      return;
    }
    const double sum = t[0] + t[1], dif = t[0] - t[1];
    // Equals M^((1-m)/m), because f = M^(1/m); M need not be passed along.
    const double g = std::pow(f, 1.0 - k.m);
    const double sg = sum < 0.0 ? -1.0 : 1.0;
    const double p = k.k1 * sg * std::pow(std::abs(sum), k.m - 1.0);
    const double q = k.k2 * std::pow(dif * dif + 4.0 * t[2] * t[2], k.m / 2.0 - 1.0);
    mt[0] = g * (p + q * dif);
    mt[1] = g * (p - q * dif);
    mt[2] = 2.0 * g * q * t[2];
  }
};

}  // namespace

void corh79k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache) {
  (void)fdlm;
  hill79k_consts& k = cache.corh79k;
  if (newmt || !k.loaded) {
    k.tol2 = gvar_db::rtrntl * gvar_db::rtrntl;
    k.alf = std::sqrt(2.0 / 3.0);
    k.hard1 = propp[5];
    k.hard2 = propp[6];
    k.m = propp[15];
    k.k1 = propp[16];
    k.k2 = propp[17];
    k.loaded = true;
    newmt = false;
  }
  // The last value, yscale = 1, compares the effective stress with the unscaled yield stress.
  const bst_kin_law law{k.hard1, k.hard2, k.tol2, k.alf, 1.0};
  bst_kin_return(sigma, khard, efps, c, propp, ielem, ierr, isohd, law, h79_kin_fn{k}, cache.stop);
}

}  // namespace vosk
