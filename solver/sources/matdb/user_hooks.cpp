// The delivered bodies of the user-defined material hooks (user_hooks.h).
#include "matdb/user_hooks.h"

#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/corr05.h"  // the hardening laws (c0, e0, expn, rfs)
#include "matdb/solid2d_returns.h"
#include "matdb/solid_return_core.h"

namespace vosk {

namespace {

// Slot k (1-based) of props, 0 beyond its length.
inline double ud_slot(const rvec& p, int k) { return k <= p.size() ? p(k) : 0.0; }

// The flags of a shell material, derived from props at each call.
struct ud_shell_flags {
  bool plastic;
  int is, kinh;
  double c[4], prop[4], b[4], d[4];
  double tend;
  explicit ud_shell_flags(const rvec& p) {
    // A slot missing from a short props reads as 0, so without slot 5 the material is elastic. The
    // hardening law follows the highest positive slot among 6 to 8: slot 8 gives 4 even if 6 and 7
    // are also set, and none of them gives 1.
    plastic = ud_slot(p, 5) > 0.0;
    is = ud_slot(p, 8) > 0.0 ? 4 : ud_slot(p, 7) > 0.0 ? 3 : ud_slot(p, 6) > 0.0 ? 2 : 1;
    kinh = ud_slot(p, 10) <= 0.0 ? 1 : ud_slot(p, 11) > 0.0 ? 3 : 2;
    for (int k = 0; k < 4; ++k) {
      c[k] = ud_slot(p, 1 + k);
      prop[k] = ud_slot(p, 5 + k);
      d[k] = ud_slot(p, 12 + k);
      b[k] = ud_slot(p, 18 + k);
    }
    tend = ud_slot(p, 9);
  }
  // Past tend, or with slot 10 positive, the stress update stays elastic even for a plastic
  // material.
  bool corrects(double ttime) const { return plastic && ttime <= tend && kinh == 1; }
};

// The element line of a failed return on the run log, the listing and the
// screen, one block; a failed write stops the run.
void ud_failure(int ielem, stress_stop* stop) {
  // The named critical section keeps the three copies of one element's message together when
  // several threads fail at once. Write errors are collected and handled after it, through the
  // stop record if the caller has one.
  const std::string line = " Error in the constitutive equation at element" + fmt::I(ielem, 7);
  int rc = 0;
#pragma omp critical(vosk_user_hook_messages)
  {
    rc |= fio::write_line(55, line);
    rc |= fio::write_line(lispa0::lures, line);
    fio::screen(line);
  }
  if (rc == 0) return;
  if (stop)
    stop->raise(stress_stop::kind::write_error, ielem, 0);
  else
    runen2("");
}

}  // namespace

// Returns a plane stress to the yield surface, measured with d, along the flow direction of the
// potential, measured with b. On entry efpst is the accumulated effective plastic strain; on a
// normal return it is the increment of this call, 0 if elastic. dstpl is written only when plastic
// flow converges, so callers must test efpst before using it.
void ud_corr_30(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* prop,
                const double* b, const double* d, int& ierr, int is, double* dstpl) {
  const double ep0 = efpst;
  double ep = ep0, yield, h;
  corr05_hardening(is, prop, ep, yield, h);
  double s11 = st11, s22 = st22, s12 = st12;
  double u = d[0] * s11 + d[1] * s22, v = d[1] * s11 + d[2] * s22, t = d[3] * s12;
  double f = std::sqrt(s11 * u + s22 * v + s12 * t);
  // The entry margin is slightly wider than the 1 percent accepted at convergence, so a stress
  // just returned is not corrected again without new load. With yield 100 a converged f of 101
  // exceeds it by 1, below 0.0105 * 101 = 1.06.
  if (f - yield <= 0.0105 * f) {
    efpst = 0.0;
    return;
  }
  for (int k = 1; k <= 15; ++k) {
    const double p1 = b[0] * s11 + b[1] * s22, p2 = b[1] * s11 + b[2] * s22, p3 = b[3] * s12;
    const double g = std::sqrt(s11 * p1 + s22 * p2 + s12 * p3);
    const double n1 = p1 / g, n2 = p2 / g, n3 = p3 / g;
    const double a1 = u / f, a2 = v / f, a3 = t / f;
    // Newton step: the excess over yield divided by the rate at which f falls through elastic
    // unloading plus the rate at which yield rises through hardening, h * g / f.
    const double dl = (f - yield) / (c[0] * n1 * a1 + 2.0 * c[1] * n1 * a2 + c[2] * n2 * a2 + c[3] * n3 * a3 +
                                     h * g / f);
    // Equal plastic work sets this factor: the stress times the flow direction gives g, so g * dl
    // = f * dep.
    ep += (g / f) * dl;
    s12 -= c[3] * dl * n3;
    s22 -= dl * (c[1] * n1 + c[2] * n2);
    s11 -= dl * (c[0] * n1 + c[1] * n2);
    // Law 2 keeps its entry slope and refreshes only the yield stress, laws 3 and 4 refresh both,
    // and law 1 keeps both entry values.
    if (is == 2) {
      double unused;
      corr05_hardening(is, prop, ep, yield, unused);
    } else if (is == 3 || is == 4) {
      corr05_hardening(is, prop, ep, yield, h);
    }
    u = d[0] * s11 + d[1] * s22;
    v = d[1] * s11 + d[2] * s22;
    t = d[3] * s12;
    f = std::sqrt(s11 * u + s22 * v + s12 * t);
    if (std::abs((f - yield) / yield) <= 0.01) {
      // The plastic strain is the stress removed from the trial state, put through the inverse
      // elastic matrix. This keeps total strain minus plastic strain consistent with the returned
      // stress, and det must be nonzero.
      const double ds11 = st11 - s11, ds22 = st22 - s22, ds12 = st12 - s12;
      const double det = c[0] * c[2] - c[1] * c[1];
      dstpl[0] = (c[2] * ds11 - c[1] * ds22) / det;
      dstpl[1] = (c[0] * ds22 - c[1] * ds11) / det;
      dstpl[2] = ds12 / c[3];
      st11 = s11;
      st22 = s22;
      st12 = s12;
      efpst = ep - ep0;
      return;
    }
  }
  // After 15 passes the stresses, efpst and dstpl are still as they were on entry, since results
  // are stored only on convergence.
  mat_dba::solid_core::not_converged("", std::nullopt);
  ierr = 1;
}

// Incremental form: the old stress plus the elastic increment is the trial state. Work is done on
// copies, so sigma and gausv keep their old values if the step fails.
void ud_shell_1(const double* dstra, double* sigma, double* gausv, int nvar, double ttime, int ielem, int& ierr,
                double angle, bool& newmt, bool aniso, int /*submo*/, const rvec& props,
                const mat_dba::curve* /*chead*/, stre11_cache& cache) {
  const ud_shell_flags fl(props);
  newmt = false;
  double e[3] = {dstra[0], dstra[1], dstra[2]};
  double s[3] = {sigma[0], sigma[1], sigma[2]};
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double c2 = cs * cs, s2 = sn * sn, sc = cs * sn;
  // Strain carries engineering shear and stress tensor shear, so the factor 2 sits in different
  // rows of the two rotations.
  if (aniso) {  // into the material axes
    const double e1 = e[0], e2 = e[1], e3 = e[2];
    e[0] = c2 * e1 + s2 * e2 + sc * e3;
    e[1] = s2 * e1 + c2 * e2 - sc * e3;
    e[2] = 2.0 * sc * (e2 - e1) + (c2 - s2) * e3;
    const double a1 = s[0], a2 = s[1], a3 = s[2];
    s[0] = c2 * a1 + s2 * a2 + 2.0 * sc * a3;
    s[1] = s2 * a1 + c2 * a2 - 2.0 * sc * a3;
    s[2] = sc * (a2 - a1) + (c2 - s2) * a3;
  }
  s[0] += fl.c[0] * e[0] + fl.c[1] * e[1];
  s[1] += fl.c[1] * e[0] + fl.c[2] * e[1];
  s[2] += fl.c[3] * e[2];
  if (fl.corrects(ttime)) {
    if (nvar < 1) {  // no room for the effective plastic strain
      cache.stop.raise(stress_stop::kind::bad_history, ielem, stress_stop::few_values);
      return;
    }
    double efpst = gausv[0], dstpl[3];
    int fail = 0;
    // dstpl is dropped here because the stress itself carries the history.
    ud_corr_30(s[0], s[1], s[2], efpst, fl.c, fl.prop, fl.b, fl.d, fail, fl.is, dstpl);
    if (fail != 0) {
      ud_failure(ielem, &cache.stop);
      ierr = 1;
      return;
    }
    gausv[0] += efpst;
  }
  if (aniso) {  // back to the element axes
    const double a1 = s[0], a2 = s[1], a3 = s[2];
    s[0] = c2 * a1 + s2 * a2 - 2.0 * sc * a3;
    s[1] = s2 * a1 + c2 * a2 + 2.0 * sc * a3;
    s[2] = sc * (a1 - a2) + (c2 - s2) * a3;
  }
  for (int k = 0; k < 3; ++k) sigma[k] = s[k];
}

// Total form: the stress is rebuilt from the total strain less the plastic strains in gausv[0..2],
// with the effective value in gausv[3]. The incoming stres is overwritten, and after a failed
// return it holds the trial stress.
void ud_shell_2(const double* stran, double* stres, double* gausv, double ttime, int ielem, int& ierr,
                bool /*newmt*/, int /*submo*/, const rvec& props, const mat_dba::curve* /*chead*/,
                stress_stop* stop) {
  const ud_shell_flags fl(props);
  double ee[3] = {stran[0], stran[1], stran[2]};
  if (fl.plastic)
    for (int k = 0; k < 3; ++k) ee[k] -= gausv[k];
  stres[0] = fl.c[0] * ee[0] + fl.c[1] * ee[1];
  stres[1] = fl.c[1] * ee[0] + fl.c[2] * ee[1];
  stres[2] = fl.c[3] * ee[2];
  if (!fl.corrects(ttime)) return;
  double efpst = gausv[3], dstpl[3];
  int fail = 0;
  ud_corr_30(stres[0], stres[1], stres[2], efpst, fl.c, fl.prop, fl.b, fl.d, fail, fl.is, dstpl);
  if (fail != 0) {
    ud_failure(ielem, stop);
    ierr = 1;
    return;
  }
  // An elastic step leaves dstpl unset, so it must not be added then.
  if (efpst > 0.0) {
    gausv[3] += efpst;
    for (int k = 0; k < 3; ++k) gausv[k] += dstpl[k];
  }
}

void ud_solid_3(const double* stran, double delta, double* stres, double* gausv, double /*ttime*/, int ielem,
                int& ierr, bool /*newmt*/, int /*submo*/, const rvec& props, const mat_dba::curve* /*chead*/) {
  const double gm = ud_slot(props, 1), k3 = 3.0 * ud_slot(props, 2);
  const bool plastic = ud_slot(props, 3) > 0.0;
  const int is = ud_slot(props, 6) > 0.0 ? 4 : ud_slot(props, 5) > 0.0 ? 3 : ud_slot(props, 4) > 0.0 ? 2 : 1;
  const int kinh = ud_slot(props, 8) <= 0.0 ? 1 : ud_slot(props, 9) > 0.0 ? 3 : 2;
  // Stress without the pressure part, from strains less the stored plastic strains; corr17 works
  // on this before the pressure is added.
  for (int i = 0; i < 4; ++i) stres[i] = gm * (stran[i] - gausv[i]);
  if (plastic && kinh == 1) {
    double hard[4], b[7];
    for (int k = 0; k < 4; ++k) hard[k] = ud_slot(props, 3 + k);
    for (int k = 0; k < 7; ++k) b[k] = ud_slot(props, 10 + k);
    double efpst = gausv[4], ep[4];
    bool flow = false;  // local to the call
    int fail = 0;
    corr17(stres[0], stres[1], stres[2], stres[3], efpst, gm, hard, b, fail, ep, flow, is, ielem, 0, nullptr);
    if (fail != 0) {
      ierr = 1;
      return;
    }
    // ep is added only when corr17 reports flow, which keeps the history unchanged in an elastic
    // step.
    if (flow) {
      for (int i = 0; i < 4; ++i) gausv[i] += ep[i];
      gausv[4] += efpst;
    }
  }
  // The pressure goes to the three normal components; index 2 is the shear and gets none.
  const double p = k3 * delta;
  stres[0] += p;
  stres[1] += p;
  stres[3] += p;
}

}  // namespace vosk
