// Kernels shared by the rotation-free shells (the BST and RBST triangles,
// the LBST, TLBST and NBST triangles, the BSQ quadrilateral) and, for the
// logarithmic strain, by the plane solids and the layered shells with
// rotations: the membrane strain matrix of a triangle, the top and bottom
// surface offsets of an element, the Hencky strain of a 2x2 metric and one
// Newton step of a point projection onto a bilinear patch.
//
// They keep no state, allocate nothing on their normal paths and write only
// their arguments, so the element families call them from inside their
// parallel element loops; gentbs, which adds into shared nodal arrays, is
// for serial callers (a parallel loop takes gentbs_dir and keeps the
// offsets in its slots).
//
// Layout (column-major, as the element routines keep their small arrays):
//   t(3, k)            vector k in column k: t[(k-1)*3 + (i-1)]
//   bmem(3, nnode, 3)  bmem[(d-1) + 3*(n-1) + 3*nnode*(c-1)]: global
//                      displacement component d, node n, strain component c
//                      (e11, e22, 2 e12 in the local axes)
//   x(3, 4)            corner k of a patch in column k
#pragma once

#include <cmath>
#include <string_view>

#include "auxil/farray.h"
#include "auxil/lane_select.h"

namespace vosk {

// Membrane strain-displacement matrix of a three-node triangle. a(3), b(3):
// the side coefficients already divided by twice the area, so that
// dN_i/dx1 = -b_i and dN_i/dx2 = a_i in the local axes; t(3, 2): the unit
// local axes t1, t2. Writes the columns of nodes 1 to 3 of bmem(3, nnode, 3)
// and leaves those of nodes 4 and above untouched.
void bmem14(const double* a, const double* b, double* bmem, const double* t, int nnode);

// One element's share of the top and bottom surface coordinates. isidf(nnode)
// flags the clamped sides; lnods(nnode) the element's nodes; t3 its unit
// normal; thnew its current thickness; phin(3, nnode) per side an outward
// normal of the side in the element's plane. The offset direction is t3 with
// no clamped side, t3 turned into the plane normal to the one clamped side,
// or the normal of the first two clamped sides' normals with two or more.
// For every node: coorb -= thnew d when bottom, coort += thnew d when top,
// and ifact += 2 in every case.
void gentbs(const bool* isidf, const int* lnods, bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact,
            const double* t3, double thnew, const double* phin, int nnode);
// The unit offset direction d(3) of gentbs alone, for a loop that keeps the
// offsets in its own slots.
void gentbs_dir(const bool* isidf, const double* t3, const double* phin, int nnode, double* d);

// Logarithmic (Hencky) membrane strain of the metric stran = (C11, C22, C12)
// in local axes (tensor shear); on return stran = (e11, e22, 2 e12), r1 and
// r2 the cosine and sine of the angle from local axis 1 to the first
// principal direction, lb = (l1, l2) the principal stretches, l1 >= l2.
// A metric with a negative eigenvalue writes the distortion report to the
// run log, naming the caller sname, sets ierr = 1 and leaves stran, r1, r2
// and lb as they were; ierr is not touched otherwise. A failed write of the
// report stops the run through runen2; inside a parallel region the stop is
// recorded and made by lgst14_pending_stop after the region.
void lgst14(double* stran, double& r1, double& r2, double* lb, std::string_view sname, int& ierr);

// The principal frame of a metric as lgst14 finds it: the cosine r1 and
// sine r2 of the first principal direction, their squares cc, ss and their
// product cs, the principal stretches lb(2) and ln l1 - ln l2, and the
// factors of the turn of a stress into the second Piola-Kirchhoff measure
// in the principal axes: 1 / l1^2, 1 / l2^2 and the shear's exact factor
// 2 ln(l1 / l2) / (l1^2 - l2^2), or its limit 1 / (l1 l2) for equal
// stretches.
struct hencky_frame {
  double r1 = 1.0, r2 = 0.0;
  double cc = 1.0, ss = 0.0, cs = 0.0;
  double lb[2] = {1.0, 1.0};
  double dlog = 0.0;
  double pk[3] = {1.0, 1.0, 1.0};
};
// lgst14 with the whole frame f; on a negative eigenvalue f is left as it
// was, as stran. Without direction, r1 and r2 are not formed (left as they
// were) when the metric has distinct eigenvalues: the stress turn reads only
// their squares and product.
void lgst14(double* stran, hencky_frame& f, std::string_view sname, int& ierr, bool direction);

// The Hencky frames of n metrics (m0, m1, m2) = (C11, C22, C12), one array
// a quantity, in phases over the metrics (lgst14_frames and the layer
// batches of the shell stress step share them). The eigenvalues of a
// metric are e + d and e - d; the squares of the direction's cosine and
// sine and their product come from one division. The phases choose by lane
// masks (lane_select.h), each mask formed in one loop and read in a later
// one, so that every loop takes several metrics at a time.
struct hencky_lanes {
  const double *m0, *m1, *m2;
  double* d;         // half the difference of the eigenvalues
  double* ok;        // mask: both eigenvalues positive
  double* distinct;  // mask: d > 0
  double* first;     // mask: C11 >= C22
  double *q1, *q2;   // the eigenvalues q1 >= q2 (1 and 1 when ok is not set)
  double *cc, *ss, *cs;  // the squared cosine and sine of the first principal direction and their product (1, 0, 0 for equal eigenvalues)
  double *l1, *l2;   // the stretches sqrt(q1), sqrt(q2)
  double* apart;     // mask: |l1 - l2| > 1e-6
};

// The eigenvalues, the principal direction and the stretches.
VOSK_LANES_INLINE void hencky_roots(int n, const hencky_lanes& h) {
#pragma omp simd
  for (int i = 0; i < n; ++i) {
    const double c = (h.m0[i] - h.m1[i]) * 0.5, e = (h.m0[i] + h.m1[i]) * 0.5;
    h.d[i] = std::sqrt(c * c + h.m2[i] * h.m2[i]);
    h.ok[i] = lane_mask(!(h.d[i] > e));
    h.distinct[i] = lane_mask(h.d[i] > 0.0);
    h.first[i] = lane_mask(c >= 0.0);
  }
#pragma omp simd
  for (int i = 0; i < n; ++i) {
    const double c = (h.m0[i] - h.m1[i]) * 0.5, e = (h.m0[i] + h.m1[i]) * 0.5, d = h.d[i], m2 = h.m2[i];
    // A failed metric goes on with stretches of 1 that nothing keeps.
    h.q1[i] = lane_pick(h.ok[i], e + d, 1.0);
    h.q2[i] = lane_pick(h.ok[i], e - d, 1.0);
    const double p = d + std::abs(c);
    const double r = 0.5 / (d * p), big = p * p * r, small = m2 * m2 * r;
    h.cc[i] = lane_pick(h.distinct[i], lane_pick(h.first[i], big, small), 1.0);
    h.ss[i] = lane_pick(h.distinct[i], lane_pick(h.first[i], small, big), 0.0);
    h.cs[i] = lane_pick(h.distinct[i], m2 * p * r, 0.0);
    h.l1[i] = std::sqrt(h.q1[i]);
    h.l2[i] = std::sqrt(h.q2[i]);
    h.apart[i] = lane_mask(std::abs(h.l1[i] - h.l2[i]) > 1.0e-6);
  }
}

// Metric i's strain: from its half logarithms g1 = ln(q1)/2, g2 = ln(q2)/2,
// dlog = g1 - g2, the factors pk of the turn of a stress into the second
// Piola-Kirchhoff measure (hencky_frame::pk) and the Hencky strain (E11,
// E22, 2 E12) in the local axes.
VOSK_LANES_INLINE void hencky_strain(const hencky_lanes& h, int i, double g1, double g2, double& dlog, double& pk0,
                          double& pk1, double& pk2, double& e11, double& e22, double& e12) {
  dlog = g1 - g2;
  const double rdet = 1.0 / (h.q1[i] * h.q2[i]);
  pk0 = h.q2[i] * rdet;
  pk1 = h.q1[i] * rdet;
  pk2 = lane_pick(h.apart[i], dlog, 1.0) / lane_pick(h.apart[i], h.d[i], h.l1[i] * h.l2[i]);
  e11 = g1 * h.cc[i] + g2 * h.ss[i];
  e22 = g1 * h.ss[i] + g2 * h.cc[i];
  e12 = 2.0 * (g1 - g2) * h.cs[i];
}

// The arithmetic of lgst14 with the frame, inline for the layer loops, for
// the n (at most 8) layers of an element at once: stran(3, n) and f(n);
// ok(j) false (stran(:, j) and f(j) untouched, nothing reported) on a
// negative eigenvalue, where the caller goes through lgst14 for the report.
inline void lgst14_frames(int n, double (*stran)[3], hencky_frame* f, bool* ok, bool direction) {
  constexpr int most = 8;
  double v[16][most];
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < 3; ++k) v[k][j] = stran[j][k];
  const hencky_lanes h{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14]};
  hencky_roots(n, h);
  double* g = v[15];
  for (int j = 0; j < n; ++j) g[j] = 0.5 * std::log(h.q1[j]);
  for (int j = 0; j < n; ++j) {
    ok[j] = lane_set(h.ok[j]);
    if (!ok[j]) continue;
    hencky_frame& fj = f[j];
    const bool distinct = lane_set(h.distinct[j]);
    if (direction) {
      fj.r1 = distinct ? std::sqrt(h.cc[j]) : 1.0;
      fj.r2 = distinct ? std::copysign(std::sqrt(h.ss[j]), stran[j][2]) : 0.0;
    } else if (!distinct) {
      fj.r1 = 1.0;
      fj.r2 = 0.0;
    }
    fj.cc = h.cc[j];
    fj.ss = h.ss[j];
    fj.cs = h.cs[j];
    fj.lb[0] = h.l1[j];
    fj.lb[1] = h.l2[j];
    hencky_strain(h, j, g[j], 0.5 * std::log(h.q2[j]), fj.dlog, fj.pk[0], fj.pk[1], fj.pk[2], stran[j][0],
                  stran[j][1], stran[j][2]);
  }
}

