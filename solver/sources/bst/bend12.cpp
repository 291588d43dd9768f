// The mending of the BST curvature (standard approach). The curvature of
// the averaged side gradients is exact only where an element and its
// neighbour form a parallelogram; the LBST triangle's mending (each side's
// gradient corrected by its error for a quadratic deflection whose second
// derivatives are the mean of the two triangles' patch quadratics) makes it
// exact for every quadratic on any patch, and a constant moment then leaves
// no force at an inner node. The BST curvature has the same side terms as
// the LBST one (h = -(x,11, x,22, 2 x,12) from the side gradients), so the
// mending is formed by LBST's own code on a copy of the set's topology and
// initial geometry, and kept as LBST's stencil rows: the curvature
// increment gains sum_k q(k, c) t3 . du_k over the element's twelve-node
// stencil.
#include "bst/ele12_db.h"

#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bst/patch12.h"
#include "lbst/rf_mending.h"

namespace vosk::ele12_db {

void bend12(ele12_set& elset, const rmat& coord, const ivec& iffix) {
  const auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  const auto clamped = [&code](const ele12& e, int j) {
    return e.lnods(3 + j) == 0 && code(e.lnods(nextn(j))) == 1 && code(e.lnods(prevn(j))) == 1;
  };
  // A clamped side holds the slope across it: a deflection without slope
  // there is even about the side, so the element's patch takes, across
  // it, the mirror image of its own opposite vertex with that vertex's
  // value (exact for every quadratic that the side allows). The images
  // follow the nodes in a copy of the coordinates.
  const int npoin = coord.size(2);
  const int nelem = int(elset.elems.size());
  // The images of element i are numbered from ghost_at[i] on, in element
  // order, as one pass over the elements would number them.
  std::vector<int> ghost_at(std::size_t(nelem) + 1);
  ghost_at[0] = npoin;
  for (int i = 0; i < nelem; ++i) {
    const ele12& e = elset.elems[std::size_t(i)];
    int k = 0;
    for (int j = 1; j <= 3; ++j) k += clamped(e, j) ? 1 : 0;
    ghost_at[std::size_t(i) + 1] = ghost_at[std::size_t(i)] + k;
  }
  const int nghost = ghost_at[std::size_t(nelem)] - npoin;
  rmat cx(3, npoin + nghost);
  for (int n = 1; n <= npoin; ++n)
    for (int d = 1; d <= 3; ++d) cx(d, n) = coord(d, n);
  // The set's patches as LBST records: the vertices, patch nodes and
  // neighbours, and the element's derivative coefficients in its own axes
  // (t1 = -sum b_i x_i, t2 = sum a_i x_i, as for LBST). Each record is
  // made on its own (on threads: each writes its record and its images'
  // coordinates alone), then linked in element order.
  std::vector<const ele12*> list(static_cast<std::size_t>(nelem));
  for (int i = 0; i < nelem; ++i) list[std::size_t(i)] = &elset.elems[std::size_t(i)];
  std::vector<std::unique_ptr<ele14_db::ele14>> made(static_cast<std::size_t>(nelem));
  std::atomic<int> first_bad{INT_MAX};
  // The patch x(3, 6) of element e (zeros for a missing node) and its sides
  // with a neighbour: for the records and for the stop of a degenerate one.
  const auto patch = [&coord](const ele12& e, double* x, fvec<bool, 3>& sides) {
    for (int k = 0; k < 18; ++k) x[k] = 0.0;
    for (int n = 1; n <= 6; ++n)
      if (e.lnods(n) != 0)
        for (int d = 0; d < 3; ++d) x[3 * (n - 1) + d] = coord(d + 1, e.lnods(n));
    for (int j = 1; j <= 3; ++j) sides(j) = e.lnods(3 + j) != 0;
  };
  rf_mending::mend_each(list, [&](const ele12& e, std::ptrdiff_t ie) {
    auto c = ele14_db::new_ele14e();
    double x[18], t[18], a[12], b[12], area2[4];
    fvec<bool, 3> sides;
    patch(e, x, sides);
    for (int n = 1; n <= 6; ++n) c->lnods(n) = e.lnods(n);
    for (int j = 1; j <= 3; ++j) c->lside(j) = sides(j) ? e.side(j).neighbour : 0;
    // A degenerate patch stops the run, at the first such element of the
    // list (after the loop: no stop inside it).
    if (axep12_patch(x, t, a, b, area2, sides) != 0) {
      int seen = first_bad.load(std::memory_order_relaxed);
      while (int(ie) < seen && !first_bad.compare_exchange_weak(seen, int(ie), std::memory_order_relaxed)) {
      }
      return;
    }
    for (int i = 1; i <= 3; ++i) {
      c->a(i, 0) = a[i - 1];
      c->b(i, 0) = b[i - 1];
    }
    int ghost = ghost_at[std::size_t(ie)];
    for (int j = 1; j <= 3; ++j) {
      if (!clamped(e, j)) continue;
      // Vertex j turned half a turn about the line of side j.
      const double* u = coord.ptr(1, e.lnods(nextn(j)));
      const double* v = coord.ptr(1, e.lnods(prevn(j)));
      const double* w = coord.ptr(1, e.lnods(j));
      double s[3], r[3], ss = 0.0, rs = 0.0;
      for (int d = 0; d < 3; ++d) {
        s[d] = v[d] - u[d];
        r[d] = w[d] - u[d];
        ss += s[d] * s[d];
        rs += r[d] * s[d];
      }
      c->lnods(3 + j) = ++ghost;
      for (int d = 0; d < 3; ++d) cx(d + 1, ghost) = u[d] + 2.0 * rs / ss * s[d] - r[d];
    }
    made[std::size_t(ie)] = std::move(c);
  });
  if (const int bad = first_bad.load(); bad != INT_MAX) {
    double x[18], t[18], a[12], b[12], area2[4];
    fvec<bool, 3> sides;
    patch(elset.elems[std::size_t(bad)], x, sides);
    axep12_distorted(x, axep12_patch(x, t, a, b, area2, sides));  // its stop
  }
  ele14_db::ele14_set copy;
  copy.sname = elset.sname;
  copy.nelem = nelem;
  for (auto& c : made) ele14_db::add_ele14e(std::move(c), copy.head, copy.tail);
  ele14_db::updatepelems14(copy);
  const auto across = [](const ele14_db::ele14& f, int j) { return f.lside(j); };
  rf_mending::mend_set(copy, cx, across, [&code](const ele14_db::ele14& f, int j) {
    return code(f.lnods(ele14_db::hh(1, j))) == 1 && code(f.lnods(ele14_db::hh(2, j))) == 1;
  });
  // An image's share of the patch quadratic is its vertex's; the clamped
  // side is a side without neighbour again.
  for (auto* f = copy.head.get(); f; f = f->next.get())
    for (int j = 1; j <= 3; ++j) {
      if (f->lnods(3 + j) <= npoin) continue;
      for (int c = 0; c < 3; ++c) {
        f->bend.q[(j - 1) + 6 * c] += f->bend.q[(2 + j) + 6 * c];
        f->bend.q[(2 + j) + 6 * c] = 0.0;
      }
      f->lnods(3 + j) = 0;
    }
  rf_mending::mend_stencils(copy, across);
  elset.bend = std::move(copy.stencil);
  mark_unmended12(elset);
  elset.bend_stale = false;
}

void mark_unmended12(ele12_set& elset) {
  elset.bend_void.assign(elset.bend.size(), 1);
  for (std::size_t k = 0; k < elset.bend.size(); ++k)
    for (double v : elset.bend[k].q)
      if (std::bit_cast<std::uint64_t>(v) != 0) elset.bend_void[k] = 0;
}

}  // namespace vosk::ele12_db
