// Internal forces of an LBST set (task RESVPL), in parallel over elements.
//
// The threads take the elements in runs (resv_elements_per_take), each its
// own block of runs first and then what the others left (owned_runs), so
// that an element stays on one core from step to step, on as many threads
// as the set has grains of elements (loop_threads.h; one thread without a
// parallel region), in groups of consecutive elements (resv_groups): per
// element the patch gather, the strains and the thermal factors, then the
// stress step of the group's elements together, then per element the nodal
// forces.
//
// The nodal additions (resid, coorb, coort, ifact) go into the element's
// own slots of the set (rf_force_sums.h), which the nodes gather after the
// loop in element order: the sums are the same on any number of threads and
// in every run, and no atomic addition is made (which on one thread alone
// cost a seventh of the loop). The couples of a hanging side go to four
// slots of the element a side, summed over the side's four points.
//
// The transverse shear forces Q1, Q2 of an element come from its own and its
// neighbours' moments. They are formed in a second pass, after every element
// has its moments of this step, so that they never depend on how the
// elements were shared out; the next step's stress step reads them.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rf_hanging.h"
#include "lbst/rf_mending.h"
#include "lbst/rf_thermal.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "lbst/twin_forces.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {

// The work of one thread, kept for the run and sized once: nothing is
// allocated in the element loop. Each thread makes its own (its own heap
// arena and cache lines: nothing it writes per element shares a line with
// another thread's work).
//
// The elements of a group (resv_sec::batch_most consecutive ones) go
// through the loop together: each its patch gather and strains, then the
// stress step of all of them at once (their layers are points of one
// batch), then each its nodal forces; a slot keeps what one element's
// forces need of its strains.
struct resv14_slot {
  patch14 x;
  tang14 t;
  hess14 h;
  fvec<double, 3> t3;
  fvec<bool, 3> sides, is;
  bool hang[3] = {false, false, false};
  double thnew = 0.0;
  double stine[10] = {};
  resv_elem view;
};

struct alignas(64) resv14_thread {
  resv_sec sec;
  resv14_slot slot[resv_sec::batch_most];
  double bl[18] = {};
};

std::vector<std::unique_ptr<resv14_thread>> resv14_pool;
// The runs of the element loop the threads share, and of the gather and
// shear pass after it.
owned_runs resv14_runs, resv14_after;
// The slots of an element: its six patch nodes, then four master nodes for
// each of its three sides when the set has hanging sides; the further nodes
// of its bending stencil (stencil14_row) in further slots after the patch's
// (nodal_slots::further), which only an element whose row mends anything
// has.
constexpr int resv14_patch = 6, resv14_hanging_slots = 12;

// A set has a hanging side: a side without neighbour between two hanging
// nodes (negative codes).
bool resv14_has_hanging(const ele14_set& set, const ivec& iffix) {
  for (int ie = 1; ie <= set.nelem; ++ie) {
    const ele14& e = *set.pelems(ie).p;
    for (int j = 1; j <= 3; ++j)
      if (e.lnods(3 + j) == 0 && iffix(e.lnods(hh(2, j))) < 0 && iffix(e.lnods(hh(1, j))) < 0) return true;
  }
  return false;
}

inline double resv14_dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void resv14_cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

inline void resv14_unit(double* v) {
  const double m = std::sqrt(resv14_dot(v, v));
  if (m > 0.0)
    for (int k = 0; k < 3; ++k) v[k] /= m;
}

