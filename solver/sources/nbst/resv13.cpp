// Internal forces of an NBST set (task RESVPL), in parallel over elements.
//
// The threads take the elements in runs (resv_elements_per_take), each its
// own block of runs first and then what the others left (owned_runs), so
// that an element stays on one core from step to step, on as many threads
// as the set has grains of elements (loop_threads.h; one thread without a
// parallel region), in groups of consecutive elements whose stress steps
// run together (resv_groups). Per element: the patch (its
// vertices, the node across each inner side, the masters' face of a hanging
// side, and for an element with a branching side the extended node list of
// every element at that side), the strains (stra13), the thermal stretch,
// the transverse shear forces, the stress step, the membrane and bending
// matrices (only for a viscous section or a branching side; the nodal
// forces of the other elements come straight from the resultants), the
// viscous resultants of a viscous section, the usage factors, the nodal
// forces and the couples of the hanging sides.
//
// Every nodal addition (residual, surface offsets, counters, also the
// couples at the master nodes of hanging sides) goes into the element's own
// slots of the set (rf_force_sums.h), which the nodes gather after the loop
// in element order: nothing is lost, nothing is locked or atomic, and the
// sums are the same on any number of threads and in every run.
//
// GSHEAR sets form their shear forces after the loop from this step's
// moments, and with them their usage factors; NSHEAR sets rebuild their
// nodal moments after the loop, serially in list order, for the next step.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/vector_helpers.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rf_hanging.h"
#include "lbst/rf_mending.h"
#include "lbst/rf_thermal.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "nbst/kernels13.h"
#include "nbst/usage13.h"

