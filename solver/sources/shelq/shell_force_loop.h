// The element loop of the force routines of the shells with rotations
// (SHELQ, SHELT), in parallel over list positions.
//
// Thread t of T takes the positions t chunk + 1 to (t + 1) chunk with chunk
// = ceil(count / T) (schedule(static, chunk)), on as many threads as the set
// has grains of elements (one thread runs without a region). Each element
// writes its forces and moments (five values a node) into its own slots and
// its current thickness into its entry of the set; after the loop the nodes
// gather their slots in element order, and with the top or bottom surface
// each element's thickness times the node's director, as the serial loop
// added them: the residual and the surfaces have the same bits on any
// number of threads and in every run, with no atomic addition.
//
// A point without a thickness ratio, a layer metric that is not positive or
// a return mapping that fails writes its report line at once (a line at a
// time, whole) and the call's istop is raised after the loop; the elements
// after it still add their forces, as in the serial loop.
#pragma once

#include <algorithm>
#include <atomic>

#include <omp.h>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "lbst/rf_force_sums.h"
#include "shelq/shell_section.h"

namespace vosk {

// The slots of a set of shells with rotations and the element thicknesses
// their surfaces gather.
struct shell_force_slots {
  nodal_slots<5> slots;
  rvec thick;  // (nelem) current thickness of each element in the last call
};

// Where an element's share of the sheet's surfaces goes: its current
// thickness along the director of each of its nodes (shell_force_slots'
// thick), or along its own director at its vertex slots (the slots' surf).
enum class shell_surface { node_directors, element_director };

namespace shell_force_detail {

// The gather of the table's nodes mb .. me - 1 (1-based) into resid(1..5,
// n) and, with top or bottom, the elements' surface shares into coort and
// coorb, ifact counting two an element (a vertex with the element's
// director).
inline void gather_nodes(const shell_force_slots& f, shell_surface mode, rmat& resid, const rmat& euler, bool top,
                         bool bottom, rmat& coort, rmat& coorb, ivec& ifact, int mb, int me) {
  const nodal_slots<5>& s = f.slots;
  const double* v = s.val.data();
  const int* gnode = s.gnode.data();
  const int* gptr = s.gptr.data();
  const int* gent = s.gent.data();
  const int* gelem = s.gelem.data();
  const int* gvert = s.gvert.data();
  const double* th = f.thick.data();
  for (int m = mb; m < me; ++m) {
    const int n = gnode[m - 1];
    double* rn = resid.ptr(1, n);
    double r[5];
    for (int c = 0; c < 5; ++c) r[c] = rn[c];
    for (int p = gptr[m - 1]; p < gptr[m]; ++p) {
      const double* q = v + gent[p - 1];
      for (int c = 0; c < 5; ++c) r[c] += q[c];
    }
    for (int c = 0; c < 5; ++c) rn[c] = r[c];
    if (!top && !bottom) continue;
    double* ct = top ? coort.ptr(1, n) : nullptr;
    double* cb = bottom ? coorb.ptr(1, n) : nullptr;
    if (mode == shell_surface::element_director) {
      for (int p = gptr[m - 1]; p < gptr[m]; ++p) {
        const int e = gvert[p - 1];
        if (e == 0) continue;
        const double* u = s.surf.ptr(1, e);
        for (int k = 0; k < 3; ++k) {
          if (top) ct[k] += u[k];
          if (bottom) cb[k] -= u[k];
        }
        ifact(n) += 2;
      }
      continue;
    }
    const double* d = euler.ptr(7, n);
    for (int p = gptr[m - 1]; p < gptr[m]; ++p) {
      const double t = th[gelem[p - 1] - 1];
      for (int k = 0; k < 3; ++k) {
        if (top) ct[k] += t * d[k];
        if (bottom) cb[k] -= t * d[k];
      }
      ifact(n) += 2;
    }
  }
}

}  // namespace shell_force_detail

// The loop over the positions 1 to count of a set whose elements have per
// slots each, on as many threads as it has grains of elements:
// element(tid, ie, s, istop) computes the element at position ie on thread
// tid with its section cache s, writes its forces and moments into its
// slots (five values each; f.slots.at, or none for a slot that adds
// nothing) and its surface share (f.thick(ie) or f.slots.surf(., ie), as
// mode says), raising istop on a failure. The slots go into resid (five
// rows a node) in element order.
template <class Element>
void shell_force_loop(int count, int per, int grain, shell_surface mode, shell_force_slots& f, const rmat& euler,
                      rmat& resid, bool top, bool bottom, rmat& coort, rmat& coorb, ivec& ifact, int& istop,
                      Element element) {
  if (count <= 0) return;
  f.slots.size(count, per, mode == shell_surface::element_director);
  if (mode == shell_surface::node_directors && f.thick.size() != count) f.thick = rvec(count);
  std::atomic<int> failed{0};
  const int nth = loop_threads(count, grain);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (count + nt - 1) / nt;
    shell_section s;
    int stop = 0;
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= count; ++ie) element(tid, ie, s, stop);
    if (stop != 0) failed.store(1, std::memory_order_relaxed);

    // The nodes gather their slots in element order, the table renewed
    // first when a slot's node changed.
    f.slots.refresh();
    const long long nn = f.slots.nodes();
    shell_force_detail::gather_nodes(f, mode, resid, euler, top, bottom, coort, coorb, ifact,
                                     int(1 + nn * tid / nt), int(1 + nn * (tid + 1) / nt));
  });
  if (failed.load() != 0) istop = 1;
}

// Element ie's forces and moments bmsig(5, nnode) on its nodes ln[0 ..
// nnode - 1] into its first nnode slots, and its current thickness (the
// surfaces along the nodes' directors).
inline void shell_put(shell_force_slots& f, int ie, int nnode, const int* ln, const double* bmsig, double thick) {
  f.thick(ie) = thick;
  for (int a = 0; a < nnode; ++a) {
    double* q = f.slots.at(ie, a, ln[a]);
    for (int c = 0; c < 5; ++c) q[c] = bmsig[5 * a + c];
  }
}

}  // namespace vosk
