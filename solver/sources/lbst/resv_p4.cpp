// The layer batch of the shell stress step: the layers of the staged
// elements of a plastic type-1 section with a Mises or Hill 1948 yield
// function, computed phase by phase over all their points (the metric and
// its Hencky frame, the trial stress and the yield stress, the return
// passes, the turn into the second Piola-Kirchhoff measure), one array a
// quantity, so that the loops take as many points at a time as the
// processor's vectors hold. Every point has the arithmetic of a layer of
// one element alone, so the results do not depend on which elements were
// staged together.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "auxil/lane_log.h"
#include "auxil/lane_select.h"
#include "lbst/resv_lanes.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "matdb/isoha14.h"
#include "matdb/stre14.h"

namespace vosk {

namespace {

// The material of the batch, for the points' phases.
struct resv_lanes_material {
  const double* c;      // plane-stress elastic constants
  const double* b;      // potential coefficients
  const double* d;      // yield coefficients
  const double* propi;  // hardening constants and code
  const rmat* val;      // hardening curve by points
  int np;
  bool elast;
};

// The strains of the points from their frames, and their trial stresses
// (from the whole strain when the material is elastic only).
template <bool elast>
VOSK_LANES_INLINE void resv_lanes_strains(int n, resv_lanes& L, const hencky_lanes& h, const double* c) {
  const double c1 = c[0], c2 = c[1], c3 = c[2], c4 = c[3];
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    double dlog, pk0, pk1, pk2, e11, e22, e12;
    hencky_strain(h, p, L.g1[p], L.g2[p], dlog, pk0, pk1, pk2, e11, e22, e12);
    // A metric with a negative eigenvalue goes on with the metric and a
    // frame of no turn; a layer without logarithmic strains takes the
    // Green strain.
    const double ok = L.ok[p], log = L.lsw[p];
    L.cc[p] = lane_pick(ok, L.cc[p], 1.0);
    L.ss[p] = lane_pick(ok, L.ss[p], 0.0);
    L.cs[p] = lane_pick(ok, L.cs[p], 0.0);
    L.pk0[p] = lane_pick(ok, pk0, 1.0);
    L.pk1[p] = lane_pick(ok, pk1, 1.0);
    L.pk2[p] = lane_pick(ok, pk2, 1.0);
    double e1 = lane_pick(log, lane_pick(ok, e11, L.m0[p]), (L.m0[p] - 1.0) * 0.5);
    double e2 = lane_pick(log, lane_pick(ok, e22, L.m1[p]), (L.m1[p] - 1.0) * 0.5);
    double e3 = lane_pick(log, lane_pick(ok, e12, L.m2[p]), L.m2[p]);
    // The trial stress from the elastic strain.
    if (!elast) {
      e1 -= L.v0[p];
      e2 -= L.v1[p];
      e3 -= L.v2[p];
    }
    L.s11[p] = c1 * e1 + c2 * e2;
    L.s22[p] = c2 * e1 + c3 * e2;
    L.s12[p] = c4 * e3;
  }
}

// The phases of the n points of L, up to the terms of the resultants' sums:
// the returned stresses in the measure of those sums times the layer
// weight and its product with the height.
VOSK_LANES_CLONES void resv_lanes_run(int n, resv_lanes& L, const resv_lanes_material& m) {
  // Hencky frames.
  const hencky_lanes h{L.m0, L.m1, L.m2, L.d,  L.ok, L.distinct, L.first, L.q1,
                       L.q2, L.cc, L.ss, L.cs, L.l1, L.l2,       L.apart};
  hencky_roots(n, h);
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    L.g1[p] = 0.5 * lane_log(L.q1[p]);
    L.g2[p] = 0.5 * lane_log(L.q2[p]);
  }
  if (m.elast)
    resv_lanes_strains<true>(n, L, h, m.c);
  else
    resv_lanes_strains<false>(n, L, h, m.c);

  // Yield stresses and slopes at the equivalent plastic strains.
  const int isohd = static_cast<int>(m.propi[4]);
  if (isohd == 1) {
#pragma omp simd
    for (int p = 0; p < n; ++p) {
      L.yield[p] = m.propi[0];
      L.aprim[p] = 0.0;
    }
  } else if (isohd == 2) {
    const double c0 = m.propi[0], h = m.propi[1];
#pragma omp simd
    for (int p = 0; p < n; ++p) {
      L.yield[p] = c0 + h * L.v3[p];
      L.aprim[p] = h;
    }
  } else {
    for (int p = 0; p < n; ++p) stre14_hardening(m.propi, m.val, m.np, L.v3[p], L.yield[p], L.aprim[p]);
  }

