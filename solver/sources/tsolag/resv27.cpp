// Internal forces of a TSOLAG set (task RESVPL), in parallel over elements.
//
// The skeleton is SOLAG's (solag/resv18.cpp): one parallel region per set
// and call on the runtime's threads, but no more than the set has grains of
// elements; thread t of T takes the list positions t chunk + 1 to (t + 1)
// chunk, chunk = ceil(nelem / T) (schedule(static, chunk)); each element
// writes its nodal forces into its own slots of the set, which the nodes
// gather after the loop in element order (solag/force_loop18.h), so that the
// residual is the same on any number of threads and in every run. The
// kinematics, the second Piola-Kirchhoff conversion, the nodal forces, the
// assumed transverse shear (the mid-surface form) and the hourglass forces
// are SOLAG's kernels. What differs: the material is of type 4 with its
// constants at the element's mean nodal temperature (material27.h), the
// thermal strain alpha(T) T of that temperature comes off the volumetric
// strain, the return mapping corr27 gives the plastic and thermo-elastic
// heat of the step (pwork, averaged over the element into therf), and the
// pressure is one per element (B-bar) unless the set was read with NOBBAR.
//
// The thermal strain is taken from the temperature itself, not from the
// change of the last thermal step: a body heated slowly then expands freely
// and a held one builds the stress -3K alpha T, whatever the steps were.
//
// Nothing is allocated in the loop: the threads' work is sized before the
// region, and every element whose internal variables may change gets its
// gausv storage reserved before it; its first commit only publishes that
// storage.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "lbst/rf_force_sums.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"
#include "solag/ele18_kernels.h"
#include "solag/force_loop18.h"
#include "solag/forces18.h"
#include "solag/kinematics18.h"
#include "tsolag/ele27_db.h"
#include "tsolag/kernels27.h"
#include "tsolag/thermal_log_strain.h"
#include "tsolag/material27.h"

