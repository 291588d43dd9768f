// Internal forces of a BST set: for each element the displacement increment
// of the step at its six patch nodes, the geometry at the step's end, the
// membrane strain and curvature increments, the thickness
// update, the top and bottom surface points, the layer stresses through the
// thickness, the thickness-ratio check, the stress resultants and the nodal
// forces added to the residual.
//
// The elements run in parallel: the threads take them in runs of up to 64
// (resv12_take), each its own block of runs first and then what the others
// left (owned_runs), on as many threads as the set has grains of elements
// (loop_threads.h; one thread without a parallel region). What an element adds to a node (its
// forces, its surface offsets and their counts) goes into a slot of its own
// (rf_force_sums.h), which the nodes gather after the loop in element
// order: every sum is formed in the order of a serial loop over the list,
// on any number of threads. The stops met in the loop are made after it, in
// list order: the thickness-ratio message of the first element past its
// limits, a stress routine's stop, a failed return mapping (whose element
// and every element after it add nothing in that call).
//
// A thread takes the elements of its runs in groups of up to eight
// consecutive ones on one section whose layers go through the points'
// Hill 1948 return (corh48_points: a one-material section of isotropic
// Hill 1948 while its plasticity lasts): their patches gathered straight
// into vector lanes, one patch a lane, their geometry, bending and membrane
// operators and strain increments in the lanes (axep12_lanes, bfle12_lanes,
// strain12_lanes; each element's mending of the curvature on its own), then
// the layers' trial stresses (trial12_lanes), the return of all the group's
// layers together, each element in order its layers' stresses, and the
// resultants and nodal forces of the group in the lanes again
// (resultants12_lanes, forces12_lanes) before each element writes its own.
// Every value is that of the element computed alone, bit for bit, so the
// results do not depend on the grouping. The other elements (other materials, laminates, the
// quadratic approach, a section past its plasticity's end) go one at a
// time through the layer routines (stre11, stre15). A stencil row that
// mends nothing (bend_void) is left out: its share is +0.
//
// The formulation is incremental: the layer stresses are kept in the
// element's local axes (attached to its side 1->2, so they turn with it) and
// updated with the strain increments on the geometry of the step's end (the
// membrane's the metric's change over the step, its second order included,
// so that a rigid motion strains nothing); the nodal forces act on that
// geometry too.
#include "bst/resv12.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "bst/operators12.h"
#include "bst/patch12.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rf_mending.h"
#include "lbst/rotation_free_sets.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/wrtrpt.h"
#include "matdb/mat_dba.h"
#include "matdb/stre11.h"
#include "matdb/stre15.h"
#include "auxil/rotation_helpers.h"
#include "matdb/bst_return.h"

namespace vosk::ele12_db {

namespace {

// The call counts by set. The name guards against a new set that takes the
// address of a deleted one.
struct set_count {
  const ele12_set* set;
  std::string name;
  int count;
};
std::vector<set_count> counts;

// Vertices of side i (the side facing vertex i).
constexpr int side_vertex[3][2] = {{2, 3}, {3, 1}, {1, 2}};

// The section data of the elements that follow in the walk.
struct section_data {
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* mat = nullptr;  // SHELL1: the base material
  bool laminate = false;                // SHELL5
  int nlayr = 0;
  bool aniso = false;
  double h0 = 0.0;
  double zeta[7] = {}, weight[7] = {};  // SHELL1: Gauss points on (-1/2, 1/2), weights summing to 1
  // The layers go through the points' Hill 1948 return (a one-material
  // section of isotropic-hardening Hill 1948, transverse or planar, while
  // its plasticity lasts); turned into the material axes first when planar
  // with material axes.
  bool points = false, turned = false;
  hill48_consts k;

  void load(const mat_dba::section& s, double time) {
    sec = &s;
    laminate = s.secty == 15;
    nlayr = s.iprop(1);
    aniso = s.iprop(2) == 1;
    h0 = s.rprop(1);
    mat = laminate ? nullptr : s.mtbas;
    points = turned = false;
    if (!laminate) {
      gaussq(nlayr, zeta, weight);
      for (int l = 0; l < nlayr; ++l) {
        zeta[l] /= 2.0;
        weight[l] /= 2.0;
      }
      const int sub = mat ? mat->matdef(8) : 0;
      const bool transverse = sub == 5 || sub == 29;
      const bool planar = mat && mat->matdef(3) == 3 && (sub == 7 || sub == 9 || sub == 11 || sub == 13 || sub == 25 ||
                                                  sub == 26 || (sub >= 40 && sub <= 43));
      points = mat && (transverse || planar) && nlayr <= 7 && !(mat->propp(5) < time);
      turned = planar && aniso;
      if (points) hill48_load(k, mat->propp.data(), transverse);
    }
  }
};

// Work arrays of the geometry routines, sized once for each thread that
// computes forces and cleared at every call, as fresh arrays would be.
struct resv12_work {
  rmat x = rmat(3, 6), t = rmat(3, 9), a = rmat(3, 4), b = rmat(3, 4);
  rvec area2 = rvec(4);
  rarr3 cd = rarr3(4, 2, 3);

