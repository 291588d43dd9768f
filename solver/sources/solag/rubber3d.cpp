// Rubber stresses of the large-strain solids from principal stretches (see
// ele18_kernels.h).
#include <cmath>

#include "matdb/rubber_law.h"
#include "solag/ele18_kernels.h"
#include "solag/kernels18_stop.h"

namespace vosk::ele18_db {

namespace {

// Principal quantities of one evaluation: stretches, J, the isochoric
// derivatives beta_k = dW/d lambda_k, the pressure p = J dU/dJ and, on
// request, the second derivatives lam2(k, l) = d2W/d lambda_k d lambda_l
// (symmetric, row-major 3x3) and d2U/dJ2.
struct rub18 {
  double l[3] = {0, 0, 0}, jac = 1.0;
  double beta[3] = {0, 0, 0}, p = 0.0;
  double lam2[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, evol = 0.0;
};

// False for a hyperfoam code (after its stop) and for a code without a law;
// the terms are then 0.
bool rub18_eval(const double* pr, const double* l2, int model, bool second, rub18& o) {
  const rub_law law(pr, model);
  for (int k = 0; k < 3; ++k) o.l[k] = std::sqrt(l2[k]);
  if (law.fam == rub_law::hyperfoam) {
    kernels18_stop(kernels18_hyperfoam);
    return false;
  }
  if (law.fam == rub_law::none) return false;
  const double j = o.l[0] * o.l[1] * o.l[2];
  const double j2 = j * j;
  const double a = 1.0 / std::cbrt(j2);  // J^(-2/3)
  const double ra = std::sqrt(a);       // J^(-1/3)
  o.jac = j;
  double lb[3], lb2[3];  // isochoric stretches and their squares
  for (int k = 0; k < 3; ++k) {
    lb[k] = ra * o.l[k];
    lb2[k] = lb[k] * lb[k];
  }
  o.p = law.volumetric(j);
  if (second) o.evol = law.volumetric2(j);

  if (law.fam == rub_law::ogden) {
    double pw[3][3];  // pw[i][k] = lbar_k^alpha_i
    double mi[3];
    for (int i = 0; i < law.nog; ++i) {
      for (int k = 0; k < 3; ++k) pw[i][k] = std::pow(lb[k], law.al[i]);
      mi[i] = (pw[i][0] + pw[i][1] + pw[i][2]) / 3.0;
    }
    for (int k = 0; k < 3; ++k) {
      double s = 0.0;
      for (int i = 0; i < law.nog; ++i) s += law.mu[i] * (pw[i][k] - mi[i]);
      o.beta[k] = s / o.l[k];
    }
    if (second)
      for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m) {
          double s = 0.0;
          for (int i = 0; i < law.nog; ++i) {
            const double ai = law.al[i] / 3.0;
            s += k == m ? law.mu[i] * (pw[i][k] * (ai - 1.0) + mi[i] * (1.0 + ai))
                        : law.mu[i] * ai * (pw[i][k] + pw[i][m] - mi[i]);
          }
          o.lam2[3 * k + m] = k == m ? s / l2[k] : -s / (o.l[k] * o.l[m]);
        }
    return true;
  }

