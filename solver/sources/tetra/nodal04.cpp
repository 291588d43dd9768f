// The nodal-volume-averaged form of TETRA: the nodal geometry of a build
// (gaus04n), the nodal internal forces of the whole model (resv04n) and the
// element pass of a nodal-averaged set (resv04e). Both force loops run in
// parallel (timed_slot_loop), each thread on a block of consecutive nodes
// or elements: each node or element writes its forces into its own slots,
// which the nodes gather in node or element order, so that the residual is
// the same on any thread count and in every run, whatever the blocks. The
// blocks (and those of the gathers) follow the threads' times of the calls
// before (timed_blocks): on eight threads a block whose memory its core
// reaches more slowly, or that shares lines with two neighbouring blocks,
// costs up to a third more than another of the same size, and even blocks
// left the faster threads waiting at the barriers for an eighth of the
// loops' time.
//
// A node with a patch carries one material point: its deformation gradient
// is the volume-weighted mean of those of the tetrahedra around it, taken
// through the averaged derivatives of the patch; its right Cauchy-Green
// tensor is corrected by the value those derivatives give in the initial
// configuration, so that an undeformed patch is strain-free. The node
// integrates a quarter of the volume of its elements: the pressure whole,
// the deviatoric stress by the share 1 - stab; each element adds the rest,
// stab times the mean deviatoric stress of its four nodes.
//
// The forces take the node's second Piola-Kirchhoff stress; what an element
// writes (stint) is the measure the standard form writes: the mean of its
// nodes' deviatoric Hencky stresses plus their mean pressure, so that a
// homogeneous state gives the same numbers in both forms. The element pass
// leaves it due and it is made when read (stint04): a step's pass then
// reads six of the nodes' values and writes nothing to the elements.
#include <algorithm>
#include <cmath>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "mainp/gvar_db.h"
#include "solag/ele18_kernels.h"
#include "solag/kinematics18.h"
#include "tetra/ele04_db.h"
#include "tetra/point04.h"

namespace vosk::ele04_db {

namespace {

// The work of one thread of the nodal loop, sized for the largest patch of
// the build before the loop: the section in hand, the patch's coordinates,
// forces and internal variables, and its first failure.
struct alignas(64) nodal04_work {
  sec04 s;
  std::vector<double> x, rl, v;
  int failed = 0;          // the loop position (node) it failed at, 0 none
  bool distorted = false;  // there, a patch turned inside out (else a failed model)
  double u2[6] = {};       // and the report's U^2
  // Each array keeps a cache line unused past its end, so that no two
  // threads' arrays (allocated one after another) share a line.
  static constexpr std::size_t pad = 64 / sizeof(double);
  void size(int nn, int nvar) {
    if (x.size() < 3 * std::size_t(nn) + pad) {
      x.resize(3 * std::size_t(nn) + pad);
      rl.resize(3 * std::size_t(nn) + pad);
    }
    if (v.size() < std::size_t(nvar) + pad) v.resize(std::size_t(nvar) + pad);
  }
};
std::vector<nodal04_work> nodal04_pool(1);
int nodal04_nn = 0, nodal04_nvar = 0;  // the sizes asked for

}  // namespace

void size_nodal_work04(int nn, int nvar) {
  nodal04_nn = std::max(nodal04_nn, nn);
  nodal04_nvar = std::max(nodal04_nvar, nvar);
  for (nodal04_work& w : nodal04_pool) w.size(nodal04_nn, nodal04_nvar);
}

void gaus04n(int npoin, const rmat& coord) {
  if (!built) return;
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    double* cd = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    const double vol = varn(0, i);
    for (int k = 0; k < 3 * nn; ++k) cd[k] /= vol;
    const int* p = nlnod.data() + (nlptr(i) - 1);
    double g[9] = {};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < nn; ++k) {
        const double* x = coord.ptr(1, p[k]);
        const double c = cd[j * nn + k];
        g[3 * j] += x[0] * c;
        g[3 * j + 1] += x[1] * c;
        g[3 * j + 2] += x[2] * c;
      }
    double u2[6];
    rcg04(g, u2);
    varn(14, i) = u2[0] - 1.0;
    varn(15, i) = u2[1] - 1.0;
    varn(16, i) = u2[2] - 1.0;
    varn(17, i) = u2[3];
    varn(18, i) = u2[4];
    varn(19, i) = u2[5];
  }
}