// The couple of the bending moment across a side of two hanging nodes,
// spread on the four master nodes of the side as four point forces of zero
// sum (sides visited 3, 2, 1), into the element's slots 6 + 4 (j - 1) + m
// of side j; a set laid out without them (a hanging side that appeared
// since) adds them to resid atomically and asks for the slots.
void resv14_hanging(ele14_set& set, int ie, const patch14& x, const bool* hang, const ivec& iffix,
                    const rmat& coora, const double* stine, double thnew, rmat& resid) {
  const ele14& e = *set.pelems(ie).p;
  nodal_slots<3>& slots = set.slots;
  const bool own = slots.per > resv14_patch;
  static constexpr double start[4][2] = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
  static constexpr double fac[4] = {-1.0, 1.0, 1.0, -1.0};
  for (int j = 3; j >= 1; --j) {
    if (!hang[j - 1]) {
      if (own)
        for (int m = 0; m < 4; ++m) slots.none(ie, resv14_patch + 4 * (j - 1) + m);
      continue;
    }
    const int p = hh(1, j), q = hh(2, j);
    double v[3], n[3], wv[3];
    for (int d = 1; d <= 3; ++d) {
      v[d - 1] = x(d, p) - x(d, q);
      n[d - 1] = x(d, 3 + j);
    }
    resv14_unit(v);
    const double b2 = e.b(2, j), b3 = e.b(3, j);
    const double mnn = b2 * b2 * stine[3] + b3 * b3 * stine[4] + 2.0 * b2 * b3 * stine[5];
    const double f = -mnn / (2.0 * e.area1 * e.b(1, j) * thnew);
    resv14_cross(v, n, wv);
    for (double& c : wv) c *= 0.5 * thnew;
    int lna[4];
    rf_side_masters(iffix, e.lnods(q), e.lnods(p), lna);
    double y[12];
    for (int m = 0; m < 4; ++m)
      for (int d = 0; d < 3; ++d) y[3 * m + d] = coora(d + 1, lna[m]);
    double* to[4];
    for (int m = 0; m < 4; ++m) {
      if (!own) {
        to[m] = nullptr;
        continue;
      }
      to[m] = slots.at(ie, resv14_patch + 4 * (j - 1) + m, lna[m]);
      for (int d = 0; d < 3; ++d) to[m][d] = 0.0;
    }
    for (int k = 0; k < 4; ++k) {
      const int vert = k < 2 ? q : p;
      const double sg = (k == 0 || k == 3) ? -1.0 : 1.0;
      double pt[3];
      for (int d = 0; d < 3; ++d) pt[d] = x(d + 1, vert) + sg * wv[d];
      double xi = start[k][0], eta = start[k][1], shape[4];
      projq4_solve(pt, y, xi, eta, shape);  // the shape values at the projection
      for (int m = 0; m < 4; ++m)
        for (int d = 0; d < 3; ++d) {
          const double c = shape[m] * fac[k] * f * n[d];
          if (own)
            to[m][d] += c;
          else
            std::atomic_ref<double>(resid(d + 1, lna[m])).fetch_add(c, std::memory_order_relaxed);
        }
    }
  }
  if (!own) std::atomic_ref<int>(slots.layout).store(0, std::memory_order_relaxed);
}

// The element across side j of an LBST element.
inline int resv14_across(const ele14& e, int j) { return e.lside(j); }

// How far ahead the shear pass asks for the record line that it writes.
constexpr int resv14_shear_ahead = 8;

}  // namespace