  // invariant families
  const double i1 = a * (l2[0] + l2[1] + l2[2]);
  const double i2 = a * a * (l2[0] * l2[1] + l2[0] * l2[2] + l2[1] * l2[2]);
  double w1, w2, w11, w12, w22;
  law.derivatives(i1, i2, w1, w2, w11, w12, w22);
  double di1[3], di2[3];
  for (int k = 0; k < 3; ++k) {
    di1[k] = 2.0 * ra * lb[k] * (1.0 - i1 / (3.0 * lb2[k]));
    di2[k] = 2.0 * ra * lb[k] * (i1 - lb2[k] - (2.0 / 3.0) * i2 / lb2[k]);
    o.beta[k] = w1 * di1[k] + w2 * di2[k];
  }
  if (!second) return true;
  const double r = (2.0 / 3.0) * a;
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m) {
      double h1, h2;  // second derivatives of the invariants by lambda_k, lambda_m
      if (k == m) {
        h1 = r * ((5.0 / 3.0) * i1 / lb2[k] - 1.0);
        h2 = r * (5.0 * (lb2[k] - i1) + (14.0 / 3.0) * i2 / lb2[k]);
      } else {
        h1 = (2.0 * r / (lb[k] * lb[m])) * (i1 / 3.0 - lb2[k] - lb2[m]);
        h2 = 4.0 * r * lb[k] * lb[m] *
             (lb2[k] / lb2[m] + 1.5 + lb2[m] / lb2[k] - (1.0 / lb2[k] + 1.0 / lb2[m]) * i1 +
              (2.0 / 3.0) * i2 / (lb2[k] * lb2[m]));
      }
      o.lam2[3 * k + m] = w1 * h1 + w2 * h2 + w11 * di1[k] * di1[m] + w12 * (di1[k] * di2[m] + di2[k] * di1[m]) +
                          w22 * di2[k] * di2[m];
    }
  return true;
}

// The tangent dS/dE in principal axes: normal terms dn(k, l) and shear
// terms g(k, l) (k != l), with C(k l k l) = g(k, l)/2.
void rub18_tangent(const rub18& o, double* dn, double* g) {
  const double j2e = o.jac * o.jac * o.evol;
  double l2[3], sb[3];
  for (int k = 0; k < 3; ++k) {
    l2[k] = o.l[k] * o.l[k];
    sb[k] = o.beta[k] / o.l[k];
  }
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m) {
      const double lam = o.lam2[3 * k + m];
      dn[3 * k + m] = k == m ? (lam - sb[k] + (j2e - o.p) / l2[k]) / l2[k]
                             : (lam + (o.p + j2e) / (o.l[k] * o.l[m])) / (o.l[k] * o.l[m]);
    }
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m) {
      if (k == m) {
        g[3 * k + m] = 0.0;
        continue;
      }
      // Equal stretches: the limit of the difference quotient of the whole
      // stress, which already holds the pressure part -2p/(l_k^2 l_m^2).
      if (std::abs(o.l[k] - o.l[m]) < 1e-8 * o.l[k])
        g[3 * k + m] = dn[3 * k + k] - dn[3 * k + m];
      else
        g[3 * k + m] = 2.0 * (sb[k] - sb[m]) / (l2[k] - l2[m]) - 2.0 * o.p / (l2[k] * l2[m]);
    }
}

}  // namespace

void rubber3dn(const double* pr, double* lbg, int model, double* stre) {
  rub18 o;
  rub18_eval(pr, lbg, model, false, o);
  for (int k = 0; k < 3; ++k) {
    lbg[k] = o.l[k];
    stre[k] = o.beta[k];
  }
  stre[3] = o.p;
}

void rubber3d(const double* pr, const double* g, int model, double* stre, double* mat, double* d33) {
  double r[9], l2[3];
  int flag = 0;
  eige18(g, r, l2, flag);
  rub18 o;
  const bool second = mat || d33;
  rub18_eval(pr, l2, model, second, o);
  if (second) {
    double dn[9], gs[9];
    rub18_tangent(o, dn, gs);
    // direction k, component i: r[3k + i]
    if (d33) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double rk = r[3 * k + 2] * r[3 * k + 2];
        v += dn[3 * k + k] * rk * rk;
        for (int m = k + 1; m < 3; ++m) v += 2.0 * (dn[3 * k + m] + gs[3 * k + m]) * rk * r[3 * m + 2] * r[3 * m + 2];
      }
      *d33 = v;
    }
    if (mat) {
      // C(ijkl) = sum D(ab) r_ia r_ja r_kb r_lb
      //         + sum over a != b of g(ab)/2 (r_ia r_jb r_ka r_lb + r_ia r_jb r_kb r_la)
      static constexpr int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
      int n = 0;
      for (int p = 0; p < 6; ++p)
        for (int q = p; q < 6; ++q) {
          const int i = pi[p], j = pj[p], k = pi[q], l = pj[q];
          double v = 0.0;
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
              const double* ra = r + 3 * a;
              const double* rb = r + 3 * b;
              v += dn[3 * a + b] * ra[i] * ra[j] * rb[k] * rb[l];
              if (a != b) v += 0.5 * gs[3 * a + b] * ra[i] * rb[j] * (ra[k] * rb[l] + rb[k] * ra[l]);
            }
          mat[n++] = v;
        }
      return;
    }
  }
  double s[3];
  for (int k = 0; k < 3; ++k) s[k] = o.p / l2[k] + o.beta[k] / o.l[k];
  spectral18(s, r, stre);
}

}  // namespace vosk::ele18_db