namespace vosk::ele13_db {

namespace {

// The work of one thread, kept for the run: sized before the element loop,
// so that nothing is allocated in it.
//
// The elements of a group (resv_sec::batch_most consecutive ones) go
// through the loop together: each its patch and strains, then the stress
// step of all of them at once (their layers are points of one batch), then
// each its matrices and nodal forces; a slot keeps what one element's
// forces need of its patch and strains.
struct resv13_slot {
  patch13 x;
  fmat<double, 3, 6> v;  // patch velocities of a viscous section
  tvec13 t;
  fvec<int, 3> sides;
  fvec<bool, 3> is;
  bool branching = false;
  // An element with a branching side: its extended node list lnb(nbn),
  // sized for the set's largest patch.
  int nbn = 0;
  std::vector<int> lnb;
  double thnew = 0.0;
  double stine[10] = {};
  resv_elem view;
};

struct alignas(64) resv13_thread {
  resv_sec sec;
  resv13_slot slot[resv_sec::batch_most];
  double bmat[108] = {};  // bmat(3, 6, 6): membrane strains 1-3, curvatures 4-6
  double rl[18] = {};
  // An element with a branching side: the matrix bb(3, nbn, 6) and the
  // nodal forces rb(3, nbn), sized for the set's largest patch.
  std::vector<double> bb, rb;
  usage13_caps caps;
};

std::vector<std::unique_ptr<resv13_thread>> resv13_pool;
// The runs of the element loop the threads share, and of the gather after
// it.
owned_runs resv13_runs, resv13_after;

// The slots of an element: its patch (the six nodes, or the extended patch
// of an element with a branching side: as many as the set's largest), then
// four master nodes for each of its three sides when the set has hanging
// sides; the further nodes of its bending stencil in further slots after
// the patch's (nodal_slots::further), which only an element whose stencil
// row mends anything has.
constexpr int resv13_hanging_slots = 12;

// A set has a hanging side: a side without neighbour between two hanging
// nodes (negative codes).
bool resv13_has_hanging(const ele13_set& set, const ivec& iffix) {
  for (int ie = 1; ie <= set.nelem; ++ie) {
    const ele13& e = *set.pelems(ie).p;
    for (int k = 1; k <= 3; ++k)
      if (e.lnods(3 + k) == 0 && iffix(e.lnods(hh(2, k))) < 0 && iffix(e.lnods(hh(3, k))) < 0) return true;
  }
  return false;
}

// The couples of the normal moment across the hanging sides (visited 3, 2,
// 1), each spread on the four master nodes of its side as four point forces
// of zero sum, half a thickness off the side's ends in the masters' plane;
// the masters' natural coordinates of the four points are followed from
// step to step in cd(:, :, k). stine(4:6) are the area-scaled moments. An
// element with a branching side (rb not null) adds the twisting moment along
// the side to the couple and its corner forces, along the normal, to its
// own two vertices on the side in rb. The couples go to the element's slots
// base + 4 (k - 1) + m of side k; a set laid out without them (a hanging
// side that appeared since) adds them to resid atomically and asks for the
// slots.
void r13hanging(ele13_set& set, int ie, int base, const resv13_slot& w, const fvec<int, 3>& sides,
                const ivec& iffix, const rmat& coora, const double* stine, double thnew, double* rb, rmat& resid) {
  ele13& e = *set.pelems(ie).p;
  nodal_slots<3>& slots = set.slots;
  const bool own = slots.per > base;
  static constexpr double fac[4] = {-1.0, 1.0, 1.0, -1.0};
  const double m11 = stine[3], m22 = stine[4], m12 = stine[5];
  for (int k = 3; k >= 1; --k) {
    if (sides(k) != 2) {
      if (own)
        for (int j = 0; j < 4; ++j) slots.none(ie, base + 4 * (k - 1) + j);
      continue;
    }
    const int p = hh(2, k), q = hh(3, k);
    double s[3], f[3];
    for (int d = 1; d <= 3; ++d) s[d - 1] = w.x(d, p) - w.x(d, q);
    double len = 0.0;
    vecuni(3, s, len);
    const double ak = e.a(k), bk = e.b(k);
    const double l2 = ak * ak + bk * bk, l = std::sqrt(l2);
    const double mn = (bk * bk * m11 + ak * ak * m22 - 2.0 * ak * bk * m12) / (l * thnew);
    for (int d = 1; d <= 3; ++d) f[d - 1] = -mn * w.x(d, 3 + k);
    if (rb) {
      const double twist = (bk * bk - ak * ak) * m12 + (m11 - m22) * ak * bk;
      const double mt = twist / (l * thnew);
      for (int d = 0; d < 3; ++d) f[d] += mt * s[d];
      const double c = twist / (l2 * e.area1);
      for (int d = 1; d <= 3; ++d) {
        rb[3 * (q - 1) + d - 1] -= c * w.t(d, 3);
        rb[3 * (p - 1) + d - 1] += c * w.t(d, 3);
      }
    }
    int lna[4];
    rf_side_masters(iffix, e.lnods(q), e.lnods(p), lna);
    double y[12];
    for (int j = 0; j < 4; ++j)
      for (int d = 0; d < 3; ++d) y[3 * j + d] = coora(d + 1, lna[j]);
    double wv[3];
    for (int d = 1; d <= 3; ++d) wv[d - 1] = 0.5 * thnew * w.t(d, 2 * k + 3);
    double* to[4] = {nullptr, nullptr, nullptr, nullptr};
    if (own)
      for (int j = 0; j < 4; ++j) {
        to[j] = slots.at(ie, base + 4 * (k - 1) + j, lna[j]);
        for (int d = 0; d < 3; ++d) to[j][d] = 0.0;
      }
    for (int m = 1; m <= 4; ++m) {
      const int vert = m <= 2 ? q : p;
      const double sg = (m == 1 || m == 4) ? -1.0 : 1.0;
      double pt[3], shape[4];
      for (int d = 1; d <= 3; ++d) pt[d - 1] = w.x(d, vert) + sg * wv[d - 1];
      projq4(pt, y, e.cd(m, 1, k), e.cd(m, 2, k), shape, false);
      for (int j = 0; j < 4; ++j)
        for (int d = 0; d < 3; ++d) {
          const double c = shape[j] * fac[m - 1] * f[d];
          if (own)
            to[j][d] += c;
          else
            std::atomic_ref<double>(resid(d + 1, lna[j])).fetch_add(c, std::memory_order_relaxed);
        }
    }
  }
  if (!own) std::atomic_ref<int>(slots.layout).store(0, std::memory_order_relaxed);
}

// The transverse shear forces of the GSHEAR form from the moments stint(4:6)
// now in the records: per side the neighbour's and the element's moments
// weighted by the side's share, the element's own across a side without
// neighbour, twice the divergence of these side values.
void r13gshear(const ele13_set& set, const ele13& e, double& q1, double& q2) {
  q1 = q2 = 0.0;
  for (int k = 1; k <= 3; ++k) {
    double m[3] = {e.stint(4), e.stint(5), e.stint(6)};
    if (e.lside(k) > 0) {
      const ele13& o = *set.pelems(e.lside(k)).p;
      const double w = e.ci(k);
      for (int c = 0; c < 3; ++c) m[c] = w * o.stint(4 + c) + (1.0 - w) * e.stint(4 + c);
    }
    q1 += e.b(k) * m[0] - e.a(k) * m[2];
    q2 += e.b(k) * m[2] - e.a(k) * m[1];
  }
  q1 *= 2.0;
  q2 *= 2.0;
}

// The usage factors of an element from its resultants stine(1:8) (per unit
// length) and, when it is one of the requested elements, its history line.
void r13usage(const usage13_caps& caps, ele13& e, const double* stine, double ttime, bool history) {
  if (caps.usagetype <= 0) return;
  double u1 = 0.0, u2 = 0.0;
  usage13_update(caps, stine[0], stine[1], stine[2], stine[3], stine[4], stine[6], stine[7], ttime, u1, u2, e.usage);
  if (history && usage13_requested(e.numel)) usage13_line(e.numel, ttime, u1, u2);
}

}  // namespace

void moms13(const ele13* heade, rmat& moments, const rvec& factors, const ivec& ninv) {
  moments = 0.0;
  for (const ele13* e = heade; e; e = e->next.get())
    for (int i = 1; i <= 3; ++i) {
      const int m = ninv(e->lnods(i));
      const double f = factors(m);
      for (int c = 1; c <= 3; ++c) moments(c, m) += f * e->stint(3 + c) / e->area1;
    }
}

void resv13(ele13_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr,
            double ttime, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, int nbs, sideb* bhead,
            int shearc, rmat& moments, const rvec& factors, const ivec& ninv, const rmat& velnp) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;