namespace vosk::ele27_db {

namespace {

// The work of one thread, kept for the run; each thread makes its own.
struct alignas(64) resv27_thread {
  mat27 sec;
  rvec varin;                 // (nvar, ngaus) internal variables of the element
  double x[24], v[24], rl[24];
  double gv[9 * maxgp];       // deformation gradient of each point
  double rv[9 * maxgp];       // principal directions
  double lbv[3 * maxgp];      // principal stretches (squared ones with flag 1)
  double stres[6 * maxgp];    // stress between the two passes
  int flag[maxgp];            // 1: the principal values were equal (or the Green form)
  double w13[maxgp][4][2], w23[maxgp][4][2];  // assumed-shear weights of each point
  ele18_db::shear18 sh;
  ele18_db::distortion18_slot distortion;  // the first distortion report of the thread's block
  bool corr_failed = false;                // the return mapping of the element in hand failed
  int corr_at = 0;                         // loop position of the thread's first such element, 0 none
};

std::vector<std::unique_ptr<resv27_thread>> resv27_pool;

// What the element loop reads of the set and of the call.
struct resv27_call {
  int ngaus = 0;
  bool small = false, shell = false, stabl = false, bbar = true;
  bool updiv = true, elastic = false;
  bool temps = false, dtemps = false;  // the model has nodal temperatures, their increments
  double ttime = 0.0, fstab = 0.0;
  const rmat* gpc = nullptr;
  const std::vector<int>* poscr = nullptr;  // first stress-strain curve of each section (law 5)
  const std::atomic<int>* first_failed = nullptr;
};

// List position of the first stress-strain curve of each section of law 5,
// found before the region (a missing curve stops the run there).
std::vector<int> resv27_poscr;

// The section may change internal variables of its points: a plastic
// material with its seven variables (the set input refuses fewer).
bool resv27_may_change(const mat_dba::section& sec) {
  return sec.iprop(2) >= 7 && sec.mtbas && sec.mtbas->matdef(3) >= 2;
}

// Before the region: the largest count of internal variables of the set's
// sections, gausv storage for the elements that may need it, and the
// stress-strain curves of the sections hardening by points.
int resv27_prepare(ele27_set& set, int count) {
  int maxv = 1, last = -1, nvar = 0;
  bool change = false;
  resv27_poscr.assign(std::size_t(std::max<std::ptrdiff_t>(mat_dba::psecs.size(), 0) + 1), 0);
  for (int ie = 0; ie < count; ++ie) {
    ele27& e = *set.pelems[std::size_t(ie)];
    if (e.matno != last) {
      last = e.matno;
      const mat_dba::section& sec = *mat_dba::psecs(last).p;
      nvar = sec.iprop(2);
      maxv = std::max(maxv, nvar);
      change = resv27_may_change(sec);
      int& pos = resv27_poscr[std::size_t(last)];
      if (change && sec.mtbas->matdef(4) == 5 && pos == 0) pos = mat_dba::sscurve_position(*sec.mtbas);
    }
    if (change && !e.gausv.allocated() && !e.gausv.reserved()) e.gausv.reserve(nvar, set.ngaus);
  }
  return maxv;
}

// Determinant of f(3, 3).
double resv27_det(const double* f) {
  return f[0] * (f[4] * f[8] - f[7] * f[5]) - f[3] * (f[1] * f[8] - f[7] * f[2]) + f[6] * (f[1] * f[5] - f[4] * f[2]);
}

// The internal forces of one element into w.rl; false when a point failed
// (the element is then abandoned: nothing of it is stored but the heat of
// the points already through the return mapping).
bool resv27_element(const resv27_call& c, ele27& e, resv27_thread& w) {
  int ierr = 0;
  if (e.matno != w.sec.matno) {
    w.sec.setup(e.matno, c.ttime, c.elastic);
    w.sec.poscr = (*c.poscr)[std::size_t(e.matno)];
  }
  mat27& s = w.sec;
  const int ngaus = c.ngaus, nvar = s.nvar;
  const bool plastic = !s.elast && nvar >= 7;

  // The element temperature and its change in the last thermal step: the
  // means of the nodal values.
  double eltmp = 0.0, dtmpe = 0.0;
  if (c.temps) {
    double t = 0.0;
    for (int n = 1; n <= 8; ++n) t += npo_db::tempe(1, e.lnods(n));
    eltmp = 0.125 * t;
  }
  if (c.dtemps) {
    double dt = 0.0;
    for (int n = 1; n <= 8; ++n) dt += npo_db::dtemp(1, e.lnods(n));
    dtmpe = 0.125 * dt;
  }
  s.at_temperature(eltmp);
  const double eth = s.alpha * eltmp;

  for (int n = 0; n < 8; ++n) {
    const int node = e.lnods(n + 1);
    for (int i = 0; i < 3; ++i) w.x[3 * n + i] = npo_db::coora(i + 1, node);
    if (c.stabl)
      for (int i = 0; i < 3; ++i) w.v[3 * n + i] = npo_db::velnp(i + 1, node);
  }
  for (double& r : w.rl) r = 0.0;
  double* varin = w.varin.data();
  if (plastic) ele18_db::load_gausv18(e.gausv, varin, nvar, ngaus);
  if (c.shell) w.sh.sample(w.x, e.nfdas, false);

  // First pass: kinematics, strain and the constitutive update.
  double aux = 0.0;
  bool changed = false;
  for (int g = 1; g <= ngaus; ++g) {
    const double* cd = &e.cartd(1, 1, g);
    double* f = w.gv + 9 * (g - 1);
    ele18_db::defgrad18(w.x, cd, f);
    double cg[6];
    ele18_db::rcg18(f, cg);
    // An element turned inside out at a point has no strain, in either
    // strain form: the distortion report, and the element is abandoned.
    if (!(resv27_det(f) > 0.0)) {
      double r[9], lb[3];
      int flag = 0;
      ele18_db::eige18(cg, r, lb, flag);
      ele18_db::distortion_report18(cg, lb, "RESVPL");
      return false;
    }
    double(&w13)[4][2] = w.w13[g - 1];
    double(&w23)[4][2] = w.w23[g - 1];
    if (c.shell) {
      w.sh.weights((*c.gpc)(1, g), (*c.gpc)(2, g), (*c.gpc)(3, g), &e.jacin(1, 1, g), w13, w23);
      w.sh.at_point(w13, w23, cg[4], cg[5]);
    }
    double* r = w.rv + 9 * (g - 1);
    double* lb = w.lbv + 3 * (g - 1);
    double st[6], delta = 0.0;
    int flag = 1;
    if (c.small) {
      ele18_db::green_dev18(cg, eth, st, delta);
      for (int k = 0; k < 9; ++k) r[k] = k % 4 == 0 ? 1.0 : 0.0;
      lb[0] = lb[1] = lb[2] = 1.0;
    } else {
      for (int k = 0; k < 6; ++k) st[k] = cg[k];
      lgst27(st, eth, r, lb, "RESVPL", ierr, flag, delta);
      if (ierr == 1) return false;
    }
    if (plastic)
      for (int k = 0; k < 6; ++k) st[k] -= varin[(g - 1) * nvar + k];
    double str[6];
    for (int k = 0; k < 6; ++k) str[k] = s.gm * st[k];
    double* pw = &e.pwork(1, g);
    if (s.plast && plastic) {
      double* iv = varin + (g - 1) * nvar;
      double efp = iv[6], ep[6] = {};
      bool pflag = false;
      corr27(str[0], str[1], str[2], str[3], str[4], str[5], efp, pw, s.delas[2], s.hf, eltmp, dtmpe, s.gm, s.h,
             s.yf, ierr, ep, pflag, s.is, *s.mat, s.poscr);
      if (ierr == 1) return false;
      if (pflag) {
        gvar_db::mark_newiv();
        if (c.updiv) {
          for (int k = 0; k < 6; ++k) iv[k] += ep[k];
          iv[6] += efp;
          changed = true;
        }
      }
    } else {
      // No return mapping at the point: no heat of this step.
      pw[0] = 0.0;
      pw[2] = 0.0;
    }
    if (c.bbar)
      aux += delta * e.dvol(g);
    else
      for (int k = 0; k < 3; ++k) str[k] += s.km * delta;
    double* sg = w.stres + 6 * (g - 1);
    for (int k = 0; k < 6; ++k) sg[k] = str[k];
    w.flag[g - 1] = flag;
    if (w.distortion.at > c.first_failed->load(std::memory_order_relaxed)) return false;
  }

  // The element succeeded: its internal variables after a plastic
  // correction (the first commit gives it its reserved storage).
  if (c.updiv && changed) ele18_db::commit_gausv18(e.gausv, varin, nvar, ngaus);

  // One pressure for the element, and the heat of the step.
  double vol = 0.0;
  for (int g = 1; g <= ngaus; ++g) vol += e.dvol(g);
  if (c.bbar) {
    const double p = s.km * (aux / vol);
    for (int g = 0; g < ngaus; ++g)
      for (int k = 0; k < 3; ++k) w.stres[6 * g + k] += p;
  }
  for (int k = 1; k <= 3; ++k) {
    double q = 0.0;
    for (int g = 1; g <= ngaus; ++g) q += e.dvol(g) * e.pwork(k, g);
    e.therf(k) = q / vol;
  }

  // Second pass: the stored stresses and the nodal forces.
  double coef[4][2] = {};  // the assumed-shear stresses on the sampled values
  for (int g = 1; g <= ngaus; ++g) {
    const double* t = w.stres + 6 * (g - 1);
    const double* lb = w.lbv + 3 * (g - 1);
    double sk[6];
    if (w.flag[g - 1] == 1)
      for (int k = 0; k < 6; ++k) sk[k] = t[k] / lb[0];  // lb(1): the squared stretch (1 in the Green form)
    else
      ele18_db::pk2_from_log18(t, w.rv + 9 * (g - 1), lb, sk);
    for (int k = 0; k < 6; ++k) e.stint(k + 1, g) = t[k];
    const double* cd = &e.cartd(1, 1, g);
    const double* f = w.gv + 9 * (g - 1);
    if (c.shell) {
      ele18_db::force18_shell(cd, f, sk, e.dvol(g), w.rl);
      const double a = e.dvol(g) * sk[4], b = e.dvol(g) * sk[5];
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 2; ++l) coef[k][l] += a * w.w13[g - 1][k][l] + b * w.w23[g - 1][k][l];
    } else {
      ele18_db::force18(cd, f, sk, e.dvol(g), w.rl);
    }
  }
  if (c.shell) w.sh.add_rows(coef, w.rl);

