// Internal forces of three-shear-point SHELT sets (task RESVPL of sets of
// one point): per element the strain measures of the current vertices and
// mid-side directors against the reference ones, the thickness ratio, the
// side shear strains turned into two Cartesian components with a
// stabilised third combination, the resultants of the section, and the
// forces of the vertices (and QUAD patch nodes) and the moments of the
// mid-side nodes through the transposed operators.
//
// Force vector bts: 1-9 the translations of the vertices, 10-15 the two
// rotations of each mid-side node (8 + 2k, 9 + 2k for node k), 16-24 the
// translations of the QUAD patch nodes (13 + 3i to 15 + 3i for side i).
//
// In parallel over the elements (shell_force_loop.h,
// loop_grains::shelt_one_point), the forces gathered by the nodes in
// element order; every work array has a fixed size, each thread's made
// before the loop.
#include <cmath>
#include <memory>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "auxil/vector_helpers.h"
#include "matdb/mat_dba.h"
#include "shelq/shell_kernels.h"
#include "shelq/shell_force_loop.h"
#include "shelq/shell_section.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int one_point_layers = 5;

inline double dot_one(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The transverse shear stiffness the stabilisation scales: 5/6 G t of the
// layers' data for a layered section, the resultant one otherwise (0 when
// the section holds no such value).
double shear_stiffness(const mat_dba::section& sec) {
  const rvec& r = sec.rprop;
  if (sec.secdef(3) == 0) return r.size() >= 9 ? r(9) * r(1) : 0.0;
  return r.size() >= 11 ? r(11) : 0.0;
}

}  // namespace

void bmat07(const c3mat& cartd, const lb3mat& lb, bb3mat& bb, bm3mat& bmem, const c3mat& dx, const c3mat& dt,
            bool quad, const bool* mems, const tmmat& tm, const cd3mat& cd) {
  const double* dx1 = &dx(1, 1);
  const double* dx2 = &dx(1, 2);
  for (int n = 1; n <= 3; ++n)
    for (int m = 1; m <= 3; ++m) {
      const int r = 3 * (n - 1) + m;
      bb(r, 1) = cartd(n, 1) * dt(m, 1);
      bb(r, 2) = cartd(n, 2) * dt(m, 2);
      bb(r, 3) = cartd(n, 1) * dt(m, 2) + cartd(n, 2) * dt(m, 1);
    }
  // a rotation about the first nodal axis tilts the director towards minus
  // the second axis, one about the second towards the first
  for (int k = 1; k <= 3; ++k)
    for (int rr = 1; rr <= 2; ++rr) {
      double w[3];
      for (int i = 1; i <= 3; ++i) w[i - 1] = rr == 1 ? -lb(i, 2, k) : lb(i, 1, k);
      const double a = dot_one(dx1, w), b = dot_one(dx2, w);
      const int r = 8 + 2 * k + rr - 1;
      bb(r, 1) = -2.0 * cartd(k, 1) * a;
      bb(r, 2) = -2.0 * cartd(k, 2) * b;
      bb(r, 3) = -2.0 * (cartd(k, 1) * b + cartd(k, 2) * a);
    }
  if (!quad) {
    for (int n = 1; n <= 3; ++n)
      for (int m = 1; m <= 3; ++m) {
        bmem(m, n, 1) = cartd(n, 1) * dx(m, 1);
        bmem(m, n, 2) = cartd(n, 2) * dx(m, 2);
        bmem(m, n, 3) = cartd(n, 1) * dx(m, 2) + cartd(n, 2) * dx(m, 1);
      }
    return;
  }
  bmem = {};
  // a third of each mid-side point: the patch derivatives where the side
  // has its patch node, the element's own elsewhere
  for (int i = 1; i <= 3; ++i) {
    const bool p = mems[i - 1];
    for (int n = 1; n <= 4; ++n) {
      if (n == 4 && !p) break;
      const int node = n <= 3 ? n : 3 + i;
      const double c1 = (p ? cd(n, 1, i) : cartd(n, 1)) / 3.0;
      const double c2 = (p ? cd(n, 2, i) : cartd(n, 2)) / 3.0;
      for (int m = 1; m <= 3; ++m) {
        const double f1 = p ? tm(m, 1, i) : dx(m, 1), f2 = p ? tm(m, 2, i) : dx(m, 2);
        bmem(m, node, 1) += c1 * f1;
        bmem(m, node, 2) += c2 * f2;
        bmem(m, node, 3) += c1 * f2 + c2 * f1;
      }
    }
  }
}