  rf_temperatures temps;
  temps.load(elset.sname, ttime);
  const bool tmloa = temps.active;

  // The branching sides at the current positions, and the largest extended
  // patch they give an element: its three vertices and, per side, at most
  // the other elements of the largest side.
  int maxnbn = 6;
  if (nbs > 0) {
    bran13(nbs, bhead, coora);
    int maxnn = 2, k = 0;
    for (const sideb* s = bhead; s && k < nbs; s = s->next.get(), ++k) maxnn = std::max(maxnn, s->nn);
    maxnbn = 3 + 3 * (maxnn - 1);
  }

  // The threads' work, sized for the largest section of the model.
  const int nth = loop_threads(nelem, loop_grains::nbst);
  if (int(resv13_pool.size()) < nth) resv13_pool.resize(std::size_t(nth));
  resv13_runs.reserve(nth);
  resv13_after.reserve(nth);
  int maxl = 1, maxv = 0;
  resv_largest_section(maxl, maxv);

  // The slots: the largest patch, and the hanging sides' master nodes when
  // the set had a hanging side when they were laid out; the further slots
  // of the stencils (new rows ask for a new layout).
  const bool surfaces = bottom || top;
  nodal_slots<3>& slots = elset.slots;
  mend_rows13(elset);
  const bool anew = slots.layout == 0 || slots.nelem != nelem;
  if (anew) {
    slots.hanging = resv13_has_hanging(elset, iffix);
    slots.layout = 1;
  }
  const int patch = maxnbn, base = patch;
  slots.size(nelem, base + (slots.hanging ? resv13_hanging_slots : 0), surfaces);
  rf_mending::stencil_further(elset, anew, patch);
  const ele14_db::stencil14_row* rows = elset.stencil.data();
  const char* mended = elset.mended.data();

  // The first element in list order whose stress step failed: the later
  // ones add nothing (those computed meanwhile on other threads included).
  alignas(64) std::atomic<int> failed{ierr == 1 ? 0 : INT_MAX};
  const bool gshear = shearc > 0, nshear = shearc < 0;
  const bool history = outp_db::nrequ > 0;  // usage-history elements requested

  // The element loop's runs and the gather's after it (again, in the
  // region, when its table is built anew), opened before the region: a
  // thread the system starts late holds up no one.
  const int per_run = resv_groups_per_run(nelem, nth);
  int ntake = 1;
  const auto open_after = [&] {
    ntake = slots_nodes_per_take(slots.nodes(), nth);
    resv13_after.open(nth, (slots.nodes() + ntake - 1) / ntake);
  };
  resv13_runs.open(nth, resv_group_runs(nelem, per_run));
  open_after();

