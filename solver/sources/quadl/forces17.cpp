// The internal forces of a QUADL set (task RESVPL), total Lagrangian: the
// deformation gradient F(i, J) = sum_a x(i, a) cartd(a, J) of each point
// (rows global, columns material axes), the Hencky strains of C = F^T F in
// the material axes, the stress of the material conjugate to them (the
// second Piola-Kirchhoff stress for rubber), and the forces of the second
// Piola-Kirchhoff stress S over the initial volume:
//   f(i, a) += dvol (S11 F(i,1) b_a1 + S22 F(i,2) b_a2
//                    + S12 (F(i,1) b_a2 + F(i,2) b_a1)) + [i = 1] S33 rf N_a dvol
// with b_aJ = cartd(a, J) and, in axisymmetry, rf = lambda3^2 / r.
//
// In parallel over the elements (loop_grains::quadl, auxil/slot_loop.h):
// each element writes its nodal forces into its own slots of the set, which
// the nodes gather after the loop in element order, so that the residual is
// the same on any number of threads and in every run. The first element in
// list order whose point is inverted or whose return mapping fails ends the
// loop there: the elements before it add their forces, those after it that
// other threads ran get back their stresses and internal variables, and an
// inverted point's report and stop are made after the loop, once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "auxil/slot_loop.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber.h"
#include "matdb/solid2d_returns.h"
#include "matdb/stre14.h"
#include "quad4/ele03_db.h"
#include "quadl/ele17_db.h"

