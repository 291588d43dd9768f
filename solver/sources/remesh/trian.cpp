/*
 * Cuts old elements into triangles and finds the one that holds a given point. The constructor
 * flattens the old mesh into per-triangle arrays of nodes, vertices, boxes, areas and normals,
 * which place() then scans element by element. Each success is remembered as the start of the next
 * search, which pays off when successive points lie close together. Failed scans widen the
 * tolerances kept in the object, so the result for a point can depend on the points placed before
 * it.
 */
#include "remesh/trian.h"

#include <algorithm>
#include <cmath>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/det2.h"

namespace vosk {

void trian(int nnode, const int* lnod, int* l, int& n) {
  if (nnode == 3) {
    l[0] = lnod[0];
    l[1] = lnod[1];
    l[2] = lnod[2];
    n = 1;
  } else if (nnode == 4) {
    l[0] = lnod[0];
    l[1] = lnod[1];
    l[2] = lnod[2];
    l[3] = lnod[0];
    l[4] = lnod[2];
    l[5] = lnod[3];
    n = 2;
  } else {
    n = 0;
  }
}

point_locator::point_locator(const imat& l_old, const rmat& coora, int ndime, const rmat& pts, int npts)
    : ndime_(ndime), ne_old_(l_old.allocated() ? int(l_old.size(2)) : 0) {
  // tol from the extent of the new mesh (its first two coordinates).
  double ext = 0.0;
  for (int i = 1; i <= std::min(ndime, 2); ++i) {
    double lo = 0.0, hi = 0.0;
    for (int k = 1; k <= npts; ++k) {
      const double v = pts(i, k);
      if (k == 1 || v < lo) lo = v;
      if (k == 1 || v > hi) hi = v;
    }
    ext = std::max(ext, hi - lo);
  }
  tol_ = 1.0e-4 * ext;

  const int nnode = ne_old_ > 0 ? int(l_old.size(1)) : 0;
  // The extra entry closes the last range: element e owns triangles first_[e - 1] up to but not
  // including first_[e]. Three quadrilaterals give 0, 2, 4, 6.
  first_.assign(std::size_t(ne_old_) + 1, 0);
  const std::size_t ntri = std::size_t(ne_old_) * (nnode == 4 ? 2 : nnode == 3 ? 1 : 0);
  nodes_.reserve(3 * ntri);
  x_.reserve(3 * std::size_t(ndime) * ntri);
  lo_.reserve(std::size_t(ndime) * ntri);
  hi_.reserve(std::size_t(ndime) * ntri);
  area_.reserve(ntri);
  normal_.reserve(3 * ntri);
  int l[6], n = 0;
  double olo[3] = {}, ohi[3] = {};
  bool any = false;
  for (int ie = 1; ie <= ne_old_; ++ie) {
    first_[ie - 1] = int(area_.size());
    trian(nnode, l_old.ptr(1, ie), l, n);
    for (int m = 0; m < 3 * n; ++m) {
      if (l[m] < 1 || l[m] > coora.size(2))
        runen3("Transfer: old element " + std::to_string(ie) + " names a node outside the model");
      max_node_ = std::max(max_node_, l[m]);
    }
    for (int t = 0; t < n; ++t) {
      const double* v[3] = {coora.ptr(1, l[3 * t]), coora.ptr(1, l[3 * t + 1]), coora.ptr(1, l[3 * t + 2])};
      for (int m = 0; m < 3; ++m) {
        nodes_.push_back(l[3 * t + m]);
        for (int j = 0; j < ndime; ++j) x_.push_back(v[m][j]);
      }
      for (int j = 0; j < ndime; ++j) {
        const double lo = std::min({v[0][j], v[1][j], v[2][j]}), hi = std::max({v[0][j], v[1][j], v[2][j]});
        lo_.push_back(lo);
        hi_.push_back(hi);
        // The first triangle sets the box outright; starting from the zeros of olo and ohi would
        // stretch the extent to the origin.
        olo[j] = any ? std::min(olo[j], lo) : lo;
        ohi[j] = any ? std::max(ohi[j], hi) : hi;
      }
      any = true;
      double nrm[3] = {0.0, 0.0, 0.0};
      double a = det2(v[0], v[1], v[2], ndime, true, nrm);
      // Zero (or undefined) area: no area coordinates, never tested.
      if (!(std::abs(a) > 0.0) || !std::isfinite(a)) a = 0.0;
      area_.push_back(a);
      usable_ = usable_ || a != 0.0;
      normal_.insert(normal_.end(), nrm, nrm + 3);
    }
  }
  first_[std::size_t(ne_old_)] = int(area_.size());
  for (int j = 0; j < ndime; ++j) old_extent_ = std::max(old_extent_, ohi[j] - olo[j]);
}

void point_locator::place(const double* p, int number, int& ie, int nodes[3], double ar[3]) {
  const int nd = ndime_;
  // Without a triangle of non-zero area, or for a point with a coordinate
  // that is not finite, the scan would never end (or place with undefined
  // weights).
  if (!usable_) runen3("Transfer: the old mesh has no triangle to place the new mesh in");
  for (int j = 0; j < nd; ++j)
    if (!std::isfinite(p[j])) runen3("Transfer: point " + std::to_string(number) + " has no finite coordinates");
  // The start is held fixed for all passes of this call, because the inner loop ends when e comes
  // back to it.
  const int io = ie_;
  for (;;) {
    int np = 0;
    int e = io;
    do {
      for (int t = first_[e - 1]; t < first_[e]; ++t) {
        const double* lo = &lo_[std::size_t(t) * nd];
        const double* hi = &hi_[std::size_t(t) * nd];
        bool outside = false;
        for (int j = 0; j < nd && !outside; ++j) outside = p[j] < lo[j] - tol_ || p[j] > hi[j] + tol_;
        if (outside) continue;
        const double area = area_[t];
        if (area == 0.0) continue;
        const double* x1 = &x_[std::size_t(t) * 3 * nd];
        const double* x2 = x1 + nd;
        const double* x3 = x2 + nd;
        double* nrm = &normal_[std::size_t(t) * 3];
        // Counts the triangles of non-zero area whose enlarged box held the point; after a failed
        // pass this number decides which tolerance grows.
        ++np;
        const double a1 = det2(x2, x3, p, nd, false, nrm) / area;
        if (a1 < -tiny_) continue;
        const double a2 = det2(x3, x1, p, nd, false, nrm) / area;
        if (a2 < -tiny_) continue;
        // Taken as the remainder so that the weights sum to one. With tiny at 0.05, a1 = 0.5 and
        // a2 = 0.53 give a3 = -0.03, which is still accepted as slightly outside.
        const double a3 = 1.0 - a1 - a2;
        if (a3 < -tiny_) continue;
        ar[0] = a1;
        ar[1] = a2;
        ar[2] = a3;
        nodes[0] = nodes_[std::size_t(t) * 3];
        nodes[1] = nodes_[std::size_t(t) * 3 + 1];
        nodes[2] = nodes_[std::size_t(t) * 3 + 2];
        ie = ie_ = e;
        return;
      }
      // Wraps from the last element to the first: with 5 elements and a start at 4 the order is 4,
      // 5, 1, 2, 3. usable_ implies at least one element, so the divisor is not zero.
      e = e % ne_old_ + 1;
    } while (e != io);

    // A whole pass failed: report it and widen what the pass lacked.
    const std::string line = fmt::ld(number, "  not placed, FATAL");
    if (fio::write_line(lispa0::lures, line) != 0) runen2("");
    if (fio::write_line(55, line) != 0) runen2("");
    fio::screen(line);
    if (np == 0) {
      tol_ *= 2.0;
      // A new mesh of no extent starts with tol 0, which doubling keeps: the
      // margin then starts from the extent of the old mesh instead.
      if (tol_ == 0.0) tol_ = 1.0e-4 * old_extent_;
    } else if (np == 1) {
      tol_ *= 2.0;
      tiny_ *= 2.0;
    } else {
      tiny_ *= 2.0;
    }
    // This ends the search for a point that no widening can place: the doubled tolerances finally
    // overflow to infinity.
    if (!std::isfinite(tol_) || !std::isfinite(tiny_))
      runen3("Transfer: point " + std::to_string(number) + " cannot be placed in the old mesh");
  }
}

}  // namespace vosk