void bshe07(const xmat& x, const t3mat& t, const lb3mat& lb, bb3mat& bs) {
  bs = {};
  for (int k = 1; k <= 3; ++k) {
    // side k runs from vertex a to vertex b
    const int a = k % 3 + 1, b = (k + 1) % 3 + 1;
    double l[3];
    for (int i = 1; i <= 3; ++i) {
      l[i - 1] = x(i, b) - x(i, a);
      bs(3 * (b - 1) + i, k) = t(i, k);
      bs(3 * (a - 1) + i, k) = -t(i, k);
    }
    double l1 = 0.0, l2 = 0.0;
    for (int i = 1; i <= 3; ++i) {
      l1 += l[i - 1] * lb(i, 1, k);
      l2 += l[i - 1] * lb(i, 2, k);
    }
    bs(8 + 2 * k, k) = -l2;
    bs(9 + 2 * k, k) = l1;
  }
}

void intr07(const shell_section& s, double ds, const double* ap1t, double stabq, bool quad, const xmat& x,
            const t3mat& t, const lb3mat& lb, const bool* mems, ele07& e, intr07_work& w, double& thick,
            int& istop) {
  // 1-3: the strain measures and the side shear strains against the reference
  double stran[6];
  double* tgp = w.tgp;
  if (quad)
    for (int k = 0; k < 24; ++k) w.cd.v[k] = e.cd.data()[k];
  for (int n = 1; n <= 3; ++n)
    for (int j = 1; j <= 2; ++j) w.cartd(n, j) = e.cartd(n, j, 1);
  double gamma[3];
  stra07(w.cartd, x, t, stran, w.dx, w.dt, gamma, tgp, quad, mems, w.tm, w.cd);
  for (int k = 1; k <= 3; ++k) gamma[k - 1] -= e.gamm0(k);

  // 4: the thickness ratio of an incompressible sheet
  double n[3];
  vecpro(&w.dx(1, 1), &w.dx(1, 2), n);
  const double den = dot_one(n, tgp);
  const double ratio = e.ambda(1, 1) / den;
  if (!(den > 0.0) || !std::isfinite(ratio))
    shell_collapsed_point("SHELT", e.numel, 1, istop);
  else
    e.ambda(2, 1) = ratio;

  // 5, 6: membrane, bending and transverse shear strains
  double* ee = w.e;
  const bool layered = s.nlayr > 1;
  if (!layered) {
    ee[0] = (stran[0] - e.stra0(1, 1)) / 2.0;
    ee[1] = (stran[1] - e.stra0(2, 1)) / 2.0;
    for (int k = 3; k <= 6; ++k) ee[k - 1] = stran[k - 1] - e.stra0(k, 1);
  } else {
    // the current metric, and its first-order change through the thickness
    ee[0] = stran[0];
    ee[1] = stran[1];
    ee[2] = stran[2];
    ee[3] = 2.0 * (stran[3] - e.stra0(4, 1));
    ee[4] = 2.0 * (stran[4] - e.stra0(5, 1));
    ee[5] = stran[5] - e.stra0(6, 1);
  }
  // ap1t(a, k) at ap1t[2 (k - 1) + a - 1]: covariant shears, then Cartesian
  double g[2] = {0.0, 0.0};
  for (int k = 0; k < 3; ++k) {
    g[0] += ap1t[2 * k] * gamma[k];
    g[1] += ap1t[2 * k + 1] * gamma[k];
  }
  ee[6] = e.jacin(1, 1, 1) * g[0] + e.jacin(1, 2, 1) * g[1];
  ee[7] = e.jacin(2, 1, 1) * g[0] + e.jacin(2, 2, 1) * g[1];

  // 7: the resultants of the section
  double* strsg = &e.strsg(1, 1);
  const double* ambda = &e.ambda(1, 1);
  if (s.plast && !layered) {
    // row 1, the accumulated plastic strain the hardening follows, is kept
    e.ehist(2, 1) = e.ehist(4, 1) = e.ehist(5, 1) = 0.0;
    for (int k = 1; k <= 8; ++k) ee[k - 1] -= e.strap(k, 1);
    radre6(s.matty, &w.dx(1, 1), &w.dx(1, 2), ambda, tgp, ee, strsg, &e.strap(1, 1), &e.ehist(1, 1), s.dmatx,
           s.props, istop);
  } else if (s.plast) {
    e.ehist(1, 1) = e.ehist(2, 1) = e.ehist(4, 1) = e.ehist(5, 1) = 0.0;
    slayer(1, 8, strsg, ee, s.dmatx, s.props, e.strap.data(), e.stres.data(), ambda, s.nlayr, thick, istop,
           e.ehist.data(), e.numel, true);
  } else if (!layered) {
    istgp6(1, 8, strsg, ee, s.dmatx, ambda, s.matty, s.props);
  } else {
    // elastic layers write layer stresses and history all the same: into
    // scratch arrays, discarded
    double sa[6 * one_point_layers] = {}, sb[5 * one_point_layers], sc[5] = {};
    slayer(1, 8, strsg, ee, s.dmatx, s.props, sa, sb, ambda, s.nlayr, thick, istop, sc, e.numel, false);
  }

  // 8-11: bending and membrane forces of the area-weighted resultants
  const double area = e.dvolu(1);
  double sg[8];
  for (int k = 0; k < 8; ++k) sg[k] = strsg[k] * area;
  bmat07(w.cartd, lb, w.bb, w.bmem, w.dx, w.dt, quad, mems, w.tm, w.cd);
  double* bts = w.bts;
  for (int r = 1; r <= 15; ++r) bts[r - 1] = w.bb(r, 1) * sg[3] + w.bb(r, 2) * sg[4] + w.bb(r, 3) * sg[5];
  for (int nn = 1; nn <= 3; ++nn)
    for (int m = 1; m <= 3; ++m)
      bts[3 * nn - 4 + m] += w.bmem(m, nn, 1) * sg[0] + w.bmem(m, nn, 2) * sg[1] + w.bmem(m, nn, 3) * sg[2];
  if (quad)
    for (int j = 1; j <= 3; ++j)
      for (int m = 1; m <= 3; ++m)
        bts[11 + 3 * j + m] =
            w.bmem(m, 3 + j, 1) * sg[0] + w.bmem(m, 3 + j, 2) * sg[1] + w.bmem(m, 3 + j, 3) * sg[2];

  // 12, 13: the side shear forces, the transpose of step 6, and the
  // stiffness of the side-strain sum that the table does not see
  const double h1 = e.jacin(1, 1, 1) * sg[6] + e.jacin(2, 1, 1) * sg[7];
  const double h2 = e.jacin(1, 2, 1) * sg[6] + e.jacin(2, 2, 1) * sg[7];
  const double ax = e.jacin(1, 1, 1), ay = e.jacin(2, 1, 1), bx = e.jacin(1, 2, 1), by = e.jacin(2, 2, 1);
  const double f = ds * (ax * ax + ay * ay) + ds * (bx * bx + by * by) + ds * (ax * bx + ay * by);
  const double stab = area * stabq / 18.0 * f * (gamma[0] + gamma[1] + gamma[2]);
  double* q = e.qbar.data();
  for (int k = 0; k < 3; ++k) q[k] = ap1t[2 * k] * h1 + ap1t[2 * k + 1] * h2 + stab;

  // 14: the shear forces on the nodes
  bshe07(x, t, lb, w.bs);
  for (int r = 1; r <= 15; ++r) bts[r - 1] += w.bs(r, 1) * q[0] + w.bs(r, 2) * q[1] + w.bs(r, 3) * q[2];

  // 15
  thick = thick * e.ambda(2, 1);
}

