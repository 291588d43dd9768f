// Hill 1990 return mappings of the BST shell (planar anisotropy from three
// r-values, the exponent m and the biaxial ratio b): the closest-point
// return with a hardening law and the kinematic return, with the Hill 1990
// function, its flow vector and its exact second derivative.
#include <cmath>

#include "matdb/bst_aniso.h"
#include "matdb/bst_closest_point.h"
#include "matdb/bst_kinematic.h"
#include "matdb/bst_return.h"

namespace vosk {

void qinvh90(const double* q, double* qinv) { qinvh79(q, qinv); }

void yielh90(double k2, double m, const double* s, double& f, double& fm, double& rmohr2,
             double& rm3, double& rm4, double& rm5, double& rr, double af, double bf,
             double syield, double& efstr, double biuni) {
  const double s1 = s[0], s2 = s[1], s12 = s[2];
  rm3 = s1 * s1 + s2 * s2 + 2.0 * s12 * s12;
  rm5 = s1 - s2;
  rmohr2 = rm5 * rm5 + 4.0 * s12 * s12;
  rm4 = s1 * s1 - s2 * s2;
  rr = bf * rm5 * rm5 - 2.0 * af * rm4;
  fm = std::pow(std::abs(s1 + s2), m) + k2 * std::pow(rmohr2, m / 2.0);
  if (rm3 > 0.0) fm += std::pow(rm3, m / 2.0 - 1.0) * rr;
  efstr = std::pow(fm, 1.0 / m) / (2.0 * biuni);
  f = efstr - syield;
}

void flowh90(double k2, double m, const double* s, double fm, double rmohr2, double rm3, double rr,
             double af, double bf, double* a, double biuni) {
  const double s1 = s[0], s2 = s[1], s12 = s[2];
  const double sum = s1 + s2, dif = s1 - s2;
  const double g = std::pow(fm, (1.0 - m) / m) / m;
  const double c = k2 * m * std::pow(rmohr2, m / 2.0 - 1.0);
  const double t = m * sum * std::pow(std::abs(sum), m - 2.0);
  // the factor m/2 - 1 is exactly 0 for m = 2 (T^(m/2 - 2) is infinite at the zero stress)
  const double v = m == 2.0 ? 0.0 : (m / 2.0 - 1.0) * std::pow(rm3, m / 2.0 - 2.0);
  const double u = std::pow(rm3, m / 2.0 - 1.0);
  const double b2 = 2.0 * biuni;
  a[0] = g * (c * dif + t + 2.0 * v * s1 * rr + u * (2.0 * bf * dif - 4.0 * af * s1)) / b2;
  a[1] = g * (t - c * dif + 2.0 * v * s2 * rr + u * (4.0 * af * s2 - 2.0 * bf * dif)) / b2;
  a[2] = g * (4.0 * c * s12 + 4.0 * v * s12 * rr) / b2;
}

// Hf = g H(M) / (2b) + 2b e a (x) a, with H(M) the matrix of second
// derivatives of M, a the flow vector of f (already divided by 2b) and
// e = ((1 - m)/m^2) M^((1 - 2m)/m) / g^2: the gradient of M is 2b a / g.
void dadsh90(double k2, double m, const double* s, const double* a, double fm, double rmohr2,
             double rm3, double rr, double af, double bf, double* dads, double biuni) {
  const double s1 = s[0], s2 = s[1], s12 = s[2];
  const double sum = s1 + s2, dif = s1 - s2;
  double hm[9];
  // |s1 + s2|^m
  const double w = m * (m - 1.0) * std::pow(std::abs(sum), m - 2.0);
  hm[0] = hm[1] = hm[3] = hm[4] = w;
  hm[2] = hm[5] = hm[6] = hm[7] = hm[8] = 0.0;
  // k2 R^(m/2)
  const double bq = k2 * m * std::pow(rmohr2, m / 2.0 - 1.0);
  const double kq = m == 2.0 ? 0.0 : k2 * m * (m / 2.0 - 1.0) * std::pow(rmohr2, m / 2.0 - 2.0);
  const double l = 2.0 * kq * dif * dif;
  hm[0] += bq + l;
  hm[4] += bq + l;
  hm[1] -= bq + l;
  hm[3] -= bq + l;
  hm[8] += 4.0 * bq + 32.0 * kq * s12 * s12;
  hm[2] += 8.0 * kq * dif * s12;
  hm[6] += 8.0 * kq * dif * s12;
  hm[5] -= 8.0 * kq * dif * s12;
  hm[7] -= 8.0 * kq * dif * s12;
  // T^p J, p = m/2 - 1: p(p-1) T^(p-2) J gT gT + p T^(p-1) (J hT + gT gJ + gJ gT) + T^p hJ
  if (rm3 > 0.0) {
    const double p = m / 2.0 - 1.0;
    const double tp = std::pow(rm3, p);
    const double tp1 = p * std::pow(rm3, p - 1.0);
    const double tp2 = p * (p - 1.0) * std::pow(rm3, p - 2.0);
    const double gt[3] = {2.0 * s1, 2.0 * s2, 4.0 * s12};
    const double ht[3] = {2.0, 2.0, 4.0};  // diagonal
    const double gj[3] = {2.0 * bf * dif - 4.0 * af * s1, 4.0 * af * s2 - 2.0 * bf * dif, 0.0};
    const double hj[9] = {2.0 * bf - 4.0 * af, -2.0 * bf, 0.0, -2.0 * bf, 2.0 * bf + 4.0 * af, 0.0,
                          0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        hm[3 * i + j] += tp2 * rr * gt[i] * gt[j] + tp1 * (gt[i] * gj[j] + gj[i] * gt[j]) +
                         tp * hj[3 * i + j] + (i == j ? tp1 * rr * ht[i] : 0.0);
  }
  const double g = std::pow(fm, (1.0 - m) / m) / m;
  const double e = ((1.0 - m) / (m * m)) * std::pow(fm, (1.0 - 2.0 * m) / m) / (g * g);
  const double b2 = 2.0 * biuni;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) dads[3 * i + j] = g * hm[3 * i + j] / b2 + b2 * e * a[i] * a[j];
}

void corh90(double* stresc, const double* strial, double& efpst, const double* ce,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache) {
  (void)fdlm;
  hill90_consts& k = cache.corh90;
  if (newmt || !k.loaded) {
    for (int i = 0; i < 4; ++i) k.d[i] = ce[i];
    k.m = propp[15];
    k.k2 = propp[16];
    k.af = propp[17];
    k.bf = propp[18];
    k.b = propp[8];
    k.loaded = true;
    newmt = false;
  }
  const hill90_fn fn{k.k2, k.m, k.af, k.bf, k.b};
  if (!bst_closest_point(stresc, strial, efpst, k.d, fn, bst_iso_law{isohd, propp}))
    no_convergence_screen(ielem, ierr);
}

namespace {

// Hill 1990 for the kinematic return: f = M^(1/m)/2 of the relative stress
// (0 when M is below 1e-20), compared with b times the yield stress, and its
// flow tensor (tensor shear component).
struct h90_kin_fn {
  const hill90k_consts& k;
  double eff(const double* t) const {
    const double sum = t[0] + t[1], dif = t[0] - t[1];
    const double tt = t[0] * t[0] + t[1] * t[1] + 2.0 * t[2] * t[2];
    double fm = std::pow(std::abs(sum), k.m) + k.k2 * std::pow(dif * dif + 4.0 * t[2] * t[2], k.m / 2.0);
    if (tt > 0.0) fm += std::pow(tt, k.m / 2.0 - 1.0) * (k.bf * dif * dif - k.af2 * (t[0] * t[0] - t[1] * t[1]));
    return fm < 1e-20 ? 0.0 : 0.5 * std::pow(fm, 1.0 / k.m);
  }
  void flow(const double* t, double f, double* mt) const {
    if (f == 0.0) {  // the flow of a zero relative stress
      mt[0] = mt[1] = mt[2] = 0.0;
      return;
    }
    const double m = k.m;
    const double sum = t[0] + t[1], dif = t[0] - t[1];
    const double tt = t[0] * t[0] + t[1] * t[1] + 2.0 * t[2] * t[2];
    const double jj = k.bf * dif * dif - k.af2 * (t[0] * t[0] - t[1] * t[1]);
    const double g = 0.5 * std::pow(2.0 * f, 1.0 - m);  // M^((1-m)/m)/2, M^(1/m) = 2f
    const double sg = sum < 0.0 ? -1.0 : 1.0;
    const double p = g * sg * std::pow(std::abs(sum), m - 1.0);
    const double q = g * k.k2 * std::pow(dif * dif + 4.0 * t[2] * t[2], m / 2.0 - 1.0);
    const double gt = (g / m) * std::pow(tt, m / 2.0 - 2.0);
    mt[0] = p + q * dif + gt * ((m - 2.0) * t[0] * jj + 2.0 * tt * (k.bf * dif - k.af2 * t[0]));
    mt[1] = p - q * dif + gt * ((m - 2.0) * t[1] * jj - 2.0 * tt * (k.bf * dif - k.af2 * t[1]));
    mt[2] = 2.0 * q * t[2] + gt * (m - 2.0) * jj * t[2];
  }
};

}  // namespace

void corh90k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache) {
  (void)fdlm;
  hill90k_consts& k = cache.corh90k;
  if (newmt || !k.loaded) {
    k.tol2 = gvar_db::rtrntl * gvar_db::rtrntl;
    k.alf = std::sqrt(2.0 / 3.0);
    k.m = propp[15];
    k.k2 = propp[16];
    k.af2 = 2.0 * propp[17];
    k.bf = propp[18];
    k.b = propp[8];
    k.hard1 = propp[5];
    k.hard2 = propp[6];
    k.loaded = true;
    newmt = false;
  }
  const bst_kin_law law{k.hard1, k.hard2, k.tol2, k.alf, k.b};
  bst_kin_return(sigma, khard, efps, c, propp, ielem, ierr, isohd, law, h90_kin_fn{k}, cache.stop);
}

}  // namespace vosk