  if (c.stabl) sthg27(w.rl, w.x, vol, c.fstab, e.stabe.data(), e.bmthg.data(), s.km, s.gm, w.v);
  return true;
}

// While it lives, the return mappings of this thread keep their failure in
// w instead of writing it.
struct resv27_keep {
  explicit resv27_keep(resv27_thread& w) {
    w.corr_failed = false;
    mat_dba::keep_return_failures(&w.corr_failed);
  }
  ~resv27_keep() { mat_dba::keep_return_failures(nullptr); }
  resv27_keep(const resv27_keep&) = delete;
  resv27_keep& operator=(const resv27_keep&) = delete;
};

}  // namespace

void resv27(ele27_set& elset, int& ierr, double ttime) {
  ele18_db::force_positions18(elset);
  const int count = std::min(elset.nelem, int(elset.pelems.size()));
  if (count <= 0) return;

  const int maxv = resv27_prepare(elset, count);
  resv27_call c;
  c.ngaus = elset.ngaus;
  c.small = elset.small;
  c.shell = elset.shell;
  c.stabl = elset.stabl;
  c.bbar = elset.bbar;
  c.fstab = elset.fstab;
  c.updiv = gvar_db::updiv;
  c.elastic = gvar_db::elastic;
  c.ttime = ttime;
  c.gpc = &elset.gpc;
  c.poscr = &resv27_poscr;
  const int npoin = ctrl_db::npoin;
  c.temps = npo_db::tempe.allocated() && npo_db::tempe.size(2) >= npoin;
  c.dtemps = npo_db::dtemp.allocated() && npo_db::dtemp.size(2) >= npoin;

  // No thread gets fewer than the loop's grain of elements (the kernels are
  // SOLAG's, and so is the grain).
  const int nth = loop_threads(count, loop_grains::solag);
  ele18_db::force_pool18(resv27_pool, nth, maxv * maxgp);
  for (int t = 0; t < nth; ++t) resv27_pool[std::size_t(t)]->corr_at = 0;

  std::atomic<int> first_failed{ierr == 1 ? 0 : ele18_db::force_loop18_none};
  c.first_failed = &first_failed;
  ele18_db::force_loop18(
      count, nth, resv27_pool, first_failed, elset.slots, npo_db::resid,
      [&](int ie) { return elset.pelems[std::size_t(ie - 1)]; },
      [&](resv27_thread& w, ele27& e) -> const double* {
        const resv27_keep keep(w);
        if (resv27_element(c, e, w)) return w.rl;
        if (w.corr_failed && w.corr_at == 0) w.corr_at = w.distortion.at;
        return nullptr;
      });
  const int failed = first_failed.load();
  if (failed != ele18_db::force_loop18_none) {
    ierr = 1;
    // The failure lines of a return mapping, once, when the first element
    // in loop order that failed failed there.
    for (int t = 0; t < nth && failed > 0; ++t)
      if (resv27_pool[std::size_t(t)]->corr_at == failed) mat_dba::return_failure_lines("[corr27]");
  }
  // A stop the kernels met inside the region (a report that could not be
  // written).
  ele18_db::pending_stop18();
}

}  // namespace vosk::ele27_db