namespace {

// The work of one thread of the loop, kept for the run.
struct alignas(64) resvp07_thread {
  intr07_work w;
  xmat x{};
  t3mat t{};
  lb3mat lb{};
  int ds_matno = -1;  // the section of ds
  double ds = 0.0;    // its transverse shear stiffness
};

std::vector<std::unique_ptr<resvp07_thread>> resvp07_pool;

}  // namespace

void resvp07(ele07_set& set, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom, bool top,
             rmat& coorb, rmat& coort, ivec& ifact) {
  positions07(set);
  const std::size_t most = std::size_t(std::max(omp_get_max_threads(), 1));
  if (resvp07_pool.size() < most) resvp07_pool.resize(most);
  for (auto& p : resvp07_pool) {
    if (!p) p = std::make_unique<resvp07_thread>();
    p->ds_matno = -1;
  }
  const bool quad = set.nnode == 9, surfaces = top || bottom;
  const double stabq = set.stabq;
  const double* ap1t = &set.ap1(1, 1, 1);
  nodal_slots<5>& slots = set.forces.slots;
  // Slots 0-2 the vertices (rows 1-3), 3-5 the mid-side nodes (rows 4-5),
  // 6-8 the QUAD patch nodes (rows 1-3).
  const int count = int(set.pelems.size()), per = quad ? 9 : 6;
  shell_force_loop(
      count, per, loop_grains::shelt_one_point, shell_surface::element_director, set.forces, euler, resid, top,
      bottom, coort, coorb, ifact, istop, [&](int tid, int ie, shell_section& s, int& stop) {
        ele07& e = *set.pelems[std::size_t(ie - 1)];
        resvp07_thread& th = *resvp07_pool[std::size_t(tid)];
        s.load(e.matno);
        if (e.matno != th.ds_matno) {
          th.ds = shear_stiffness(*mat_dba::psecs(e.matno).p);
          th.ds_matno = e.matno;
        }
        bool mems[3];
        gather07(e, quad, coora, th.x, mems);
        for (int k = 1; k <= 3; ++k) {
          const double* en = euler.ptr(1, e.lnods(3 + k));
          for (int i = 1; i <= 3; ++i) {
            th.lb(i, 1, k) = en[i - 1];
            th.lb(i, 2, k) = en[2 + i];
            th.t(i, k) = en[5 + i];
          }
        }
        double thick = s.thico;
        intr07(s, th.ds, ap1t, stabq, quad, th.x, th.t, th.lb, mems, e, th.w, thick, stop);
        const double* bts = th.w.bts;
        for (int k = 1; k <= 3; ++k) {
          double* rv = slots.at(ie, k - 1, e.lnods(k));
          for (int i = 0; i < 3; ++i) rv[i] = bts[3 * k - 3 + i];
          rv[3] = rv[4] = 0.0;
          double* rm = slots.at(ie, 2 + k, e.lnods(3 + k));
          rm[0] = rm[1] = rm[2] = 0.0;
          rm[3] = bts[8 + 2 * k - 1];
          rm[4] = bts[9 + 2 * k - 1];
          if (!quad) continue;
          if (!mems[k - 1]) {
            slots.none(ie, 5 + k);
            continue;
          }
          double* rp = slots.at(ie, 5 + k, e.lnods(6 + k));
          for (int i = 0; i < 3; ++i) rp[i] = bts[13 + 3 * k - 1 + i];
          rp[3] = rp[4] = 0.0;
        }
        // the sheet's surfaces along the element director at the vertices
        if (surfaces)
          for (int i = 1; i <= 3; ++i) slots.surf(i, ie) = thick * th.w.tgp[i - 1];
      });
}

}  // namespace vosk::ele07_db