// The pressure enters through p C^-1 = p R diag(1/lambda^2) R^T, the
// derivative of K/2 (ln J)^2 (with equal stretches lgst18 gives the
// diagonal of U^2 itself, lambda^2, as the principal values).
void resv04n(int npoin, const rmat& coora, rmat& resid, int& ierr, double ttime, double stab) {
  if (!built) return;
  const bool elastic = gvar_db::elastic, updiv = gvar_db::updiv;
  const double fdev = (1.0 - stab) * 0.25;
  // The threads' work before the loop, for the largest patch and the most
  // internal variables of the nodes' sections.
  int nvar = 0, last = -1;
  for (int i = 1; i <= npoin; ++i)
    if (ncc(1, i) > 1 && ncc(2, i) != last) {
      last = ncc(2, i);
      nvar = std::max(nvar, mat_dba::psecs(last).p->iprop(2));
    }
  const int nth = loop_threads(npoin, loop_grains::tetra_nodes);
  if (int(nodal04_pool.size()) < nth) nodal04_pool.resize(std::size_t(nth));
  size_nodal_work04(maxnn, nvar);
  for (nodal04_work& w : nodal04_pool) {
    w.s.matno = -1;  // the section loaded again for every call
    w.failed = 0;
  }
  const int per = std::max(maxnn, 1);
  const int fail = timed_slot_loop(npoin, per, nth, nslots, resid, nblocks, [&](int tid, int i) {
    const int nn = ncc(1, i);
    if (nn <= 1) {
      nslots.none_from(i, 0);
      return true;
    }
    nodal04_work& w = nodal04_pool[std::size_t(tid)];
    sec04& s = w.s;
    const int isec = ncc(2, i);
    if (isec != s.matno) s.load(isec, ttime, elastic);
    const int* p = nlnod.data() + (nlptr(i) - 1);
    const double* cd = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    double* x = w.x.data();
    for (int k = 0; k < nn; ++k) {
      const double* c = coora.ptr(1, p[k]);
      x[3 * k] = c[0], x[3 * k + 1] = c[1], x[3 * k + 2] = c[2];
    }
    double g[9], u2[6];
    defgrad04(x, cd, nn, g);
    rcg04(g, u2);
    for (int k = 0; k < 6; ++k) u2[k] -= varn(14 + k, i);
    // A patch turned inside out has no strain of its own: its report (made
    // after the loop) stops the run.
    const auto distorted = [&] {
      w.failed = i;
      w.distorted = true;
      std::copy(u2, u2 + 6, w.u2);
      return false;
    };
    if (!(det04(g) > 0.0)) return distorted();

    double* v = w.v.data();
    double* kept = ngauv.data() + (ngptr(i) - 1);
    const int room = ngptr(i + 1) - ngptr(i);
    if (ngset(i) == 1)
      for (int k = 0; k < s.nvar; ++k) v[k] = k < room ? kept[k] : 0.0;
    else
      std::fill(v, v + s.nvar, 0.0);
    upd04 up;
    int lerr = 0;
    update04(s, u2, true, v, up, lerr);
    if (up.distorted) return distorted();
    if (lerr == 1) {
      w.failed = i;
      w.distorted = false;
      return false;
    }
    if (up.flowed) {
      gvar_db::mark_newiv();
      if (updiv) {
        for (int k = 0; k < s.nvar && k < room; ++k) kept[k] = v[k];
        ngset(i) = 1;
      }
    }

    // the deviatoric second Piola-Kirchhoff stress, and C^-1
    double sd[6], ci[6], il[3];
    if (up.flag == 0) {
      ele18_db::pk2_from_log18(up.t, up.r, up.lb, sd);
      for (int k = 0; k < 3; ++k) il[k] = 1.0 / (up.lb[k] * up.lb[k]);
    } else {
      for (int k = 0; k < 6; ++k) sd[k] = up.t[k] / up.lb[0];
      for (int k = 0; k < 3; ++k) il[k] = 1.0 / up.lb[k];
    }
    ele18_db::spectral18(il, up.r, ci);
    for (int k = 0; k < 6; ++k) varn(1 + k, i) = sd[k];
    varn(7, i) = up.p;
    for (int k = 0; k < 6; ++k) varn(8 + k, i) = up.t[k];

    const double vol = varn(0, i);
    double sv[6];
    for (int k = 0; k < 6; ++k) sv[k] = (fdev * sd[k] + 0.25 * up.p * ci[k]) * vol;
    double* rl = w.rl.data();
    force04(cd, nn, g, sv, rl);
    for (int k = 0; k < nn; ++k) {
      double* f = nslots.at(i, k, p[k]);
      f[0] = rl[3 * k];
      f[1] = rl[3 * k + 1];
      f[2] = rl[3 * k + 2];
    }
    nslots.none_from(i, nn);
    return true;
  });
  if (fail == slot_loop_none) return;
  // The first node in loop order that failed: a distorted patch stops the
  // run with its report, a failed model ends the pass.
  for (int t = 0; t < nth; ++t) {
    const nodal04_work& w = nodal04_pool[std::size_t(t)];
    if (w.failed != fail || !w.distorted) continue;
    distorted04(nlnod.data() + (nlptr(fail) - 1), ncc(1, fail), w.u2, w.x.data(), false);
  }
  ierr = 1;
}