  void clear() {
    x.fill(0.0);
    t.fill(0.0);
    a.fill(0.0);
    b.fill(0.0);
    area2.fill(0.0);
    cd.fill(0.0);
  }
};

resv12_work& resv12_scratch() {
  static thread_local resv12_work w;
  w.clear();
  return w;
}

inline double dot3(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void unit3(double* v) {
  const double m = std::sqrt(dot3(v, v));
  if (m > 0.0)
    for (int k = 0; k < 3; ++k) v[k] /= m;
}

inline void cross3(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

// Offset direction of the surfaces: the normal t3 with no clamped side, t3
// turned into the plane normal to the one clamped side i, the initial normal
// with two or three.
void offset_direction(const ele12& e, const rmat& coord, const fvec<bool, 3>& isidf, const double* t3, double* d) {
  int nclamp = 0, side = 0;
  for (int i = 1; i <= 3; ++i)
    if (isidf(i)) {
      ++nclamp;
      if (side == 0) side = i;
    }
  if (nclamp == 0) {
    for (int k = 0; k < 3; ++k) d[k] = t3[k];
    return;
  }
  // N0 = (x_b - x_a) x (x_c - x_a), a the vertex of the clamped side's
  // number and b, c the next two (N0 is the same for any starting vertex).
  const int va = nclamp == 1 ? side : 1;
  const int vb = va % 3 + 1, vc = vb % 3 + 1;
  const double* xa = coord.ptr(1, e.lnods(va));
  const double* xb = coord.ptr(1, e.lnods(vb));
  const double* xc = coord.ptr(1, e.lnods(vc));
  const double u[3] = {xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]};
  const double w[3] = {xc[0] - xa[0], xc[1] - xa[1], xc[2] - xa[2]};
  double n0[3];
  cross3(u, w, n0);
  if (nclamp >= 2) {
    for (int k = 0; k < 3; ++k) d[k] = n0[k];
    unit3(d);
    return;
  }
  const double s[3] = {xc[0] - xb[0], xc[1] - xb[1], xc[2] - xb[2]};  // side i, from b to c
  double bn[3];
  cross3(n0, s, bn);
  unit3(bn);
  const double tb = dot3(t3, bn);
  for (int k = 0; k < 3; ++k) d[k] = t3[k] - tb * bn[k];
  unit3(d);
}

// The work of one thread of the force loop, kept for the run: its stress
// routines' cache and the loop position of the element whose stress step
// raised its first stop.
struct alignas(64) resv12_thread;

// The elements a thread takes together: each up to its layer stresses,
// then the layers of all of them through the return mapping at once
// (corh48_points), then each its resultants and forces, in order.
constexpr int resv12_group = 8;

// What an element staged in the group keeps from its strains to its forces.
struct resv12_staged {
  int ie = 0;
  double x[18], du[18];   // end-of-step positions and increments of the patch nodes (3, 6)
  fvec<bool, 3> sides;    // the sides with a neighbour
  double bm[54], bb[54];  // membrane and bending operators op(3, 6, 3) (an element alone)
  double t3[3] = {};
  double a2 = 0.0, thnew = 0.0, lambda = 0.0;
  double rot[4] = {};  // the turn into the material axes (planar anisotropy)
  fvec<bool, 3> isidf;
  int nmem = 3, nk = 0;
  bool unmended = false;  // its stencil row mends nothing
  bool ok = false;        // its layers' return converged
  const ele14_db::stencil14_row* row = nullptr;
  int first = 0;       // its first layer point
};

struct alignas(64) resv12_thread {
  stre11_cache cache;
  int stop_at = INT_MAX;
  hill48_points points;
  patch12_lanes patches;
  resv12_staged staged[resv12_group];
};

std::vector<std::unique_ptr<resv12_thread>> resv12_pool;
// The runs of the element loop the threads share, and of the gather after
// it.
owned_runs resv12_runs, resv12_after;

// The most elements of a run of the element loop: eight groups. The loop
// ends when its last run does, so a run is short against a thread's share
// (in a forming run's blank of 20 000 elements on 8 threads a thread's
// 2 500 took about 1.1 ms a step: with runs of 256 the last thread ended
// 5.5 % of the loop after the mean, with 64 1.4-1.5 %, with 32 0.7-1.2 %
// and no shorter loop; 300 steps, three runs each, load 4-6 on 15 cores).
constexpr int resv12_take = 64;

// The regular slots of an element: its six patch nodes. An element whose
// stencil row mends has a further slot for each of the row's further nodes
// (up to six), after them in its order, apart from the regular ones.
constexpr int resv12_slots = 6;

// Lowers the position `at` to ie.
inline void resv12_lower(std::atomic<int>& at, int ie) {
  int first = at.load(std::memory_order_relaxed);
  while (ie < first && !at.compare_exchange_weak(first, ie, std::memory_order_relaxed)) {
  }
}

}  // namespace

int& resv12_count(const ele12_set& elset) {
  for (set_count& c : counts)
    if (c.set == &elset) {
      if (c.name != elset.sname) {
        c.name = elset.sname;
        c.count = 0;
      }
      return c.count;
    }
  counts.push_back({&elset, elset.sname, 0});
  return counts.back().count;
}

void reset_resv12() { counts.clear(); }

void resv12(ele12_set& elset, const ivec& iffix, const rmat& coora, const rmat& coorc, rmat& resid, int& ierr,
            double ttime, rmat& coorb, rmat& coort, ivec& ifact, const rmat& coord) {
  // Plasticity switch-on: the real time at every plasf-th call of the set,
  // else +infinity, which every material takes as a time after the end of
  // its plasticity (an elastic update, whatever that end is). A springback
  // relaxation (gvar_db::elastic) acts elastically throughout.
  int& nstep = resv12_count(elset);
  ++nstep;
  const int plasf = std::max(elset.plasf, 1);
  const double time =
      nstep % plasf == 0 && !gvar_db::elastic ? ttime : std::numeric_limits<double>::infinity();
  const bool quad = elset.quad;
  const bool bottom = ctrl_db::bottom, top = ctrl_db::top;
  const bool surfaces = bottom || top;
  // Boundary code of a node (the table may be shorter when no set is
  // rotation-free).
  auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };

