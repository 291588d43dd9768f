// Internal forces of a standard-form TETRA set (task RESVPL, option
// STANDA), in parallel over the elements (loop_grains::tetra): per element the deformation gradient of
// the linear tetrahedron, the strain measure and stress of its section
// (material types 1, 5, 6, 7 and 92, or a laminate), the stress before its
// conversion kept in stint, and the nodal forces B^T S V added into resid
// (formed as g S cd^T, force04), written into the element's own slots,
// which the nodes gather after the loop in element order: the residual is
// the same on any number of threads and in every run. Thread t of T takes
// the elements t chunk + 1 to (t + 1) chunk with chunk = ceil(nelem / T)
// (schedule(static, chunk)). The first element in loop order that fails
// (a model that failed, or an element turned inside out, whose report
// stops the run after the loop) ends the set: the elements before it add
// their forces, it and those after it nothing.
//
// A point's internal variables are worked on in a copy and go back to the
// element only when they changed and the evaluation stores them
// (gvar_db::updiv); the element's gausv storage is reserved before the loop
// (prepare04), so that the first change only publishes it.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "lbst/rf_force_sums.h"
#include "mainp/gvar_db.h"
#include "matdb/bst_cache.h"
#include "matdb/composite.h"
#include "matdb/damage.h"
#include "solag/ele18_kernels.h"
#include "solag/kinematics18.h"
#include "tetra/ele04_db.h"
#include "tetra/point04.h"

