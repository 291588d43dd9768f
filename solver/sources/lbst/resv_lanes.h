// The layer points of the shell stress step's batch (resv_sec::stage,
// run_batch, finish): the layers of the staged elements, element after
// element and layer after layer, one array a quantity.
#pragma once

#include "lbst/resv_p0.h"

namespace vosk {

struct resv_lanes {
  static constexpr int most = resv_sec::batch_most * 7;  // the reader's largest layer count is 7
  // The layer: its height, the metric (then the strain of the stress), the
  // transverse shears, the internal variables (plastic strains and the
  // equivalent plastic strain), and whether it takes logarithmic strains
  // (a mask).
  alignas(64) double zk[most], m0[most], m1[most], m2[most], tx[most], ty[most];
  alignas(64) double v0[most], v1[most], v2[most], v3[most], lsw[most];
  // The Hencky frame, ok the mask of a metric of positive eigenvalues.
  alignas(64) double q1[most], q2[most], d[most], cc[most], ss[most], cs[most], l1[most], l2[most];
  alignas(64) double ok[most], distinct[most], first[most], apart[most], g1[most], g2[most];
  alignas(64) double pk0[most], pk1[most], pk2[most];
  // The stress and the return.
  alignas(64) double s11[most], s22[most], s12[most], yield[most], aprim[most];
  alignas(64) double fi[most], efpst[most], dp1[most], dp2[most], dp3[most], failed[most];
  // Masks: the layer flowed (its internal variables took the increments),
  // and its step failed (a metric with a negative eigenvalue under
  // logarithmic strains, or a return that did not converge).
  alignas(64) double flow[most], bad[most];
  // The layer weight, and its product with the height; the layer's
  // stress times each (the terms of the resultants' sums).
  alignas(64) double w[most], wz[most], n11[most], n22[most], n12[most], m11[most], m22[most], m12[most];
};

}  // namespace vosk
