// Internal forces of the SHREV sets (task RESVPL): per element the current
// strain measures, the resultants of its points (elastic, or elastic-
// plastic with the resultant return of the shells with rotations), the
// nodal forces and moments, and its share of the sheet's surfaces; every
// work array has a fixed size.
//
// In parallel over the elements (loop_grains::shrev): each element writes
// its forces and moments (and its surface shares) into its own slots of
// the set, which the nodes gather after the loop in element order, so that
// the sums are the same on any number of threads and in every run. The
// energy measures are kept by element and summed in element order. The
// first element in list order whose resultant return fails raises istop
// and ends the loop there: the elements before it add their forces, it and
// those after it get back the state they had, and it is run again after
// the loop, which writes its report once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelq/shell_kernels.h"
#include "shrev/ele09_db.h"

namespace vosk::ele09_db {

namespace {

constexpr double two_pi9 = 6.283185307179586;

// The section of the elements being visited, loaded when the section
// position changes from one element to the next.
struct section9 {
  int matno = -1;
  int matty = 0;
  bool plast = false;
  double props[35] = {};

  void load(int m) {
    if (m == matno) return;
    matno = m;
    const mat_dba::section& sec = *mat_dba::psecs(m).p;
    matty = sec.secdef(3);
    plast = sec.mtbas && sec.mtbas->matdef(3) > 1;
    const int n = std::min(35, int(sec.rprop.size()));
    for (int k = 0; k < 35; ++k) props[k] = k < n ? sec.rprop(k + 1) : 0.0;
  }
};

// The yield value k and its slope kp at the equivalent plastic strain ep:
// linear (n = 0), power law linearised below 0.02, or saturation (C3 not 0).
void yield9(const double* props, double ep, double& k, double& kp) {
  const double c0 = props[0], c1 = props[1], n = props[2], c3 = props[3];
  if (n == 0.0) {
    k = c0 + c1 * ep;
    kp = c1;
  } else if (c3 == 0.0) {
    if (ep > 0.02) {
      k = c0 * std::pow(c1 + ep, n);
      kp = c0 * n / std::pow(c1 + ep, 1.0 - n);
    } else {
      kp = c0 * n / std::pow(c1 + 0.02, 1.0 - n);
      k = c0 * std::pow(c1 + 0.02, n) - (0.02 - ep) * kp;
    }
  } else {
    const double x = std::exp(-n * ep);
    k = c0 + c1 * ep + (c3 - c0) * (1.0 - x);
    kp = c1 + (c3 - c0) * n * x;
  }
}

// One element: bts(3, nnode) its nodal forces and, when surfaces is set,
// tn(2, nnode) its nodal normals scaled by the current mean thickness.
void intrf9(int nstre, int ntype, const section9& s, const ele09_set& set, ele09& e, const double* x,
            const double* phig, double* energ, int& istop, double* bts, bool surfaces, double* tn) {
  const int nnode = set.nnode, ngaus = set.ngaus, axesc = set.axesc;
  double phin[3];
  for (int n = 0; n < nnode; ++n) phin[n] = phig[n] + offset9(e, axesc, n + 1);
  // Angles on both sides of +-pi stay continuous across the element.
  if (std::abs(phin[nnode - 1] - phin[0]) > 3.2)
    for (int n = 0; n < nnode; ++n)
      if (phin[n] < 0.0) phin[n] += two_pi9;

  double stran[15], dx[6];
  stran9(nnode, ngaus, nstre, ntype, x, dx, phin, stran, set.shape.data(), set.deriv.data(), e.jac.data(),
         e.r0.data());
  const int np = ntype == 1 ? 11 : 21, nd = ntype == 1 ? 14 : 26;
  istgp9(s.matty, ngaus, nstre, s.plast, e.stres.data(), e.stra0.data(), e.sede0.data(), e.sedef.data(),
         s.plast ? e.ehist.data() : nullptr, s.plast ? e.strap.data() : nullptr, s.props + np - 1, s.props + 4,
         s.props + nd - 1, stran, energ, e.jac.data(), set.weigh.data(), istop);

  for (int k = 0; k < 3 * nnode; ++k) bts[k] = 0.0;
  double sg[5];
  for (int g = 1; g <= ngaus; ++g) {
    double w = set.weigh(g) * e.jac(g);
    if (ntype == 3) w *= two_pi9 * e.r0(g);
    for (int k = 1; k <= nstre; ++k) sg[k - 1] = e.stres(k, g) * w;
    btstr9(nnode, ntype, &set.deriv(1, g), &set.shape(1, g), phin, x, e.r0(g), bts, dx + 2 * (g - 1), e.jac(g),
           sg);
  }
  if (!surfaces) return;
  double sum = 0.0;
  for (int g = 1; g <= ngaus; ++g) sum += e.sedef(g);
  const double h = s.props[0] * sum / ngaus;
  for (int n = 0; n < nnode; ++n) {
    tn[2 * n] = -std::sin(phin[n]) * h;
    tn[2 * n + 1] = std::cos(phin[n]) * h;
  }
}

}  // namespace

void istgp9(int matty, int ng, int nstre, bool plast, double* stres, const double* stra0, const double* sede0,
            double* sedef, double* ehist, double* strap, const double* cmat, const double* props,
            const double* prop1, double* stran, double* energ, const double* jac, const double* weigh, int& istop) {
  static constexpr double pymat3[1] = {0.6666666666666666};
  static constexpr double pymat5[2] = {0.333333333333333, 1.0};
  const double hk = props[4];
  for (int g = 0; g < ng; ++g) {
    double* st = stran + nstre * g;
    const double* s0 = stra0 + nstre * g;
    double* sg = stres + nstre * g;
    double k = 0.0, kp = 0.0, p[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    if (plast) {
      yield9(props, ehist[5 * g], k, kp);
      for (int i = 0; i < nstre; ++i) p[i] = strap[nstre * g + i];
    }
    double e[5], f1 = 1.0;
    if (nstre == 3) {
      sedef[g] = sede0[g] / std::pow((1.0 - st[2] * st[2]) * st[0], 0.25);
      for (int i = 0; i < 3; ++i) e[i] = st[i] - s0[i];
    } else {
      sedef[g] = sede0[g] / std::sqrt((st[0] - st[4] * st[4]) * st[1]);
      f1 = sedef[g];
      st[4] *= f1;
      e[0] = (st[0] - s0[0]) / 2.0;
      e[1] = (st[1] - s0[1]) / 2.0;
      for (int i = 2; i < 5; ++i) e[i] = st[i] - s0[i];
    }
    // The stretch divisors of a section without LARGE.
    double d[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
    if (matty == 2) {
      const double l1 = st[0], l2 = st[1];
      if (nstre == 3) {
        d[0] = d[1] = l1;
        d[2] = std::sqrt(l1) * f1;
      } else {
        d[0] = d[2] = l1;
        d[1] = d[3] = l2;
        d[4] = std::sqrt(l1) * f1;
      }
    }
    for (int i = 0; i < nstre; ++i) {
      if (plast) e[i] -= p[i];
      e[i] /= d[i];
    }
    double sig[5];
    const double f12 = f1 * f1;
    if (nstre == 3) {
      sig[0] = cmat[0] * e[0];
      sig[1] = cmat[1] * e[1] * f12;
      sig[2] = cmat[2] * e[2];
    } else {
      sig[0] = cmat[0] * e[0] + cmat[1] * e[1];
      sig[1] = cmat[0] * e[1] + cmat[1] * e[0];
      sig[2] = (cmat[2] * e[2] + cmat[3] * e[3]) * f12;
      sig[3] = (cmat[2] * e[3] + cmat[3] * e[2]) * f12;
      sig[4] = cmat[4] * e[4];
    }
    if (plast) {
      const double b = f12 * prop1[0];
      const double coefm = prop1[2] / f12, coenm = prop1[3] / f1;
      for (int i = 0; i < nstre; ++i) p[i] /= d[i];
      // The back stress of the kinematic hardening: bending components carry b.
      auto shift = [&](double sign) {
        if (!(hk > 0.0)) return;
        if (nstre == 3) {
          sig[0] += sign * hk * p[0];
          sig[1] += sign * hk * p[1] * b;
          sig[2] += sign * hk * p[2];
        } else {
          sig[0] += sign * hk * p[0];
          sig[1] += sign * hk * p[1];
          sig[2] += sign * hk * p[2] * b;
          sig[3] += sign * hk * p[3] * b;
          sig[4] += sign * hk * p[4];
        }
      };
      shift(-1.0);
      double calfa = 0.0, dp[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
      double* h = ehist + 5 * g;
      if (nstre == 3)
        j2sst9(3, 1, k, kp, hk, 1.0e-4, b, prop1[1], coefm, coenm, cmat, cmat[2], prop1 + 4, prop1[5], sig, calfa,
               h[1], h + 3, f1, dp, pymat3, istop);
      else
        j2sst9(5, 2, k, kp, hk, 1.0e-4, b, prop1[1], coefm, coenm, prop1 + 4, prop1[6], prop1 + 7, prop1[9], sig,
               calfa, h[1], h + 3, f1, dp, pymat5, istop);
      if (calfa > 0.0)
        for (int i = 0; i < nstre; ++i) p[i] += dp[i];
      shift(1.0);
      if (calfa > 0.0) {
        for (int i = 0; i < nstre; ++i) strap[nstre * g + i] = p[i] * d[i];
        h[0] += calfa;
      }
    }
    const double wj = jac[g] * weigh[g];
    for (int i = 0; i < nstre; ++i) {
      sg[i] = sig[i] / d[i];
      energ[i] += sg[i] * e[i] * wj;
    }
  }
}

namespace {

// The work of one thread of the force loop, kept for the run.
struct alignas(64) resvp9_thread {
  section9 s;
  // The point states of the block's elements as the call found them
  // (stride values an element), from position first.
  std::vector<double> saved;
  int first = 1, last = 0;
};

std::vector<std::unique_ptr<resvp9_thread>> resvp9_pool;

// Element e's point state into v (save) or back from it: its resultants,
// thickness ratios and, when plastic, its histories and plastic strains.
void resvp9_keep(ele09& e, double* v, bool save) {
  const auto keep = [&](auto& a) {
    if (!a.allocated()) return;
    const std::size_t n = std::size_t(a.size());
    if (save)
      std::copy(a.data(), a.data() + n, v);
    else
      std::copy(v, v + n, a.data());
    v += n;
  };
  keep(e.stres);
  keep(e.sedef);
  keep(e.ehist);
  keep(e.strap);
}

}  // namespace

void resvp9(int ntype, ele09_set& set, const rmat& coora, const rmat& euler, rmat& resid, double* energ,
            int& istop, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact) {
  const int nnode = set.nnode, nstre = set.nstre, nelem = int(set.elems.size());
  if (nelem <= 0) return;
  const bool surfaces = top || bottom;
  // The sections once before the loop, and whether a return can fail there.
  bool plastic = false;
  {
    section9 s;
    for (const ele09& e : set.elems) {
      s.load(e.matno);
      plastic = plastic || s.plast;
    }
  }
  const int nth = loop_threads(nelem, loop_grains::shrev);
  const std::size_t stride = std::size_t((2 * nstre + 6) * set.ngaus);
  const std::size_t need = plastic ? std::size_t((nelem + nth - 1) / nth) * stride : 0;
  if (int(resvp9_pool.size()) < nth) resvp9_pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t) {
    auto& w = resvp9_pool[std::size_t(t)];
    if (!w) w = std::make_unique<resvp9_thread>();
    if (w->saved.size() < need) w->saved.resize(need);
    w->last = 0;
  }
  if (energ && set.energy.size() != std::size_t(nelem) * std::size_t(nstre))
    set.energy.assign(std::size_t(nelem) * std::size_t(nstre), 0.0);
  std::atomic<int> first_failed{istop == 1 ? 0 : slot_loop_none};
  set.slots.size(nelem, nnode, false);
  if (surfaces) set.sslots.size(nelem, nnode, false);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (nelem + nt - 1) / nt;
    resvp9_thread& w = *resvp9_pool[std::size_t(tid)];
    w.s.matno = -1;
    w.first = tid * chunk + 1;
    j2sst9_quiet = true;  // the report of a failed return is made after the loop
#pragma omp for schedule(static, chunk)
    for (int ie = 1; ie <= nelem; ++ie) {
      if (ie > first_failed.load(std::memory_order_relaxed)) continue;
      ele09& e = set.elems[std::size_t(ie - 1)];
      if (plastic) resvp9_keep(e, w.saved.data() + std::size_t(ie - w.first) * stride, true);
      w.last = ie;
      double x[6], phig[3], bts[9], tn[6], en[5] = {};
      for (int n = 1; n <= nnode; ++n) {
        const int p = e.lnods(n);
        x[2 * (n - 1)] = coora(1, p);
        x[2 * (n - 1) + 1] = coora(2, p);
        phig[n - 1] = euler(1, p);
      }
      w.s.load(e.matno);
      int fail = 0;
      intrf9(nstre, ntype, w.s, set, e, x, phig, en, fail, bts, surfaces, tn);
      if (fail == 1) {
        slot_loop_failed(first_failed, ie);
        continue;
      }
      if (energ) std::copy(en, en + nstre, set.energy.data() + std::size_t(ie - 1) * std::size_t(nstre));
      for (int n = 1; n <= nnode; ++n) {
        double* f = set.slots.at(ie, n - 1, e.lnods(n));
        for (int k = 0; k < 3; ++k) f[k] = bts[3 * (n - 1) + k];
        if (surfaces) {
          double* t = set.sslots.at(ie, n - 1, e.lnods(n));
          t[0] = tn[2 * (n - 1)];
          t[1] = tn[2 * (n - 1) + 1];
        }
      }
    }
    j2sst9_quiet = false;
    const int upto = std::min(nelem, first_failed.load(std::memory_order_relaxed) - 1);
    set.slots.refresh();
    slots_gather(set.slots, upto, resid);
    if (!surfaces) return;
    // The surface shares: each node its slots in element order, the top
    // surface raised and the bottom one lowered by them, the counter by 2.
    nodal_slots<2>& ss = set.sslots;
    ss.refresh();
    const int nn = ss.nodes();
    const double* v = ss.val.data();
#pragma omp for schedule(static)
    for (int m = 1; m <= nn; ++m) {
      const int l = ss.gnode(m);
      for (int p = ss.gptr(m); p < ss.gptr(m + 1); ++p) {
        if (ss.gelem(p) > upto) break;
        const double* t = v + ss.gent(p);
        for (int k = 1; k <= 2; ++k) {
          if (top) coort(k, l) += t[k - 1];
          if (bottom) coorb(k, l) -= t[k - 1];
        }
        ifact(l) += 2;
      }
    }
  });
  const int failed = first_failed.load();
  if (failed != slot_loop_none && failed != 0) {
    istop = 1;
    for (int t = 0; t < nth; ++t) {
      resvp9_thread& w = *resvp9_pool[std::size_t(t)];
      for (int ie = std::max(failed, w.first); ie <= w.last; ++ie)
        resvp9_keep(set.elems[std::size_t(ie - 1)], w.saved.data() + std::size_t(ie - w.first) * stride, false);
    }
    // the failed element again from its state, which writes the report
    ele09& e = set.elems[std::size_t(failed - 1)];
    double x[6], phig[3], bts[9], tn[6], en[5] = {};
    for (int n = 1; n <= nnode; ++n) {
      x[2 * (n - 1)] = coora(1, e.lnods(n));
      x[2 * (n - 1) + 1] = coora(2, e.lnods(n));
      phig[n - 1] = euler(1, e.lnods(n));
    }
    section9 s;
    s.load(e.matno);
    int fail = 0;
    intrf9(nstre, ntype, s, set, e, x, phig, en, fail, bts, false, tn);
    for (int t = 0; t < nth; ++t) {
      resvp9_thread& w = *resvp9_pool[std::size_t(t)];
      if (failed >= w.first && failed <= w.last)
        resvp9_keep(e, w.saved.data() + std::size_t(failed - w.first) * stride, false);
    }
  }
  if (!energ) return;
  const int upto = std::min(nelem, first_failed.load() - 1);
  for (int ie = 1; ie <= upto; ++ie)
    for (int i = 0; i < nstre; ++i) energ[i] += set.energy[std::size_t(ie - 1) * std::size_t(nstre) + std::size_t(i)];
}

}  // namespace vosk::ele09_db
