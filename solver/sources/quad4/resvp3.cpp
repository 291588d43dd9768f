// Internal forces of a QUAD4 set (task RESVPL): the step of every element's
// Gauss points (stress2d, strrub2d) and its nodal forces sum B^T sigma dV
// in the current configuration, with 2 x 2 points (resvp3) or one point and
// hourglass stabilisation (resvp3r), in parallel over the elements
// (loop_grains::quad4, auxil/slot_loop.h): each element writes its nodal
// forces into its own slots of the set, which the nodes gather after the
// loop in element order, so that the residual is the same on any number of
// threads and in every run.
//
// The first element in list order whose point has no positive Jacobian or
// whose material fails raises istop: the elements before it add their
// forces, it and those after it add nothing, and those after it that other
// threads ran get back the point states (and hourglass displacements) they
// had, as when a serial loop ends there. The Jacobian's report (jacob3) is
// written after the loop, once, for that element.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "auxil/slot_loop.h"

#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"

namespace vosk::ele03_db {

namespace {

// The one-point rule: the element centre, weight 2 a direction; nodes 1 to
// 4 at (-1,-1), (1,-1), (1,1), (-1,1).
constexpr double centre_shape[4] = {0.25, 0.25, 0.25, 0.25};
constexpr double centre_deriv[8] = {-0.25, 0.25, 0.25, -0.25, -0.25, -0.25, 0.25, 0.25};
constexpr double centre_weigp[1] = {2.0};

// The section cache of a force loop: the section at the element's
// position, newmt when it differs from the last element's.
struct section_cache3 {
  int osec = -1;
  const mat_dba::section* sec = nullptr;
  bool rubber = false;
  bool newmt(int code) {
    const int isec = code % 1000;
    if (isec == osec) return false;
    sec = &section_at3(isec, "RESVP3");
    rubber = sec->mtbas->mtype == 12;
    osec = isec;
    return true;
  }
};

// elcod and eldis (2, 4) of element e: current positions and the step's
// increments.
void element_motion3(const rmat& coora, const rmat& coord, const imat& lnods, int e, double* elcod, double* eldis) {
  for (int n = 1; n <= 4; ++n) {
    const int node = lnods(n, e);
    for (int i = 1; i <= 2; ++i) {
      elcod[2 * n + i - 3] = coora(i, node);
      eldis[2 * n + i - 3] = coora(i, node) - coord(i, node);
    }
  }
}

// eload(8) += dvolu B^T (sxx, syy, sxy, szz) of one point; the hoop row
// N_k / r on x with cons1 = 1 (axisymmetry).
void point_force3(double* eload, const double* cartd, const double* shape, const double* s, double dvolu, double r,
                  double cons1) {
  for (int k = 0; k < 4; ++k) {
    const double bx = cartd[k], by = cartd[4 + k];
    eload[2 * k] += dvolu * (bx * s[0] + by * s[2] + cons1 * (shape[k] / r) * s[3]);
    eload[2 * k + 1] += dvolu * (by * s[1] + bx * s[2]);
  }
}

}  // namespace

bool hg_apart3(const mat_dba::mater& mat) {
  return mat.mtype == 12 || (mat.mtype == 3 && mat.matdef(8) == 4);
}

void hgacc3(ele03_set& set) {
  if (set.ngaus != 1) return;
  const int ne = std::max(set.nelem, 0);
  if (set.hgacc.allocated() && set.hgacc.size(2) == ne) return;
  set.hgacc.allocate(2, ne);
  set.hgacc.fill(0.0);
}

namespace {

// The work of one thread of the force loops, kept for the run.
struct alignas(64) resvp3_thread {
  section_cache3 cache;
  stress3_consts mc;
  // The point states (and hourglass displacements) of the block's elements
  // as the call found them (stride values an element), from position first.
  std::vector<double> saved;
  int first = 1, last = 0;
};

std::vector<std::unique_ptr<resvp3_thread>> resvp3_pool;

// What the loops of one call share.
struct resvp3_call {
  int nelem = 0, nth = 1, stride = 0, ng = 1;
  bool apart = false;  // the hourglass displacements (2 an element) also kept
};

// The threads of a call over the set's sections: each section checked once
// before the loop (section_at3 stops for a missing one); a material the
// point update does not know stops inside it, so that such a set runs on
// the calling thread, where the stop is made as the update meets it.
int resvp3_threads(const ivec& matno, int nelem) {
  int last = -1;
  bool known = true;
  for (int e = 1; e <= nelem && known; ++e) {
    const int isec = matno(e) % 1000;
    if (isec == last) continue;
    last = isec;
    const mat_dba::mater& m = *section_at3(isec, "RESVP3").mtbas;
    known = m.mtype == 92 || m.mtype == 12 || (m.mtype == 3 && m.matdef(8) >= 1 && m.matdef(8) <= 5);
  }
  return known ? loop_threads(nelem, loop_grains::quad4) : 1;
}

// The pool's work for the call, made before the region.
void resvp3_prepare(const resvp3_call& c) {
  if (int(resvp3_pool.size()) < c.nth) resvp3_pool.resize(std::size_t(c.nth));
  const std::size_t need = std::size_t((c.nelem + c.nth - 1) / c.nth) * std::size_t(c.stride);
  for (int t = 0; t < c.nth; ++t) {
    auto& w = resvp3_pool[std::size_t(t)];
    if (!w) w = std::make_unique<resvp3_thread>();
    if (w->saved.size() < need) w->saved.resize(need);
    w->last = 0;
  }
}

// Element e's point states (and hourglass displacements) into v (save) or
// back from it.
void resvp3_keep(rmat& strsg, rmat& hgacc, const resvp3_call& c, int e, double* v, bool save) {
  double* col = strsg.ptr(1, (e - 1) * c.ng + 1);
  const int n = nstrsg * c.ng;
  if (save) {
    std::copy(col, col + n, v);
    if (c.apart) std::copy(hgacc.ptr(1, e), hgacc.ptr(1, e) + 2, v + n);
  } else {
    std::copy(v, v + n, col);
    if (c.apart) std::copy(v + n, v + n + 2, hgacc.ptr(1, e));
  }
}

// The loop of a call: element(w, e, rl) computes element e into rl(2, 4)
// on the thread's work, false when it failed. After it, the elements after
// the first failure get their states back, and the first failed element's
// Jacobian report is written when its Jacobian failed.
template <class Element>
void resvp3_loop(const resvp3_call& c, const rmat& coora, const rmat& coord, rmat& resid, rmat& strsg, rmat& hgacc,
                 const imat& lnods, nodal_slots<2>& slots, int& istop, const double* deriv, int npts,
                 Element element) {
  resvp3_prepare(c);
  std::atomic<int> first_failed{istop == 1 ? 0 : slot_loop_none};
  slot_values_loop<2>(
      c.nelem, c.nth, 4, slots, resid, first_failed,
      [&](int tid, int nt) {
        resvp3_thread& w = *resvp3_pool[std::size_t(tid)];
        w.cache.osec = -1;  // every call loads its sections anew
        w.first = tid * ((c.nelem + nt - 1) / nt) + 1;
      },
      [&](int tid, int e, double* rl, int* at) {
        resvp3_thread& w = *resvp3_pool[std::size_t(tid)];
        resvp3_keep(strsg, hgacc, c, e, w.saved.data() + std::size_t(e - w.first) * std::size_t(c.stride), true);
        w.last = e;
        if (!element(w, e, rl)) return false;
        for (int k = 0; k < 4; ++k) at[k] = lnods(k + 1, e);
        return true;
      });
  const int failed = first_failed.load();
  if (failed == slot_loop_none || failed == 0) return;
  istop = 1;
  for (int t = 0; t < c.nth; ++t) {
    resvp3_thread& w = *resvp3_pool[std::size_t(t)];
    for (int e = std::max(failed + 1, w.first); e <= w.last; ++e)
      resvp3_keep(strsg, hgacc, c, e, w.saved.data() + std::size_t(e - w.first) * std::size_t(c.stride), false);
  }
  // the report of the first point of no positive Jacobian of that element
  double elcod[8], eldis[8], cartd[8], det = 0.0;
  element_motion3(coora, coord, lnods, failed, elcod, eldis);
  for (int g = 0; g < npts; ++g)
    if (!jacob3_quiet(cartd, deriv + 8 * g, det, elcod, 4)) {
      int stop = 0;
      jacob3(cartd, deriv + 8 * g, det, elcod, failed, 4, stop);
      break;
    }
}

}  // namespace

void resvp3(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, const double* weigp, const rmat& shape,
            const rarr3& deriv, const imat& lnods, const ivec& matno, int nelem, int ngaus, int ntype, int& istop,
            double dtime, nodal_slots<2>& slots) {
  if (nelem <= 0) return;
  const int ng = ngaus * ngaus;
  const double cons1 = ntype == 3 ? 1.0 : 0.0;
  resvp3_call c;
  c.nelem = nelem;
  c.ng = ng;
  c.stride = nstrsg * ng;
  c.nth = resvp3_threads(matno, nelem);
  static rmat no_hgacc;
  resvp3_loop(c, coora, coord, resid, strsg, no_hgacc, lnods, slots, istop, deriv.data(), ng,
              [&](resvp3_thread& w, int e, double* eload) {
                section_cache3& cache = w.cache;
                const bool newmt = cache.newmt(matno(e));
                const bool bbar = matno(e) < 1000 && ntype > 1;
                double elcod[8], eldis[8], gpcod[8], cartd[32] = {}, dvolu[4];
                element_motion3(coora, coord, lnods, e, elcod, eldis);
                for (int g = 0; g < ng; ++g) {
                  const double* sh = shape.ptr(1, g + 1);
                  gpcod[2 * g] = gpcod[2 * g + 1] = 0.0;
                  for (int k = 0; k < 4; ++k) {
                    gpcod[2 * g] += elcod[2 * k] * sh[k];
                    gpcod[2 * g + 1] += elcod[2 * k + 1] * sh[k];
                  }
                }
                std::fill(dvolu, dvolu + 4, 0.0);
                double* col = strsg.ptr(1, (e - 1) * ng + 1);
                int fail = 0;
                if (cache.rubber)
                  strrub2d(*cache.sec, newmt, ngaus, 4, ng, e, elcod, eldis, col, weigp, deriv.data(), fail, dtime,
                           cartd, dvolu, gpcod, ntype, shape.data(), w.mc);
                else
                  stress2d(*cache.sec, newmt, ngaus, 4, ng, e, elcod, eldis, col, weigp, deriv.data(), fail, dtime,
                           cartd, dvolu, gpcod, ntype, bbar, shape.data(), w.mc);
                if (fail == 1) return false;
                std::fill(eload, eload + 8, 0.0);
                for (int g = 0; g < ng; ++g)
                  point_force3(eload, cartd + 8 * g, shape.ptr(1, g + 1), col + nstrsg * g, dvolu[g], gpcod[2 * g],
                               cons1);
                return true;
              });
}

void resvp3r(const rmat& coora, rmat& resid, rmat& strsg, const rmat& coord, double stabs, const imat& lnods,
             const ivec& matno, int nelem, int ntype, int& istop, double dtime, rmat& hgacc, nodal_slots<2>& slots) {
  if (nelem <= 0) return;
  static constexpr double h[4] = {1.0, -1.0, 1.0, -1.0};
  const double cons1 = ntype > 2 ? 1.0 : 0.0;
  resvp3_call c;
  c.nelem = nelem;
  c.ng = 1;
  c.apart = hgacc.allocated() && hgacc.size(2) >= nelem;
  c.stride = nstrsg + 2;
  c.nth = resvp3_threads(matno, nelem);
  resvp3_loop(c, coora, coord, resid, strsg, hgacc, lnods, slots, istop, centre_deriv, 1,
              [&](resvp3_thread& w, int e, double* rl) {
                section_cache3& cache = w.cache;
                const bool newmt = cache.newmt(matno(e));
                const double young = cache.sec->mtbas->prope(1);
                const bool apart = hg_apart3(*cache.sec->mtbas);
                const bool bbar = matno(e) < 1000 && ntype > 1;
                double elcod[8], eldis[8], gpcod[2], cartd[8] = {}, dvolu[1], eload[8];
                element_motion3(coora, coord, lnods, e, elcod, eldis);
                gpcod[0] = 0.25 * (elcod[0] + elcod[2] + elcod[4] + elcod[6]);
                gpcod[1] = 0.25 * (elcod[1] + elcod[3] + elcod[5] + elcod[7]);
                dvolu[0] = 0.0;
                double* col = strsg.ptr(1, e);
                int fail = 0;
                if (cache.rubber)
                  strrub2d(*cache.sec, newmt, 1, 4, 1, e, elcod, eldis, col, centre_weigp, centre_deriv, fail, dtime,
                           cartd, dvolu, gpcod, ntype, centre_shape, w.mc);
                else
                  stress2d(*cache.sec, newmt, 1, 4, 1, e, elcod, eldis, col, centre_weigp, centre_deriv, fail, dtime,
                           cartd, dvolu, gpcod, ntype, bbar, centre_shape, w.mc);
                if (fail == 1) return false;
                std::fill(eload, eload + 8, 0.0);
                point_force3(eload, cartd, centre_shape, col, dvolu[0], gpcod[0], cons1);

                // Hourglass: gamma = h less its linear part, resisted
                // elastically by the hourglass displacement accumulated
                // over the analysis.
                double hx = 0.0, hy = 0.0;
                for (int k = 0; k < 4; ++k) {
                  hx += h[k] * elcod[2 * k];
                  hy += h[k] * elcod[2 * k + 1];
                }
                double gamma[4], sumd = 0.0;
                for (int k = 0; k < 4; ++k) {
                  gamma[k] = h[k] - hx * cartd[k] - hy * cartd[4 + k];
                  sumd += cartd[k] * cartd[k] + cartd[4 + k] * cartd[4 + k];
                }
                const double cq = stabs * young * dvolu[0] * sumd;
                double* fs = apart ? hgacc.ptr(1, e) : col + 11;
                double gx = 0.0, gy = 0.0;
                for (int k = 0; k < 4; ++k) {
                  gx += gamma[k] * eldis[2 * k];
                  gy += gamma[k] * eldis[2 * k + 1];
                }
                fs[0] += gx;
                fs[1] += gy;
                for (int k = 0; k < 4; ++k) {
                  rl[2 * k] = eload[2 * k] + cq * gamma[k] * fs[0];
                  rl[2 * k + 1] = eload[2 * k + 1] + cq * gamma[k] * fs[1];
                }
                return true;
              });
}

}  // namespace vosk::ele03_db
