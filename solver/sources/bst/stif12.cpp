// Critical time increment of a BST set (task INCDLT): a bound from above
// of the largest eigenvalue lambda of M^-1 K of the set's membrane and
// bending stiffness (the bending through the element's whole stencil, its
// patch and the mending's further nodes) and its lumped masses, element by
// element; the stable increment of the set is 2/sqrt(lambda).
#include "bst/stif12.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "bst/operators12.h"
#include "mainp/step_setter.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/rmatc3.h"
#include "mainp/npo_db.h"
#include "auxil/loop_threads.h"
#include "auxil/sym_eigen.h"
#include <vector>

namespace vosk::ele12_db {

namespace {

// The section values the element matrices read, fetched
// again only when the section changes along the list.
struct section_values {
  int matno = -1;
  bool laminate = false;  // SHELL5: the section's own matrices and density
  bool rated = true;      // false: the element takes no part in the bound
  bool turned = false;    // the material axes turn with the element
  double t0 = 0.0, dens = 0.0;
  double q[4] = {};              // Q11, Q12, Q22, Q33 of the base material
  rmat dm = rmat(3, 3), db = rmat(3, 3);  // SHELL5 membrane and bending matrices

  void load(int m) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    laminate = s.secty == 15;
    t0 = s.rprop(1);
    if (laminate) {
      dens = s.rprop(5);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) {
          dm(i, j) = s.rprop(5 + i + 3 * (j - 1));
          db(i, j) = s.rprop(14 + i + 3 * (j - 1));
        }
      rated = dens > 0.0;
      turned = true;
    } else {
      const mat_dba::mater& mt = *s.mtbas;
      dens = mt.prope(5);
      for (int i = 0; i < 4; ++i) q[i] = mt.prope(7 + i);
      rated = mt.mtype != 5 && dens > 0.0;
      turned = mt.matdef(2) == 3;
    }
  }
};

}  // namespace

void dmat12p(rmat& d, const double* q, double h, double angle) {
  double q11 = q[0], q12 = q[1], q22 = q[2], q33 = q[3], q13 = 0.0, q23 = 0.0;
  if (angle != 0.0) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double c2 = c * c, s2 = s * s, sc2 = s2 * c2, dcs = c2 - s2;
    const double r11 = q11 * c2 * c2 + 2.0 * q12 * sc2 + q22 * s2 * s2 + 4.0 * q33 * sc2;
    const double r22 = q11 * s2 * s2 + 2.0 * q12 * sc2 + q22 * c2 * c2 + 4.0 * q33 * sc2;
    const double r12 = (q11 + q22 - 4.0 * q33) * sc2 + q12 * (c2 * c2 + s2 * s2);
    const double r33 = (q11 + q22 - 2.0 * q12) * sc2 + q33 * dcs * dcs;
    const double r13 = s * c * (q11 * c2 - q12 * dcs - q22 * s2 - 2.0 * q33 * dcs);
    const double r23 = s * c * (q11 * s2 + q12 * dcs - q22 * c2 + 2.0 * q33 * dcs);
    q11 = r11, q12 = r12, q22 = r22, q33 = r33, q13 = r13, q23 = r23;
  }
  const double qq[3][3] = {{q11, q12, q13}, {q12, q22, q23}, {q13, q23, q33}};
  const double hb = h * h * h / 12.0;
  d.fill(0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      d(i, j) = h * qq[i - 1][j - 1];
      d(3 + i, 3 + j) = hb * qq[i - 1][j - 1];
    }
}

void dmat12c(rmat& d, const rmat& dm, const rmat& db, double h, double angle) {
  rmat m = dm, b = db;
  if (angle != 0.0) {
    const double s = std::sin(angle), c = std::cos(angle);
    rmatc3(m, s, c);
    rmatc3(b, s, c);
  }
  const double h3 = h * h * h;
  d.fill(0.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      d(i, j) = h * m(i, j);
      d(3 + i, 3 + j) = h3 * b(i, j);
    }
}