void resv14(ele14_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr,
            double ttime, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, bool nonrg) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;

  // Temperatures of this call: the set's pair, and the factor of the load
  // set that carries them.
  rf_temperatures temps;
  temps.load(elset.sname, ttime);
  const bool tmloa = temps.active;

  // The threads' work, sized for the largest section of the model; no
  // thread gets fewer than the loop's grain of elements.
  const int nth = loop_threads(nelem, loop_grains::lbst);
  if (int(resv14_pool.size()) < nth) resv14_pool.resize(std::size_t(nth));
  resv14_runs.reserve(nth);
  resv14_after.reserve(nth);
  int maxl = 1, maxv = 0;
  resv_largest_section(maxl, maxv);

  // The slots: the patch, and the hanging sides' master nodes when the set
  // had a hanging side when they were laid out;
  // the further slots of the stencils (new rows ask for a new layout).
  const bool surfaces = bottom || top;
  nodal_slots<3>& slots = elset.slots;
  rf_mending::mend_rows(elset, resv14_across);
  const bool anew = slots.layout == 0 || slots.nelem != nelem;
  if (anew) {
    slots.hanging = resv14_has_hanging(elset, iffix);
    slots.layout = 1;
  }
  slots.size(nelem, resv14_patch + (slots.hanging ? resv14_hanging_slots : 0), surfaces);
  rf_mending::stencil_further(elset, anew, resv14_patch);
  if (elset.moms.size() != 3 * std::ptrdiff_t(nelem)) elset.moms = rmat(3, nelem);
  double* moms = elset.moms.data();
  const stencil14_row* rows = elset.stencil.data();
  const char* mended = elset.mended.data();
  if (elset.shear.size() != std::size_t(nelem)) elset.shear.assign(std::size_t(nelem), shear14_row{});
  shear14_row* shear = elset.shear.data();
  const ele14p* pe = elset.pelems.data();  // pe[ie - 1] = pelems(ie)

  // The first element in list order whose stress step failed: the later
  // ones add nothing (those computed meanwhile on other threads included).
  alignas(64) std::atomic<int> failed{ierr == 1 ? 0 : INT_MAX};

  // The element loop's runs, and those of the gather and of the shear
  // pass after it (the gather's again, in the region, when its table is
  // built anew), opened before the region: a thread the system starts late
  // holds up no one.
  const int per_run = resv_groups_per_run(nelem, nth);
  const int etake = resv_elements_per_take(nelem, nth);
  int ntake = 1;
  const auto open_after = [&] {
    ntake = slots_nodes_per_take(slots.nodes(), nth);
    resv14_after.open(nth, (slots.nodes() + ntake - 1) / ntake, (nelem + etake - 1) / etake);
  };
  resv14_runs.open(nth, resv_group_runs(nelem, per_run));
  open_after();

  run_on_threads(nth, [&](int tid, int) {
    std::unique_ptr<resv14_thread>& own = resv14_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<resv14_thread>();
    resv14_thread& w = *own;
    resv_sec& sec = w.sec;
    sec.reserve(maxl, maxv);
    sec.stop_at = INT_MAX;

    // The nodal forces of element ie, staged as k, after its stress step.
    auto forces = [&](int ie, int k) {
      resv14_slot& g = w.slot[k];
      ele14& e = *pe[ie - 1].p;
      double* stine = g.stine;
      for (int c = 1; c <= 6; ++c) e.stint(c) = stine[c - 1];
      e.stint(9) = stine[8];
      e.stint(10) = stine[9];
      for (int c = 0; c < 3; ++c) moms[3 * (ie - 1) + c] = stine[3 + c];
      shear[ie - 1].take(e, ie);

      // Nodal forces: f = A (Bm^T N + Bb^T M), straight into the
      // element's six patch slots, which lie together (the value of a
      // slot without node is never read).
      for (int c = 0; c < 6; ++c) stine[c] *= e.area1;
      // An element whose stencil row mends nothing (every side's two
      // triangles a parallelogram) leaves the mending out.
      const stencil14_row& row = rows[ie - 1];
      const bool mend = mended[ie - 1];
      if (sec.shell) {
        bfle14_normal(e.lb, e.a, e.b, g.sides, g.is, g.t, g.t3, g.h, e.ci, nonrg, w.bl, nullptr,
                      mend ? row.q : nullptr);
      }
      for (int i = 1; i <= 6; ++i) {
        const int n = e.lnods(i);
        if (n > 0)
          slots.at(ie, i - 1, n);
        else
          slots.none(ie, i - 1);
      }
      lbst_twin::patch_forces(stine, e.a.data(), e.b.data(), g.t.data(), w.bl, g.t3.data(), sec.shell,
                              slots.values(ie, 0));
      // The stencil's further nodes: the work of the moments on the
      // mending's share of the curvatures, along the normal.
      if (mend) {
        // An element with a neighbour across every side has no free side.
        double m[9];
        const bool inner = g.sides(1) && g.sides(2) && g.sides(3);
        const int ns = sec.shell && !inner ? free_edge14(e.a, e.b, g.sides, g.is, m) : 0;
        rf_mending::stencil_forces(row, sec.shell, ns, m, stine, g.t3.data(), slots, ie);
      }
      const bool hanging = sec.shell && (g.hang[0] || g.hang[1] || g.hang[2]);
      if (hanging) resv14_hanging(elset, ie, g.x, g.hang, iffix, coora, stine, g.thnew, resid);
      if (!hanging && slots.per > resv14_patch) slots.none_from(ie, resv14_patch);

      // The element's surface offset.
      if (surfaces) {
        const bool clamped[3] = {g.is(1), g.is(2), g.is(3)};
        double dir[3];
        gentbs_dir(clamped, g.t3.data(), &e.a(1, 1), 3, dir);
        for (int d = 0; d < 3; ++d) slots.surf(d + 1, ie) = g.thnew * dir[d];
      }
    };

    // Element ie up to its stress step, staged as k.
    auto stage = [&](int ie, int k) {
      ele14& e = *pe[ie - 1].p;
      if (ie + 2 <= nelem) rf_prefetch_record(pe[ie + 1].p);
      rf_mending::stencil_ahead(ie + 2 <= nelem && mended[ie + 1] ? &rows[ie + 1] : nullptr,
                                ie + 1 <= nelem && mended[ie] ? &rows[ie] : nullptr, coora);
      if (ie + 1 <= nelem) rf_prefetch_layers(pe[ie].p);
      // What its forces write, asked for before the group's stress step
      // (the further slots where its row says).
      __builtin_prefetch(&shear[ie - 1], 1);
      slots.ahead_regular(ie);
      if (mended[ie - 1]) slots.further_ahead(rows[ie - 1].further);
      resv14_slot& g = w.slot[k];

      // Patch gather; a side of two hanging nodes takes the plane normal
      // of its master sides in place of the missing node.
      patch14& x = g.x;
      fvec<bool, 3>& sides = g.sides;
      fvec<bool, 3>& is = g.is;
      bool* hang = g.hang;
      for (int j = 1; j <= 3; ++j) {
        sides(j) = is(j) = hang[j - 1] = false;
        const double* c = coora.ptr(1, e.lnods(j));
        for (int d = 1; d <= 3; ++d) x(d, j) = c[d - 1];
      }
      for (int j = 1; j <= 3; ++j) {
        const int nj = e.lnods(3 + j);
        if (nj != 0) {
          sides(j) = true;
          const double* c = coora.ptr(1, nj);
          for (int d = 1; d <= 3; ++d) x(d, 3 + j) = c[d - 1];
          continue;
        }
        const int na = e.lnods(hh(2, j)), nb = e.lnods(hh(1, j));
        if (iffix(na) < 0 && iffix(nb) < 0) {
          int lna[4];
          rf_side_masters(iffix, na, nb, lna);
          double u[3], v[3], n[3];
          for (int d = 1; d <= 3; ++d) {
            u[d - 1] = coora(d, lna[1]) - coora(d, lna[0]) + coora(d, lna[2]) - coora(d, lna[3]);
            v[d - 1] = x(d, hh(1, j)) - x(d, hh(2, j));
          }
          resv14_cross(u, v, n);
          resv14_unit(n);
          for (int d = 1; d <= 3; ++d) {
            x(d, 3 + j) = n[d - 1];
            e.a(d, j) = -n[d - 1];
          }
          hang[j - 1] = true;
        } else {
          for (int d = 1; d <= 3; ++d) x(d, 3 + j) = 0.0;
        }
        is(j) = iffix(na) != 0 && iffix(nb) != 0;
      }

      // Strains; with bending the reference curvatures are taken off.
      fvec<double, 6> stran;
      // The mending of the curvature from the stencil's twelve nodes.
      double hc[9];
      const bool mend = mended[ie - 1];
      if (mend) rf_mending::stencil_mending(rows[ie - 1], x, coora, elset.stencil_c0.data(), hc);
      stra14(e.a, e.b, x, g.t3, g.t, g.h, sides, is, e.ci, nonrg, &stran, &e.lb, mend ? hc : nullptr);
      if (sec.shell)
        for (int c = 1; c <= 3; ++c) stran(3 + c) -= e.stra0(c);
      e.stra1 = stran;

      // Temperatures: the thickness factor and the thermal curvature.
      double theta = 1.0, tau = 0.0;
      g.thnew = rf_thermal_thickness(temps, sec, e.numel, e.lnods.data(), e.lb, theta, tau);

      // Stress step, staged.
      g.stine[6] = e.stint(7);
      g.stine[7] = e.stint(8);
      g.view = resv_view(e, x.data());
      sec.stage(e.stra1.data(), g.thnew, theta, tau, g.view, g.stine);
    };

    resv_groups(
        nelem, per_run, tid, resv14_runs, sec, ttime, failed, [&](int ie) { return pe[ie - 1].p->matno; },
        [&](int isec) { sec.setup(isec, logst, tmloa, ttime, nullptr); }, stage, forces);

    // After the element loop, in one loop of runs taken as the element
    // loop's are: the nodes gather their slots in element order (the
    // elements up to a failed one), and the transverse shear forces come
    // from this step's moments of the element and of its neighbours (its
    // own across a free side). The gather table is renewed first when a
    // slot's node changed.
    resv_end_loop(slots, open_after);
    const int last = std::min(nelem, failed.load(std::memory_order_relaxed));
    const bool whole = failed.load(std::memory_order_relaxed) == INT_MAX;
    const int nn = slots.nodes();
    resv14_after.take(
        tid,
        [&](int r) {
          slots_gather_nodes(slots, last, resid, bottom, coorb, top, coort, ifact, r * ntake + 1,
                             std::min(nn, (r + 1) * ntake) + 1);
        },
        [&](int r) {
          if (!whole) return;
          const int elast = std::min(nelem, (r + 1) * etake);
          for (int ie = r * etake + 1; ie <= elast; ++ie) {
            if (ie + resv14_shear_ahead <= elast)
              __builtin_prefetch(&pe[ie + resv14_shear_ahead - 1].p->stint(7), 1);
            shear[ie - 1].put(*pe[ie - 1].p, moms);
          }
        });
  });

  // The stops found in the loop, the first in loop order made here.
  resv_make_stops(resv14_pool);
  lgst14_pending_stop();
  if (failed.load() != INT_MAX) ierr = 1;
}

}  // namespace vosk::ele14_db