// lgst14_frames of one metric: false on a negative eigenvalue.
inline bool lgst14_frame(double* stran, hencky_frame& f, bool direction) {
  bool ok = false;
  lgst14_frames(1, reinterpret_cast<double(*)[3]>(stran), &f, &ok, direction);
  return ok;
}

// Makes the stop that lgst14 recorded inside a parallel region, if any.
void lgst14_pending_stop();

// A resultant triple f (11, 22, 12) from the Hencky measure into the second
// Piola-Kirchhoff measure, in place: into the principal axes (r1, r2) that
// lgst14 gave, scaled by the principal stretches lam(2), back.
void hencky_to_pk2(double* f, double r1, double r2, const double* lam);

// One Newton step of the projection of the point y(3) onto the bilinear patch
// x(3, 4): xi and eta are moved in place. shape(4) receives the patch's shape
// values at the entry (xi, eta), or at the new point when flag is true. A
// degenerate patch (parallel tangents) is not guarded against.
void projq4(const double* y, const double* x, double& xi, double& eta, double* shape, bool flag);

// Newton steps of projq4 from (xi, eta) until a step moves the point by less
// than 1e-12 (at most 10); shape(4) the shape values at the last point.
void projq4_solve(const double* y, const double* x, double& xi, double& eta, double* shape);

}  // namespace vosk