namespace {

// The strain-displacement rows of one element over its stencil, bm[j][c] for
// degree of freedom j = 3 k + d (component d of stencil node k) and strain
// c (membrane 0 to 2, curvatures 3 to 5): its six patch nodes, then the
// further nodes of its mending row. The curvatures are the bending
// operator's and the mending's q(k, c) t3 . du_k, as the force loop forms
// them.
struct stencil_operator {
  int node[12] = {};
  double bm[36][6] = {};
  double d[6][6] = {};
  double area = 0.0;
};

// Fills op for element e at the current coordinates coord (the stencil row
// row, null for none); false when the element has no area or no density.
bool element_operator(const ele12& e, const section_values& sv, const rmat& coord, const ivec& iffix, bool quad,
                      const ele14_db::stencil14_row* row, stencil_operator& op) {
  auto code = [&iffix](int node) { return node <= iffix.size() ? iffix(node) : 0; };
  thread_local rmat x(3, 6), t(3, 9), a(3, 4), b(3, 4), d(6, 6), aq(3, 2);
  thread_local rvec area2(4);
  thread_local rarr3 cd(4, 2, 3);
  fvec<bool, 3> sides, isidf;
  x.fill(0.0);
  for (int n = 1; n <= 6; ++n) {
    const int node = e.lnods(n);
    op.node[n - 1] = node;
    if (node != 0)
      for (int j = 1; j <= 3; ++j) x(j, n) = coord(j, node);
  }
  for (int k = 6; k < 12; ++k) op.node[k] = row ? row->node[k - 6] : 0;
  for (int i = 1; i <= 3; ++i) {
    sides(i) = e.lnods(3 + i) > 0;
    isidf(i) = !sides(i) && code(e.lnods(nextn(i))) == 1 && code(e.lnods(prevn(i))) == 1;
  }
  double bmat[108] = {};  // B(18, 6) of the patch nodes: membrane columns 1-3, bending columns 4-6
  const double* t3 = nullptr;
  if (!quad) {
    t.fill(0.0);
    a.fill(0.0);
    b.fill(0.0);
    area2.fill(0.0);
    axep12(x, t, a, b, area2, true, sides);
    op.area = area2(1) / 2.0;
    bmem14(a.data(), b.data(), bmat, t.data(), 6);
    bfle12(a.data(), b.data(), sides, isidf, bmat + 54, t.ptr(1, 3));
    t3 = t.ptr(1, 3);
  } else {
    double a2 = 0.0;
    axep12q(x, t, aq, cd, a2, sides, isidf);
    op.area = a2 / 2.0;
    bmem12(aq.data(), cd.data(), bmat, t.data(), sides);
    for (int j = 0; j < 54; ++j) bmat[j] /= 3.0;
    bfle12q(aq.data(), cd.data(), sides, isidf, bmat + 54, t.ptr(1, 3));
    t3 = t.ptr(1, 3);
  }
  if (!(op.area > 0.0) || !(sv.dens > 0.0)) return false;
  for (int j = 0; j < 36; ++j)
    for (int c = 0; c < 6; ++c) op.bm[j][c] = j < 18 ? bmat[j + 18 * c] : 0.0;
  if (row)
    for (int k = 0; k < 12; ++k) {
      if (op.node[k] == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const double q = row->q[k + 12 * c];
        for (int dd = 0; dd < 3; ++dd) op.bm[3 * k + dd][3 + c] += q * t3[dd];
      }
    }

  // Material axes turn with the corner angle at vertex 1.
  double angle = 0.0;
  if (sv.turned) {
    const double theta = anglt(x);
    angle = e.elvar(ev_corner) != 0.0 ? e.elvar(ev_angle) * theta / e.elvar(ev_corner) : e.elvar(ev_angle);
  }
  const double ht = sv.t0 * e.elvar(ev_thick);
  if (sv.laminate)
    dmat12c(d, sv.dm, sv.db, ht, angle);
  else
    dmat12p(d, sv.q, ht, angle);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) op.d[i][j] = 0.5 * (d(i + 1, j + 1) + d(j + 1, i + 1));
  return true;
}

// The demand of stencil node k of op on its node's mass: the diagonal of
// its stiffness A B D B^T (membrane and curvatures) at the node's three
// components.
double node_demand(const stencil_operator& op, int k) {
  double s = 0.0;
  for (int dd = 0; dd < 3; ++dd) {
    const double* r = op.bm[3 * k + dd];
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += op.d[i][j] * r[j];
      s += r[i] * v;
    }
  }
  return op.area * s;
}