  // The mending of the curvature, made again after the patches changed.
  const bool new_rows = elset.bend_stale || elset.bend.size() != elset.elems.size();
  if (new_rows) quad ? bend12q(elset, coord, iffix) : bend12(elset, coord, iffix);
  const ele14_db::stencil14_row* rows = elset.bend.data();
  const char* unmended = elset.bend_void.data();
  const int nelem = int(elset.elems.size());
  if (nelem <= 0) return;

  // The threads, no one with fewer than the loop's grain of elements, and
  // the slots: the six patch nodes of an element, then its stencil's
  // further nodes when its row mends, laid out again with new rows (they
  // keep their nodes); the first three are its vertices (the surface
  // offsets).
  const int nth = loop_threads(nelem, loop_grains::bst);
  if (int(resv12_pool.size()) < nth) resv12_pool.resize(std::size_t(nth));
  resv12_runs.reserve(nth);
  resv12_after.reserve(nth);
  nodal_slots<3>& slots = elset.slots;
  slots.size(nelem, resv12_slots, surfaces);
  if (new_rows || int(slots.xfirst.size()) != nelem + 1)
    slots.further(
        [&](int ie) {
          if (!rows || unmended[ie - 1]) return 0;
          int n = 0;
          while (n < 6 && rows[ie - 1].node[n] != 0) ++n;
          return n;
        },
        [&](int ie, int k) { return rows[ie - 1].node[k]; }, resv12_slots);
  const int etake = std::min(resv_elements_per_take(nelem, nth), resv12_take);
  resv12_runs.open(nth, (nelem + etake - 1) / etake);
  int ntake = 1;
  const auto open_after = [&] {
    ntake = slots_nodes_per_take(slots.nodes(), nth);
    resv12_after.open(nth, (slots.nodes() + ntake - 1) / ntake);
  };
  open_after();

  alignas(64) std::atomic<int> over_at{INT_MAX};  // the first element whose thickness ratio left its limits
  alignas(64) std::atomic<int> failed{INT_MAX};   // the first element whose return mapping failed