namespace vosk::ele17_db {

namespace {

constexpr int forces17_run_log = 55;

double f17_at(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// The material of one section as the force loop uses it, taken when the
// section changes along the element list.
struct f17_material {
  int osec = -1;
  const mat_dba::mater* mat = nullptr;
  int mtype = 0, yieldf = 1, is = 0, model = 0, numpt = 0;
  bool elast = true, plast = false;
  double prop[7] = {}, c[4] = {}, d[6] = {}, b[4] = {}, b7[7] = {}, dm[7] = {}, chi[12] = {};
  double gm = 0.0, km = 0.0;
  const rmat* curve = nullptr;
  const double* ycoef = nullptr;
};

void f17_setup(f17_material& m, int pos, int ntype, double ttime) {
  m = f17_material{};
  m.osec = pos;
  const mat_dba::mater& mt = *ele03_db::section_at3(pos, "RESV17").mtbas;
  m.mat = &mt;
  m.mtype = mt.mtype;
  m.yieldf = mt.matdef(3);
  m.is = mt.matdef(4);
  m.model = mt.matdef(8);
  const rvec &pe = mt.prope, &pp = mt.propp;
  switch (m.mtype) {
    case 1: {
      m.elast = m.yieldf <= 1;
      if (!m.elast) {
        m.plast = ttime < f17_at(pp, 5);
        for (int k = 0; k < 4; ++k) m.prop[k] = f17_at(pp, k + 1);
        m.prop[4] = m.is;
        if (m.is == 5 && mt.chead) {
          m.curve = &mt.chead->val;
          m.numpt = mt.chead->np;
        }
        double yc[12];
        for (int k = 0; k < 12; ++k) yc[k] = f17_at(pp, 16 + k);
        if (ntype == 1) {
          resv_yield_coefficients(m.yieldf, yc, m.d, m.b);
          if (pp.allocated() && pp.size() >= 53) m.ycoef = pp.data() + 36;
        } else if (ntype == 2) {
          const double y7 = yc[6], y8 = yc[7], y9 = yc[8], y11 = yc[10];
          const double b7[7] = {y8 + y9 + 0.5, 0.5 - y8, y7 + y8 + 0.5, 2.0 * y11, 0.5 - y9, 0.5 - y7, y7 + y9 + 0.5};
          std::copy(b7, b7 + 7, m.b7);
        } else {
          const double a = (yc[6] + yc[7]) / 2.0, y9 = yc[8];
          const double b7[7] = {y9 + a + 0.5, 0.5 - a, 2.0 * a + 0.5, yc[9] + yc[10], 0.5 - y9, 0.5 - a, a + y9 + 0.5};
          std::copy(b7, b7 + 7, m.b7);
        }
      }
      if (ntype == 1) {
        for (int k = 0; k < 4; ++k) m.c[k] = f17_at(pe, 7 + k);
      } else {
        m.gm = f17_at(pe, 3);
        m.km = 3.0 * f17_at(pe, 4);
      }
      break;
    }
    case 5:
      if (ntype == 1) {
        for (int k = 0; k < 4; ++k) m.c[k] = f17_at(pe, 16 + k);
      } else {
        const int at[7] = {29, 30, 32, 34, 36, 39, 44};  // D11 D12 D13 D22 D23 G12 D33
        for (int k = 0; k < 7; ++k) m.dm[k] = f17_at(pe, at[k]);
      }
      break;
    default:  // 6
      for (int k = 0; k < 12; ++k) m.chi[k] = f17_at(pe, 7 + k);
      break;
  }
}

// What one point leaves for the forces.
struct f17_point {
  double f[4] = {};    // F by columns: F(1,1), F(2,1), F(1,2), F(2,2)
  double tau[4] = {};  // stress 11, 22, 12, 33 in material axes (rubber: S)
  double lb[3] = {1.0, 1.0, 1.0};
  double cp = 1.0, sp = 0.0, rf = 0.0, em = 0.0;
};

// An inverted point: the element, its metric and its coordinates to the run
// log, then the stop.
[[noreturn]] void f17_inverted(const ele17& e, const double* cmet, double l3sq, const double* x) {
  std::string line;
  for (const int n : e.lnods) line += fmt::I(n, 5);
  for (int k = 0; k < 3; ++k) line += fmt::E(cmet[k], 12, 4);
  wline(forces17_run_log, line + fmt::E(l3sq, 12, 4));
  for (int n = 0; n < 4; ++n) wline(forces17_run_log, fmt::E(x[2 * n], 15, 6) + fmt::E(x[2 * n + 1], 15, 6));
  runen3("RESV17: negative eigenvalues of U^2");
}

// The first inverted point of a thread's block: its element's position
// (0 none), metric, lambda3^2 and coordinates.
struct f17_failure {
  int pos = 0;
  double cmet[3] = {}, l3sq = 0.0, x[8] = {};
};

// The strains and the stress of one point before the mean-dilatation
// pressure: f and lam3sq given, cartd the point's derivatives. false when
// the point is inverted (kept in fail for the report after the loop) or
// the return mapping failed (ierr = 1).
bool f17_stress(const f17_material& m, int ntype, const ele17& e, int pos, const double* x, f17_point& p,
                double l3sq, double* gv, int& ierr, f17_failure& fail, stress_stop& stop) {
  const double* f = p.f;
  double st[3] = {f[0] * f[0] + f[1] * f[1], f[2] * f[2] + f[3] * f[3], f[0] * f[2] + f[1] * f[3]};
  {  // lgst14's test of the metric: the report is made after the loop
    const double cc = (st[0] - st[1]) / 2.0, ee = (st[0] + st[1]) / 2.0;
    if (std::sqrt(cc * cc + st[2] * st[2]) > ee) {
      if (fail.pos == 0) {
        fail.pos = pos;
        std::copy(st, st + 3, fail.cmet);
        fail.l3sq = l3sq;
        std::copy(x, x + 8, fail.x);
      }
      return false;
    }
  }
  int bad = 0;
  lgst14(st, p.cp, p.sp, p.lb, "RESV17", bad);
  p.lb[2] = std::sqrt(l3sq);
  const double e33 = std::log(p.lb[2]);
  double* tau = p.tau;
  if (ntype == 1) {
    tau[3] = 0.0;
    if (m.mtype == 1) {
      const double stran[4] = {st[0], st[1], st[2], e33};
      double sigma[3] = {0.0, 0.0, 0.0}, vms = 0.0, zero[5] = {};
      bool pflag = false;
      stre14(stran, sigma, m.c, m.prop, m.b, m.d, m.elast ? zero : gv, ierr, 4, m.plast, m.elast, m.curve, m.numpt,
             vms, m.yieldf, pflag, m.ycoef);
      if (ierr == 1) return false;
      for (int k = 0; k < 3; ++k) tau[k] = sigma[k];
    } else if (m.mtype == 5) {
      tau[0] = m.c[0] * st[0] + m.c[1] * st[1];
      tau[1] = m.c[1] * st[0] + m.c[2] * st[1];
      tau[2] = m.c[3] * st[2];
    } else {
      double lb[3] = {p.lb[0], p.lb[1], 0.0}, s[3] = {};
      rubberps(m.chi, lb, m.model, s, p.cp, p.sp, &stop, e.numel);
      for (int k = 0; k < 3; ++k) tau[k] = s[k];
    }
    return true;
  }
  if (m.mtype == 1) {
    p.em = (st[0] + st[1] + e33) / 3.0;
    double d[4] = {2.0 * (st[0] - p.em), 2.0 * (st[1] - p.em), st[2], 2.0 * (e33 - p.em)};
    if (!m.elast)
      for (int k = 0; k < 4; ++k) d[k] -= gv[k];
    for (int k = 0; k < 4; ++k) tau[k] = m.gm * d[k];
    if (m.plast) {
      double efpst = gv[4], ep[4] = {};
      bool flag = false;
      corr17(tau[0], tau[1], tau[2], tau[3], efpst, m.gm, m.prop, m.b7, ierr, ep, flag, m.is, e.numel, m.numpt,
             m.curve);
      if (ierr == 1) return false;
      if (flag) {
        for (int k = 0; k < 4; ++k) gv[k] += ep[k];
        gv[4] += efpst;
      }
    }
  } else if (m.mtype == 5) {
    const double* dm = m.dm;  // D11 D12 D13 D22 D23 G12 D33
    tau[0] = dm[0] * st[0] + dm[1] * st[1] + dm[2] * e33;
    tau[1] = dm[1] * st[0] + dm[3] * st[1] + dm[4] * e33;
    tau[2] = dm[5] * st[2];
    tau[3] = dm[2] * st[0] + dm[4] * st[1] + dm[6] * e33;
  } else {
    rubber2d(m.chi, p.lb, m.model, tau, p.cp, p.sp, &stop, e.numel);
  }
  return true;
}

// S of the point from its tau (in place), then its forces times dvol into
// fe(2, 4); cd the point's derivatives, shape its shape functions.
void f17_forces(const f17_material& m, int ntype, f17_point& p, const double* cd, const double* shape, double dvol,
                double* fe) {
  double s[4] = {p.tau[0], p.tau[1], p.tau[2], p.tau[3]};
  if (m.mtype != 6) {
    resv_to_pk2(s, p.cp, p.sp, p.lb[0], p.lb[1]);
    s[3] = ntype == 1 ? 0.0 : p.tau[3] / (p.lb[2] * p.lb[2]);
  }
  const double* f = p.f;
  for (int a = 0; a < 4; ++a) {
    const double b1 = cd[a], b2 = cd[4 + a];
    for (int i = 0; i < 2; ++i) {
      const double fi1 = f[i], fi2 = f[2 + i];
      fe[2 * a + i] += dvol * (s[0] * fi1 * b1 + s[1] * fi2 * b2 + s[2] * (fi1 * b2 + fi2 * b1));
    }
    if (ntype == 3) fe[2 * a] += dvol * s[3] * p.rf * shape[a];
  }
}

void f17_gradient(const double* x, const double* cd, double* f) {
  f[0] = f[1] = f[2] = f[3] = 0.0;
  for (int a = 0; a < 4; ++a) {
    f[0] += x[2 * a] * cd[a];
    f[1] += x[2 * a + 1] * cd[a];
    f[2] += x[2 * a] * cd[4 + a];
    f[3] += x[2 * a + 1] * cd[4 + a];
  }
}

// lambda3^2 of a point: plane stress 1 / det C, plane strain 1, axisymmetry
// (r / r0)^2 with rf = lambda3^2 / r.
double f17_l3sq(int ntype, const double* f, double r, double r0, double& rf) {
  rf = 0.0;
  if (ntype == 1) {
    const double c11 = f[0] * f[0] + f[1] * f[1], c22 = f[2] * f[2] + f[3] * f[3], c12 = f[0] * f[2] + f[1] * f[3];
    return 1.0 / (c11 * c22 - c12 * c12);
  }
  if (ntype == 2) return 1.0;
  const double l3sq = (r / r0) * (r / r0);
  rf = l3sq / r;
  return l3sq;
}

void f17_gather(const ele17& e, const rmat& x, double* out) {
  for (int n = 0; n < 4; ++n) {
    out[2 * n] = x(1, e.lnods[n]);
    out[2 * n + 1] = x(2, e.lnods[n]);
  }
}

// The shape functions at the 2 x 2 points (g = (i - 1) 2 + j).
struct f17_shapes {
  double n[4][4];
  f17_shapes() {
    const double p = 1.0 / std::sqrt(3.0), pos[2] = {-p, p};
    int g = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j, ++g) {
        const double s = pos[i], t = pos[j];
        n[g][0] = 0.25 * (1 - s) * (1 - t);
        n[g][1] = 0.25 * (1 + s) * (1 - t);
        n[g][2] = 0.25 * (1 + s) * (1 + t);
        n[g][3] = 0.25 * (1 - s) * (1 + t);
      }
  }
};

// The work of one thread of the force loops, kept for the run.
struct alignas(64) f17_thread {
  f17_material m;
  stress_stop stop;
  f17_failure fail;
  // The stresses and internal variables of the block's elements as the
  // call found them (stride values an element), from position first.
  std::vector<double> saved;
  int first = 1, last = 0;
};

std::vector<std::unique_ptr<f17_thread>> f17_pool;

// The values of element q (0-based) kept: its stresses (4 ngaus), then its
// internal variables (5 ngaus when plastic, else 1).
void f17_keep(ele17_set& set, std::size_t q, double* v, bool save) {
  const std::size_t ns = 4 * std::size_t(set.ngaus), nv = set.elems[q].plast ? 5 * std::size_t(set.ngaus) : 1;
  double* st = set.stint_of(q);
  double* gv = set.gausv_of(q);
  if (save) {
    std::copy(st, st + ns, v);
    std::copy(gv, gv + nv, v + ns);
  } else {
    std::copy(v, v + ns, st);
    std::copy(v + ns, v + ns + nv, gv);
  }
}

// The loop of a call: element(w, q, fe) computes element q (0-based) into
// fe(2, 4), false when it failed. Then the elements after the first failure
// get their values back, and the first failed element's report and stop
// are made when it was inverted; a failed return mapping raises ierr.
template <class Element>
void f17_loop(ele17_set& set, int ntype, double ttime, rmat& resid, int& ierr, Element element) {
  const int nelem = int(set.elems.size());
  if (nelem <= 0) return;
  // the sections checked once before the loop (section_at3 stops there)
  int last = -1;
  for (const ele17& e : set.elems)
    if (e.matno != last) {
      last = e.matno;
      f17_material check;
      f17_setup(check, last, ntype, ttime);
    }
  const int nth = loop_threads(nelem, loop_grains::quadl);
  const std::size_t stride = 9 * std::size_t(set.ngaus);
  const std::size_t need = std::size_t((nelem + nth - 1) / nth) * stride;
  if (int(f17_pool.size()) < nth) f17_pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t) {
    auto& w = f17_pool[std::size_t(t)];
    if (!w) w = std::make_unique<f17_thread>();
    if (w->saved.size() < need) w->saved.resize(need);
    w->fail = f17_failure{};
    w->last = 0;
  }
  std::atomic<int> first_failed{ierr == 1 ? 0 : slot_loop_none};
  slot_values_loop<2>(
      nelem, nth, 4, set.slots, resid, first_failed,
      [&](int tid, int nt) {
        f17_thread& w = *f17_pool[std::size_t(tid)];
        w.m.osec = -1;
        w.first = tid * ((nelem + nt - 1) / nt) + 1;
      },
      [&](int tid, int ie, double* fe, int* at) {
        f17_thread& w = *f17_pool[std::size_t(tid)];
        const std::size_t q = std::size_t(ie - 1);
        f17_keep(set, q, w.saved.data() + std::size_t(ie - w.first) * stride, true);
        w.last = ie;
        if (!element(w, q, ie, fe)) return false;
        for (int a = 0; a < 4; ++a) at[a] = set.elems[q].lnods[a];
        return true;
      });
  for (int t = 0; t < nth; ++t) f17_pool[std::size_t(t)]->stop.make_pending();
  lgst14_pending_stop();
  const int failed = first_failed.load();
  if (failed == slot_loop_none || failed == 0) return;
  for (int t = 0; t < nth; ++t) {
    f17_thread& w = *f17_pool[std::size_t(t)];
    for (int ie = std::max(failed + 1, w.first); ie <= w.last; ++ie)
      f17_keep(set, std::size_t(ie - 1), w.saved.data() + std::size_t(ie - w.first) * stride, false);
  }
  for (int t = 0; t < nth; ++t) {
    const f17_failure& f = f17_pool[std::size_t(t)]->fail;
    if (f.pos != failed) continue;
    double st[3] = {f.cmet[0], f.cmet[1], f.cmet[2]}, cp = 1.0, sp = 0.0, lb[3] = {1.0, 1.0, 1.0};
    int bad = 0;
    lgst14(st, cp, sp, lb, "RESV17", bad);
    f17_inverted(set.elems[std::size_t(failed - 1)], f.cmet, f.l3sq, f.x);
  }
  ierr = 1;
}

}  // namespace

