// Internal forces of an RBST set (task RESVPL): per element the strains of
// its patch, the stress resultants from the section's stiffnesses (no
// material routine), the forces of the bars on its sides and its nodal
// forces; per set the transverse shear forces (GSHEAR, NSHEAR), which are
// output values only.
//
// The element loop runs in parallel, one contiguous block of ceil(nelem /
// threads) elements a thread (schedule(static, chunk)), on as many threads
// as the set has grains of elements (loop_threads.h; one thread without a
// parallel region). Each element writes
// its nodal forces (and its surface offset) into its own column of the
// set's work arrays; nothing is added to a shared entry inside the loop.
// The assembly then visits the set's nodes (in parallel, each node by one
// thread) and adds, for each node, the columns of its elements in element
// order, so every nodal sum is formed exactly as the serial loop forms it,
// whatever the thread count. The shear forces and the bars' resultants are
// formed after the loop from what the elements stored, in the order the
// serial loop would meet them.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "rbst/ele15_db.h"
#include "rbst/patch15.h"

namespace vosk::ele15_db {

namespace {

// Section constants of the resultants: N = dm e, M = db k (3x3, row-major).
struct r15sec {
  int matno = -1;
  double thick = 0.0, lbmin = 0.0, lbmax = 0.0;
  bool bend = false;
  double dm[9] = {}, db[9] = {};

  void load(int m) {
    matno = m;
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    const rvec& r = s.rprop;
    thick = r(1);
    lbmin = r(2);
    lbmax = r(3);
    for (double& v : dm) v = 0.0;
    for (double& v : db) v = 0.0;
    if (s.secty == 12) {
      dm[0] = r(5), dm[1] = r(6), dm[3] = r(6), dm[4] = r(7), dm[8] = r(8);
      db[0] = r(9), db[1] = r(10), db[3] = r(10), db[4] = r(11), db[8] = r(12);
      bend = s.iprop(1) >= 2;
    } else {
      // SHELL5: the averaged membrane matrix and the normalised bending
      // matrix, column by column, scaled by the thickness.
      const double t3 = thick * thick * thick;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          dm[3 * i + j] = thick * r(6 + i + 3 * j);
          db[3 * i + j] = t3 * r(15 + i + 3 * j);
        }
      bend = true;
    }
  }
};

// Bar data read in the loop: its section's axial, torsional and bending
// stiffness.
inline void r15bar(const reinf& b, double& ea, double& gj, double& ei) {
  const rvec& r = mat_dba::psecs(b.secno).p->rprop;
  ea = r(1);
  gj = r(4);
  ei = r(5);
}

// The axial force of a bar from the current positions of its end nodes.
inline double r15axial(const reinf& b, const rmat& coora, double ea) {
  double s = 0.0;
  for (int d = 1; d <= 3; ++d) {
    const double v = coora(d, b.lnods(2)) - coora(d, b.lnods(1));
    s += v * v;
  }
  return ea * (s / (b.l0 * b.l0) - 1.0) / 2.0;
}

// The node table of the assembly: for every node of the set, its entries
// 12 (o - 1) + slot - 1 in element order (slots 1-6 the patch nodes, 7-12
// the further nodes of the bending stencil, of an element whose row mends
// anything).
void r15table(ele15_set& set, int npoin) {
  const int nelem = int(set.elems.size());
  set.bend_on.assign(std::size_t(nelem), 0);
  for (std::size_t o = 0; o < set.bend.size() && o < set.bend_on.size(); ++o) {
    set.bend_on[o] = set.bend[o].c0 > 0;  // a clamped side's image constant mends too
    for (double v : set.bend[o].q) set.bend_on[o] |= v != 0.0;
  }
  // The node of slot i of element o, 0 when none.
  const auto slot_node = [&set](int o, int i) {
    if (i <= 6) return std::max(set.elems[std::size_t(o - 1)].lnods(i), 0);
    return set.bend_on[std::size_t(o - 1)] ? set.bend[std::size_t(o - 1)].node[i - 7] : 0;
  };
  ivec count(std::max(npoin, 1));
  for (int o = 1; o <= nelem; ++o)
    for (int i = 1; i <= 12; ++i)
      if (slot_node(o, i) > 0) ++count(slot_node(o, i));
  int nn = 0, ne = 0;
  for (int n = 1; n <= npoin; ++n)
    if (count(n) > 0) ++nn, ne += count(n);
  set.gnode = ivec(std::max(nn, 1));
  set.gptr = ivec(nn + 1);
  set.gent = ivec(std::max(ne, 1));
  ivec at(std::max(npoin, 1));
  int p = 1, m = 0;
  for (int n = 1; n <= npoin; ++n) {
    if (count(n) == 0) continue;
    set.gnode(++m) = n;
    set.gptr(m) = p;
    at(n) = p;
    p += count(n);
  }
  set.gptr(nn + 1) = p;
  for (int o = 1; o <= nelem; ++o)
    for (int i = 1; i <= 12; ++i)
      if (slot_node(o, i) > 0) set.gent(at(slot_node(o, i))++) = 12 * (o - 1) + i - 1;
  set.felem = rmat(27, std::max(nelem, 1));
  set.fsurf = rmat(3, std::max(nelem, 1));
  set.mprev = rmat(3, std::max(nelem, 1));
  set.gready = true;
}

}  // namespace

