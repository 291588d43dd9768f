// Internal forces of a SOLAG set (task RESVPL), in parallel over elements.
//
// One parallel region per set and call, on the runtime's threads but no
// more than the set has grains of elements (loop_threads.h; one thread runs
// without a region); thread t of T takes the list
// positions t chunk + 1 to (t + 1) chunk with chunk = ceil(nelem / T)
// (schedule(static, chunk)), a thread whose block starts past nelem does
// nothing. Per element: the current coordinates, the solid-shell sampling,
// the thermal strain, a first pass over the Gauss points (deformation
// gradient, strain, constitutive update), the element mean pressure, a
// second pass (stored stresses, second Piola-Kirchhoff stress, nodal
// forces, the fracture-curve damage indicator), the commit of the internal
// variables, the hourglass forces, and the element's nodal forces written
// into its own slots of the set (rf_force_sums.h), which the nodes gather
// after the loop in element order: the residual is the same on any number
// of threads and in every run, with no atomic addition.
//
// Nothing is allocated in the loop: the threads' work (kept by the module)
// is sized before the region for 8 points and the largest count of
// internal variables of the set's sections, and every element whose
// internal variables may change gets its gausv storage reserved before the
// region; its first commit only publishes that storage, so results,
// restart and export see no internal variables before then.
#include "solag/forces18.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/runend.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rf_thermal.h"
#include "loads/loa_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solag/ele18_kernels.h"
#include "solag/force_loop18.h"
#include "solag/geometry18.h"
#include "solag/kinematics18.h"
#include "solag/stress18.h"