void resv17(ele17_set& set, int ntype, const rmat& coora, rmat& resid, int& ierr, double ttime, const rmat& coord) {
  static const f17_shapes shapes;
  f17_loop(set, ntype, ttime, resid, ierr, [&](f17_thread& w, std::size_t q, int ie, double* fe) {
    f17_material& m = w.m;
    double x[8], x0[8];
    f17_point pt[4];
    const ele17& e = set.elems[q];
    if (e.matno != m.osec) f17_setup(m, e.matno, ntype, ttime);
    f17_gather(e, coora, x);
    if (ntype == 3) f17_gather(e, coord, x0);
    const double* dvol = set.dvol_of(q);
    const double* cd = set.cartd_of(q);
    double* gv = set.gausv_of(q);
    double psum = 0.0, vsum = 0.0;
    int err = 0;
    for (int k = 0; k < 4; ++k) {
      f17_point& p = pt[k];
      f17_gradient(x, cd + 8 * k, p.f);
      double r = 0.0, r0 = 0.0;
      if (ntype == 3)
        for (int a = 0; a < 4; ++a) {
          r += shapes.n[k][a] * x[2 * a];
          r0 += shapes.n[k][a] * x0[2 * a];
        }
      const double l3sq = f17_l3sq(ntype, p.f, r, r0, p.rf);
      if (!f17_stress(m, ntype, e, ie, x, p, l3sq, e.plast ? gv + 5 * k : gv, err, w.fail, w.stop)) return false;
      psum += p.em * dvol[k];
      vsum += dvol[k];
    }
    if (ntype != 1 && m.mtype == 1) {
      const double pr = m.km * psum / vsum;  // one pressure for the element
      for (f17_point& p : pt) {
        p.tau[0] += pr;
        p.tau[1] += pr;
        p.tau[3] += pr;
      }
    }
    for (int a = 0; a < 8; ++a) fe[a] = 0.0;
    double* stint = set.stint_of(q);
    for (int k = 0; k < 4; ++k) {
      for (int c = 0; c < 4; ++c) stint[4 * k + c] = pt[k].tau[c];
      f17_forces(m, ntype, pt[k], cd + 8 * k, shapes.n[k], dvol[k], fe);
    }
    return true;
  });
}