  // The return of every point.
  const mat_dba::corr14_soa r{L.s11, L.s22, L.s12, L.yield, L.aprim, L.tx,  L.ty,
                              L.fi,  L.efpst, L.dp1, L.dp2, L.dp3, L.failed};
  mat_dba::corr14_lanes(n, r, m.c, m.b, m.d);

  // The layers that flowed take the increments of their internal
  // variables. The masks come from the bits by integer arithmetic (a select
  // on a condition of this loop would keep it from taking several points at
  // a time).
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    const std::uint64_t failed = std::bit_cast<std::uint64_t>(L.failed[p]);
    const std::uint64_t flows = ~failed & (std::uint64_t(0) - std::uint64_t(L.efpst[p] > 0.0));
    const std::uint64_t broken = failed | (std::bit_cast<std::uint64_t>(L.lsw[p]) & ~std::bit_cast<std::uint64_t>(L.ok[p]));
    L.flow[p] = std::bit_cast<double>(flows);
    L.bad[p] = std::bit_cast<double>(broken);
  }
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    const double f = L.flow[p];
    L.v0[p] = lane_pick(f, L.v0[p] + L.dp1[p], L.v0[p]);
    L.v1[p] = lane_pick(f, L.v1[p] + L.dp2[p], L.v1[p]);
    L.v2[p] = lane_pick(f, L.v2[p] + L.dp3[p], L.v2[p]);
    L.v3[p] = lane_pick(f, L.v3[p] + L.efpst[p], L.v3[p]);
  }

  // The returned (or, on a failure, the trial) stress into the second
  // Piola-Kirchhoff measure of the convected frame.
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    double s0 = L.s11[p], s1 = L.s22[p], s2 = L.s12[p];
    resv_to_pk2(L.cc[p], L.ss[p], L.cs[p], L.pk0[p], L.pk1[p], L.pk2[p], s0, s1, s2);
    const double log = L.lsw[p];
    s0 = lane_pick(log, s0, L.s11[p]);
    s1 = lane_pick(log, s1, L.s22[p]);
    s2 = lane_pick(log, s2, L.s12[p]);
    L.n11[p] = L.w[p] * s0;
    L.n22[p] = L.w[p] * s1;
    L.n12[p] = L.w[p] * s2;
    L.m11[p] = L.wz[p] * s0;
    L.m22[p] = L.wz[p] * s1;
    L.m12[p] = L.wz[p] * s2;
  }
}

}  // namespace

resv_sec::resv_sec() = default;
resv_sec::~resv_sec() = default;

void resv_sec::batch_points(resv_staged& b) {
  if (!lanes) lanes = std::make_unique<resv_lanes>();
  resv_lanes& L = *lanes;
  const rmat& gv = *b.e->gausv;
  const bool stored = gv.allocated();
  b.lsw = large || stored;
  const double lsw = lane_mask(b.lsw);
  const double* st = b.stran;
  const double q1 = tshear ? b.e->q1 : 0.0, q2 = tshear ? b.e->q2 : 0.0;
  const int first = b.first, n = nlayr;
  for (int j = 0; j < n; ++j) {
    const int p = first + j;
    const double zk = thf[j] * b.thnew;
    L.zk[p] = zk;
    L.w[p] = wei[j];
    L.wz[p] = wei[j] * zk;
    double eps[3];
    layer_metric(st, zk, b.theta, b.tau, eps);
    L.m0[p] = eps[0];
    L.m1[p] = eps[1];
    L.m2[p] = eps[2];
    L.tx[p] = q1 * shf[std::size_t(j)];
    L.ty[p] = q2 * shf[std::size_t(j)];
    L.lsw[p] = lsw;
  }
  // The internal variables: the stored rows and layers, zeros beyond them.
  double* v[4] = {L.v0 + first, L.v1 + first, L.v2 + first, L.v3 + first};
  const int nr = stored ? std::min(std::min(int(gv.size(1)), nvar), 4) : 0;
  const int nc = stored ? std::min(int(gv.size(2)), n) : 0;
  const double* g = gv.data();
  const std::ptrdiff_t ld = stored ? gv.size(1) : 0;
  if (nr == 4 && nc == n) {  // the layers of a run after their first plastic step
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < 4; ++i) v[i][j] = g[ld * j + i];
    return;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < n; ++j) v[i][j] = i < nr && j < nc ? g[ld * j + i] : 0.0;
}

void resv_sec::run_batch() {
  if (npoints == 0) return;
  const resv_lanes_material m{c, chib, chid, propi, val, np, elast};
  resv_lanes_run(npoints, *lanes, m);
}

}  // namespace vosk
