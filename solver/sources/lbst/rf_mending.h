// The mending of the curvature of the LBST and TLBST triangles (bend14,
// lbst/rf_curvature.h): its forming with the reference geometry, the patch
// quadratics and the mending of a step, and the neighbours' shares of the
// forces. A family gives the element across a side (across(e, j), its list
// position or 0) and, for the reference pass, which sides without
// neighbour are clamped.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "auxil/fvec.h"
#include "lbst/ele14_db.h"
#include "lbst/rf_curvature.h"
#include "lbst/rf_force_sums.h"
#include "input/runend.h"
#include <string>

namespace vosk::rf_mending {

using ele14_db::hh;
using ele14_db::patch14;
using ele14_db::tang14;
using ele14_db::hess14;

inline double mend_dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The elements of a set in list order, for the mending's loops by position.
template <class S>
auto mend_list(S& set) {
  std::vector<decltype(set.head.get())> list;
  list.reserve(std::size_t(std::max(set.nelem, 0)));
  for (auto* e = set.head.get(); e; e = e->next.get()) list.push_back(e);
  return list;
}

// body(e, i) for every element e of the list (i its 0-based position), in
// blocks of consecutive elements on as many threads as the list has grains
// of the reference mending (loop_grains::mending). Each element writes only
// its own data and reads the others' only as an earlier loop left them, so
// that every bit is that of the loop on one thread; nothing in a body may
// stop the run.
template <class E, class Body>
void mend_each(const std::vector<E*>& list, Body&& body) {
  in_blocks(static_cast<long long>(list.size()), loop_grains::mending, omp_get_max_threads(),
            [&](long long b, long long e) {
              for (long long i = b; i < e; ++i) body(*list[std::size_t(i)], std::ptrdiff_t(i));
            });
}

// Entry i of an element's reference shape derivatives a or b: of the
// element itself (column 0) where the family keeps its neighbours' too.
template <class C>
double mend_coef(const C& c, int i) {
  if constexpr (requires { c(i, 0); })
    return c(i, 0);
  else
    return c(i);
}

// The unit direction s(3) of side j of the patch x, from vertex hh(1, j) to
// hh(2, j); o is left for the caller (its outward normal in the plane,
// mend_out).
inline void mend_side(const patch14& x, int j, double* s, double* /*o*/) {
  for (int d = 1; d <= 3; ++d) s[d - 1] = x(d, hh(2, j)) - x(d, hh(1, j));
  const double l = std::sqrt(mend_dot(s, s));
  for (int d = 0; d < 3; ++d) s[d] /= l;
}

// The outward normal o2 of side j in the element's plane, from its
// direction s2 there and the vertices p.
inline void mend_out(const double (*p)[2], int j, const double* s2, double* o2) {
  o2[0] = s2[1];
  o2[1] = -s2[0];
  const int u = hh(1, j);
  if (o2[0] * (p[j - 1][0] - p[u - 1][0]) + o2[1] * (p[j - 1][1] - p[u - 1][1]) > 0.0) {
    o2[0] = -o2[0];
    o2[1] = -o2[1];
  }
}



// The constant off(c, d) (at off[c + 3 d]) of an element's patch quadratic
// from the images across its sides without neighbour (bend14).
template <class E>
void mend_offset(const E& e, double* off) {
  for (int m = 0; m < 9; ++m) off[m] = 0.0;
  if (e.bend.form != 1) return;
  for (int j = 1; j <= 3; ++j)
    if (e.lnods(3 + j) == 0)
      for (int m = 0; m < 9; ++m) off[m] += e.bend.nbr[m + 9 * (j - 1)];
}

// The patch quadratic hq(3, 3) of element e (bend14) from its patch x(3, 6)
// (zero without one of its own).
template <class E>
void mend_quadratic(const E& e, const patch14& x, double* hq) {
  const ele14_db::bend14& bend = e.bend;
  double off[9];
  mend_offset(e, off);
  for (int c = 0; c < 3; ++c)
    for (int d = 0; d < 3; ++d) hq[3 * c + d] = off[c + 3 * d];
  if (bend.form != 1) return;
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k <= 6; ++k) {
      const double q = bend.q[(k - 1) + 6 * c];
      for (int d = 1; d <= 3; ++d) hq[3 * c + d - 1] += q * x(d, k);
    }
}

