// The plane elastic-plastic update of the layers of BEAM2 elements in plane
// strain and axisymmetry (material type 1): stresses along the element (1)
// and across it (2, the width or hoop direction), a Hill 1948 yield
// function and flow potential in that plane, isotropic hardening.
#include <cmath>

#include "beam2/ele11_db.h"
#include "input/fio.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"

namespace vosk::ele11_db {

namespace {

// The yield matrix D and the potential matrix B, both [X1 X2; X2 X3] of
// (G + H, -H, F + H), kept from the last rebuild: the update is called
// layer after layer for one section; one a thread, as the force loop that
// calls it runs on threads.
struct streb2_matrices {
  double d[3] = {};
  double b[3] = {};
};
thread_local streb2_matrices hill;

double sb2_norm(const double* m, double s1, double s2) { return std::sqrt(s1 * (m[0] * s1 + m[1] * s2) + s2 * (m[1] * s1 + m[2] * s2)); }

// Yield stress and slope at the equivalent plastic strain ep: the law of
// prop(5), law 5 as the linear law of k0 and kp.
void sb2_hardening(const double* prop, double ep, double k0, double kp, double& k, double& hp) {
  const int law = int(prop[4]);
  if (law == 5)
    isoha14(2, k, hp, ep, k0, kp, 0.0, 0.0);
  else
    isoha14(law, k, hp, ep, prop[0], prop[1], prop[2], prop[3]);
}

}  // namespace

void corrb2(double& st11, double& st22, double& efpst, const double* c, const double* prop, const double* b,
            const double* d, int& ierr, double* dstpl, double k0, double kp) {
  const double ep0 = efpst;
  double ep = ep0;
  double k = 0.0, hp = 0.0;
  sb2_hardening(prop, ep, k0, kp, k, hp);
  double s1 = st11, s2 = st22;
  double sd = sb2_norm(d, s1, s2);
  double f = sd - k;
  dstpl[0] = dstpl[1] = 0.0;
  if (f - 1.0e-4 * sd <= 0.0) {
    efpst = 0.0;
    return;
  }
  for (int pass = 1; pass <= 15; ++pass) {
    const double sbn = sb2_norm(b, s1, s2);
    const double m1 = (b[0] * s1 + b[1] * s2) / sbn, m2 = (b[1] * s1 + b[2] * s2) / sbn;
    const double q2 = (d[1] * s1 + d[2] * s2) / sd;
    const double q1 = (d[0] * s1 + d[1] * s2) / sd;
    const double ratio = sbn / sd;
    // In this form the denominator is q.C.m when the flow is associated.
    const double dl = f / (q1 * c[0] * m1 + 2.0 * c[1] * m1 * q2 + q2 * c[2] * m2 + ratio * hp);
    ep += ratio * dl;
    s1 -= dl * (c[0] * m1 + c[1] * m2);
    s2 -= dl * (c[1] * m1 + c[2] * m2);
    sb2_hardening(prop, ep, k0, kp, k, hp);
    sd = sb2_norm(d, s1, s2);
    f = sd - k;
    if (std::abs(f / k) <= 1.0e-6) {
      const double ds1 = st11 - s1, ds2 = st22 - s2;
      const double det = c[0] * c[2] - c[1] * c[1];
      dstpl[0] = (c[2] * ds1 - c[1] * ds2) / det;
      dstpl[1] = (c[0] * ds2 - c[1] * ds1) / det;
      st11 = s1;
      st22 = s2;
      efpst = ep - ep0;
      return;
    }
  }
  fio::screen(" NO convergence in constitutive equation * STOP *");
  ierr = 1;
  efpst = 0.0;
}

void streb2(const double* stran, double* sigma, const double* cm, const double* prop, const double* chi,
            double* varin, int& ierr, bool& newmt, bool plast, bool elast, int np, const rmat* curve) {
  if (newmt) {
    newmt = false;
    if (plast) {
      hill.d[0] = chi[1] + chi[2];
      hill.d[1] = -chi[2];
      hill.d[2] = chi[0] + chi[2];
      hill.b[0] = chi[7] + chi[8];
      hill.b[1] = -chi[8];
      hill.b[2] = chi[6] + chi[8];
    }
  }
  const double e1 = elast ? stran[0] : stran[0] - varin[0];
  const double e2 = elast ? stran[1] : stran[1] - varin[1];
  sigma[0] = cm[0] * e1 + cm[1] * e2;
  sigma[1] = cm[1] * e1 + cm[2] * e2;
  if (!plast) return;

  // Hardening by points: the curve at the start of the update gives a
  // linear law for the whole return.
  const double ep0 = varin[2];
  double k0 = 0.0, kp = 0.0;
  if (int(prop[4]) == 5 && curve && np > 0) {
    int seg = 1;
    const double kv = mat_dba::inte_cr(*curve, np, ep0, seg);
    kp = np >= 2 ? (*curve)(3, seg) : 0.0;
    k0 = kv - ep0 * kp;
  }
  double dep = ep0, dstpl[2];
  corrb2(sigma[0], sigma[1], dep, cm, prop, hill.b, hill.d, ierr, dstpl, k0, kp);
  if (dep > 0.0) {
    varin[0] += dstpl[0];
    varin[1] += dstpl[1];
    varin[2] += dep;
  }
}

}  // namespace vosk::ele11_db