void resv04e(ele04_set& set, const rmat& coora, rmat& resid, double stab) {
  if (!built) return;
  ele04_list& elems = set.elems;
  const int count = int(elems.size());
  const double f = 0.25 * stab;
  const int nth = loop_threads(count, loop_grains::tetra_nodal);
  timed_slot_loop(count, 4, nth, set.slots, resid, set.blocks, [&](int, int ie) {
    const ele04& e = elems[std::size_t(ie - 1)];
    if (stab == 0.0) {
      set.slots.none_from(ie, 0);
      return true;
    }
    // The next element's nodal values asked for now: the pass waits on
    // little else, its nodes' values having been written by other threads.
    if (ie < count) {
      const ele04& n = elems[std::size_t(ie)];
      for (int a = 1; a <= 4; ++a) {
        const double* vn = varn.ptr(1, n.lnods(a));
        __builtin_prefetch(vn);
        __builtin_prefetch(vn + 5);
      }
    }
    // sums of the nodes' deviatoric S
    const double *v1 = varn.ptr(1, e.lnods(1)), *v2 = varn.ptr(1, e.lnods(2)), *v3 = varn.ptr(1, e.lnods(3)),
                 *v4 = varn.ptr(1, e.lnods(4));
    double sum[6];
    for (int m = 0; m < 6; ++m) sum[m] = ((v1[m] + v2[m]) + v3[m]) + v4[m];
    double x[12], g[9], s[6], rl[12];
    for (int a = 0; a < 4; ++a) {
      const double* c = coora.ptr(1, e.lnods(a + 1));
      x[3 * a] = c[0], x[3 * a + 1] = c[1], x[3 * a + 2] = c[2];
    }
    const double* cd = e.cd.data();
    defgrad04(x, cd, 4, g);
    for (int m = 0; m < 6; ++m) s[m] = sum[m] * e.dvol * f;
    force04(cd, 4, g, s, rl);
    for (int a = 0; a < 4; ++a) {
      double* r = set.slots.at(ie, a, e.lnods(a + 1));
      r[0] = rl[3 * a];
      r[1] = rl[3 * a + 1];
      r[2] = rl[3 * a + 2];
    }
    return true;
  });
  set.stint_due = true;
}

// The mean of the nodes' deviatoric Hencky stresses plus their mean
// pressure, each sum over the element's nodes in their order.
void stint04(ele04_set& set) {
  if (!set.stint_due) return;
  set.stint_due = false;
  if (!built || !set.nodvo) return;
  for (ele04& e : set.elems) {
    const double *v1 = varn.ptr(7, e.lnods(1)), *v2 = varn.ptr(7, e.lnods(2)), *v3 = varn.ptr(7, e.lnods(3)),
                 *v4 = varn.ptr(7, e.lnods(4));
    double sum[7];
    for (int m = 0; m < 7; ++m) sum[m] = ((v1[m] + v2[m]) + v3[m]) + v4[m];
    for (int m = 0; m < 6; ++m) e.stint(m + 1) = 0.25 * sum[1 + m];
    for (int m = 0; m < 3; ++m) e.stint(m + 1) += 0.25 * sum[0];
  }
}

}  // namespace vosk::ele04_db