// The constant that the images of f's patch quadratic (mend_offset) give
// through the map w (w(c, c') at w[c + 3 c']) into a stencil's constant c0
// (c0[d + 3 c]); any: whether it has one.
template <class E>
void mend_stencil_offset(const E& f, const double* w, double* c0, bool& any) {
  double off[9];
  mend_offset(f, off);
  bool some = false;
  for (double v : off) some = some || v != 0.0;
  if (!some) return;
  any = true;
  for (int c = 0; c < 3; ++c)
    for (int d = 0; d < 3; ++d) {
      double v = 0.0;
      for (int cp = 0; cp < 3; ++cp) v += w[c + 3 * cp] * off[cp + 3 * d];
      c0[d + 3 * c] += v;
    }
}

// The stencil rows of the set's elements (stencil14_row): the mending of
// mend_sum as one map of the coordinates of the element's stencil, its own
// patch quadratic's share and its neighbours' (and, for a set with
// `mended`, whether it mends anything). A neighbour's patch holds at
// most six nodes outside the element's patch on a mesh whose neighbours are
// each other's across their common side; one with more stops the run.
template <class S, class Across>
void mend_stencils(S& set, Across across) {
  const int nelem = set.nelem;
  set.stencil.assign(std::size_t(nelem), ele14_db::stencil14_row{});
  set.stencil_c0.clear();
  // The rows on threads (mend_each), each element's constant kept apart;
  // the constants then go to the set in element order, and a stencil of
  // too many nodes stops the run at the first such element of the list.
  std::vector<double> c0s(9 * std::size_t(std::max(nelem, 0)));
  std::vector<char> anys(std::size_t(std::max(nelem, 0)), 0);
  std::atomic<int> first_wide{INT_MAX};
  std::vector<const std::remove_reference_t<decltype(*set.pelems(1).p)>*> list(std::size_t(std::max(nelem, 0)));
  for (int ie = 1; ie <= nelem; ++ie) list[std::size_t(ie - 1)] = set.pelems(ie).p;
  mend_each(list, [&](const auto& e, std::ptrdiff_t i) {
    const int ie = int(i) + 1;
    ele14_db::stencil14_row& r = set.stencil[std::size_t(ie - 1)];
    double* c0 = &c0s[9 * std::size_t(ie - 1)];
    bool any = false;
    bool wide = false;
    // The stencil place of node n, a new place when it is not there yet;
    // -1 when the row has no place left.
    const auto place = [&](int n) {
      for (int k = 1; k <= 6; ++k)
        if (e.lnods(k) == n) return k - 1;
      for (int k = 0; k < 6; ++k) {
        if (r.node[k] == n) return 6 + k;
        if (r.node[k] == 0) {
          r.node[k] = n;
          return 6 + k;
        }
      }
      wide = true;
      return -1;
    };
    if (e.bend.form == 1) {
      for (int k = 1; k <= 6; ++k) {
        if (e.lnods(k) == 0) continue;
        for (int c = 0; c < 3; ++c) {
          double v = 0.0;
          for (int cp = 0; cp < 3; ++cp) v += e.bend.own[c + 3 * cp] * e.bend.q[(k - 1) + 6 * cp];
          r.q[(k - 1) + 12 * c] += v;
        }
      }
      mend_stencil_offset(e, e.bend.own, c0, any);
    }
    if (e.bend.form != 0)
      for (int j = 1; j <= 3; ++j) {
        const int at = e.lnods(3 + j) == 0 ? 0 : across(e, j);
        if (at < 1 || at > nelem) continue;
        const auto& f = *set.pelems(at).p;
        if (f.bend.form == 1) mend_stencil_offset(f, e.bend.nbr + 9 * (j - 1), c0, any);
      }
    anys[std::size_t(ie - 1)] = any;
    if (e.bend.form == 0) return;
    for (int j = 1; j <= 3; ++j) {
      const int at = e.lnods(3 + j) == 0 ? 0 : across(e, j);
      if (at < 1 || at > nelem) continue;
      const auto& f = *set.pelems(at).p;
      if (f.bend.form != 1) continue;
      const double* w = e.bend.nbr + 9 * (j - 1);
      for (int k = 1; k <= 6; ++k) {
        if (f.lnods(k) == 0) continue;
        const int p = place(f.lnods(k));
        if (wide) {
          int seen = first_wide.load(std::memory_order_relaxed);
          while (ie < seen && !first_wide.compare_exchange_weak(seen, ie, std::memory_order_relaxed)) {
          }
          return;
        }
        for (int c = 0; c < 3; ++c) {
          double v = 0.0;
          for (int cp = 0; cp < 3; ++cp) v += w[c + 3 * cp] * f.bend.q[(k - 1) + 6 * cp];
          r.q[p + 12 * c] += v;
        }
      }
    }
  });
  if (const int bad = first_wide.load(); bad != INT_MAX)
    runend("THE BENDING STENCIL OF ELEMENT " + std::to_string(set.pelems(bad).p->numel) + " OF SET " +
           std::string(set.sname) + " HAS MORE THAN TWELVE NODES");
  for (int ie = 1; ie <= nelem; ++ie) {
    if (!anys[std::size_t(ie - 1)]) continue;
    const double* c0 = &c0s[9 * std::size_t(ie - 1)];
    set.stencil_c0.insert(set.stencil_c0.end(), c0, c0 + 9);
    set.stencil[std::size_t(ie - 1)].c0 = int(set.stencil_c0.size() / 9);
  }
  // Whether each row mends anything, for a set that keeps it: a row of
  // zeros without a constant (every side's two triangles a parallelogram,
  // no clamped side's image) is left out of the force loop.
  if constexpr (requires { set.mended; }) {
    set.mended.assign(std::size_t(nelem), 0);
    for (int ie = 0; ie < nelem; ++ie) {
      const ele14_db::stencil14_row& r = set.stencil[std::size_t(ie)];
      set.mended[std::size_t(ie)] = r.c0 != 0;
      for (double v : r.q) set.mended[std::size_t(ie)] |= v != 0.0;
    }
  }
}

