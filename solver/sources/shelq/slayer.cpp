// Layered integration of shell sections with rotations: per point and layer
// the Hencky strain of the layer's metric, plane stress with transverse
// shear, an elastic-plastic return with a quadratic yield function and flow
// potential, the stress conjugate to the metric, and the sums over the
// layers into resultants.
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "shelq/shell_kernels.h"

namespace vosk {

namespace {

// Gauss-Legendre positions (fractions of the thickness from the
// mid-surface, bottom first) and weights of one to five layers, by column.
constexpr double layer_thf[5][5] = {
    {0.0, 0.0, 0.0, 0.0, 0.0},
    {-0.2886751345948, 0.28867513459481, 0.0, 0.0, 0.0},
    {-0.3872983346207, 0.0, 0.38729833462074, 0.0, 0.0},
    {-0.430568155797, -0.1699905217924, 0.16999052179243, 0.43056815579703, 0.0},
    {-0.4530899228193, -0.2692346550528, 0.0, 0.26923465505284, 0.45308992281933},
};
constexpr double layer_wei[5][5] = {
    {1.0, 0.0, 0.0, 0.0, 0.0},
    {0.5, 0.5, 0.0, 0.0, 0.0},
    {0.27777777777778, 0.44444444444445, 0.27777777777778, 0.0, 0.0},
    {0.17392742256873, 0.32607257743127, 0.32607257743127, 0.17392742256873, 0.0},
    {0.11846344252809, 0.23931433524968, 0.28444444444445, 0.23931433524968, 0.11846344252809},
};

// Yield stress and slope of the isotropic hardening at ep.
void layer_hardening(const double* prop, double ep, double& sy, double& h) {
  if (prop[2] == 0.0) {
    sy = prop[0] + prop[1] * ep;
    h = prop[1];
  } else if (prop[3] != 0.0) {
    const double ex = std::exp(prop[2] * ep);
    sy = prop[0] + prop[1] * ep + (prop[3] - prop[0]) * (1.0 - 1.0 / ex);
    h = prop[1] + (prop[3] - prop[0]) * prop[2] / ex;
  } else {
    sy = prop[0] * std::pow(prop[1] + ep, prop[2]);
    h = prop[2] * prop[0] / std::pow(prop[1] + ep, 1.0 - prop[2]);
  }
}

// sqrt(s^T C s) with the coefficients c(6) of a quadratic form in the order
// 11-11, 11-22, 22-22, 12, 13, 23.
double layer_form(const double* c, const double* s) {
  return std::sqrt(c[0] * s[0] * s[0] + 2.0 * c[1] * s[0] * s[1] + c[2] * s[1] * s[1] + c[3] * s[2] * s[2] +
                   c[4] * s[3] * s[3] + c[5] * s[4] * s[4]);
}

void layer_normal(const double* c, const double* s, double q, double* n) {
  n[0] = (c[0] * s[0] + c[1] * s[1]) / q;
  n[1] = (c[1] * s[0] + c[2] * s[1]) / q;
  n[2] = c[3] * s[2] / q;
  n[3] = c[4] * s[3] / q;
  n[4] = c[5] * s[4] / q;
}

// The return of one layer: sigma(5) trial in, returned out; ep the layer's
// equivalent plastic strain, advanced; seq the equivalent stress of the
// result. False when three passes do not converge.
bool layer_return(const double* d, const double* prop, double* sigma, double& ep, double& seq) {
  const double* q = prop + 5;   // flow potential
  const double* p = prop + 11;  // yield function
  double sy = 0.0, h = 0.0;
  layer_hardening(prop, ep, sy, h);
  seq = layer_form(p, sigma);
  double f = seq - sy;
  if (f - 1.0e-4 * seq <= 0.0) return true;
  for (int pass = 1; pass <= 3; ++pass) {
    double nf[5], ng[5];
    layer_normal(p, sigma, seq, nf);
    const double g = layer_form(q, sigma);
    layer_normal(q, sigma, g, ng);
    const double dl = f / (d[0] * ng[0] * nf[0] + 2.0 * d[1] * ng[0] * nf[1] + d[2] * ng[1] * nf[1] +
                           d[3] * ng[2] * nf[2] + d[4] * ng[3] * nf[3] + d[4] * ng[4] * nf[4] + h * g / seq);
    sigma[0] -= dl * (d[0] * ng[0] + d[1] * ng[1]);
    sigma[1] -= dl * (d[1] * ng[0] + d[2] * ng[1]);
    sigma[2] -= dl * d[3] * ng[2];
    sigma[3] -= dl * d[4] * ng[3];
    sigma[4] -= dl * d[4] * ng[4];
    ep += dl * g / seq;
    layer_hardening(prop, ep, sy, h);
    seq = layer_form(p, sigma);
    f = seq - sy;
    if (std::abs(f / sy) <= 1.0e-6) return true;
  }
  return false;
}

}  // namespace

void slayer(int ngaus, int nstre, double* strsg, const double* elstr, const double* d, const double* prop,
            double* strpl, double* stres, const double* ambda, int nlayr, double thico, int& istop, double* ehist,
            int ielem, bool plast) {
  for (int k = 0; k < nstre * ngaus; ++k) strsg[k] = 0.0;
  const int col = nlayr - 1;
  for (int g = 0; g < ngaus; ++g) {
    const double* e = elstr + std::ptrdiff_t(nstre) * g;
    double* s = strsg + std::ptrdiff_t(nstre) * g;
    double* eh = ehist + 5 * g;
    double* pl = strpl + std::ptrdiff_t(6) * nlayr * g;
    double* st = stres + std::ptrdiff_t(5) * nlayr * g;
    const double h = thico * ambda[2 * g + 1];
    for (int l = 0; l < nlayr; ++l) {
      const double z = layer_thf[col][l] * h, w = layer_wei[col][l];
      double gz[3] = {e[0] + z * e[3], e[1] + z * e[4], e[2] + z * e[5]};
      double r1 = 1.0, r2 = 0.0, lb[2] = {1.0, 1.0};
      int ierr = 0;
      lgst14(gz, r1, r2, lb, "SLAYER", ierr);
      if (ierr != 0) {
        std::string line = fmt::I(ielem, 5);
        for (int i = 0; i < 6; ++i) line += fmt::E(e[i], 12, 4);
        line += fmt::E(z, 12, 4);
        wline(55, line);
        istop = 1;
        break;  // the rest of the point is abandoned
      }
      double* lp = pl + 6 * l;
      double sigma[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
      double strain[5] = {gz[0], gz[1], gz[2], e[6], e[7]};
      if (plast)
        for (int i = 0; i < 5; ++i) strain[i] -= lp[i];
      sigma[0] = d[0] * strain[0] + d[1] * strain[1];
      sigma[1] = d[1] * strain[0] + d[2] * strain[1];
      sigma[2] = d[3] * strain[2];
      sigma[3] = d[4] * strain[3];
      sigma[4] = d[4] * strain[4];

      if (plast) {
        double trial[5];
        for (int i = 0; i < 5; ++i) trial[i] = sigma[i];
        double ep = lp[5], seq = 0.0;
        if (!layer_return(d, prop, sigma, ep, seq)) {
          fio::screen(" NO convergence in constitutive equation * STOP *");
          wline(lispa0::lures, " Program will be stopped. No convergence in the return algorithm, elem. no:" +
                                   fmt::I(ielem, 8));
          istop = 1;
          continue;  // the layer adds nothing
        }
        if (ep != lp[5]) {
          // Plastic strains from the change of the stress.
          double dl[5];
          for (int i = 0; i < 5; ++i) dl[i] = trial[i] - sigma[i];
          const double det = d[0] * d[2] - d[1] * d[1];
          lp[0] += (d[2] * dl[0] - d[1] * dl[1]) / det;
          lp[1] += (d[0] * dl[1] - d[1] * dl[0]) / det;
          lp[2] += dl[2] / d[3];
          lp[3] += dl[3] / d[4];
          lp[4] += dl[4] / d[4];
        }
        lp[5] = ep;
        eh[0] += w * ep;
        eh[1] += w * seq;
      }
      for (int i = 0; i < 5; ++i) st[5 * l + i] = sigma[i];

      // The stress conjugate to the metric, in the principal axes of Gz.
      const double c2 = r1 * r1, s2 = r2 * r2, cs = r1 * r2;
      const double p11 = (sigma[0] * c2 + sigma[1] * s2 + 2.0 * sigma[2] * cs) / (lb[0] * lb[0]);
      const double p22 = (sigma[0] * s2 + sigma[1] * c2 - 2.0 * sigma[2] * cs) / (lb[1] * lb[1]);
      const double t = (sigma[1] - sigma[0]) * cs + (c2 - s2) * sigma[2];
      const double p12 = std::abs(lb[0] - lb[1]) > 1.0e-6
                             ? t * 2.0 * std::log(lb[0] / lb[1]) / (lb[0] * lb[0] - lb[1] * lb[1])
                             : t / (lb[0] * lb[1]);
      const double s11 = p11 * c2 + p22 * s2 - 2.0 * p12 * cs;
      const double s22 = p11 * s2 + p22 * c2 + 2.0 * p12 * cs;
      const double s12 = (p11 - p22) * cs + (c2 - s2) * p12;
      s[0] += w * s11;
      s[1] += w * s22;
      s[2] += w * s12;
      s[3] += w * z * s11;
      s[4] += w * z * s22;
      s[5] += w * z * s12;
      s[6] += w * sigma[3];
      s[7] += w * sigma[4];
    }
    eh[3] = pl[5];
    eh[4] = pl[6 * (nlayr - 1) + 5];
  }
  for (int k = 0; k < nstre * ngaus; ++k) strsg[k] *= thico;
}

}  // namespace vosk