namespace vosk::ele04_db {

namespace {

// The work of one thread of the loop, kept for the run: the section in
// hand, the internal variables of the element in hand (the largest count
// met), its stop, and the first distorted element of the thread's block.
struct alignas(64) resv04_thread {
  sec04 s;
  stress_stop stop;
  std::vector<double> vars;
  int distorted = 0;  // loop position of the kept distortion, 0 none
  int nodes[4] = {};
  double u2[6] = {}, x[12] = {};
};

std::vector<std::unique_ptr<resv04_thread>> resv04_pool;
int resv04_nvar = 1;  // the most internal variables of the sections met

// An element turned inside out: its nodes, U^2 and coordinates kept for the
// report made after the loop.
void resv04_distorted(resv04_thread& w, int ie, const int* nodes, const double* u2, const double* x) {
  if (w.distorted != 0) return;
  w.distorted = ie;
  std::copy(nodes, nodes + 4, w.nodes);
  std::copy(u2, u2 + 6, w.u2);
  std::copy(x, x + 12, w.x);
}

// The layered stress of one element: the homogenised matrix on the Green
// strain for small strains (at most MINSTR) or a laminate without internal
// variables, else the layers' own models in their axes, weighted by their
// thickness shares. false when a layer model failed (ierr 1).
bool resv04_layers(const sec04& s, const ele04& e, const double* u2, double* v, double elen, bool small,
                   double* st, int& flag, double* r, double* lb, bool& changed, int& ierr, bool& distorted,
                   stress_stop& stop) {
  const double a = std::abs(u2[0] - 1.0) + std::abs(u2[1] - 1.0) + std::abs(u2[2] - 1.0) + std::abs(u2[3]) +
                   std::abs(u2[4]) + std::abs(u2[5]);
  double ee[6];
  flag = 1;
  if (s.lelonly || !(s.minstr < a)) {
    green04(u2, ee);
    for (int i = 0; i < 6; ++i) {
      double t = 0.0;
      for (int j = 0; j < 6; ++j) t += s.d[i + 6 * j] * ee[j];
      st[i] = t;
    }
    return true;
  }
  if (small) {
    green04(u2, ee);
  } else {
    for (int k = 0; k < 6; ++k) ee[k] = u2[k];
    static constexpr double lth[3] = {0.0, 0.0, 0.0};
    int lerr = 0;
    double j3 = 0.0;
    ele18_db::lgst18(ee, lth, r, lb, "RESV04", lerr, flag, j3);
    if (lerr == 1) {
      distorted = true;
      return false;
    }
    for (int k = 0; k < 3; ++k) ee[k] = ee[k] / 2.0 + j3;
  }
  const mat_dba::section& sec = *s.sec;
  const int n = s.nlayr;
  for (int k = 0; k < 6; ++k) st[k] = 0.0;
  for (int l = 1; l <= n; ++l) {
    const double tl = sec.rprop(41 + l);
    const double* rr = sec.rprop.data() + (41 + 3 * n + 5 * (l - 1));  // c^2, s^2, sc, 2sc, c^2 - s^2
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    const int first = sec.iprop(4 + n + l);
    const int last = l < n ? sec.iprop(5 + n + l) - 1 : s.nvar;
    double* iv = v + (first - 1);
    const bool turn = rr[0] < 0.9999999999;
    double el[6] = {ee[0], ee[1], ee[2], ee[3], ee[4], ee[5]};
    if (turn) {
      el[0] = rr[0] * ee[0] + rr[1] * ee[1] + rr[2] * ee[3];
      el[1] = rr[1] * ee[0] + rr[0] * ee[1] - rr[2] * ee[3];
      el[3] = -rr[3] * ee[0] + rr[3] * ee[1] + rr[4] * ee[3];
    }
    double sl[6] = {};
    bool pflag = false;
    int lerr = 0;
    switch (m.mtype) {
      case 5: {
        double q[9];
        ortho04(m, q);
        ortho_stress04(q, el, sl);
        break;
      }
      case 7:
        stre07_3d(m, el, sl, iv, elen, lerr, pflag);
        for (int k = 0; k <= last - first; ++k)
          if (iv[k] != 0.0) changed = true;
        break;
      case 92: {
        double aux = 0.0;
        stre92(el, sl, iv, m, mat_dba::pmats(m.matdef(4)).p, mat_dba::pmats(m.matdef(5)).p, lerr, elen, aux, pflag,
               6, stop, e.numel);
        if (pflag) changed = true;
        break;
      }
      default:  // refused by the set input
        break;
    }
    if (lerr == 1) {
      ierr = 1;
      return false;
    }
    if (turn) {
      const double s11 = rr[0] * sl[0] + rr[1] * sl[1] - rr[3] * sl[3];
      const double s22 = rr[1] * sl[0] + rr[0] * sl[1] + rr[3] * sl[3];
      const double s12 = rr[2] * sl[0] - rr[2] * sl[1] + rr[4] * sl[3];
      sl[0] = s11, sl[1] = s22, sl[3] = s12;
    }
    const double w = tl / s.thick;
    for (int k = 0; k < 6; ++k) st[k] += sl[k] * w;
  }
  return true;
}

}  // namespace

void prepare04(ele04_set& elset) {
  int last = -1;
  bool change = false;
  int nvar = 0;
  for (ele04& e : elset.elems) {
    if (e.matno != last) {
      last = e.matno;
      const mat_dba::section& sec = *mat_dba::psecs(last).p;
      change = may_change04(sec);
      nvar = sec.iprop(2);
      resv04_nvar = std::max(resv04_nvar, nvar);
    }
    if (change && !e.gausv.allocated() && !e.gausv.reserved()) e.gausv.reserve(nvar);
  }
  elset.prepared = true;
}

namespace {

// The forces rl of element e at position ie on thread work w; false when
// it failed (ierr 1 for a model, the thread's kept distortion for an
// element turned inside out).
bool resv04_element(resv04_thread& w, ele04& e, int ie, const rmat& coora, double ttime, bool small,
                    bool elastic, bool updiv, double* rl, int& ierr) {
  sec04& s = w.s;
  if (e.matno != s.matno) s.load(e.matno, ttime, elastic);
  double x[12], g[9], u2[6], st[6], sk[6], r[9], lb[3];
  for (int a = 0; a < 4; ++a) {
    const double* c = coora.ptr(1, e.lnods(a + 1));
    x[3 * a] = c[0], x[3 * a + 1] = c[1], x[3 * a + 2] = c[2];
  }
  const double* cd = e.cd.data();
  defgrad04(x, cd, 4, g);
  rcg04(g, u2);
  // an element turned inside out has no strain of its own
  if (!(det04(g) > 0.0)) {
    resv04_distorted(w, ie, e.lnods.data(), u2, x);
    return false;
  }

  const int nvar = s.nvar;
  double* v = w.vars.data();
  if (e.gausv.allocated())
    for (int k = 0; k < nvar; ++k) v[k] = k < e.gausv.size() ? e.gausv(k + 1) : 0.0;
  else
    std::fill(v, v + nvar, 0.0);
  // the characteristic length of the damage and composite models
  const double elen = s.nlayr > 0 || s.mtype == 7 || s.mtype == 92 ? std::cbrt(e.dvol) : 0.0;
  int flag = 1;
  bool changed = false;
  int lerr = 0;

  if (s.nlayr > 0) {
    bool distorted = false;
    if (!resv04_layers(s, e, u2, v, elen, small, st, flag, r, lb, changed, lerr, distorted, w.stop)) {
      if (distorted)
        resv04_distorted(w, ie, e.lnods.data(), u2, x);
      else
        ierr = 1;
      return false;
    }
  } else {
    double ee[6];
    bool pflag = false;
    switch (s.mtype) {
      case 1: {
        upd04 up;
        update04(s, u2, !small, v, up, lerr);
        if (up.distorted) {
          resv04_distorted(w, ie, e.lnods.data(), u2, x);
          return false;
        }
        if (lerr == 1) {
          ierr = 1;
          return false;
        }
        for (int k = 0; k < 6; ++k) st[k] = up.t[k];
        for (int k = 0; k < 3; ++k) st[k] += up.p;
        flag = up.flag;
        std::copy(up.r, up.r + 9, r);
        std::copy(up.lb, up.lb + 3, lb);
        changed = up.flowed;
        break;
      }
      case 5:
        green04(u2, ee);
        ortho_stress04(s.q, ee, st);
        break;
      case 6:
        ele18_db::rubber3d(s.rub, u2, s.rmodel, st);
        break;
      case 7:
        green04(u2, ee);
        stre07_3d(*s.mat, ee, st, v, elen, lerr, pflag);
        for (int k = 0; k < nvar; ++k)
          if (v[k] != 0.0) changed = true;
        break;
      case 92: {
        green04(u2, ee);
        double aux = 0.0;
        stre92(ee, st, v, *s.mat, s.matm, s.matf, lerr, elen, aux, pflag, 6, w.stop, e.numel);
        changed = pflag;
        break;
      }
      default:  // refused by the set input
        std::fill(st, st + 6, 0.0);
        break;
    }
    if (lerr == 1) {
      ierr = 1;
      return false;
    }
  }

  if (changed && nvar > 0) {
    gvar_db::mark_newiv();
    if (updiv) {
      if (!e.gausv.allocated()) {
        if (!e.gausv.reserved()) e.gausv.reserve(nvar);  // not met: prepare04 reserved it
        e.gausv.publish();
      }
      for (int k = 0; k < nvar && k < e.gausv.size(); ++k) e.gausv(k + 1) = v[k];
    }
  }

  for (int k = 0; k < 6; ++k) e.stint(k + 1) = st[k];
  if (flag == 0)
    ele18_db::pk2_from_log18(st, r, lb, sk);
  else
    std::copy(st, st + 6, sk);
  for (double& c : sk) c *= e.dvol;
  force04(cd, 4, g, sk, rl);
  return true;
}

}  // namespace

void resv04(ele04_set& elset, const rmat& coora, rmat& resid, int& ierr, double ttime, bool small) {
  ele04_list& elems = elset.elems;
  const int nelem = int(elems.size());
  if (nelem <= 0) return;
  // The threads' work before the region, so that nothing is allocated in it.
  int nvar = resv04_nvar;
  for (const ele04& e : elems) nvar = std::max(nvar, mat_dba::psecs(e.matno).p->iprop(2));
  resv04_nvar = nvar;
  const std::size_t most = std::size_t(std::max(omp_get_max_threads(), 1));
  if (resv04_pool.size() < most) resv04_pool.resize(most);
  for (auto& p : resv04_pool) {
    if (!p) p = std::make_unique<resv04_thread>();
    if (int(p->vars.size()) < nvar) p->vars.resize(std::size_t(nvar));
    p->s.matno = -1;  // the section loaded again for every call
    p->distorted = 0;
  }
  const bool elastic = gvar_db::elastic, updiv = gvar_db::updiv;
  nodal_slots<3>& slots = elset.slots;
  slots.size(nelem, 4, false);
  std::atomic<int> first_failed{INT_MAX};
  std::atomic<int> model_failed{0};
  const int nth = loop_threads(nelem, loop_grains::tetra);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (nelem + nt - 1) / nt;
    resv04_thread& w = *resv04_pool[std::size_t(tid)];
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= nelem; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      ele04& e = elems[std::size_t(ie - 1)];
      double rl[12];
      int lerr = 0;
      if (!resv04_element(w, e, ie, coora, ttime, small, elastic, updiv, rl, lerr)) {
        if (lerr == 1) model_failed.store(1, std::memory_order_relaxed);
        int seen = first_failed.load(std::memory_order_relaxed);
        while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
        }
        continue;
      }
      for (int a = 0; a < 4; ++a) {
        double* f = slots.at(ie, a, e.lnods(a + 1));
        f[0] = rl[3 * a];
        f[1] = rl[3 * a + 1];
        f[2] = rl[3 * a + 2];
      }
    }
    // The nodes gather their slots in element order (the elements before a
    // failed one), the table renewed first when a slot's node changed.
    slots.refresh();
    slots_gather(slots, std::min(nelem, first_failed.load(std::memory_order_relaxed) - 1), resid);
  });
  const int fail = first_failed.load();
  // The first failure in loop order: an element turned inside out stops
  // the run with its report; a model that failed ends the set's call.
  for (const auto& p : resv04_pool)
    if (p && p->distorted != 0 && p->distorted == fail) distorted04(p->nodes, 4, p->u2, p->x, true);
  if (fail != INT_MAX && model_failed.load() != 0) ierr = 1;
  // Stops of the stress updates met inside the region, the first thread's first.
  for (int t = 0; t < nth; ++t) resv04_pool[std::size_t(t)]->stop.make_pending();
}

}  // namespace vosk::ele04_db