// The mending hc(3, 3) of a step from an element's stencil row r: its patch
// x(3, 6), the further nodes' coordinates coor and the set's stencil
// constants c0s (stencil_c0); rf_stencil.cpp.
void stencil_mending(const ele14_db::stencil14_row& r, const patch14& x, const rmat& coor, const double* c0s,
                     double* hc);

// The forces of the further stencil nodes of element ie (row r) into its
// further slots (nodal_slots::further, as many as the row has further
// nodes when it mends anything, stencil_further, which leaves their place
// in r.further): the work of the moments stine(4:6) (times the area,
// through the free-edge matrix m of its ns free sides, used for 1 or 2) on
// the mending's share of its curvatures, along the normal t3. shell false:
// the slots add nothing.
inline void stencil_forces(const ele14_db::stencil14_row& r, bool shell, int ns, const double* m,
                           const double* stine, const double* t3, nodal_slots<3>& slots, int ie) {
  const int nf = nodal_slots<3>::further_count(r.further);
  if (nf == 0) return;
  if (!shell) {
    for (int k = 0; k < nf; ++k) slots.further_none(ie, k);
    return;
  }
  double mm[3];
  for (int c = 0; c < 3; ++c)
    mm[c] = ns == 1 || ns == 2 ? m[3 * c] * stine[3] + m[3 * c + 1] * stine[4] + m[3 * c + 2] * stine[5]
                               : stine[3 + c];
  // The further slots keep the row's nodes from their layout; each adds
  // its factor times the normal. Five factors are formed whatever the
  // count, with no branch on it: the row's places past its further nodes
  // hold zeros, and the values of five slots or fewer lie in a block of
  // eight whose places past the slots no gather reads; the sixth goes to
  // its place only where there is one.
  double* to = slots.further_values_at(r.further);
  for (int d = 0; d < 3; ++d) to[d] = t3[d];
#pragma GCC unroll 5
  for (int k = 0; k < 5; ++k) to[3 + k] = mm[0] * r.q[6 + k] + mm[1] * r.q[18 + k] + mm[2] * r.q[30 + k];
  double unused;
  *(nf == 6 ? to + 8 : &unused) = mm[0] * r.q[11] + mm[1] * r.q[23] + mm[2] * r.q[35];
}