void bmem15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 4, 2, 3>& cd,
            const fvec<double, 3>& a0, const fvec<double, 3>& gamma, double* bmem, const double* t,
            const fvec<bool, 3>& mems) {
  for (int i = 0; i < 54; ++i) bmem[i] = 0.0;
  auto at = [bmem](int d, int n, int c) -> double& { return bmem[(d - 1) + 3 * (n - 1) + 18 * (c - 1)]; };
  const double* t1 = t;
  const double* t2 = t + 3;
  for (int k = 1; k <= 3; ++k) {
    double w = 1.0;  // weight of the element form
    if (mems(k)) {
      const double r = std::abs(2.0 * gamma(k) + a0(k));
      w = r <= 0.7 ? 0.0 : (r >= 1.0 ? 1.0 : (r - 0.7) / 0.3);
    }
    if (w > 0.0)
      for (int j = 1; j <= 3; ++j)
        for (int d = 1; d <= 3; ++d) {
          at(d, j, 1) += w * (-b(j) * t1[d - 1]);
          at(d, j, 2) += w * (a(j) * t2[d - 1]);
          at(d, j, 3) += w * (a(j) * t1[d - 1] - b(j) * t2[d - 1]);
        }
    if (w < 1.0) {
      const double* g1 = t + 3 * (8 + 2 * k - 1);
      const double* g2 = g1 + 3;
      for (int j = 1; j <= 4; ++j) {
        const int n = j <= 3 ? j : 3 + k;
        const double c1 = (1.0 - w) * cd(j, 1, k), c2 = (1.0 - w) * cd(j, 2, k);
        for (int d = 1; d <= 3; ++d) {
          at(d, n, 1) += c1 * g1[d - 1];
          at(d, n, 2) += c2 * g2[d - 1];
          at(d, n, 3) += c1 * g2[d - 1] + c2 * g1[d - 1];
        }
      }
    }
  }
}