void resv17r(ele17_set& set, int ntype, const rmat& coora, rmat& resid, int& ierr, double ttime, const rmat& coord,
             double angdf) {
  static constexpr double centre[4] = {0.25, 0.25, 0.25, 0.25};
  f17_loop(set, ntype, ttime, resid, ierr, [&](f17_thread& w, std::size_t q, int ie, double* fe) {
    f17_material& m = w.m;
    double x[8], x0[8];
    const ele17& e = set.elems[q];
    if (e.matno != m.osec) f17_setup(m, e.matno, ntype, ttime);
    f17_gather(e, coora, x);
    f17_gather(e, coord, x0);
    const double dvol = set.dvol_of(q)[0];
    const double* cd = set.cartd_of(q);
    f17_point p;
    f17_gradient(x, cd, p.f);
    const double r = 0.25 * (x[0] + x[2] + x[4] + x[6]), r0 = 0.25 * (x0[0] + x0[2] + x0[4] + x0[6]);
    const double l3sq = f17_l3sq(ntype, p.f, r, r0, p.rf);
    int err = 0;
    if (!f17_stress(m, ntype, e, ie, x, p, l3sq, set.gausv_of(q), err, w.fail, w.stop)) return false;
    if (ntype != 1 && m.mtype == 1) {
      const double pr = m.km * p.em;
      p.tau[0] += pr;
      p.tau[1] += pr;
      p.tau[3] += pr;
    }
    double* stint = set.stint_of(q);
    for (int c = 0; c < 4; ++c) stint[c] = p.tau[c];
    for (int a = 0; a < 8; ++a) fe[a] = 0.0;
    f17_forces(m, ntype, p, cd, centre, dvol, fe);

    // hourglass forces: the mode q of the displacements in material axes
    const double* gam = cd + 8;
    const double kh = cd[12], ga = cd[13], gb = cd[14], gd = cd[15];
    const double theta = (e.angle + angdf) * twopi / 360.0, c = std::cos(theta), s = std::sin(theta);
    double hq[2] = {0.0, 0.0};
    for (int a = 0; a < 4; ++a) {
      double u1 = x[2 * a] - x0[2 * a], u2 = x[2 * a + 1] - x0[2 * a + 1];
      if (theta != 0.0) {
        const double r1 = c * u1 + s * u2;
        u2 = -s * u1 + c * u2;
        u1 = r1;
      }
      hq[0] += gam[a] * u1;
      hq[1] += gam[a] * u2;
    }
    const double* f = p.f;
    const double a1 = kh * (f[0] * hq[0] + f[1] * hq[1]), a2 = kh * (f[2] * hq[0] + f[3] * hq[1]);
    const double q1 = (ga + gb / 2.0) * a1 + gd * a2, q2 = (gb + ga / 2.0) * a2 + gd * a1;
    for (int a = 0; a < 4; ++a) {
      const double b1 = cd[a], b2 = cd[4 + a];
      for (int i = 0; i < 2; ++i)
        fe[2 * a + i] += gam[a] * (f[i] * q1 + f[2 + i] * q2) + hq[i] * (b1 * q1 + b2 * q2);
    }
    return true;
  });
}

}  // namespace vosk::ele17_db