// The further slots of the elements of a set with stencil rows, laid out
// when the rows or the slots are new: each element has one for each
// further node of its row (they come first in the row) when the row mends
// anything (for a set that keeps whether it does), after its regular slot
// after - 1, and holds that node from then on (stencil_forces writes the
// values alone, where the row's further says).
template <class S>
void stencil_further(S& set, bool anew, int after) {
  nodal_slots<3>& slots = set.slots;
  if (!anew && int(slots.xfirst.size()) == set.nelem + 1) return;
  slots.further(
      [&set](int ie) {
        if constexpr (requires { set.mended; })
          if (!set.mended[std::size_t(ie - 1)]) return 0;
        const ele14_db::stencil14_row& r = set.stencil[std::size_t(ie - 1)];
        int n = 0;
        while (n < 6 && r.node[n] != 0) ++n;
        return n;
      },
      [&set](int ie, int k) { return set.stencil[std::size_t(ie - 1)].node[k]; }, after);
  for (int ie = 1; ie <= set.nelem; ++ie) set.stencil[std::size_t(ie - 1)].further = slots.further_place(ie);
}

// Asks for the stencil row r and, when given, the further nodes of the row
// rn (already asked for) some elements ahead.
inline void stencil_ahead(const ele14_db::stencil14_row* r, const ele14_db::stencil14_row* rn, const rmat& coor) {
  if (r) {
    const char* c = reinterpret_cast<const char*>(r);
    for (std::size_t o = 0; o < sizeof(ele14_db::stencil14_row); o += 64) __builtin_prefetch(c + o);
  }
  if (rn)
    for (int k = 0; k < 6 && rn->node[k] != 0; ++k) __builtin_prefetch(coor.ptr(1, rn->node[k]));
}

// The rows of the mending's passes of the set's elements, made again when
// stale or of another length than the set.
template <class S, class Across>
void mend_rows(S& set, Across across) {
  const int nelem = set.nelem;
  if (!set.mend_stale && int(set.mend.size()) == nelem) return;
  set.mend.assign(std::size_t(nelem), ele14_db::mend14_row{});
  for (int ie = 1; ie <= nelem; ++ie) {
    const auto& e = *set.pelems(ie).p;
    ele14_db::mend14_row& r = set.mend[std::size_t(ie - 1)];
    r.on = e.bend.form == 1;
    for (int m = 0; m < 18; ++m) r.q[m] = e.bend.q[m];
    mend_offset(e, r.off);
    for (int k = 1; k <= 6; ++k) r.node[k - 1] = e.lnods(k);
  }
  if constexpr (requires { set.stencil; }) mend_stencils(set, across);
  // New rows: the force loop lays its slots out again.
  if constexpr (requires { set.slots.layout; }) set.slots.layout = 0;
  set.mend_stale = false;
}

// The patch quadratic hq(3, 3) of the element of row r from the
// coordinates coor.
inline void mend_quadratic_at(const ele14_db::mend14_row& r, const rmat& coor, double* hq) {
  for (int c = 0; c < 3; ++c)
    for (int d = 0; d < 3; ++d) hq[3 * c + d] = r.off[c + 3 * d];
  if (!r.on) return;
  for (int k = 0; k < 6; ++k) {
    if (r.node[k] == 0) continue;
    const double* c = coor.ptr(1, r.node[k]);
    for (int cc = 0; cc < 3; ++cc) {
      const double q = r.q[k + 6 * cc];
      for (int d = 0; d < 3; ++d) hq[3 * cc + d] += q * c[d];
    }
  }
}