  run_on_threads(nth, [&](int tid, int nt) {
    [[maybe_unused]] const int chunk = (nelem + nt - 1) / nt;
    std::unique_ptr<resv13_thread>& own = resv13_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<resv13_thread>();
    resv13_thread& w = *own;
    resv_sec& sec = w.sec;
    sec.reserve(maxl, maxv);
    sec.stop_at = INT_MAX;
    if (int(w.bb.size()) < 18 * maxnbn) {
      w.bb.resize(std::size_t(18 * maxnbn));
      w.rb.resize(std::size_t(3 * maxnbn));
    }
    for (resv13_slot& g : w.slot)
      if (int(g.lnb.size()) < maxnbn) g.lnb.resize(std::size_t(maxnbn));

    // The matrices and nodal forces of element ie, staged as k, after its
    // stress step.
    auto forces = [&](int ie, int k) {
      resv13_slot& g = w.slot[k];
      ele13& e = *elset.pelems(ie).p;
      const bool visco = sec.visco;
      const bool branching = g.branching;
      const fvec<int, 3>& sides = g.sides;
      const fvec<bool, 3>& is = g.is;
      double* stine = g.stine;
      const double thnew = g.thnew;

      // Strain matrices of the six patch nodes, for the strain rates of a
      // viscous section and the extended patch of a branching side (the
      // forces of the other elements need none).
      double* bmat = w.bmat;
      const bool matrices = visco || branching;
      if (matrices) {
        bmem13(e.a, e.b, e.cd, e.a0, e.gamma, bmat, g.t.data(), e.mems);
        if (sec.shell)
          bfle13(e.a, e.b, e.c, e.ci, sides.data(), is.data(), bmat + 54, g.t.data());
        else
          std::fill(bmat + 54, bmat + 108, 0.0);
      }

      // Viscous resultants: the strain and curvature rates of the patch.
      if (visco) {
        const double* vv = g.v.data();
        const int nj = sec.shell ? 6 : 3;
        for (int j = 0; j < nj; ++j) {
          double rate = 0.0;
          for (int m = 0; m < 18; ++m) rate += vv[m] * bmat[18 * j + m];
          stine[j] += (j < 3 ? sec.vr1 : sec.vr2) * rate;
        }
      }

      // Usage factors (a GSHEAR set's after the loop, with its shear forces).
      if (!gshear) r13usage(w.caps, e, stine, ttime, history);

      // The resultants kept per unit length; a GSHEAR set keeps the last
      // step's shear forces until the pass after the loop.
      for (int c = 1; c <= 10; ++c)
        if (!gshear || (c != 7 && c != 8)) e.stint(c) = stine[c - 1];
      for (int c = 0; c < 3; ++c) stine[c] *= e.area1 / 3.0;
      for (int c = 3; c < 6; ++c) stine[c] *= e.area1;

      // The offset of the surfaces (the clamp vectors of the sides in
      // c(:, k, 2)), for the vertices.
      if (surfaces) {
        const bool clamped[3] = {is(1), is(2), is(3)};
        double dir[3];
        gentbs_dir(clamped, &g.t(1, 3), &e.c(1, 1, 2), 3, dir);
        for (int d = 0; d < 3; ++d) slots.surf(d + 1, ie) = thnew * dir[d];
      }
      const bool hanging = sides(1) == 2 || sides(2) == 2 || sides(3) == 2;
      if (!hanging && slots.per > base) slots.none_from(ie, base);

      if (!branching) {
        // Nodal forces of the six patch nodes, f = Bm^T N + Bb^T M.
        // The mending's share of the bending forces: the moments' work (with
        // the free-side correction) on its curvatures, along the normal, at
        // the patch nodes (in frc13, or added to the matrices' forces) and
        // at the stencil's further nodes in their slots.
        double* rl = w.rl;
        const double s0 = stine[0], s1 = stine[1], s2 = stine[2];
        const double s3 = stine[3], s4 = stine[4], s5 = stine[5];
        const ele14_db::stencil14_row& r = rows[ie - 1];
        const bool mend = sec.shell && mended[ie - 1];
        if (!matrices)
          frc13(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.gamma, e.mems, sides.data(), is.data(), g.t.data(), stine,
                sec.shell, rl, mend ? r.q : nullptr);
        else if (sec.shell)
          for (int m = 0; m < 18; ++m)
            rl[m] = (bmat[m] * s0 + bmat[18 + m] * s1 + bmat[36 + m] * s2) +
                    (bmat[54 + m] * s3 + bmat[72 + m] * s4 + bmat[90 + m] * s5);
        else
          for (int m = 0; m < 18; ++m) rl[m] = bmat[m] * s0 + bmat[18 + m] * s1 + bmat[36 + m] * s2;
        if (hanging) r13hanging(elset, ie, base, g, sides, iffix, coora, stine, thnew, nullptr, resid);
        // An element with three neighbours has no free side to correct.
        double m[9];
        const bool inner = sides(1) == 1 && sides(2) == 1 && sides(3) == 1;
        const int ns = mend && !inner && free13(e.a, e.b, e.ci, sides.data(), is.data(), m) ? 1 : 0;
        if (mend && matrices) {
          double mm[3];
          for (int c = 0; c < 3; ++c)
            mm[c] = ns ? m[3 * c] * s3 + m[3 * c + 1] * s4 + m[3 * c + 2] * s5 : stine[3 + c];
          mend_forces13(mm, r.q, &g.t(1, 3), rl);
        }
        // (Only an element whose row mends anything has further slots: the
        // others' rows are never read.)
        if (mended[ie - 1]) rf_mending::stencil_forces(r, mend, ns, m, stine, &g.t(1, 3), slots, ie);
        slots.put(ie, 6, [&e](int i) { return e.lnods(i); }, rl);
        slots.none_to(ie, 6, patch);
      } else {
        // Nodal forces of the extended patch.
        const int nbn = g.nbn;
        double* bb = w.bb.data();
        double* rb = w.rb.data();
        bbra13(bmat, e.lb, sides.data(), nbn, e.si, bb, &e.lnods(4));
        const int nr = 3 * nbn;
        for (int m = 0; m < nr; ++m) {
          double f = 0.0;
          for (int j = 0; j < 6; ++j) f += bb[nr * j + m] * stine[j];
          rb[m] = f;
        }
        if (hanging) r13hanging(elset, ie, base, g, sides, iffix, coora, stine, thnew, rb, resid);
        for (int i = 1; i <= nbn; ++i) {
          double* f = slots.at(ie, i - 1, g.lnb[std::size_t(i - 1)]);
          for (int d = 0; d < 3; ++d) f[d] = rb[3 * (i - 1) + d];
        }
        slots.none_to(ie, nbn, base);
        // An element with a branching side has no mending.
        if (mended[ie - 1]) rf_mending::stencil_forces(rows[ie - 1], false, 0, nullptr, stine, nullptr, slots, ie);
      }
    };

    // Element ie up to its stress step, staged as k.
    auto stage = [&](int ie, int k) {
      ele13& e = *elset.pelems(ie).p;
      if (ie + 2 <= nelem) rf_prefetch_record(elset.pelems(ie + 2).p);
      rf_mending::stencil_ahead(ie + 2 <= nelem && mended[ie + 1] ? &rows[ie + 1] : nullptr,
                                ie + 1 <= nelem && mended[ie] ? &rows[ie] : nullptr, coora);
      if (ie + 1 <= nelem) rf_prefetch_layers(elset.pelems(ie + 1).p);
      // What its forces write, before the group's stress step (the further
      // slots where its row says).
      slots.ahead_regular(ie);
      if (mended[ie - 1]) slots.further_ahead(rows[ie - 1].further);
      resv13_slot& g = w.slot[k];

      // Patch; an element with a branching side lists its vertices, then
      // per side the neighbour's node or those of the other elements at
      // the branching side, and takes its rotation there from the side's
      // record.
      patch13& x = g.x;
      fvec<int, 3>& sides = g.sides;
      fvec<bool, 3>& is = g.is;
      sides = fvec<int, 3>{};
      is = fvec<bool, 3>{};
      gather13(e, coora, iffix, x, sides, is);
      g.branching = e.lnods(4) < 0 || e.lnods(5) < 0 || e.lnods(6) < 0;
      g.nbn = 0;
      if (g.branching) {
        std::vector<int>& lnb = g.lnb;
        for (int i = 1; i <= 3; ++i) lnb[std::size_t(i - 1)] = e.lnods(i);
        int nbn = 3;
        for (int k = 1; k <= 3; ++k) {
          const int n = e.lnods(3 + k);
          if (n > 0) {
            lnb[std::size_t(nbn++)] = n;
          } else if (n < 0) {
            const sideb& sd = *e.si(k).p;
            const int l = -n;
            e.gamma(k) = sd.lnods(l) > 0 ? sd.gamma(l) : -sd.gamma(l);
            for (int j = 1; j <= sd.nn; ++j)
              if (j != l) lnb[std::size_t(nbn++)] = std::abs(sd.lnods(j));
          }
        }
        g.nbn = nbn;
      }
      if (sec.visco)
        for (int i = 1; i <= 6; ++i) {
          const int n = e.lnods(i);
          for (int d = 1; d <= 3; ++d) g.v(d, i) = n > 0 ? velnp(d, n) : 0.0;
        }

      // Strains.
      fvec<double, 6> stran;
      double hc[9];
      const bool mend = mended[ie - 1];
      if (mend) rf_mending::stencil_mending(rows[ie - 1], x, coora, elset.stencil_c0.data(), hc);
      stra13(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.area1, g.t, e.lb, x, sides, is, e.mems, false, &stran, e.gamma,
             mend ? hc : nullptr, &e.k0);
      e.stra1 = stran;

      // Temperatures: the thickness factor and the thermal curvature.
      double theta = 1.0, tau = 0.0;
      g.thnew = rf_thermal_thickness(temps, sec, e.numel, e.lnods.data(), e.lb, theta, tau);

      // Transverse shear forces: NSHEAR from the last step's nodal moments
      // (the element's own at the nodes of branching sides).
      double* stine = g.stine;
      std::fill(stine, stine + 10, 0.0);
      if (nshear) {
        double q1 = 0.0, q2 = 0.0;
        for (int i = 1; i <= 3; ++i) {
          const int m = ninv(e.lnods(i));
          double mm[3] = {e.stint(4), e.stint(5), e.stint(6)};
          if (factors(m) > 0.0)
            for (int c = 0; c < 3; ++c) mm[c] = moments(c + 1, m);
          q1 += e.a(i) * mm[2] - e.b(i) * mm[0];
          q2 += e.a(i) * mm[1] - e.b(i) * mm[2];
        }
        stine[6] = q1;
        stine[7] = q2;
      }

      // Stress step (the layers' transverse shear stresses from the last
      // step's forces), staged.
      g.view = resv_view(e, x.data());
      sec.stage(e.stra1.data(), g.thnew, theta, tau, g.view, stine);
    };

    resv_groups(
        nelem, per_run, tid, resv13_runs, sec, ttime, failed, [&](int ie) { return elset.pelems(ie).p->matno; },
        [&](int isec) {
          sec.setup(isec, logst, tmloa, ttime, nullptr);
          w.caps = usage13_capacities(isec, sec.secty);
        },
        stage, forces);

    // The nodes gather their slots in element order (the elements up to
    // a failed one), the table renewed first when a slot's node changed.
    // The threads take the gather's runs as they take the elements.
    resv_end_loop(slots, open_after);
    const int last = std::min(nelem, failed.load(std::memory_order_relaxed));
    const int nn = slots.nodes();
    resv13_after.take(tid, [&](int r) {
      slots_gather_nodes(slots, last, resid, bottom, coorb, top, coort, ifact, r * ntake + 1,
                         std::min(nn, (r + 1) * ntake) + 1);
    });

    // GSHEAR: the shear forces from this step's moments, then the usage
    // factors that read them.
    if (gshear) {
      int usec = -1;
#pragma omp for schedule(static, chunk)
      for (int ie = 1; ie <= nelem; ++ie) {
        if (failed.load(std::memory_order_relaxed) != INT_MAX) continue;
        ele13& e = *elset.pelems(ie).p;
        double q1, q2;
        r13gshear(elset, e, q1, q2);
        e.stint(7) = q1;
        e.stint(8) = q2;
        if (e.matno != usec) {
          w.caps = usage13_capacities(e.matno, mat_dba::psecs(e.matno).p->secty);
          usec = e.matno;
        }
        r13usage(w.caps, e, e.stint.data(), ttime, history);
      }
    }
  });

  // NSHEAR: the nodal moments that the next step's shear forces read.
  if (nshear && failed.load() == INT_MAX) moms13(elset.head.get(), moments, factors, ninv);

  // The stops found in the loop, the first in loop order made here.
  resv_make_stops(resv13_pool);
  lgst14_pending_stop();
  usage13_pending_stop();
  if (failed.load() != INT_MAX) ierr = 1;
}

}  // namespace vosk::ele13_db
