// The membrane operator, the strain and curvature increments and the nodal
// forces of the standard approach for several patches at once, one a lane:
// every value the arithmetic of the element alone (the cores of patch12.h),
// bit for bit.
#include "auxil/lane_select.h"
#include "bst/patch12.h"

namespace vosk::ele12_db {

namespace {

constexpr int S = patch12_lanes::most;

template <int M>
VOSK_LANES_INLINE void forces_of(int n, patch12_lanes& L) {
#pragma omp simd
  for (int p = 0; p < n; ++p)
    forces12_core<S, M>(&L.bm[0][p], &L.bb[0][p], &L.t[6][p], &L.sn[0][p], &L.sm[0][p], &L.fm[0][p], L.area[p],
                        &L.f[0][p]);
}

}  // namespace

VOSK_LANES_CLONES void strain12_lanes(int n, patch12_lanes& L) {
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    bmem12_core<S>(&L.a[0][p], &L.b[0][p], &L.t[0][p], &L.bm[0][p]);
    strains12_core<S, 3>(&L.bm[0][p], &L.bb[0][p], &L.du[0][p], &L.dm[0][p], &L.de[0][p], &L.dk[0][p]);
  }
}

VOSK_LANES_CLONES void forces12_lanes(int n, int nmem, patch12_lanes& L) {
  if (nmem == 3)
    forces_of<3>(n, L);
  else
    forces_of<6>(n, L);
}

}  // namespace vosk::ele12_db