// The mending hc(3, 3) of element e, at position ie (0-based) of its set,
// from the patch quadratics hq(9, nelem) of the set's elements.
template <class E, class Across>
void mend_sum(const E& e, const double* hq, std::ptrdiff_t ie, Across across, double* hc) {
  const double* own = hq + 9 * ie;
  for (int c = 0; c < 3; ++c)
    for (int d = 0; d < 3; ++d) {
      double v = 0.0;
      for (int cp = 0; cp < 3; ++cp) v += e.bend.own[c + 3 * cp] * own[3 * cp + d];
      hc[3 * c + d] = v;
    }
  if (e.bend.form == 0) return;
  for (int j = 1; j <= 3; ++j) {
    const int at = e.lnods(3 + j) == 0 ? 0 : across(e, j);
    if (at < 1) continue;
    const double* nb = hq + 9 * std::ptrdiff_t(at - 1);
    const double* w = e.bend.nbr + 9 * (j - 1);
    for (int c = 0; c < 3; ++c)
      for (int d = 0; d < 3; ++d) {
        double v = 0.0;
        for (int cp = 0; cp < 3; ++cp) v += w[c + 3 * cp] * nb[3 * cp + d];
        hc[3 * c + d] += v;
      }
  }
}

// The reference patch x(3, 6) of element e (columns 3+j of its inner sides)
// and the side kinds: inner, clamped.
template <class E, class Clamped>
void mend_patch(const E& e, const rmat& coord, Clamped clamped_side, patch14& x, fvec<bool, 3>& sides,
                fvec<bool, 3>& is) {
  x = patch14{};
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 3; ++d) x(d, i) = coord(d, e.lnods(i));
  for (int j = 1; j <= 3; ++j) {
    sides(j) = e.lnods(3 + j) > 0;
    is(j) = false;
    if (sides(j))
      for (int d = 1; d <= 3; ++d) x(d, 3 + j) = coord(d, e.lnods(3 + j));
    else
      is(j) = clamped_side(e, j);
  }
}

// The element's axes t1, t2 (its reference gradients) and its patch in
// them: p[0..2] the vertices, p[2 + j] the node across inner side j,
// unfolded about the side into the element's plane.
template <class E>
void mend_plane(const E& e, const patch14& x, const fvec<bool, 3>& sides, double* t1, double* t2,
                  double (*p)[2]) {
  for (int d = 1; d <= 3; ++d) {
    t1[d - 1] = 0.0;
    t2[d - 1] = 0.0;
    for (int i = 1; i <= 3; ++i) {
      t1[d - 1] -= mend_coef(e.b, i) * x(d, i);
      t2[d - 1] += mend_coef(e.a, i) * x(d, i);
    }
  }
  auto plane = [&](const double* v, double* q) {
    q[0] = mend_dot(t1, v);
    q[1] = mend_dot(t2, v);
  };
  for (int i = 1; i <= 3; ++i) {
    double v[3];
    for (int d = 1; d <= 3; ++d) v[d - 1] = x(d, i) - x(d, 1);
    plane(v, p[i - 1]);
  }
  for (int j = 1; j <= 3; ++j) {
    p[2 + j][0] = p[2 + j][1] = 0.0;
    if (!sides(j)) continue;
    const int u = hh(1, j);
    double s[3], o[3];
    mend_side(x, j, s, o);
    double dq[3];
    for (int d = 1; d <= 3; ++d) dq[d - 1] = x(d, 3 + j) - x(d, u);
    const double along = mend_dot(dq, s);
    double off[3];
    for (int d = 0; d < 3; ++d) off[d] = dq[d] - along * s[d];
    const double across = std::sqrt(mend_dot(off, off));
    double s2[2], o2[2];
    plane(s, s2);
    mend_out(p, j, s2, o2);
    for (int c = 0; c < 2; ++c) p[2 + j][c] = p[u - 1][c] + along * s2[c] + across * o2[c];
  }
}