namespace vosk::ele18_db {

namespace {

// The work of one thread, kept for the run; each thread makes its own.
struct alignas(64) resv18_thread {
  sec18 sec;
  stress_stop stop;
  rvec varin;                 // (nvar, ngaus) internal variables of the element
  double x[24], v[24], rl[24];
  double gv[9 * maxgp];       // deformation gradient of each point
  double rv[9 * maxgp];       // principal directions
  double lbv[3 * maxgp];      // principal stretches
  double stres[6 * maxgp];    // stress between the two passes
  int flag[maxgp];            // 1: stres is a second Piola-Kirchhoff stress
  double w13[maxgp][4][2], w23[maxgp][4][2];  // assumed-shear weights of each point
  shear18 sh;
  distortion18_slot distortion;  // the first distortion report of the thread's block
};

std::vector<std::unique_ptr<resv18_thread>> resv18_pool;

constexpr int resv18_run_log = 55;

// What the element loop reads of the set and of the call.
struct resv18_call {
  int ngaus = 0;
  bool small = false, shell = false, alshf = false, stabl = false;
  bool updiv = true, elastic = false;
  double ttime = 0.0, fstab = 0.0;
  const rmat* gpc = nullptr;
  rf_temperatures temps;
  // The smallest loop position of an element that failed (INT_MAX none):
  // the elements after it are of no use, those before it all run, so the
  // first failure in loop order is found on any number of threads.
  const std::atomic<int>* first_failed = nullptr;
};

// The section may change internal variables of its points: a type-1 or
// type-7 material that is not elastic only, a composite, or layers with
// internal variables.
bool resv18_may_change(const mat_dba::section& sec) {
  if (sec.iprop(2) <= 0) return false;
  if (sec.iprop(1) > 0) return true;
  const mat_dba::mater& m = *sec.mtbas;
  switch (m.mtype) {
    case 1:
    case 7:
      return m.matdef(3) != 1;
    case 92:
      return true;
    default:
      return false;
  }
}

// The two-layer assumed shear has no viscous form: a set with ALSHF and a
// viscous section goes on with the mid-surface form, with the warning, its
// flag cleared and the elements' sampling data computed again for that
// form (their stresses kept).
void resv18_plain_shear(ele18_set& elset) {
  const std::string w = "WARNING: SHELL ALSHF is not yet implemented for viscous model. ALSHF disabled.";
  fio::screen(w);
  wline(resv18_run_log, w);
  elset.alshf = false;
  for (int ie = 1; ie <= std::min(elset.nelem, int(elset.pelems.size())); ++ie)
    if (ele18* e = elset.pelems(ie).p; e && e->active) e->gauss = false;
  elset.gauss = false;
  int istop = 0;
  const bool keep = true;
  gaus18(elset, istop, &keep);
}

// Before the region: the largest count of internal variables of the set's
// sections, gausv storage for the elements that may need it, and the
// solid-shell form of a set with a viscous section settled.
int resv18_prepare(ele18_set& elset) {
  int maxv = 1, last = -1, nvar = 0;
  bool change = false, viscous = false;
  const int ngaus = elset.ngaus, count = std::min(elset.nelem, int(elset.pelems.size()));
  for (int ie = 1; ie <= count; ++ie) {
    ele18* e = elset.pelems(ie).p;
    if (!e || !e->active) continue;
    if (e->matno != last) {
      last = e->matno;
      const mat_dba::section& sec = *mat_dba::psecs(last).p;
      nvar = sec.iprop(2);
      maxv = std::max(maxv, nvar);
      change = resv18_may_change(sec);
      viscous = viscous || (sec.iprop(1) == 0 && sec.mtbas->mtype == 8);
    }
    if (change && !e->gausv.allocated() && !e->gausv.reserved()) e->gausv.reserve(nvar, ngaus);
  }
  if (viscous && elset.shell && elset.alshf) resv18_plain_shear(elset);
  return maxv;
}

// The temperature of element e at the time of the call (0 without a
// temperature load): by the set, by its label or by its nodes.
double resv18_temperature(const rf_temperatures& t, const ele18& e) {
  if (!t.active) return 0.0;
  double temp = 0.0;
  switch (loa_db::tltyp) {
    case 0:
      temp = t.settm[0];
      break;
    case 1:
      if (const int j = loa_db::lbtmp_position(e.numel); j > 0) temp = loa_db::ettmp(1, j);
      break;
    case 2:
      for (int n = 1; n <= 8; ++n) temp += loa_db::ettmp(1, e.lnods(n));
      temp *= 0.125;
      break;
    default:
      break;
  }
  return temp * t.tfac;
}

// Determinant of f(3, 3).
double resv18_det(const double* f) {
  return f[0] * (f[4] * f[8] - f[7] * f[5]) - f[3] * (f[1] * f[8] - f[7] * f[2]) + f[6] * (f[1] * f[5] - f[4] * f[2]);
}

// The internal forces of one element into w.rl; false when a routine set
// ierr (the element is then abandoned: nothing of it is stored).
bool resv18_element(const resv18_call& c, ele18& e, resv18_thread& w, int& ierr) {
  if (e.matno != w.sec.matno) w.sec.load(e.matno, c.ttime, c.elastic);
  const sec18& s = w.sec;
  const int ngaus = c.ngaus, nvar = s.nvar;
  const bool rates = s.visco || c.stabl;

  for (int n = 0; n < 8; ++n) {
    const int node = e.lnods(n + 1);
    for (int i = 0; i < 3; ++i) w.x[3 * n + i] = npo_db::coora(i + 1, node);
    if (rates)
      for (int i = 0; i < 3; ++i) w.v[3 * n + i] = npo_db::velnp(i + 1, node);
  }
  for (double& r : w.rl) r = 0.0;

  // Internal variables: the element's, else zero (with the Yoshida-Uemori
  // start value of r).
  double* varin = w.varin.data();
  if (nvar > 0 && !load_gausv18(e.gausv, varin, nvar, ngaus) && s.yosuem && nvar >= 27)
    for (int g = 0; g < ngaus; ++g) varin[g * nvar + 26] = s.h[8];

  if (c.shell) w.sh.sample(w.x, e.nfdas, c.alshf, s.visco ? w.v : nullptr);
  const double tth = s.mtype == 1 ? resv18_temperature(c.temps, e) * s.alpha : 0.0;

  // First pass: kinematics and the constitutive update.
  double macc = 0.0;
  bool changed = false;
  gp18_in in;
  gp18_out out;
  in.numel = e.numel;
  in.tth = tth;
  for (int g = 1; g <= ngaus; ++g) {
    const double* cd = &e.cartd(1, 1, g);
    double* f = w.gv + 9 * (g - 1);
    defgrad18(w.x, cd, f);
    // An element turned inside out at a point has no strain: the distortion
    // report, and the element is abandoned.
    if (!(resv18_det(f) > 0.0)) {
      double cg[6], r[9], lb[3];
      int flag = 0;
      rcg18(f, cg);
      eige18(cg, r, lb, flag);
      distortion_report18(cg, lb, "RESVPL");
      ierr = 1;
      return false;
    }
    if (e.exist_gsp0)
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) f[3 * (j - 1) + i - 1] -= e.g0(i, j, g);
    double cg[6];
    rcg18(f, cg);
    double(&w13)[4][2] = w.w13[g - 1];
    double(&w23)[4][2] = w.w23[g - 1];
    if (c.shell) {
      w.sh.weights(c.gpc->operator()(1, g), c.gpc->operator()(2, g), c.gpc->operator()(3, g), &e.jacin(1, 1, g),
                   w13, w23);
      w.sh.at_point(w13, w23, cg[4], cg[5]);
      if (e.exist_gsp0) {
        cg[4] -= e.tstran0(1, g);
        cg[5] -= e.tstran0(2, g);
      }
    }
    double edot[6];
    if (s.visco) {
      double fd[9];
      defgrad18(w.v, cd, fd);
      auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
      for (int k = 0; k < 3; ++k) edot[k] = dot(f + 3 * k, fd + 3 * k);
      edot[3] = dot(f, fd + 3) + dot(f + 3, fd);
      edot[4] = dot(f, fd + 6) + dot(f + 6, fd);
      edot[5] = dot(f + 3, fd + 6) + dot(f + 6, fd + 3);
      if (c.shell) {
        edot[4] = edot[5] = 0.0;
        for (int k = 0; k < 4; ++k) {
          edot[4] += w13[k][0] * w.sh.rate[k];
          edot[5] += w23[k][0] * w.sh.rate[k];
        }
      }
      in.edot = edot;
    }
    in.c = cg;
    in.stran0 = e.exist_gsp0 ? &e.stran0(1, g) : nullptr;
    in.elen = std::cbrt(e.dvol(g));
    stress18(s, c.small, c.updiv, in, varin + (g - 1) * nvar, out, ierr, w.stop);
    if (ierr == 1 || w.distortion.at > c.first_failed->load(std::memory_order_relaxed)) return false;
    double* st = w.stres + 6 * (g - 1);
    for (int k = 0; k < 6; ++k) st[k] = out.s[k];
    for (int k = 0; k < 9; ++k) w.rv[9 * (g - 1) + k] = out.r[k];
    for (int k = 0; k < 3; ++k) w.lbv[3 * (g - 1) + k] = out.lb[k];
    w.flag[g - 1] = out.flag;
    if (s.meanp) macc += out.m * e.dvol(g);
    changed = changed || out.changed;
  }

