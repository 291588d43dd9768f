// Solid-shell return mappings: a quadratic yield function a(9) and a
// quadratic plastic potential b(9) (equal for associated flow), isotropic
// hardening linearised at the slope of the step start and, for corr23k, a
// back stress with a linear modulus and an optional recall term. corr23 is
// the same iteration with no back stress. Third axis: the thickness.
#include <cmath>

#include "matdb/solid_return_core.h"
#include "matdb/solid_returns.h"

namespace vosk {

namespace {

// The iteration on the relative stress eta(6) = stress - back stress, the
// back stress bs(6) a working copy (null: none, hk = 0). hs > 0 adds the
// recall term. On success eta and bs hold the converged values, dep the
// effective plastic strain increment and tz the thickness entry of the
// yield gradient there.
bool c23_iterate(double* eta, double* bs, double gm, const double* a, const double* b, double yield, double aprim,
                 double hk, double hs, double& dep, double& tz) {
  constexpr int mpass = 5;
  mat_dba::solid_core::quad_form qa{a}, qb{b};
  double f = qa.value(eta);
  dep = 0.0;
  for (int pass = 1; pass <= mpass; ++pass) {
    double nf[6], ng[6];
    qa.gradient(eta, f, nf);
    qb.gradient(eta, qb.value(eta), ng);
    const double yf = std::sqrt((2.0 * (ng[0] * ng[0] + ng[1] * ng[1] + ng[2] * ng[2]) + ng[3] * ng[3] +
                                 ng[4] * ng[4] + ng[5] * ng[5]) /
                                3.0);
    const double fg = 2.0 * (nf[0] * ng[0] + nf[1] * ng[1] + nf[2] * ng[2]) + nf[3] * ng[3] + nf[4] * ng[4] +
                      nf[5] * ng[5];
    double den = (hk + gm) * fg + aprim * yf;
    if (hs != 0.0) {
      double nb = 0.0;  // the six products, shears not doubled
      for (int i = 0; i < 6; ++i) nb += nf[i] * bs[i];
      den -= yf * hs * nb;
    }
    const double dl = (f - yield) / den;
    for (int i = 0; i < 6; ++i) {
      const double w = i < 3 ? 2.0 : 1.0;
      if (bs) {
        double dbs = w * hk * dl * ng[i];
        if (hs != 0.0) dbs -= hs * dl * yf * bs[i];  // bs of the start of the pass
        eta[i] -= w * gm * dl * ng[i] + dbs;
        bs[i] += dbs;
      } else {
        eta[i] -= w * gm * dl * ng[i];
      }
    }
    dep += yf * dl;
    yield += aprim * yf * dl;
    f = qa.value(eta);
    if (std::abs(f - yield) / yield <= 1e-6) {
      tz = qa.t[2] / f;
      return true;
    }
  }
  return false;
}

// The thickness modulus of a converged return; the factor is 1.3333 as the
// solid shells were tuned with, not 4/3.
inline double c23_thickness_modulus(double gm, double tz, double aprim) {
  return 1.3333 * gm * (1.0 - 3.0 * gm * tz * tz / ((2.0 / 3.0) * aprim + gm));
}

}  // namespace

void corr23(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double gm, const double* props, const double* a, const double* b, int& ierr, double* ep, bool& flag,
            int is, int np, const rmat* curve, double* h) {
  double yield = 0.0, aprim = 0.0;
  mat_dba::solid_core::start_hardening(is, np, curve, props, efpst, yield, aprim);
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  double s[6];
  for (int i = 0; i < 6; ++i) s[i] = *st[i];
  flag = false;
  mat_dba::solid_core::quad_form qa{a};
  if ((qa.value(s) - yield) / yield < 1e-4) return;  // elastic
  double dep = 0.0, tz = 0.0;
  if (!c23_iterate(s, nullptr, gm, a, b, yield, aprim, 0.0, 0.0, dep, tz)) {
    mat_dba::solid_core::not_converged("", std::nullopt);
    ierr = 1;
    return;
  }
  for (int i = 0; i < 6; ++i) {
    ep[i] = (*st[i] - s[i]) / gm;
    *st[i] = s[i];
  }
  flag = true;
  efpst = dep;
  if (h) *h = c23_thickness_modulus(gm, tz, aprim);
}

void corr23k(double* st, double* ep, double& efpst, double* bs, double gm, const double* props, const double* a,
             const double* b, int& ierr, bool& flag, int is, int kh, int np, const rmat* curve, double* h) {
  double yield = 0.0, aprim = 0.0;
  mat_dba::solid_core::start_hardening(is, np, curve, props, efpst, yield, aprim);
  double eta[6], back[6];
  for (int i = 0; i < 6; ++i) {
    back[i] = bs[i];
    eta[i] = st[i] - bs[i];
  }
  flag = false;
  mat_dba::solid_core::quad_form qa{a};
  if ((qa.value(eta) - yield) / yield < 1e-4) return;  // elastic
  const double hk = props[5];
  const double hs = kh == 3 ? 2.5 * props[6] : 0.0;
  double dep = 0.0, tz = 0.0;
  if (!c23_iterate(eta, back, gm, a, b, yield, aprim, hk, hs, dep, tz)) {
    mat_dba::solid_core::not_converged("", std::nullopt);
    ierr = 1;
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const double s = eta[i] + back[i];
    ep[i] = (st[i] - s) / gm;
    st[i] = s;
    bs[i] = back[i];
  }
  flag = true;
  efpst = dep;
  if (h) *h = c23_thickness_modulus(gm, tz, aprim);
}

}  // namespace vosk