// The patch node across side j of the element's plane patch p (mend_plane):
// the mirror image of vertex j in the line of the side.
inline void mend_mirror(double (*p)[2], int j) {
  const double* u = p[hh(1, j) - 1];
  const double* v = p[hh(2, j) - 1];
  const double* w = p[j - 1];
  const double s[2] = {v[0] - u[0], v[1] - u[1]}, r[2] = {w[0] - u[0], w[1] - u[1]};
  const double t = (r[0] * s[0] + r[1] * s[1]) / (s[0] * s[0] + s[1] * s[1]);
  for (int c = 0; c < 2; ++c) p[2 + j][c] = u[c] + 2.0 * t * s[c] - r[c];
}

// The mending maps of every element of set (bend14) from the reference
// coordinates coord, after each element's own geometry: the patch
// quadratics and the sides' mendings. across(e, j): the list position of
// the element across side j of e (0 on a free side); clamped(e, j): side j
// of e (without neighbour) is clamped; own_weight(e, j): the share of the
// element's own gradient in the gradient of its inner side j (the
// neighbour's the rest); free_stiffness(e, j, d): for a family whose free
// side takes no normal moment, the bending stiffness d(9) of the condition
// that free side j of e gives its patch quadratic (rf_curvature::
// quadratic_patch), true when given; by default none (no normal curvature
// across the side).
struct no_normal_curvature {
  template <class E>
  bool operator()(const E&, int, double*) const {
    return false;
  }
};
// The stiffness d(9) of a plate of Poisson's ratio nu (up to its scale):
// no normal moment is k_nn + nu k_tt = 0, for a family whose free side
// takes nu from its own coefficients.
inline void plate_of_ratio(double nu, double* d) {
  for (int m = 0; m < 9; ++m) d[m] = 0.0;
  d[0] = d[4] = 1.0;
  d[1] = d[3] = nu;
  d[8] = 0.5 * (1.0 - nu);
}
template <class S, class Across, class Clamped, class Weight, class FreeStiffness = no_normal_curvature>
void mend_maps(S& elset, const rmat& coord, Across across, Clamped clamped_side, Weight own_weight,
               FreeStiffness free_stiffness = {}) {
  using rf_curvature::side_kind;
  using E = std::remove_reference_t<decltype(*elset.head)>;
  elset.mend_stale = true;
  const auto list = mend_list(elset);
  // The patch quadratics first: a side's mending reads both of its
  // elements'.
  mend_each(list, [&](E& ee, std::ptrdiff_t) {
    E* const e = &ee;
    e->bend = ele14_db::bend14{};
    patch14 x;
    fvec<bool, 3> sides, is;
    mend_patch(*e, coord, clamped_side, x, sides, is);
    double t1[3], t2[3], p[6][2];
    mend_plane(*e, x, sides, t1, t2, p);
    // A clamped side holds the slope across it: a deflection without slope
    // there is even about the side, so the patch takes, across it, the
    // mirror image of the opposite vertex moving with that vertex (exact
    // for every quadratic that the side allows). The image's share of the
    // quadratic goes to the vertex, and its reference offset from the
    // vertex to the constant kept in the side's unused neighbour slot.
    side_kind kind[3];
    // A free side's condition: no normal moment in the stiffness the family
    // gives; else no normal curvature (the stiffness diag(1, 1, 1/2) of
    // Poisson's ratio 0, for the sides of an element whose other free side
    // has a stiffness).
    double d[27] = {};
    bool moment = false;
    for (int j = 1; j <= 3; ++j) {
      kind[j - 1] = sides(j) || is(j) ? side_kind::neighbour : side_kind::free;
      if (is(j)) mend_mirror(p, j);
      double* dj = d + 9 * (j - 1);
      if (kind[j - 1] == side_kind::free && free_stiffness(*e, j, dj)) {
        moment = true;
      } else {
        dj[0] = dj[4] = 1.0;
        dj[8] = 0.5;
      }
    }
    double q[6][3];
    e->bend.form = rf_curvature::quadratic_patch(p, kind, q, nullptr, moment ? d : nullptr) ? 1 : 2;
    if (e->bend.form == 1)
      for (int j = 1; j <= 3; ++j) {
        if (!is(j)) continue;
        // The image less the vertex in the reference: twice the vertex's
        // way to the line of the side.
        double s[3], r[3], ss = 0.0, rs = 0.0, off[3];
        for (int d = 1; d <= 3; ++d) {
          s[d - 1] = x(d, hh(2, j)) - x(d, hh(1, j));
          r[d - 1] = x(d, j) - x(d, hh(1, j));
          ss += s[d - 1] * s[d - 1];
          rs += r[d - 1] * s[d - 1];
        }
        for (int d = 0; d < 3; ++d) off[d] = 2.0 * (rs / ss * s[d] - r[d]);
        for (int c = 0; c < 3; ++c) {
          for (int d = 0; d < 3; ++d) e->bend.nbr[c + 3 * d + 9 * (j - 1)] = -q[2 + j][c] * off[d];
          q[j - 1][c] += q[2 + j][c];
          q[2 + j][c] = 0.0;
        }
      }
    if (e->bend.form == 1)
      for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 3; ++c) e->bend.q[k + 6 * c] = -q[k][c];  // h = -(x,11, x,22, 2 x,12)
  });
  // An element with a neighbour across every side.
  const auto inner = [](const E& f) { return f.lnods(4) != 0 && f.lnods(5) != 0 && f.lnods(6) != 0; };
  // h = -T H with T = diag(1, 1, 2): a map M of H is T M T^-1 of h.
  const double tt[3] = {1.0, 1.0, 2.0};
  mend_each(list, [&](E& ee, std::ptrdiff_t) {
    E* const e = &ee;
    patch14 x;
    fvec<bool, 3> sides, is;
    mend_patch(*e, coord, clamped_side, x, sides, is);
    double t1[3], t2[3], p[6][2];
    mend_plane(*e, x, sides, t1, t2, p);
    const bool mine = e->bend.form == 1;
    for (int j = 1; j <= 3; ++j) {
      if (is(j)) continue;  // the prescribed slope is the side's gradient
      const E* nb = nullptr;
      if (sides(j)) {
        const int at = across(*e, j);
        if (at < 1 || at > elset.nelem) continue;
        nb = elset.pelems(at).p;
      }
      // The quadratic of an element with a free (or simply supported)
      // side takes the side's condition (free_stiffness) across it, which
      // the deflection need not meet (a free plate takes any curvature, a
      // thermal one too): a side takes it only when neither of its
      // elements has a neighbour across every side.
      const bool theirs = nb && nb->bend.form == 1;
      const bool full_mine = mine && inner(*e), full_theirs = theirs && inner(*nb);
      const bool use_mine = mine && (full_mine || !full_theirs), use_theirs = theirs && (full_theirs || !full_mine);
      const double alpha = use_mine ? (use_theirs ? 0.5 : 1.0) : 0.0;
      const double beta = use_theirs ? (use_mine ? 0.5 : 1.0) : 0.0;
      if (alpha == 0.0 && beta == 0.0) continue;
      // The side gradient's weights: the mean, or the non-regular weights
      // (each triangle's gradient by the other's area).
      const double we = nb ? own_weight(*e, j) : 1.0;
      double w[3][3];
      if (nb) {
        const double u[3][2] = {{p[hh(1, j) - 1][0], p[hh(1, j) - 1][1]},
                                {p[hh(2, j) - 1][0], p[hh(2, j) - 1][1]},
                                {p[2 + j][0], p[2 + j][1]}};
        rf_curvature::side_mending(p, j - 1, u, we, 1.0 - we, w);
      } else {
        rf_curvature::side_mending(p, j - 1, nullptr, 1.0, 0.0, w);
      }
      for (int c = 0; c < 3; ++c)
        for (int cp = 0; cp < 3; ++cp) e->bend.own[c + 3 * cp] += alpha * tt[c] * w[c][cp] / tt[cp];
      if (beta == 0.0) continue;
      // The neighbour's axes in the element's: its first axis unfolded
      // about the side, at angle (co, si) from the element's.
      double n1[3] = {0.0, 0.0, 0.0};
      for (int i = 1; i <= 3; ++i)
        for (int d = 1; d <= 3; ++d) n1[d - 1] -= mend_coef(nb->b, i) * coord(d, nb->lnods(i));
      double s[3], o[3];
      mend_side(x, j, s, o);
      double pn[3], dq[3];
      for (int d = 1; d <= 3; ++d) dq[d - 1] = x(d, 3 + j) - x(d, hh(1, j));
      const double along = mend_dot(dq, s);
      for (int d = 0; d < 3; ++d) pn[d] = dq[d] - along * s[d];
      const double pl = std::sqrt(mend_dot(pn, pn));
      for (double& v : pn) v /= pl;
      const double fs = mend_dot(n1, s), fp = mend_dot(n1, pn);
      double s2[2] = {mend_dot(t1, s), mend_dot(t2, s)}, o2[2];
      mend_out(p, j, s2, o2);
      double co = fs * s2[0] + fp * o2[0], si = fs * s2[1] + fp * o2[1];
      const double r = std::hypot(co, si);
      co /= r;
      si /= r;
      // R turns (H11, H22, H12) of the neighbour's axes into the element's.
      const double rm[3][3] = {{co * co, si * si, -2.0 * co * si},
                               {si * si, co * co, 2.0 * co * si},
                               {co * si, -co * si, co * co - si * si}};
      for (int c = 0; c < 3; ++c)
        for (int cp = 0; cp < 3; ++cp) {
          double v = 0.0;
          for (int m = 0; m < 3; ++m) v += w[c][m] * rm[m][cp];
          e->bend.nbr[c + 3 * cp + 9 * (j - 1)] = beta * tt[c] * v / tt[cp];
        }
    }
    // The maps of sides whose triangles form a parallelogram vanish; what
    // rounding leaves of them (relative to the maps' unit size) is taken as
    // the zero it is, so that such an element bends exactly as without the
    // mending and its force loop may leave the mending out.
    ele14_db::bend14& b = e->bend;
    double most = 0.0;
    for (double v : b.own) most = std::max(most, std::abs(v));
    for (double v : b.nbr) most = std::max(most, std::abs(v));
    if (most < 1e-12) {
      std::fill(std::begin(b.own), std::end(b.own), 0.0);
      std::fill(std::begin(b.nbr), std::end(b.nbr), 0.0);
    }
  });
}