void bfle15(const fvec<double, 3>& a, const fvec<double, 3>& b, const fmat3<double, 3, 3, 2>& c,
            const fvec<double, 3>& ci, const int* sides, const bool* is, double* bb, const double* t) {
  for (int i = 0; i < 54; ++i) bb[i] = 0.0;
  auto at = [bb](int d, int n, int s) -> double& { return bb[(d - 1) + 3 * (n - 1) + 18 * (s - 1)]; };
  const double* t3 = t + 6;
  for (int k = 1; k <= 3; ++k) {
    if (sides[k - 1] != 1 && !(sides[k - 1] == 0 && is[k - 1])) continue;
    const double kk = t[9 + k - 1] * ci(k);
    const double w[3] = {b(k) * b(k) * kk, a(k) * a(k) * kk, -2.0 * a(k) * b(k) * kk};
    for (int s = 1; s <= 3; ++s)
      for (int j = 1; j <= 3; ++j)
        for (int d = 1; d <= 3; ++d) at(d, j, s) += w[s - 1] * c(j, k, 1) * t3[d - 1];
    if (sides[k - 1] != 1) continue;
    const double* np = t + 3 * (3 + 2 * k - 1);
    const int nodes[3] = {3 + k, hh(2, k), hh(3, k)};
    for (int s = 1; s <= 3; ++s)
      for (int m = 0; m < 3; ++m)
        for (int d = 1; d <= 3; ++d) at(d, nodes[m], s) += w[s - 1] * c(m + 1, k, 2) * np[d - 1];
  }
  double m[3][3];
  if (free15(a, b, ci, sides, is, m)) {
    // The corrected strains are m k: their matrix is bb m^T on the strain index.
    for (int i = 0; i < 18; ++i) {
      const double r[3] = {bb[i], bb[18 + i], bb[36 + i]};
      for (int s = 0; s < 3; ++s) bb[18 * s + i] = m[s][0] * r[0] + m[s][1] * r[1] + m[s][2] * r[2];
    }
  }
}