  run_on_threads(nth, [&](int tid, int) {
    std::unique_ptr<resv12_thread>& own = resv12_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<resv12_thread>();
    resv12_thread& th = *own;
    th.cache = stre11_cache{};  // a fresh cache each call, as a serial loop's
    th.stop_at = INT_MAX;
    stre11_cache& cache = th.cache;
    resv12_work& w = resv12_scratch();
    rmat &x = w.x, &t = w.t, &a = w.a;
    rarr3& cd = w.cd;
    // The standard approach's geometry: t(3, 6), a(3, 4), b(3, 4), area2(4).
    double pt[18] = {}, pa[12] = {}, pb[12] = {}, parea2[4] = {};
    section_data sd;
    int matno = -1;
    bool newmt = false;
    hill48_points& pts = th.points;
    int nstaged = 0, npoints = 0;

    patch12_lanes& L = th.patches;
    constexpr int S = patch12_lanes::most;

    // The mending's share along the normal of each patch node's force,
    // fm(6), from the moments sm(3) of staged element g (entries st apart).
    // A row of zeros gives the products of +0 and the moments.
    auto shares = [&](const resv12_staged& g, const double* sm, double* fm, int st) {
      const ele14_db::stencil14_row* row = g.row;
      for (int n = 0; n < 6; ++n)
        fm[st * n] = !row         ? 0.0
                     : g.unmended ? 0.0 * sm[0] + 0.0 * sm[st] + 0.0 * sm[2 * st]
                                  : row->q[n] * sm[0] + row->q[n + 12] * sm[st] + row->q[n + 24] * sm[2 * st];
    };

    // What staged element g writes after its layer stresses: its state
    // (sn, sm: the resultants per unit length), the thickness-ratio check,
    // its surface offset, its nodal forces f(3, 6) into its slots and the
    // forces of its stencil's further nodes (every array's entries st
    // apart).
    auto put = [&](resv12_staged& g, const double* sn, const double* sm, const double* f, int st) {
      const int ie = g.ie;
      ele12& e = elset.elems[std::size_t(ie - 1)];
      const double* t3 = g.t3;
      const ele14_db::stencil14_row* row = g.row;
      const int nk = g.nk;

      // Thickness-ratio limits, told after the loop.
      if (g.lambda < sd.sec->rprop(2) || g.lambda > sd.sec->rprop(3)) resv12_lower(over_at, ie);

      e.elvar(6) = g.lambda;
      for (int c = 0; c < 3; ++c) {
        e.elvar(7 + c) = sn[st * c];
        e.elvar(10 + c) = sm[st * c];
      }

      // The surfaces' offset, on the vertices.
      if (surfaces) {
        double d[3];
        offset_direction(e, coord, g.isidf, t3, d);
        for (int k = 1; k <= 3; ++k) slots.surf(k, ie) = g.thnew * d[k - 1];
      }

      slots.put(ie, 6, [&e](int n) { return e.lnods(n); }, f, st);
      if (nk == 0) return;
      const double area = g.a2 / 2.0;
      // The further slots keep the row's nodes from their layout; each adds
      // its factor times the normal.
      double* to = slots.further_values(ie);
      for (int d = 0; d < 3; ++d) to[d] = t3[d];
      for (int k = 0; k < nk; ++k)
        to[3 + k] = area * (row->q[6 + k] * sm[0] + row->q[18 + k] * sm[st] + row->q[30 + k] * sm[2 * st]);
    };

    // The resultants and nodal forces of element g alone, after its layer
    // stresses (sn, sm: the resultants per unit length): f = A (op_m^T N +
    // op_b^T M), the mending's share along the normal.
    auto forces = [&](resv12_staged& g, const double* sn, const double* sm) {
      double fm[6], f[18];
      shares(g, sm, fm, 1);
      if (g.nmem == 3)
        forces12_core<1, 3>(g.bm, g.bb, g.t3, sn, sm, fm, g.a2 / 2.0, f);
      else
        forces12_core<1, 6>(g.bm, g.bb, g.t3, sn, sm, fm, g.a2 / 2.0, f);
      put(g, sn, sm, f, 1);
    };

    // The staged elements, staged element s in lane s of the patches: their
    // layers' return at once, then each in order its stresses and
    // resultants, the nodal forces of all in lanes, and each its state and
    // forces; an element whose return failed keeps the stresses of its
    // layers before the failed one and adds nothing, and those after it add
    // nothing either.
    auto finish = [&] {
      if (nstaged == 0) return;
      const mat_dba::mater& m = *sd.mat;
      // The layers' trial stresses (staged element s's layer l the point
      // s nlayr + l), turned into the material axes where the section asks.
      trial12_lanes(nstaged, sd.nlayr, sd.zeta, m.prope.data() + 6, pts.s1, pts.s2, pts.s12, L);
      if (sd.turned)
        for (int s = 0; s < nstaged; ++s)
          for (int p = th.staged[s].first; p < th.staged[s].first + sd.nlayr; ++p) {
            double strial[3] = {pts.s1[p], pts.s2[p], pts.s12[p]};
            rotst2(strial, th.staged[s].rot);
            pts.s1[p] = strial[0];
            pts.s2[p] = strial[1];
            pts.s12[p] = strial[2];
          }
      corh48_points(npoints, pts, m.prope.data() + 6, m.propp.data(), m.matdef(4), sd.k);
      int done = 0;
      for (; done < nstaged; ++done) {
        resv12_staged& g = th.staged[done];
        const int ie = g.ie;
        if (ie > failed.load(std::memory_order_relaxed)) break;
        ele12& e = elset.elems[std::size_t(ie - 1)];
        bool ok = true;
        for (int l = 1; l <= sd.nlayr; ++l) {
          const int p = g.first + l - 1;
          if (lane_set(pts.failed[p])) {
            int lerr = 0;
            no_convergence(e.numel, lerr, cache.stop);
            ok = false;
            break;
          }
          if (sd.turned) {  // back to the element axes
            double sigma[3] = {pts.s1[p], pts.s2[p], pts.s12[p]};
            const double rt[4] = {g.rot[0], g.rot[2], g.rot[1], g.rot[3]};
            rotst2(sigma, rt);
            pts.s1[p] = sigma[0];
            pts.s2[p] = sigma[1];
            pts.s12[p] = sigma[2];
          }
          double* gv = e.gausv.ptr(1, l);
          gv[0] = pts.s1[p];
          gv[1] = pts.s2[p];
          gv[2] = pts.s12[p];
          gv[3] = pts.ep[p];
        }
        g.ok = ok;
        if (!ok) resv12_lower(failed, ie);
        if (th.stop_at == INT_MAX && cache.stop.k != stress_stop::kind::none) th.stop_at = ie;
      }
      // The resultants of the layers (staged element s's layer l the point
      // s nlayr + l), the mending's shares, the forces.
      resultants12_lanes(done, sd.nlayr, sd.weight, pts.s1, pts.s2, pts.s12, L);
      for (int s = 0; s < done; ++s) {
        shares(th.staged[s], &L.sm[0][s], &L.fm[0][s], S);
        L.area[s] = th.staged[s].a2 / 2.0;
      }
      forces12_lanes(done, quad ? 6 : 3, L);
      for (int s = 0; s < done; ++s)
        if (th.staged[s].ok) put(th.staged[s], &L.sn[0][s], &L.sm[0][s], &L.f[0][s], S);
      nstaged = npoints = 0;
    };

    // The patch gather of element e into g and into x(3, 6), du(3, 6)
    // (entries st apart): the positions at the step's end and the
    // increments; a missing
    // patch node is a free side, clamped when both its vertices carry the
    // code 1.
    auto gather = [&](const ele12& e, resv12_staged& g, double* x, double* du, int st) {
      for (int n = 1; n <= 6; ++n) {
        const int node = e.lnods(n);
        double* dn = du + st * 3 * (n - 1);
        double* xn = x + st * 3 * (n - 1);
        if (node != 0) {
          const double* pa = coora.ptr(1, node);
          const double* pc = coorc.ptr(1, node);
          for (int k = 0; k < 3; ++k) {
            dn[st * k] = pa[k] - pc[k];
            xn[st * k] = pa[k];
          }
        } else {
          for (int k = 0; k < 3; ++k) dn[st * k] = xn[st * k] = 0.0;
        }
        if (n > 3) {
          const int i = n - 3;
          g.sides(i) = node != 0;
          g.isidf(i) = false;
          if (node == 0)
            g.isidf(i) = code(e.lnods(side_vertex[i - 1][0])) == 1 && code(e.lnods(side_vertex[i - 1][1])) == 1;
        }
      }
    };

    // The mending's share dm(3) of the curvature increments of element ie
    // (staged as g): q(k, c) t3 . du_k over the stencil, its six patch
    // nodes (du(3, 6)) and up to six further nodes; +0 without a row or for
    // a row that mends nothing (every array's entries st apart).
    auto mend = [&](int ie, resv12_staged& g, const double* t3, const double* du, double* dm, int st) {
      const ele14_db::stencil14_row* row = rows ? rows + (ie - 1) : nullptr;
      g.row = row;
      g.unmended = row && unmended[ie - 1];
      if (row && ie + 1 < nelem) {
        const ele14_db::stencil14_row* next = unmended[ie] ? nullptr : row + 1;
        rf_mending::stencil_ahead(ie + 2 <= nelem && !unmended[ie + 1] ? row + 2 : nullptr, next, coora);
        rf_mending::stencil_ahead(nullptr, next, coorc);
      }
      int nk = 0;  // further nodes
      double m0 = 0.0, m1 = 0.0, m2 = 0.0;
      // A row of zeros adds +0 to each increment, which leaves it as it is.
      if (row && !g.unmended) {
        const double* q = row->q;
        const double t0 = t3[0], t1 = t3[st], t2 = t3[2 * st];
        for (int n = 0; n < 6; ++n) {
          const double* dn = du + st * 3 * n;
          const double w = t0 * dn[0] + t1 * dn[st] + t2 * dn[2 * st];
          m0 += q[n] * w;
          m1 += q[n + 12] * w;
          m2 += q[n + 24] * w;
        }
        for (; nk < 6 && row->node[nk] != 0; ++nk) {
          const double* pa = coora.ptr(1, row->node[nk]);
          const double* pc = coorc.ptr(1, row->node[nk]);
          const double w = t0 * (pa[0] - pc[0]) + t1 * (pa[1] - pc[1]) + t2 * (pa[2] - pc[2]);
          m0 += q[6 + nk] * w;
          m1 += q[18 + nk] * w;
          m2 += q[30 + nk] * w;
        }
      }
      dm[0] = m0;
      dm[st] = m1;
      dm[2 * st] = m2;
      g.nk = nk;
    };

    // Element ie (1-based) up to its layer stresses, staged; or, when its
    // layers do not go through the points' return, the whole element, its
    // forces into its slots, none when its return mapping fails. With lane
    // 0 or more it is that lane of the group's patches, whose geometry,
    // mending and strains the group made.
    auto element = [&](int ie, int lane) {
      ele12& e = elset.elems[std::size_t(ie - 1)];
      if (e.matno != matno) {
        finish();
        matno = e.matno;
        sd.load(*mat_dba::psecs(matno).p, time);
        newmt = true;
      }
      const bool staged = sd.points && e.nvare >= 4;
      if (!staged) finish();
      resv12_staged& g = th.staged[staged ? nstaged : 0];
      g.ie = ie;
      double de[3], dk[3];
      double angle = 0.0;  // material axes turn with the corner angle at vertex 1
      const auto turn = [&](const double* xm) {
        const double beta = anglt(xm);
        angle = e.elvar(3) != 0.0 ? e.elvar(2) * beta / e.elvar(3) : e.elvar(2);
      };
      if (lane >= 0) {
        g.a2 = L.area2[0][lane];
        for (int k = 0; k < 3; ++k) {
          g.t3[k] = L.t[6 + k][lane];
          de[k] = L.de[k][lane];
          dk[k] = L.dk[k][lane];
        }
        g.nmem = 3;
        if (sd.aniso) {
          double xm[9];
          for (int k = 0; k < 9; ++k) xm[k] = L.x[k][lane];
          turn(xm);
        }
      } else {
        double* bm = g.bm;
        double* bb = g.bb;
        fvec<bool, 3>& isidf = g.isidf;
        const fvec<bool, 3>& sides = g.sides;
        gather(e, g, g.x, g.du, 1);
        const double* xe = g.x;

        // Geometry and operators at the step's end. The nodal forces act
        // there: forces on the mid-step geometry lag the motion by half a
        // step, and the part of the stiffness that comes from the stresses
        // then feeds energy into any ringing in proportion to the step (a
        // thick strip squeezed into a fold blew up on steps far below its
        // highest frequency's). The membrane strain increments are the
        // change of the metric over the step on these axes, their second
        // order included, so that a rigid motion strains nothing.
        const double* t3p;
        if (!quad) {
          const int bad = axep12_patch(xe, pt, pa, pb, parea2, sides);
          if (bad != 0) axep12_distorted(xe, bad);
          g.a2 = parea2[0];
          bmem12_core<1>(pa, pb, pt, bm);
          bfle12(pa, pb, sides, isidf, bb, pt + 6);
          g.nmem = 3;
          t3p = pt + 6;
        } else {
          std::copy(xe, xe + 18, x.data());
          axep12q(x, t, a, cd, g.a2, sides, isidf);
          bmem12(a.data(), cd.data(), bm, t.data(), sides);
          for (int j = 0; j < 54; ++j) bm[j] /= 3.0;
          bfle12q(a.data(), cd.data(), sides, isidf, bb, t.ptr(1, 3));
          g.nmem = 6;
          t3p = t.ptr(1, 3);
        }
        for (int k = 0; k < 3; ++k) g.t3[k] = t3p[k];

        // Strain and curvature increments, the mending's share added.
        double dm[3];
        mend(ie, g, g.t3, g.du, dm, 1);
        if (g.nmem == 3) {
          strains12_core<1, 3>(bm, bb, g.du, dm, de, dk);
          green12_core<1>(pa, pb, g.du, de);
        } else {
          strains12_core<1, 6>(bm, bb, g.du, dm, de, dk);
          green12q(a.data(), cd.data(), sides, g.du, de);
        }
        if (sd.aniso) turn(xe);
        if (staged) {  // its operators into its lane, for the forces
          for (int k = 0; k < 54; ++k) {
            L.bm[k][nstaged] = bm[k];
            L.bb[k][nstaged] = bb[k];
          }
          for (int k = 0; k < 3; ++k) L.t[6 + k][nstaged] = g.t3[k];
        }
      }
      const double a2 = g.a2;

      // Thickness from the conserved volume h A = h0 A0.
      const double h = 2.0 * e.elvar(1) * sd.h0 / a2;
      g.thnew = std::min(h, 1.25 * sd.h0);
      g.lambda = h / sd.h0;

      if (staged) {
        // The layers' stresses and strains, points of the group's return,
        // whose trial stresses the group's lanes form (finish).
        if (sd.turned) rotma2(angle, g.rot);
        g.first = npoints;
        L.h[nstaged] = h;
        if (lane < 0)
          for (int k = 0; k < 3; ++k) {
            L.de[k][nstaged] = de[k];
            L.dk[k][nstaged] = dk[k];
          }
        for (int l = 1; l <= sd.nlayr; ++l) {
          const double* gv = e.gausv.ptr(1, l);
          pts.s1[npoints] = gv[0];
          pts.s2[npoints] = gv[1];
          pts.s12[npoints] = gv[2];
          pts.ep[npoints] = gv[3];
          ++npoints;
        }
        if (++nstaged == resv12_group) finish();
        return;
      }

      // Layer stresses and resultants per unit length.
      double sn[3] = {0.0, 0.0, 0.0}, sm[3] = {0.0, 0.0, 0.0};
      double zbot = -h / 2.0;  // SHELL5: bottom face of the next layer
      for (int l = 1; l <= sd.nlayr; ++l) {
        double* gv = e.gausv.ptr(1, l);
        int lerr = 0;
        double zl, wl;
        if (!sd.laminate) {
          zl = sd.zeta[l - 1] * h;
          wl = sd.weight[l - 1];
          const double dstra[3] = {de[0] + zl * dk[0], de[1] + zl * dk[1], de[2] + zl * dk[2]};
          double fdlm = 1.0;
          stre11(*sd.mat, dstra, gv, time, e.numel, lerr, angle, newmt, fdlm, sd.aniso, e.nvare, cache);
        } else {
          // Layers from the bottom face up, their thicknesses scaled with h.
          const double dz = sd.sec->rprop(24 + 11 * (l - 1)) * h / sd.h0;
          zl = zbot + dz / 2.0;
          zbot = zl + dz / 2.0;
          wl = dz;
          const double dstra[3] = {de[0] + zl * dk[0], de[1] + zl * dk[1], de[2] + zl * dk[2]};
          stre15(sd.sec->iprop(3 + 2 * (l - 1)), dstra, gv, sd.sec->rprop.ptr(26 + 11 * (l - 1)), e.numel, lerr,
                 angle, sd.aniso, e.nvare, cache.stop);
        }
        if (lerr == 1) {
          resv12_lower(failed, ie);
          return;
        }
        for (int c = 0; c < 3; ++c) {
          sn[c] += wl * gv[c];
          sm[c] += wl * zl * gv[c];
        }
      }
      if (!sd.laminate)
        for (int c = 0; c < 3; ++c) {
          sn[c] *= h;
          sm[c] *= h;
        }
      forces(g, sn, sm);
    };

    // The element loop; an element after a failed one adds nothing (the
    // serial loop left the rest of the set for the call).
    resv12_runs.take(tid, [&](int r) {
      const int last = std::min(nelem, (r + 1) * etake);
      for (int ie = r * etake + 1; ie <= last;) {
        if (ie > failed.load(std::memory_order_relaxed)) break;
        const ele12& e = elset.elems[std::size_t(ie - 1)];
        if (quad || e.matno != matno || !sd.points || e.nvare < 4) {
          element(ie, -1);
          if (nstaged == 0 && th.stop_at == INT_MAX && cache.stop.k != stress_stop::kind::none) th.stop_at = ie;
          ++ie;
          continue;
        }
        // A group of the elements that follow on the same section: their
        // patches gathered, their geometry, operators, mending and strains
        // at once (the areas checked as axep12_patch checks them), then
        // each staged.
        finish();
        int n = 0;
        for (; n < resv12_group && ie + n <= last; ++n) {
          const ele12& f = elset.elems[std::size_t(ie + n - 1)];
          if (f.matno != matno || f.nvare < 4) break;
          resv12_staged& g = th.staged[n];
          gather(f, g, &L.x[0][n], &L.du[0][n], S);
          for (int i = 0; i < 3; ++i) {
            L.sides[i][n] = lane_mask(g.sides(i + 1));
            L.clamped[i][n] = lane_mask(g.isidf(i + 1));
          }
        }
        // The next group's records and layers, and this group's slots
        // (its forces write them), asked for while this group computes.
        for (int k = ie + n; k <= std::min(last, ie + n + resv12_group - 1); ++k) {
          rf_prefetch_record(&elset.elems[std::size_t(k - 1)]);
          rf_prefetch_layers(&elset.elems[std::size_t(k - 1)]);
        }
        for (int k = 0; k < n; ++k) slots.ahead(ie + k);
        axep12_lanes(n, L);
        for (int k = 0; k < n; ++k) {
          const fvec<bool, 3>& sides = th.staged[k].sides;
          int bad = L.area2[0][k] == 0.0 ? 1 : 0;
          for (int i = 1; i <= 3 && bad == 0; ++i)
            if (sides(i) && L.area2[i][k] == 0.0) bad = 1 + i;
          if (bad != 0) {
            double xm[18];
            for (int j = 0; j < 18; ++j) xm[j] = L.x[j][k];
            axep12_distorted(xm, bad);
          }
        }
        bfle12_lanes(n, L);
        for (int k = 0; k < n; ++k) mend(ie + k, th.staged[k], &L.t[6][k], &L.du[0][k], &L.dm[0][k], S);
        strain12_lanes(n, L);
        for (int k = 0; k < n; ++k) element(ie + k, k);
        finish();
        ie += n;
      }
      finish();
    });

    // The nodes gather their slots in element order, those of the elements
    // before a failed one alone; the gather table is renewed first when a
    // slot's node changed.
#pragma omp barrier
    if (slots.refresh()) {
#pragma omp single
      open_after();
    }
    const int upto = std::min(nelem, failed.load(std::memory_order_relaxed) - 1);
    const int nn = slots.nodes();
    resv12_after.take(tid, [&](int r) {
      slots_gather_nodes(slots, upto, resid, bottom, coorb, top, coort, ifact, r * ntake + 1,
                         std::min(nn, (r + 1) * ntake) + 1);
    });
  });

  // What the loop found, in list order as a serial loop meets it: the
  // thickness-ratio limit of the first element that left it, the stop of
  // a stress step, the failed return mapping.
  const int fail = failed.load();
  resv12_thread* first = nullptr;
  for (const auto& th : resv12_pool)
    if (th && th->stop_at <= fail && (!first || th->stop_at < first->stop_at)) first = th.get();
  const int stop_at = first ? first->stop_at : INT_MAX;
  const int over = over_at.load();
  if (over < fail && over < stop_at) {
    fio::screen(fmt::ld(" Thickness ratio limit exceeded, TH_RATIO: ", elset.elems[std::size_t(over - 1)].elvar(6)));
    ierr = -1;
  }
  if (first) first->cache.stop.make_pending();
  for (const auto& th : resv12_pool)
    if (th) th->cache.stop = stress_stop{};
  if (fail != INT_MAX) {
    // The return mapping failed: the elements from this one on added
    // nothing in this call.
    ierr = 1;
    fio::screen(fmt::ld("STEP=", nstep));
    wrtrpt("ERROR", "No convergence in the RETURN algorithm!");
  }
}

}  // namespace vosk::ele12_db
