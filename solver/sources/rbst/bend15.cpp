// The mending of the RBST curvature. For a small deflection from the flat
// sheet the angle between the normals of an element and its neighbour
// about their common side is the jump of the normal slope across it, so
// the curvature of the side angles,
//   kappa = (1 / A) sum over the sides of l_k ci_k theta_k n_k (x) n_k,
// is the curvature of the side gradients ci_k g_neighbour + (1 - ci_k)
// g_element (the tangential parts of the two gradients agree on a common
// side, and sum l_k n_k (x) g_element vanishes). That form is exact only
// where the two triangles form a parallelogram; the LBST triangle's
// mending (each side's gradient corrected by its error for a quadratic
// deflection whose second derivatives are the mean of the two triangles'
// patch quadratics) makes it exact for every quadratic on any patch, and a
// constant moment then leaves no force at an inner node. The mending is
// formed by LBST's own code on a copy of the set's patches, with the side
// weights of the set, and kept as LBST's stencil rows: the curvatures gain
// sum_k q(k, c) t3 . x_k over the element's twelve-node stencil, and t3 .
// c0(c) for a row with a constant (the reference offsets of the mirror
// images across clamped sides, which move with their vertices), less the
// same at the initial geometry (the angles count from there too).
#include <algorithm>
#include <cmath>
#include <utility>

#include "lbst/rf_mending.h"
#include "rbst/ele15_db.h"
#include "rbst/patch15.h"

namespace vosk::ele15_db {

void bend15(ele15_set& set, const rmat& coord, const ivec& iffix) {
  const auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  const int nelem = int(set.elems.size());
  // The set's patches as LBST records: vertices, patch nodes, neighbours,
  // the side weights and the derivative coefficients in the element's axes
  // (t1 = -sum b_i x_i, t2 = sum a_i x_i, as for LBST).
  ele14_db::ele14_set copy;
  copy.sname = set.sname;
  copy.nelem = nelem;
  for (const ele15& e : set.elems) {
    auto c = ele14_db::new_ele14e();
    for (int n = 1; n <= 6; ++n) c->lnods(n) = std::max(e.lnods(n), 0);
    for (int j = 1; j <= 3; ++j) {
      c->lside(j) = e.lnods(3 + j) > 0 ? e.lside(j) : 0;
      c->ci(j) = e.ci(j);
    }
    for (int i = 1; i <= 3; ++i) {
      c->a(i, 0) = e.a(i);
      c->b(i, 0) = e.b(i);
    }
    ele14_db::add_ele14e(std::move(c), copy.head, copy.tail);
  }
  ele14_db::updatepelems14(copy);
  const auto across = [](const ele14_db::ele14& f, int j) { return f.lside(j); };
  const auto clamped = [&code](const ele14_db::ele14& f, int j) {
    return code(f.lnods(ele14_db::hh(1, j))) == 1 && code(f.lnods(ele14_db::hh(2, j))) == 1;
  };
  // ci(j) is the neighbour's share of side j's gradient, and on a free
  // side the nu of its condition: no normal moment across it, k_nn + nu
  // k_tt = 0 (free15), which the patch quadratic of such an element takes
  // too (the stiffness of a plate of Poisson's ratio nu), so that a
  // deflection that meets it is exact along the free side.
  const auto own = [](const ele14_db::ele14& f, int j) { return 1.0 - f.ci(j); };
  const auto free_side = [](const ele14_db::ele14& f, int j, double* d) {
    rf_mending::plate_of_ratio(f.ci(j), d);
    return true;
  };
  rf_mending::mend_maps(copy, coord, across, clamped, own, free_side);
  rf_mending::mend_stencils(copy, across);
  set.bend = std::move(copy.stencil);
  set.bend_c0 = std::move(copy.stencil_c0);
  set.bend0 = rmat(3, std::max(nelem, 1));
  for (int o = 1; o <= nelem; ++o) {
    const ele15& e = set.elems[std::size_t(o - 1)];
    double x[18], n[3], hm[3];
    int sides[3];
    bool is[3];
    patch15(e, coord, iffix, x, sides, is);
    normal15(x, n);
    mend15(set.bend[std::size_t(o - 1)], set.bend_c0, x, coord, n, hm);
    for (int c = 1; c <= 3; ++c) set.bend0(c, o) = hm[c - 1];
  }
  set.bend_stale = false;
  set.gready = false;  // the assembly takes the stencils' further nodes
}

}  // namespace vosk::ele15_db