// The largest eigenvalue of the stiffness A B D B^T of the membrane strains
// and curvatures together over the diagonal masses w[k] of the stencil
// nodes (0: the node takes no part): that of the 6 x 6 A L^T (sum_k B_k
// B_k^T / w_k) L, D = L L^T; a D that is not positive definite takes the
// largest absolute row sum of D times the largest eigenvalue of G. On a
// flat element the membrane moves the nodes in its plane and the bending
// across it, so the bound is the larger of the two parts' and not their
// sum; on a curved one it holds their coupling.
double element_eigenvalue(const stencil_operator& op, const double* w) {
  double g[6][6] = {};
  for (int k = 0; k < 12; ++k) {
    if (!(w[k] > 0.0)) continue;
    for (int dd = 0; dd < 3; ++dd) {
      const double* r = op.bm[3 * k + dd];
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) g[i][j] += r[i] * r[j] / w[k];
    }
  }
  double l[6][6] = {};
  bool chol = true;
  for (int i = 0; i < 6 && chol; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = op.d[i][j];
      for (int k = 0; k < j; ++k) v -= l[i][k] * l[j][k];
      if (i == j) {
        if (!(v > 0.0)) {
          chol = false;
          break;
        }
        l[i][i] = std::sqrt(v);
      } else {
        l[i][j] = v / l[j][j];
      }
    }
  double c[36];
  if (!chol) {
    double m = 0.0;
    for (int i = 0; i < 6; ++i) {
      double r = 0.0;
      for (int j = 0; j < 6; ++j) r += std::abs(op.d[i][j]);
      m = std::max(m, r);
    }
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) c[6 * i + j] = g[i][j];
    return op.area * m * sym_largest_eigenvalue(c, 6);
  }
  double gl[6][6];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double v = 0.0;
      for (int k = j; k < 6; ++k) v += g[i][k] * l[k][j];
      gl[i][j] = v;
    }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j <= i; ++j) {
      double v = 0.0;
      for (int k = i; k < 6; ++k) v += l[k][i] * gl[k][j];
      c[6 * i + j] = c[6 * j + i] = v;
    }
  return op.area * sym_largest_eigenvalue(c, 6);
}

}  // namespace