  // One pressure for the element.
  if (s.meanp) {
    double p = press18(s, macc, e.dvol.data(), varin, ngaus);
    if (e.exist_gsp0) p -= e.press0;
    for (int g = 0; g < ngaus; ++g)
      for (int k = 0; k < 3; ++k) w.stres[6 * g + k] += p;
  }

  // Second pass: the stored stresses and the nodal forces.
  const bool rubber = s.nlayr == 0 && s.mtype == 6;
  double coef[4][2] = {};  // the assumed-shear stresses on the sampled values
  for (int g = 1; g <= ngaus; ++g) {
    const double* t = w.stres + 6 * (g - 1);
    const double* r = w.rv + 9 * (g - 1);
    const double* lb = w.lbv + 3 * (g - 1);
    double sk[6];
    if (rubber)
      pk2_rubber18(t, r, lb, sk);
    else if (w.flag[g - 1] == 1)
      for (int k = 0; k < 6; ++k) sk[k] = t[k];
    else
      pk2_from_log18(t, r, lb, sk);
    for (int k = 0; k < 6; ++k) {
      e.stint(k + 1, g) = rubber ? sk[k] : t[k];
      e.st2pk(k + 1, g) = sk[k];
    }
    if (s.tfd) damage18(s, &e.stint(1, g), varin + (g - 1) * nvar, changed);
    const double* cd = &e.cartd(1, 1, g);
    const double* f = w.gv + 9 * (g - 1);
    if (c.shell) {
      force18_shell(cd, f, sk, e.dvol(g), w.rl);
      const double a = e.dvol(g) * sk[4], b = e.dvol(g) * sk[5];
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 2; ++l) coef[k][l] += a * w.w13[g - 1][k][l] + b * w.w23[g - 1][k][l];
    } else {
      force18(cd, f, sk, e.dvol(g), w.rl);
    }
  }
  if (c.shell) w.sh.add_rows(coef, w.rl);

  // Commit: the first one gives the element its (reserved) storage.
  if (c.updiv && changed && nvar > 0) commit_gausv18(e.gausv, varin, nvar, ngaus);

  if (c.stabl) {
    double evol = 0.0;
    for (int g = 1; g <= ngaus; ++g) evol += e.dvol(g);
    sthg18(w.rl, w.x, evol, c.fstab, e.stabe.data(), e.bmthg.data(), s.hk3, s.hgm, w.v);
  }
  return true;
}

}  // namespace

void resv18(ele18_set& elset, int& ierr, double ttime) {
  const int nelem = elset.nelem;
  if (nelem <= 0 || !elset.pelems.allocated()) return;

  const int maxv = resv18_prepare(elset);
  resv18_call c;
  c.ngaus = elset.ngaus;
  c.small = elset.small;
  c.shell = elset.shell;
  c.alshf = elset.alshf;
  c.stabl = elset.stabl;
  c.fstab = elset.fstab;
  c.updiv = gvar_db::updiv;
  c.elastic = gvar_db::elastic;
  c.ttime = ttime;
  c.gpc = &elset.gpc;
  c.temps.load(elset.sname, ttime);

  // No thread gets fewer than the loop's grain of elements: the region's
  // fork and join would cost more than the elements of a small set.
  const int nth = loop_threads(nelem, loop_grains::solag);
  force_pool18(resv18_pool, nth, maxv * maxgp);
  const int count = std::min(nelem, int(elset.pelems.size()));

  std::atomic<int> first_failed{ierr == 1 ? 0 : force_loop18_none};
  c.first_failed = &first_failed;
  force_loop18(
      count, nth, resv18_pool, first_failed, elset.slots, npo_db::resid,
      [&](int ie) -> ele18* {
        ele18* e = elset.pelems(ie).p;
        return e && e->active ? e : nullptr;
      },
      [&](resv18_thread& w, ele18& e) -> const double* {
        int lerr = 0;
        return resv18_element(c, e, w, lerr) ? w.rl : nullptr;
      });
  if (first_failed.load() != force_loop18_none) ierr = 1;
  // Stops met inside the region, the first thread's first.
  for (int t = 0; t < nth; ++t) resv18_pool[std::size_t(t)]->stop.make_pending();
  pending_stop18();
}

}  // namespace vosk::ele18_db
