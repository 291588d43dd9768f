// The membrane operator, the strain and curvature increments, the layers'
// trial stresses and resultants and the nodal forces for several patches at once, one a lane:
// every value the arithmetic of the element alone (the cores of patch12.h),
// bit for bit.
#include "auxil/lane_select.h"
#include "bst/patch12.h"

namespace vosk::ele12_db {

namespace {

// The lane arrays are indexed [component][lane], so the cores, handed the address of a patch's
// first component, step by S to reach its next one. The lane count n of the functions below must
// not exceed S.
constexpr int S = patch12_lanes::most;

template <int M>
VOSK_LANES_INLINE void forces_of(int n, patch12_lanes& L) {
#pragma omp simd
  for (int p = 0; p < n; ++p)
    forces12_core<S, M>(&L.bm[0][p], &L.bb[0][p], &L.t[6][p], &L.sn[0][p], &L.sm[0][p], &L.fm[0][p], L.area[p],
                        &L.f[0][p]);
}

// NL is a compile-time count so that the layer loop can unroll completely inside the lane loop.
// The stresses are updated in place: on entry s1, s2 and s12 hold the values the increment is
// added to, and a second call would add it again.
template <int NL>
VOSK_LANES_INLINE void trial_of(int n, const double* zeta, const double* c, double* s1, double* s2, double* s12,
                                patch12_lanes& L) {
  const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    const double h = L.h[p];
    const double de0 = L.de[0][p], de1 = L.de[1][p], de2 = L.de[2][p];
    const double dk0 = L.dk[0][p], dk1 = L.dk[1][p], dk2 = L.dk[2][p];
#pragma GCC unroll 7
    for (int l = 0; l < NL; ++l) {
      // Stresses lie patch by patch, layers together: with NL = 5, layer 3 of patch 2 is entry 13.
      const int q = p * NL + l;
      const double zl = zeta[l] * h;
      // Kept for resultants_of, which reads these heights instead of zeta; the trial step must
      // therefore run first on the same lanes with the same layer count.
      L.zl[l][p] = zl;
      const double e0 = de0 + zl * dk0, e1 = de1 + zl * dk1, e2 = de2 + zl * dk2;
      s1[q] = s1[q] + c0 * e0 + c1 * e1;
      s2[q] = s2[q] + c1 * e0 + c2 * e1;
      // Shear takes only c3; c1 couples the two direct components.
      s12[q] = s12[q] + c3 * e2;
    }
  }
}

template <int NL>
VOSK_LANES_INLINE void resultants_of(int n, const double* weight, const double* s1, const double* s2,
                                     const double* s12, patch12_lanes& L) {
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    double n0 = 0.0, n1 = 0.0, n2 = 0.0, m0 = 0.0, m1 = 0.0, m2 = 0.0;
#pragma GCC unroll 7
    for (int l = 0; l < NL; ++l) {
      const int q = p * NL + l;
      const double wl = weight[l], zl = L.zl[l][p];
      n0 += wl * s1[q];
      n1 += wl * s2[q];
      n2 += wl * s12[q];
      m0 += wl * zl * s1[q];
      m1 += wl * zl * s2[q];
      m2 += wl * zl * s12[q];
    }
    // The heights zl already contain h, so moments scale with h squared and forces with h. For h =
    // 2, weights 0.5 and 0.5, zl = 1 and -1 and s1 = 10 and -10, sn[0] is 0 and sm[0] is 20.
    const double h = L.h[p];
    L.sn[0][p] = n0 * h;
    L.sn[1][p] = n1 * h;
    L.sn[2][p] = n2 * h;
    L.sm[0][p] = m0 * h;
    L.sm[1][p] = m1 * h;
    L.sm[2][p] = m2 * h;
  }
}

}  // namespace

VOSK_LANES_CLONES void trial12_lanes(int n, int nl, const double* zeta, const double* c, double* s1, double* s2,
                                     double* s12, patch12_lanes& L) {
  switch (nl) {
    case 1: return trial_of<1>(n, zeta, c, s1, s2, s12, L);
    case 2: return trial_of<2>(n, zeta, c, s1, s2, s12, L);
    case 3: return trial_of<3>(n, zeta, c, s1, s2, s12, L);
    case 4: return trial_of<4>(n, zeta, c, s1, s2, s12, L);
    case 5: return trial_of<5>(n, zeta, c, s1, s2, s12, L);
    case 6: return trial_of<6>(n, zeta, c, s1, s2, s12, L);
    // Every nl outside 1 to 6 runs as seven layers, so the caller must keep nl within 1 to 7.
    default: return trial_of<7>(n, zeta, c, s1, s2, s12, L);
  }
}

VOSK_LANES_CLONES void resultants12_lanes(int n, int nl, const double* weight, const double* s1, const double* s2,
                                          const double* s12, patch12_lanes& L) {
  switch (nl) {
    case 1: return resultants_of<1>(n, weight, s1, s2, s12, L);
    case 2: return resultants_of<2>(n, weight, s1, s2, s12, L);
    case 3: return resultants_of<3>(n, weight, s1, s2, s12, L);
    case 4: return resultants_of<4>(n, weight, s1, s2, s12, L);
    case 5: return resultants_of<5>(n, weight, s1, s2, s12, L);
    case 6: return resultants_of<6>(n, weight, s1, s2, s12, L);
    default: return resultants_of<7>(n, weight, s1, s2, s12, L);
  }
}

VOSK_LANES_CLONES void strain12_lanes(int n, patch12_lanes& L) {
#pragma omp simd
  for (int p = 0; p < n; ++p) {
    // The membrane operator comes first because the strain increments are formed from bm.
    bmem12_core<S>(&L.a[0][p], &L.b[0][p], &L.t[0][p], &L.bm[0][p]);
    strains12_core<S, 3>(&L.bm[0][p], &L.bb[0][p], &L.du[0][p], &L.dm[0][p], &L.de[0][p], &L.dk[0][p]);
    green12_core<S>(&L.a[0][p], &L.b[0][p], &L.du[0][p], &L.de[0][p]);
  }
}

VOSK_LANES_CLONES void forces12_lanes(int n, int nmem, patch12_lanes& L) {
  // Chosen once, outside the lane loop; any nmem other than 3 takes the 6 version.
  if (nmem == 3)
    forces_of<3>(n, L);
  else
    forces_of<6>(n, L);
}

}  // namespace vosk::ele12_db