// The mending of every element of an LBST or TLBST set (mend_maps, each
// side gradient the mean of its two triangles' or, with the non-regular
// option, their area-weighted one) and the reference curvatures stra0 with
// it; free_stiffness as for mend_maps.
template <class S, class Across, class Clamped, class FreeStiffness = no_normal_curvature>
void mend_set(S& elset, const rmat& coord, Across across, Clamped clamped_side,
              FreeStiffness free_stiffness = {}) {
  const bool nonrg = elset.nonrg;
  mend_maps(
      elset, coord, across, clamped_side, [nonrg](const auto& e, int j) { return nonrg ? 0.5 * e.ci(j) : 0.5; },
      free_stiffness);
  // The reference curvatures with the mending (the patch quadratics at
  // coord).
  const auto list = mend_list(elset);
  std::vector<double> hq(9 * list.size());
  mend_each(list, [&](const auto& e, std::ptrdiff_t ie) {
    patch14 x;
    fvec<bool, 3> sides, is;
    mend_patch(e, coord, clamped_side, x, sides, is);
    mend_quadratic(e, x, &hq[9 * std::size_t(ie)]);
  });
  const bool nonrg_strain = elset.nonrg;
  mend_each(list, [&](auto& e, std::ptrdiff_t ie) {
    double hc[9];
    mend_sum(e, hq.data(), ie, across, hc);
    patch14 x;
    fvec<bool, 3> sides, is;
    mend_patch(e, coord, clamped_side, x, sides, is);
    fvec<double, 3> t3;
    tang14 t;
    hess14 h;
    fvec<double, 6> stran;
    double lb = 0.0;
    ele14_db::stra14(e.a, e.b, x, t3, t, h, sides, is, e.ci, nonrg_strain, &stran, &lb, hc);
    for (int c = 1; c <= 3; ++c) e.stra0(c) = stran(3 + c);
  });
}

}  // namespace vosk::rf_mending
