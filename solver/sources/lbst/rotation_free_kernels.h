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

// The arithmetic of lgst14 with the frame, inline for the layer loops, for
// the n (at most 8) layers of an element at once: stran(3, n) and f(n);
// ok(j) false (stran(:, j) and f(j) untouched, nothing reported) on a
// negative eigenvalue, where the caller goes through lgst14 for the report.
// The layers go phase by phase (their roots, then their divisions, their
// logarithms), so that their chains overlap. The eigenvalues of the metric
// are e + d and e - d; the squares of the direction's cosine and sine and
// their product come from one division, as do the inverse squared
// stretches.
inline void lgst14_frames(int n, double (*stran)[3], hencky_frame* f, bool* ok, bool direction) {
  constexpr int most = 8;
  double c[most], e[most], d[most], q1[most], q2[most], l1[most], l2[most];
  for (int j = 0; j < n; ++j) {
    c[j] = (stran[j][0] - stran[j][1]) * 0.5;
    e[j] = (stran[j][0] + stran[j][1]) * 0.5;
    d[j] = std::sqrt(c[j] * c[j] + stran[j][2] * stran[j][2]);
    ok[j] = !(d[j] > e[j]);
    // A failed layer goes on with stretches of 1 that nothing keeps.
    q1[j] = ok[j] ? e[j] + d[j] : 1.0;
    q2[j] = ok[j] ? e[j] - d[j] : 1.0;
  }
  for (int j = 0; j < n; ++j) {
    if (!ok[j]) continue;
    hencky_frame& fj = f[j];
    double cc = 1.0, ss = 0.0, cs = 0.0;
    if (d[j] > 0.0) {
      const double s12 = stran[j][2], p = d[j] + std::abs(c[j]);
      const double r = 0.5 / (d[j] * p), big = p * p * r, small = s12 * s12 * r;
      cc = c[j] >= 0.0 ? big : small;
      ss = c[j] >= 0.0 ? small : big;
      cs = s12 * p * r;
      if (direction) {
        fj.r1 = std::sqrt(cc);
        fj.r2 = std::copysign(std::sqrt(ss), s12);
      }
    } else {
      fj.r1 = 1.0;
      fj.r2 = 0.0;
    }
    fj.cc = cc;
    fj.ss = ss;
    fj.cs = cs;
    fj.lb[0] = std::sqrt(q1[j]);
    fj.lb[1] = std::sqrt(q2[j]);
  }
  for (int j = 0; j < n; ++j) {
    l1[j] = 0.5 * std::log(q1[j]);
    l2[j] = 0.5 * std::log(q2[j]);
  }
  for (int j = 0; j < n; ++j) {
    if (!ok[j]) continue;
    hencky_frame& fj = f[j];
    fj.dlog = l1[j] - l2[j];
    const double rdet = 1.0 / (q1[j] * q2[j]);
    fj.pk[0] = q2[j] * rdet;
    fj.pk[1] = q1[j] * rdet;
    fj.pk[2] = std::abs(fj.lb[0] - fj.lb[1]) > 1.0e-6 ? fj.dlog / d[j] : 1.0 / (fj.lb[0] * fj.lb[1]);
    stran[j][0] = l1[j] * fj.cc + l2[j] * fj.ss;
    stran[j][1] = l1[j] * fj.ss + l2[j] * fj.cc;
    stran[j][2] = 2.0 * (l1[j] - l2[j]) * fj.cs;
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
