// Internal forces of a TR2D set, in parallel over elements.
//
// Thread t of T takes the list positions t chunk + 1 to (t + 1) chunk, chunk
// = ceil(nelem / T) (schedule(static, chunk)); each thread keeps its own
// material cache, emptied for the call. Per element: the positions of the
// six patch nodes (the previous step's in the Eulerian form, whose cd and
// area1 are formed again on the current ones), the deformation gradient t,
// the stress by the material's path, its second Piola-Kirchhoff form, and
// the element's nodal forces written into its own slots of the set, which
// the nodes gather after the loop in element order (rf_force_sums.h).
//
// A failure is kept in the slot of its thread and written after the loop:
// only the element first in list order counts, so that the report, the
// failure record and the forces added are the same on any thread count;
// the elements after it that other threads ran get back the stresses and
// internal variables they had, so that the set's state is the same too.
#include "tr2d/resv20.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber.h"
#include "matdb/solid2d_returns.h"
#include "matdb/stre14.h"
#include "matdb/user_hooks.h"

namespace vosk::ele20_db {

namespace {

constexpr int r20_none = std::numeric_limits<int>::max();
constexpr int r20_log = 55;

// The material of one section as the element loop uses it.
struct r20_material {
  int osec = -1;
  const mat_dba::mater* mat = nullptr;
  int mtype = 0, is = 0, yieldf = 0, submo = 0, numpt = 0;
  bool elast = false, plast = false, mises = false;
  double propi[7] = {}, c[4] = {}, chi[12] = {}, fr[7] = {}, chib[4] = {}, propv[3] = {};
  double gm = 0.0, km = 0.0, thick = 1.0;
  const rmat* val = nullptr;
  const double* ycoef = nullptr;
};

// What went wrong with an element.
enum class r20_fail { none, area, distorted, other };

// The first failure of a thread's block.
struct r20_failure {
  int pos = 0;  // list position, 0 none
  r20_fail kind = r20_fail::none;
  int conec[6] = {};
  double estra[4] = {};
  double coorx[12] = {};
};

// The work of one thread, kept for the run.
struct r20_thread {
  r20_material m;
  stress_stop stop;
  r20_failure failure;
  double bmem[48] = {};  // component 4 stays 0 in plane stress
  double zeros[16] = {}; // the internal variables of an elastic element
  // The stresses and internal variables of the block's elements as the call
  // found them (stride values an element), so that the elements after the
  // first failure in list order end the call as they began it, as in a
  // serial loop; first and last the positions of the block's elements run.
  std::vector<double> saved;
  int first = 1, last = 0;
};

std::vector<std::unique_ptr<r20_thread>> r20_pool;

struct r20_call {
  int ntype = 2;
  bool eulrf = false;
  double ttime = 0.0, angdf = 0.0;
  const std::atomic<int>* first_failed = nullptr;
};

double r20_at(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

void r20_setup(r20_material& m, int isec, int ntype, double ttime) {
  m = r20_material{};
  m.osec = isec;
  const mat_dba::section& sec = *mat_dba::psecs(isec).p;
  const mat_dba::mater& mt = *sec.mtbas;
  m.mat = &mt;
  m.mtype = mt.mtype;
  m.is = mt.matdef(4);
  m.yieldf = mt.matdef(3);
  m.submo = mt.matdef(8);
  const rvec &pe = mt.prope, &pp = mt.propp;
  switch (m.mtype) {
    case 1:
      if (m.yieldf == 1) {
        m.elast = true;
      } else {
        m.mises = m.yieldf == 2;
        m.plast = ttime < r20_at(pp, 5);
        for (int k = 0; k < 4; ++k) m.propi[k] = r20_at(pp, k + 1);
        m.propi[4] = m.is;
        if (m.is == 5 && mt.chead) {
          m.val = &mt.chead->val;
          m.numpt = mt.chead->np;
        }
        if (mt.matdef(6) == 3)
          for (int k = 0; k < 3; ++k) m.propv[k] = r20_at(pp, 29 + k);
        for (int k = 0; k < 12; ++k) m.chi[k] = r20_at(pp, 16 + k);
        const double* chi = m.chi;
        if (ntype == 1) {
          resv_yield_coefficients(m.yieldf, chi, m.fr, m.chib);
        } else if (m.yieldf == 2) {
          m.fr[0] = chi[7] + chi[8] + 0.5;
          m.fr[1] = 0.5 - chi[7];
          m.fr[2] = chi[6] + chi[7] + 0.5;
          m.fr[3] = 2.0 * chi[10];
          m.fr[4] = 0.5 - chi[8];
          m.fr[5] = 0.5 - chi[6];
          m.fr[6] = chi[6] + chi[8] + 0.5;
        } else if (m.yieldf == 3) {
          const double aux = (chi[6] + chi[7]) / 2.0;
          m.fr[0] = chi[8] + aux + 0.5;
          m.fr[1] = 0.5 - aux;
          m.fr[2] = chi[6] + chi[7] + 0.5;
          m.fr[3] = chi[9] + chi[10];
          m.fr[4] = 0.5 - chi[8];
          m.fr[5] = 0.5 - aux;
          m.fr[6] = chi[8] + aux + 0.5;
        }
        if (pp.allocated() && pp.size() >= 53) m.ycoef = pp.data() + 36;
      }
      if (ntype == 1) {
        for (int k = 0; k < 4; ++k) m.c[k] = r20_at(pe, 7 + k);
        m.thick = r20_at(sec.rprop, 1);
      } else {
        m.km = 3.0 * r20_at(pe, 4);
        m.gm = r20_at(pe, 3);
      }
      break;
    case 5:
      m.elast = true;
      if (ntype == 1) {
        for (int k = 0; k < 4; ++k) m.c[k] = r20_at(pe, 16 + k);
        m.thick = r20_at(sec.rprop, 1);
      } else {
        const int at[7] = {29, 30, 32, 34, 36, 39, 44};
        for (int k = 0; k < 7; ++k) m.propi[k] = r20_at(pe, at[k]);
      }
      break;
    case 6:
      for (int k = 0; k < 12; ++k) m.chi[k] = r20_at(pe, 7 + k);
      break;
    default:  // 30: the hooks read the material themselves
      break;
  }
  if (ntype == 1 && m.mtype != 1 && m.mtype != 5) m.thick = r20_at(sec.rprop, 1);
}

bool r20_fails(r20_thread& w, int ie, r20_fail kind, const ele20& e, const double* stran, const double* x) {
  r20_failure& f = w.failure;
  if (f.pos == 0) {
    f.pos = ie;
    f.kind = kind;
    for (int n = 0; n < 6; ++n) f.conec[n] = e.lnods[std::size_t(n)];
    if (stran) std::copy(stran, stran + 4, f.estra);
    std::copy(x, x + 12, f.coorx);
  }
  return false;
}

// One element: its stress advanced and its nodal forces rl(2, 6); false
// when it failed (nothing of it is added).
bool r20_element(const r20_call& c, ele20& e, r20_thread& w, int ie, double* rl) {
  r20_material& m = w.m;
  if (e.matno != m.osec) r20_setup(m, e.matno, c.ntype, c.ttime);
  const int ntype = c.ntype;
  double x[12], xa[12];
  bool sides[3];
  if (c.eulrf) {
    tri2d::patch_positions(e, npo_db::coorc, x, sides);
    tri2d::patch_positions(e, npo_db::coora, xa, sides);
    // a degenerate current element stops the run after the loop
    const double area2 = (xa[2] - xa[0]) * (xa[5] - xa[1]) - (xa[4] - xa[0]) * (xa[3] - xa[1]);
    if (!(area2 > 0.0)) return r20_fails(w, ie, r20_fail::area, e, nullptr, xa);
    int err = 0;
    cdac20(e.numel, e.lnods.data(), xa, e.cd.data(), e.area1, err, m.thick, c.angdf, e.angle, ntype);
  } else {
    tri2d::patch_positions(e, npo_db::coora, x, sides);
  }
  const double* cd = e.cd.data();
  double t[4];  // by columns
  double lb3 = 1.0;
  tri2d::patch_gradient(x, cd, ntype, t, lb3);
  // Eulerian: the element's axes turn t into them, where the metric is
  // kept; they are the current positions' gradient of the forces below.
  double q[4] = {1.0, 0.0, 0.0, 1.0};
  if (c.eulrf) {
    tri2d::element_axes(c.angdf, e.angle, q);
    tri2d::step_in_axes(q, t);
  }
  double* gv = e.gausv.allocated() ? e.gausv.data() : w.zeros;
  double sigma[4] = {0.0, 0.0, 0.0, 0.0};
  int ierr = 0;
  if (m.mises && ntype != 1) {
    corr20(c.eulrf, t, lb3, gv, m.is, m.propi, m.propv, m.gm, m.km, e.stint.data(), sigma, m.numpt, m.val, ierr);
    if (ierr == 1) return r20_fails(w, ie, r20_fail::other, e, nullptr, x);
  } else {
    double stran[4], lb[3] = {1.0, 1.0, 1.0}, r1 = 1.0, r2 = 0.0;
    stra20(t, ntype, lb3, stran);
    {  // lgst14's test of the metric: the report is written after the loop
      const double cc = (stran[0] - stran[1]) / 2.0, ee = (stran[0] + stran[1]) / 2.0;
      if (std::sqrt(cc * cc + stran[2] * stran[2]) > ee) return r20_fails(w, ie, r20_fail::distorted, e, stran, x);
    }
    lgst14(stran, r1, r2, lb, "RESV20", ierr);
    lb[2] = lb3;
    if (ntype != 1) stran[3] = std::log(lb3);
    double stres[4] = {0.0, 0.0, 0.0, 0.0};
    bool rubber = false, pflag = false;
    const mat_dba::mater& mt = *m.mat;
    if (ntype == 1) {
      switch (m.mtype) {
        case 1: {
          double vms = 0.0;
          stre14(stran, stres, m.c, m.propi, m.chib, m.fr, gv, ierr, 4, m.plast, m.elast, m.val, m.numpt, vms,
                 m.yieldf, pflag, m.ycoef);
          break;
        }
        case 5:
          stres[0] = m.c[0] * stran[0] + m.c[1] * stran[1];
          stres[1] = m.c[1] * stran[0] + m.c[2] * stran[1];
          stres[2] = m.c[3] * stran[2];
          break;
        case 6:
          rubberps(m.chi, lb, m.submo, sigma, r1, r2, &w.stop, e.numel);
          sigma[3] = 0.0;
          rubber = true;
          break;
        default:
          ud_shell_2(stran, stres, gv, c.ttime, e.numel, ierr, false, m.submo, mt.props, mt.chead.get(), &w.stop);
          break;
      }
      stres[3] = 0.0;
    } else if (m.mtype == 5) {
      const double* d = m.propi;  // D11, D12, D13, D22, D23, G12, D33
      stres[0] = d[0] * stran[0] + d[1] * stran[1] + d[2] * stran[3];
      stres[1] = d[1] * stran[0] + d[3] * stran[1] + d[4] * stran[3];
      stres[2] = d[5] * stran[2];
      stres[3] = d[2] * stran[0] + d[4] * stran[1] + d[6] * stran[3];
    } else if (m.mtype == 6) {
      rubber2d(m.chi, lb, m.submo, sigma, r1, r2, &w.stop, e.numel);
      rubber = true;
    } else {
      // the deviatoric split: 2 (e - delta), the shear g12 as it is
      const double delta = (stran[0] + stran[1] + stran[3]) / 3.0;
      stran[0] = 2.0 * (stran[0] - delta);
      stran[1] = 2.0 * (stran[1] - delta);
      stran[3] = 2.0 * (stran[3] - delta);
      if (m.mtype == 1) {
        if (!m.elast)
          for (int k = 0; k < 4; ++k) stran[k] -= gv[k];
        for (int k = 0; k < 4; ++k) stres[k] = m.gm * stran[k];
        if (m.plast) {
          double efpst = gv[4], dstpl[4] = {0.0, 0.0, 0.0, 0.0};
          corr17(stres[0], stres[1], stres[2], stres[3], efpst, m.gm, m.propi, m.fr, ierr, dstpl, pflag, m.is,
                 e.numel, m.numpt, m.val);
          if (ierr == 1) return r20_fails(w, ie, r20_fail::other, e, nullptr, x);
          if (pflag) {
            for (int k = 0; k < 4; ++k) gv[k] += dstpl[k];
            gv[4] += efpst;
          }
        }
        const double press = m.km * delta;
        stres[0] += press;
        stres[1] += press;
        stres[3] += press;
      } else {
        ud_solid_3(stran, delta, stres, gv, c.ttime, e.numel, ierr, false, m.submo, mt.props, mt.chead.get());
      }
    }
    if (rubber) {
      std::copy(sigma, sigma + 4, e.stint.begin());
    } else {
      // the second Piola-Kirchhoff stress from the principal stretches
      const double cs = r1 * r2, c2 = r1 * r1, s2 = r2 * r2;
      const double p11 = stres[0] * c2 + stres[1] * s2 + 2.0 * stres[2] * cs;
      const double p22 = stres[0] * s2 + stres[1] * c2 - 2.0 * stres[2] * cs;
      const double p12 = (stres[1] - stres[0]) * cs + stres[2] * (c2 - s2);
      const double q11 = p11 / (lb[0] * lb[0]), q22 = p22 / (lb[1] * lb[1]);
      const double q12 = std::abs(lb[0] - lb[1]) > 1.0e-6
                             ? 2.0 * p12 * std::log(lb[0] / lb[1]) / (lb[0] * lb[0] - lb[1] * lb[1])
                             : p12 / (lb[0] * lb[1]);
      sigma[0] = q11 * c2 + q22 * s2 - 2.0 * q12 * cs;
      sigma[1] = q11 * s2 + q22 * c2 + 2.0 * q12 * cs;
      sigma[2] = (q11 - q22) * cs + q12 * (c2 - s2);
      sigma[3] = ntype == 1 ? 0.0 : stres[3] / (lb3 * lb3);
      const double t11 = t[0], t21 = t[1], t12 = t[2], t22 = t[3];
      e.stint[0] = sigma[0] * t11 * t11 + sigma[1] * t12 * t12 + 2.0 * sigma[2] * t11 * t12;
      e.stint[1] = sigma[0] * t21 * t21 + sigma[1] * t22 * t22 + 2.0 * sigma[2] * t21 * t22;
      e.stint[2] = sigma[0] * t11 * t21 + sigma[1] * t12 * t22 + sigma[2] * (t11 * t22 + t12 * t21);
      e.stint[3] = stres[3];
    }
  }
  if (ierr == 1) {  // the element finished; the later ones are of no use
    r20_fails(w, ie, r20_fail::other, e, nullptr, x);
  }
  for (double& s : sigma) s *= e.area1;
  // The forces on the geometry of the end of the step: in the Eulerian form
  // t maps the current positions back to those of the step's start, which
  // served the stress update; the strain matrix takes the gradient of the
  // current positions on their own derivatives (the axes q, a hoop stretch
  // of 1), so that the stress acts on the current shape and not through a
  // step's lag that would feed energy into a stressed mesh.
  if (c.eulrf)
    bmat20(cd, w.bmem, q, sides, ntype, 1.0);
  else
    bmat20(cd, w.bmem, t, sides, ntype, lb3);
  const int ncomp = ntype == 1 ? 3 : 4;
  for (int j = 0; j < 12; ++j) {
    double f = 0.0;
    for (int k = 0; k < ncomp; ++k) f += w.bmem[12 * k + j] * sigma[k];
    rl[j] = f;
  }
  return ierr == 0;
}

// The stresses and internal variables of e into v (save) or back from it.
void r20_keep(ele20& e, double* v, bool save) {
  const int n = e.gausv.allocated() ? int(e.gausv.size()) : 0;
  double* g = n > 0 ? e.gausv.data() : nullptr;
  if (save) {
    std::copy(e.stint.begin(), e.stint.end(), v);
    if (n > 0) std::copy(g, g + n, v + 4);
  } else {
    std::copy(v, v + 4, e.stint.begin());
    if (n > 0) std::copy(v + 4, v + 4 + n, g);
  }
}

// The failure record of the element that failed first: the lgst14 report
// of its metric, its nodes, metric and patch positions; a degenerate
// element stops the run with the report of cdac20.
void r20_report(const r20_failure& f, const ele20& e, int ntype, double angdf) {
  if (f.kind == r20_fail::area) {
    std::array<double, 18> cd{};
    double area1 = 0.0;
    int err = 0;
    cdac20(e.numel, e.lnods.data(), f.coorx, cd.data(), area1, err, 1.0, angdf, e.angle, ntype);
    return;
  }
  if (f.kind != r20_fail::distorted) return;
  double stran[4];
  std::copy(f.estra, f.estra + 4, stran);
  double r1 = 0.0, r2 = 0.0, lb[3] = {};
  int ierr = 0;
  lgst14(stran, r1, r2, lb, "RESV20", ierr);
  std::string nodes, metric;
  for (int n = 0; n < 6; ++n) nodes += fmt::I(f.conec[n], 5);
  for (int k = 0; k < 4; ++k) metric += fmt::E(f.estra[k], 12, 4);
  bool ok = fio::write_line(r20_log, nodes) == 0 && fio::write_line(r20_log, metric) == 0;
  for (int n = 0; n < 6 && ok; ++n)
    ok = fio::write_line(r20_log, fmt::E(f.coorx[2 * n], 15, 4) + fmt::E(f.coorx[2 * n + 1], 15, 4)) == 0;
  if (!ok) runen2("");
}

}  // namespace

void resv20(ele20_set& set, int& ierr, double ttime) {
  const int nelem = std::min(set.nelem, int(set.elems.size()));
  if (nelem <= 0) return;
  r20_call c;
  c.ntype = ctrl_db::ntype;
  c.eulrf = set.eulrf;
  c.ttime = ttime;
  c.angdf = set.angdf;
  const int nth = loop_threads(nelem, loop_grains::tr2d);
  int stride = 4;
  for (int ie = 0; ie < nelem; ++ie) {
    const rvec& g = set.elems[std::size_t(ie)].gausv;
    if (g.allocated()) stride = std::max(stride, 4 + int(g.size()));
  }
  if (int(r20_pool.size()) < nth) r20_pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t) {
    auto& w = r20_pool[std::size_t(t)];
    if (!w) w = std::make_unique<r20_thread>();
    w->failure = r20_failure{};
    w->last = 0;
    const std::size_t need = std::size_t((nelem + nth - 1) / nth) * std::size_t(stride);
    if (w->saved.size() < need) w->saved.resize(need);
  }
  std::atomic<int> first_failed{ierr == 1 ? 0 : r20_none};
  c.first_failed = &first_failed;
  nodal_slots<2>& slots = set.slots;
  slots.size(nelem, 6, false);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (nelem + nt - 1) / nt;
    r20_thread& w = *r20_pool[std::size_t(tid)];
    w.m.osec = -1;
    w.first = tid * chunk + 1;
    // fewer threads than asked for: longer blocks
    const std::size_t need = std::size_t(chunk) * std::size_t(stride);
    if (w.saved.size() < need) w.saved.resize(need);
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= nelem; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      ele20& e = set.elems[std::size_t(ie - 1)];
      r20_keep(e, w.saved.data() + std::size_t(ie - w.first) * std::size_t(stride), true);
      w.last = ie;
      double rl[12];
      if (!r20_element(c, e, w, ie, rl)) {
        int seen = first_failed.load(std::memory_order_relaxed);
        while (ie < seen && !first_failed.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
        }
        continue;
      }
      for (int n = 0; n < 6; ++n) {
        const int nd = e.lnods[std::size_t(n)];
        if (nd <= 0) {
          slots.none(ie, n);
          continue;
        }
        double* f = slots.at(ie, n, nd);
        f[0] = rl[2 * n];
        f[1] = rl[2 * n + 1];
      }
    }
    slots.refresh();
    slots_gather(slots, std::min(nelem, first_failed.load(std::memory_order_relaxed) - 1), npo_db::resid);
  });
  const int failed = first_failed.load();
  if (failed != r20_none) ierr = 1;
  // the elements after the failure that the threads ran go back, before
  // any stop
  if (failed != r20_none && failed != 0)
    for (int t = 0; t < nth; ++t) {
      r20_thread& w = *r20_pool[std::size_t(t)];
      for (int ie = std::max(failed + 1, w.first); ie <= w.last; ++ie)
        r20_keep(set.elems[std::size_t(ie - 1)], w.saved.data() + std::size_t(ie - w.first) * std::size_t(stride),
                 false);
    }
  // stops met inside the region, the first thread's first
  for (int t = 0; t < nth; ++t) r20_pool[std::size_t(t)]->stop.make_pending();
  lgst14_pending_stop();
  if (failed == r20_none || failed == 0) return;
  for (int t = 0; t < nth; ++t) {
    const r20_failure& f = r20_pool[std::size_t(t)]->failure;
    if (f.pos == failed) r20_report(f, set.elems[std::size_t(failed - 1)], c.ntype, c.angdf);
  }
}

}  // namespace vosk::ele20_db