void stif12(ele12_set& elset, double& deltc, const rmat& coord, const ivec& iffix, int iwrit) {
  const int nelem = int(elset.elems.size());
  const int npoin = int(coord.size(2));
  if (nelem <= 0 || npoin <= 0) return;

  // The mending rows as the force loop forms them from the initial
  // coordinates; rows not yet made (before the first force call after the
  // patches changed) are made here for this call alone, the set's own left
  // to the force loop, which lays out its slots with them.
  const ele14_db::stencil14_row* rows = nullptr;
  thread_local std::vector<ele14_db::stencil14_row> fresh;
  if (!elset.bend_stale && elset.bend.size() == elset.elems.size()) {
    rows = elset.bend.data();
  } else if (npo_db::coord.size(2) >= npoin && npo_db::coord.size(1) >= 3) {
    std::vector<ele14_db::stencil14_row> kept;
    std::vector<char> kept_void;
    kept.swap(elset.bend);
    kept_void.swap(elset.bend_void);
    elset.quad ? bend12q(elset, npo_db::coord, iffix) : bend12(elset, npo_db::coord, iffix);
    fresh.swap(elset.bend);
    elset.bend.swap(kept);
    elset.bend_void.swap(kept_void);
    elset.bend_stale = true;
    if (fresh.size() == elset.elems.size()) rows = fresh.data();
  }

  // The set's own lumped masses (LUMASS: a third of each element's mass on
  // each vertex) and every node's demands, gathered per node.
  thread_local std::vector<double> mass, demand;
  if (int(mass.size()) < npoin + 1) {
    mass.resize(std::size_t(npoin) + 1);
    demand.resize(std::size_t(npoin) + 1);
  }
  for (const ele12& e : elset.elems)
    for (int n = 1; n <= 6; ++n)
      if (e.lnods(n) > 0 && e.lnods(n) <= npoin) mass[std::size_t(e.lnods(n))] = demand[std::size_t(e.lnods(n))] = 0.0;
  if (rows)
    for (int k = 0; k < nelem; ++k)
      for (int n : rows[k].node)
        if (n > 0 && n <= npoin) mass[std::size_t(n)] = demand[std::size_t(n)] = 0.0;

  const double mscal = ctrl_db::mscal;
  const bool quad = elset.quad;
  // Both passes over the elements run in blocks on the threads that the
  // force loop's grain gives: the first puts each element's mass share and
  // demands in its own slot, added into the nodes afterwards in element
  // order as one thread adds them; the second takes each block's largest
  // eigenvalue and its first element, and the largest of the blocks' (the
  // first block's of equal ones) is the same on any split.
  struct demand_slot {
    int node[12];
    double d[12];
    double me;
    bool rated, formed;
  };
  thread_local std::vector<demand_slot> slots;
  if (slots.size() < std::size_t(nelem)) slots.resize(std::size_t(nelem));
  demand_slot* slot = slots.data();
  const int nth = loop_threads(nelem, loop_grains::bst);
  run_working(nth, [&](int tid, int nt) {
    thread_local section_values sv;  // the matrices allocated once a thread
    thread_local stencil_operator op;
    sv.matno = -1;
    const int kb = int(static_cast<long long>(nelem) * tid / nt), ke = int(static_cast<long long>(nelem) * (tid + 1) / nt);
    for (int k = kb + 1; k <= ke; ++k) {
      const ele12& e = elset.elems[std::size_t(k - 1)];
      demand_slot& sl = slot[k - 1];
      if (e.matno != sv.matno) sv.load(e.matno);
      sl.rated = sv.rated;
      sl.formed = false;
      if (!sv.rated) continue;
      sl.me = sv.dens * mscal * sv.t0 * e.elvar(ev_area);
      if (!element_operator(e, sv, coord, iffix, quad, rows ? rows + (k - 1) : nullptr, op)) continue;
      sl.formed = true;
      for (int j = 0; j < 12; ++j) {
        sl.node[j] = op.node[j];
        if (op.node[j] > 0) sl.d[j] = std::sqrt(node_demand(op, j));
      }
    }
  });
  for (int k = 1; k <= nelem; ++k) {
    const demand_slot& sl = slot[k - 1];
    if (!sl.rated) continue;
    const ele12& e = elset.elems[std::size_t(k - 1)];
    for (int n = 1; n <= 3; ++n) mass[std::size_t(e.lnods(n))] += sl.me / 3.0;
    if (!sl.formed) continue;
    for (int j = 0; j < 12; ++j)
      if (sl.node[j] > 0) demand[std::size_t(sl.node[j])] += sl.d[j];
  }

  // The set's stiffness is the sum of its elements' (membrane and bending
  // together), and its mass the sum of their shares of the nodal masses, so
  // no mode of the set is above the highest of its elements with their
  // shares, whatever the shares (as long as they add up to the nodal
  // masses). The elements that reach a node (the membrane of the standard
  // approach its vertices, that of the quadratic approach its patch, the
  // bending its whole stencil) share out its mass in proportion to the
  // roots of their demands on it: a small or slender element whose large
  // gradients meet the masses of larger neighbours, or one of a stiff
  // mending, takes more of the mass of the nodes its highest mode moves,
  // and a node its stencil reaches beyond its own vertices gives it a share.
  // Shares in proportion to the demands themselves hand a node that an
  // element barely moves so small a share that the node weighs as much in
  // its bound as in that of the element that moves it most (thin plates of
  // the quadratic approach ran stable to 1.57 times the increment); the
  // membrane and the bending bounded apart, their sum taken, left thick
  // plates of the quadratic approach stable to 1.84. (A vertex's own third
  // of its element's mass left free plates of jittered triangles stable to
  // 2.3 times the increment.)
  struct block_bound {
    double lambda;
    int highest;  // the label of the block's first element of its highest bound
  };
  thread_local std::vector<block_bound> largest;
  if (largest.size() < std::size_t(std::max(nth, 1))) largest.resize(std::size_t(std::max(nth, 1)));
  block_bound* block_largest = largest.data();
  std::fill(block_largest, block_largest + std::max(nth, 1), block_bound{0.0, 0});
  // The calling thread's arrays (a thread_local named in the region would
  // be the running thread's own).
  const double* node_mass = mass.data();
  const double* node_demands = demand.data();
  run_working(nth, [&](int tid, int nt) {
    thread_local section_values sv;
    thread_local stencil_operator op;
    sv.matno = -1;
    block_bound b{0.0, 0};
    const int kb = int(static_cast<long long>(nelem) * tid / nt), ke = int(static_cast<long long>(nelem) * (tid + 1) / nt);
    for (int k = kb + 1; k <= ke; ++k) {
      if (!slot[k - 1].formed) continue;
      const ele12& e = elset.elems[std::size_t(k - 1)];
      if (e.matno != sv.matno) sv.load(e.matno);
      if (!element_operator(e, sv, coord, iffix, quad, rows ? rows + (k - 1) : nullptr, op)) continue;
      double w[12] = {};
      for (int j = 0; j < 12; ++j) {
        const int n = op.node[j];
        if (n <= 0) continue;
        const double dj = std::sqrt(node_demand(op, j)), all = node_demands[n];
        if (dj > 0.0 && all > 0.0) w[j] = node_mass[n] * dj / all;
      }
      const double l = element_eigenvalue(op, w);
      if (l > b.lambda) b = {l, e.numel};
    }
    block_largest[tid] = b;
  });
  double lambda = 0.0;
  int highest = 0;  // the label of the element of the highest bound
  for (int t = 0; t < nth; ++t)
    if (block_largest[t].lambda > lambda) {
      lambda = block_largest[t].lambda;
      highest = block_largest[t].highest;
    }
  if (lambda > 0.0) step_setter::lower(deltc, 2.0 / std::sqrt(lambda), highest);

  if (iwrit == 1) {
    const int lu = lispa0::lures;
    wline(lu, "");
    wline(lu, "");
    wline(lu, fmt::X(10) + "Highest Frequency by Von Mises Theorem");
    wline(lu, "");
    wline(lu, " Maximum Frequency =    " + fmt::E(std::sqrt(std::max(lambda, 0.0)), 15, 7));
    wline(lu, "");
  }
}

}  // namespace vosk::ele12_db