void resv15(ele15_set& set, const ivec& iffix, const rmat& coora, rmat& resid, int& ierr, bool bottom, bool top,
            rmat& coorb, rmat& coort, ivec& ifact) {
  const int nelem = int(set.elems.size());
  if (nelem <= 0) return;
  if (set.bend_stale || set.bend.size() != std::size_t(nelem)) bend15(set, npo_db::coord, iffix);
  if (!set.gready || set.felem.size(2) != nelem) r15table(set, ctrl_db::npoin);
  if (set.shear == -1 && set.ninv.size() != ctrl_db::npoin) shtb15(set, ctrl_db::npoin);
  if (set.stint.size(1) != 10 || set.stint.size(2) != nelem) set.stint = rmat(10, nelem);
  if (set.shear != 0)
    for (int o = 1; o <= nelem; ++o)
      for (int c = 1; c <= 3; ++c) set.mprev(c, o) = set.stint(3 + c, o);

  const bool surfaces = bottom || top;
  const int nth = loop_threads(nelem, loop_grains::rbst);
  std::atomic<int> over{INT_MAX};  // the first element whose thickness ratio leaves its limits
  rmat& stint = set.stint;

  run_on_threads(nth, [&](int /*tid*/, int nt) {
    const int chunk = (nelem + nt - 1) / nt;
    r15sec sec;
    double x[18], t[45], stran[6], bmem[54], bb[54], f[27];
    int sides[3];
    bool is[3];

#pragma omp for schedule(static, chunk)
    for (int o = 1; o <= nelem; ++o) {
      ele15& e = set.elems[std::size_t(o - 1)];
      if (e.matno != sec.matno) sec.load(e.matno);
      patch15(e, coora, iffix, x, sides, is);
      // The mending of the curvatures along the element's normal, from
      // its initial value (a row of zeros mends nothing: its sum is 0).
      const ele14_db::stencil14_row& row = set.bend[std::size_t(o - 1)];
      const bool on = set.bend_on[std::size_t(o - 1)];
      double hm[3] = {0.0, 0.0, 0.0};
      if (on) {
        double n[3];
        normal15(x, n);
        mend15(row, set.bend_c0, x, coora, n, hm);
      }
      for (int c = 0; c < 3; ++c) hm[c] -= set.bend0(c + 1, o);
      stra15(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.area1, t, e.lb, x, sides, is, e.mems, false, stran, &e.gamma, hm);
      if (e.lb < sec.lbmin || e.lb > sec.lbmax) {
        int cur = over.load(std::memory_order_relaxed);
        while (o < cur && !over.compare_exchange_weak(cur, o, std::memory_order_relaxed)) {
        }
      }
      for (int i = 1; i <= 6; ++i) e.stra1(i) = stran[i - 1];
      const double thnew = sec.thick * e.lb;
      if (surfaces) {
        double dir[3];
        gentbs_dir(is, t + 6, &e.c(1, 1, 2), 3, dir);
        for (int d = 1; d <= 3; ++d) set.fsurf(d, o) = thnew * dir[d - 1];
      }

      const double eps[3] = {(stran[0] - 1.0) / 2.0, (stran[1] - 1.0) / 2.0, stran[2]};
      const double kap[3] = {stran[3] / 2.0, stran[4] / 2.0, stran[5]};
      double rn[3], rm[3];
      for (int i = 0; i < 3; ++i) {
        rn[i] = sec.dm[3 * i] * eps[0] + sec.dm[3 * i + 1] * eps[1] + sec.dm[3 * i + 2] * eps[2];
        // A one-layer SHELL2 section is a membrane: no moments.
        rm[i] = sec.bend ? sec.db[3 * i] * kap[0] + sec.db[3 * i + 1] * kap[1] + sec.db[3 * i + 2] * kap[2] : 0.0;
      }
      for (int i = 1; i <= 3; ++i) {
        stint(i, o) = rn[i - 1];
        stint(3 + i, o) = rm[i - 1];
      }
      stint(7, o) = stint(8, o) = stint(9, o) = stint(10, o) = 0.0;

      bmem15(e.a, e.b, e.cd, e.a0, e.gamma, bmem, t, e.mems);
      const double fa = e.area1 / 3.0;
      for (int i = 0; i < 18; ++i) f[i] = (bmem[i] * rn[0] + bmem[18 + i] * rn[1] + bmem[36 + i] * rn[2]) * fa;
      const bool bars = e.si(1) || e.si(2) || e.si(3);
      if (sec.bend || bars) bfle15(e.a, e.b, e.c, e.ci, sides, is, bb, t);
      // The work-conjugates of the curvatures: the moments times the area,
      // and the bars' shares.
      double mw[3] = {0.0, 0.0, 0.0};
      if (sec.bend)
        for (int c = 0; c < 3; ++c) mw[c] = rm[c] * e.area1;

      // Bars on the element's sides: the axial force whole in the element
      // holding the bar's positive code when the other is negative, else by
      // the weights; bending and torsion by the weights in both.
      for (int s = 1; s <= 3; ++s) {
        reinf* bar = e.si(s);
        if (!bar) continue;
        const int l3 = bar->lnods(3), l4 = bar->lnods(4);
        const int ie = std::abs(l4) / 10 == o ? 2 : 1;
        double ea, gj, ei;
        r15bar(*bar, ea, gj, ei);
        const bool mine = ie == 1 ? l3 > 0 : l4 > 0;
        if ((l3 >= 0 && l4 >= 0) || mine) {
          const int na = hh(3, s), nb = hh(2, s);
          const double axial = r15axial(*bar, coora, ea);
          const double share = (l3 < 0 || l4 < 0 ? axial : axial * bar->fc(ie)) / bar->l0;
          for (int d = 0; d < 3; ++d) {
            const double v = share * (x[3 * (nb - 1) + d] - x[3 * (na - 1) + d]);
            f[3 * (na - 1) + d] -= v;
            f[3 * (nb - 1) + d] += v;
          }
        }
        const double d1 = bar->dc(1), d2 = bar->dc(2);
        const double u = (stran[3] * d1 + stran[5] * d2) / 2.0, v = (stran[4] * d2 + stran[5] * d1) / 2.0;
        bar->curv(1, ie) = d1 * u + d2 * v;
        bar->curv(2, ie) = u * d2 - v * d1;
        const double mb = ei * bar->curv(1, ie) * bar->fc(ie);
        const double tb = gj * bar->curv(2, ie) * bar->fc(ie);
        mw[0] += bar->l0 * (d1 * d1 * mb + d1 * d2 * tb);
        mw[1] += bar->l0 * (d2 * d2 * mb - d1 * d2 * tb);
        mw[2] += bar->l0 * (d1 * d2 * mb + (d2 * d2 - d1 * d1) * tb / 2.0);
      }
      for (int c = 27; c > 18; --c) f[c - 1] = 0.0;
      if (sec.bend || bars)
        for (int i = 0; i < 18; ++i) f[i] += bb[i] * mw[0] + bb[18 + i] * mw[1] + bb[36 + i] * mw[2];
      if ((sec.bend || bars) && on) {
        // The mending's share, along the normal: its curvatures pass the
        // free-side correction m as the sides' do (m^T on the moments).
        double mm[3] = {mw[0], mw[1], mw[2]}, m[3][3];
        if (free15(e.a, e.b, e.ci, sides, is, m))
          for (int c = 0; c < 3; ++c) mm[c] = m[0][c] * mw[0] + m[1][c] * mw[1] + m[2][c] * mw[2];
        // The further nodes' forces are kept as their sizes along the
        // normal, the normal after them.
        const double* t3 = t + 6;
        for (int k = 0; k < 6; ++k) {
          const double y = row.q[k] * mm[0] + row.q[12 + k] * mm[1] + row.q[24 + k] * mm[2];
          for (int d = 0; d < 3; ++d) f[3 * k + d] += y * t3[d];
        }
        for (int k = 0; k < 6 && row.node[k] != 0; ++k)
          f[18 + k] = row.q[6 + k] * mm[0] + row.q[18 + k] * mm[1] + row.q[30 + k] * mm[2];
        for (int d = 0; d < 3; ++d) f[24 + d] = t3[d];
      }
      // The further nodes' values only where the table reads them.
      double* fo = set.felem.ptr(1, o);
      const int nf = on ? 27 : 18;
      for (int i = 0; i < nf; ++i) fo[i] = f[i];
    }

    // Assembly, node by node, the elements in list order.
    const int nn = set.gptr.size() - 1;
#pragma omp for schedule(static)
    for (int m = 1; m <= nn; ++m) {
      const int n = set.gnode(m);
      for (int p = set.gptr(m); p < set.gptr(m + 1); ++p) {
        const int q = set.gent(p);
        const int o = q / 12 + 1, slot = q % 12;
        const double* fe = set.felem.ptr(1, o);
        if (slot >= 6) {
          const double y = fe[12 + slot];
          for (int d = 1; d <= 3; ++d) resid(d, n) += y * fe[23 + d];
          continue;
        }
        const double* fo = fe + 3 * slot;
        for (int d = 1; d <= 3; ++d) resid(d, n) += fo[d - 1];
        if (surfaces && slot < 3) {
          for (int d = 1; d <= 3; ++d) {
            if (bottom) coorb(d, n) -= set.fsurf(d, o);
            if (top) coort(d, n) += set.fsurf(d, o);
          }
          ifact(n) += 2;
        }
      }
    }

    // Transverse shear forces: the moments on each side, from the
    // neighbour's of this evaluation when it comes earlier in the list and
    // from the previous evaluation otherwise (the element's own too).
    if (set.shear != 0) {
#pragma omp for schedule(static, chunk)
      for (int o = 1; o <= nelem; ++o) {
        const ele15& e = set.elems[std::size_t(o - 1)];
        const double* me = set.mprev.ptr(1, o);
        double q1 = 0.0, q2 = 0.0;
        for (int k = 1; k <= 3; ++k) {
          double ms[3];
          const int r = e.lside(k);
          if (r > 0) {
            const double* mr = r < o ? stint.ptr(4, r) : set.mprev.ptr(1, r);
            for (int i = 0; i < 3; ++i) ms[i] = e.ci(k) * mr[i] + (1.0 - e.ci(k)) * me[i];
          } else {
            const double l = std::sqrt(e.a(k) * e.a(k) + e.b(k) * e.b(k));
            const double p = e.b(k) / l, q = -e.a(k) / l;
            const double p2 = p * p, q2 = q * q, pq = p * q;
            const bool clamped =
                iffix(e.lnods(hh(2, k))) == 1 && iffix(e.lnods(hh(3, k))) == 1;
            if (!clamped) {
              ms[0] = (2.0 * p2 * q2 + q2 * q2) * me[0] - p2 * q2 * me[1] - 2.0 * pq * p2 * me[2];
              ms[1] = -p2 * q2 * me[0] + (2.0 * p2 * q2 + p2 * p2) * me[1] - 2.0 * pq * q2 * me[2];
              ms[2] = -p2 * pq * me[0] - q2 * pq * me[1] + (p2 * p2 + q2 * q2) * me[2];
            } else {
              ms[0] = (p2 * p2 + q2 * q2) * me[0] + 2.0 * p2 * q2 * me[1] + 2.0 * pq * (p2 - q2) * me[2];
              ms[1] = 2.0 * p2 * q2 * me[0] + (p2 * p2 + q2 * q2) * me[1] + 2.0 * pq * (q2 - p2) * me[2];
              ms[2] = (p2 - q2) * pq * me[0] + (q2 - p2) * pq * me[1] + 4.0 * p2 * q2 * me[2];
            }
          }
          q1 += ms[0] * e.b(k) - ms[2] * e.a(k);
          q2 += ms[2] * e.b(k) - ms[1] * e.a(k);
        }
        stint(7, o) = 2.0 * q1;
        stint(8, o) = 2.0 * q2;
      }
    }
  });

  // NSHEAR: the element values averaged over the nodes, weighted by the
  // inverse element areas, and back to the elements.
  if (set.shear == -1) {
    rmat& sh = set.shears;
    for (int m = 1; m <= sh.size(2); ++m) sh(1, m) = sh(2, m) = 0.0;
    for (int o = 1; o <= nelem; ++o) {
      const ele15& e = set.elems[std::size_t(o - 1)];
      for (int i = 1; i <= 3; ++i) {
        const int m = set.ninv(e.lnods(i));
        for (int c = 1; c <= 2; ++c) sh(c, m) += set.factors(m) * stint(6 + c, o) / e.area1;
      }
    }
    for (int o = 1; o <= nelem; ++o) {
      const ele15& e = set.elems[std::size_t(o - 1)];
      for (int c = 1; c <= 2; ++c) {
        double s = 0.0;
        for (int i = 1; i <= 3; ++i) s += sh(c, set.ninv(e.lnods(i)));
        stint(6 + c, o) = s / 3.0;
      }
    }
  }

  // The bars' resultants: the axial force of a bar held by a positive code,
  // the moments summed over the elements that carry it.
  for (const auto& bp : set.bars) {
    reinf& bar = *bp;
    bar.stint = fvec<double, 3>{};
    double ea, gj, ei;
    r15bar(bar, ea, gj, ei);
    if (bar.lnods(3) > 0 || bar.lnods(4) > 0) bar.stint(1) = r15axial(bar, coora, ea);
    for (int ie = 1; ie <= 2; ++ie) {
      if (bar.lnods(2 + ie) == 0) continue;
      bar.stint(2) += ei * bar.curv(1, ie) * bar.fc(ie);
      bar.stint(3) += gj * bar.curv(2, ie) * bar.fc(ie);
    }
  }

  // The thickness-ratio question is answered no: the run stops.
  const int first = over.load();
  if (first != INT_MAX) {
    fio::screen(" thickness ratio limit exceeded, TH_RATIO: " + fmt::F(set.elems[std::size_t(first - 1)].lb, 8, 3));
    fio::screen(" Do you want to continue [Y/N]");
    ierr = 1;
  }
}

}  // namespace vosk::ele15_db
