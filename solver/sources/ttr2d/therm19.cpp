// The heat conduction of TTR2D sets: the lumped heat capacities (task
// TLMASS), the heat residual (task TRESID) and the critical thermal
// increment (task TINCDT). One temperature a node, row 1 of the nodal
// arrays; a vertex whose equation npo_db::iftmp(1, n) is not positive has
// its temperature fixed or prescribed and receives nothing. Material values
// are taken when the section changes between consecutive elements of a
// thread; their temperature curves are read at the element's mean
// temperature. The capacities and the heat residual run in parallel over
// the elements (loop_grains::ttr2d_heat): each element writes its vertices'
// shares into its own slots, which the equations gather in element order,
// the same bits on any number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ele21/heat2_triangle.h"
#include "input/runend.h"
#include "auxil/slot_loop.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "tr2d/tri2d_mass.h"
#include "ttr2d/therm19.h"

namespace vosk::ele19_db {

namespace {

double th19_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// A temperature curve of the material by the number in props(k) (0 none),
// read at t with its search starting at interval 1.
struct th19_curve {
  const mat_dba::curve* c = nullptr;

  void find(const mat_dba::mater& m, int k) {
    c = nullptr;
    if (!m.props.allocated() || m.props.size() < k) return;
    int npos = int(m.props(k));
    if (npos > 0) mat_dba::cur_point(npos, m.chead.get(), c);
  }
  explicit operator bool() const { return c != nullptr; }
  double at(double t) const {
    int ic = 1;
    return mat_dba::inte_cr(c->val, c->np, t, ic);
  }
};

// The mean temperature of the element's vertices.
double th19_mean(const ele19& e) {
  if (!ctrl_db::itemp) return 0.0;
  const rmat& v = npo_db::tempe;
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int n = e.lnods[std::size_t(k)];
    s += v.allocated() && v.size(2) >= n ? v(1, n) : 0.0;
  }
  return s / 3.0;
}

double th19_node(const rmat& v, int n) { return ctrl_db::itemp && v.allocated() && v.size(2) >= n ? v(1, n) : 0.0; }

const mat_dba::mater& th19_material(int isec) { return *mat_dba::psecs(isec).p->mtbas; }

}  // namespace

namespace {

// The capacity values of a section as a thread keeps them.
struct th19_capacity {
  int osec = -1;
  double young = 0.0, poiss = 0.0, k3 = 0.0, rho = 0.0, c = 0.0;
  th19_curve ce, cn, cc;
  void setup(int isec) {
    osec = isec;
    const mat_dba::mater& m = th19_material(isec);
    young = th19_slot(m.prope, 1);
    poiss = th19_slot(m.prope, 2);
    k3 = 3.0 * th19_slot(m.prope, 4);
    rho = th19_slot(m.prope, 5);
    c = th19_slot(m.prope, 7);
    ce.find(m, 1);
    cn.find(m, 2);
    cc.find(m, 7);
  }
};

// The conduction values of a section as a thread keeps them.
struct th19_conduction {
  int osec = -1;
  double young = 0.0, poiss = 0.0, bulk = 0.0, alpha = 0.0, cond = 0.0;
  th19_curve ce, cn, ca, ck;
  void setup(int isec) {
    osec = isec;
    const mat_dba::mater& m = th19_material(isec);
    young = th19_slot(m.prope, 1);
    poiss = th19_slot(m.prope, 2);
    bulk = th19_slot(m.prope, 4);
    alpha = th19_slot(m.prope, 6);
    cond = th19_slot(m.prope, 8);
    ce.find(m, 1);
    cn.find(m, 2);
    ca.find(m, 6);
    ck.find(m, 8);
  }
};

struct alignas(64) th19_thread {
  th19_capacity cap;
  th19_conduction con;
};

std::vector<std::unique_ptr<th19_thread>> th19_pool;

// The work of nth threads, made before the region.
void th19_threads(int nth) {
  if (int(th19_pool.size()) < nth) th19_pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t)
    if (!th19_pool[std::size_t(t)]) th19_pool[std::size_t(t)] = std::make_unique<th19_thread>();
}

}  // namespace

void tlma19(const ele19_set& set, rvec& ymass, const imat& iftmp, int ntype, const rmat& coord) {
  const int nelem = std::min(set.nelem, int(set.elems.size()));
  if (nelem <= 0) return;
  const int nth = loop_threads(nelem, loop_grains::ttr2d_heat);
  th19_threads(nth);
  std::atomic<int> first_failed{slot_loop_none};
  slot_values_loop<1>(
      nelem, nth, 3, set.hslots, ymass, first_failed, [&](int tid, int) { th19_pool[std::size_t(tid)]->cap.osec = -1; },
      [&](int tid, int ie, double* val, int* at) {
        th19_capacity& s = th19_pool[std::size_t(tid)]->cap;
        const ele19& e = set.elems[std::size_t(ie - 1)];
        if (e.matno != s.osec) s.setup(e.matno);
        double k3e = s.k3, ce_ = s.c;
        if (s.ce || s.cn || s.cc) {
          const double tm = th19_mean(e);
          const double ee = s.ce ? s.ce.at(tm) : s.young, nu = s.cn ? s.cn.at(tm) : s.poiss;
          if (s.ce || s.cn) k3e = ee / (1.0 - 2.0 * nu);
          if (s.cc) ce_ = s.cc.at(tm);
        }
        const double cap = s.rho * e.area1 / std::exp((e.stint[0] + e.stint[1] + e.stint[3]) / k3e) * ce_;
        tri2d::vertex_shares(e, cap, ntype, coord, val);
        for (int i = 0; i < 3; ++i) at[i] = std::max(iftmp(1, e.lnods[std::size_t(i)]), 0);
        return true;
      });
}

void tres19(const ele19_set& set, const rmat& coora, rvec& tresi) {
  const int nelem = std::min(set.nelem, int(set.elems.size()));
  if (nelem <= 0) return;
  const double td = ctrl_db::tdtime == 0.0 ? 1.0 : ctrl_db::tdtime;
  const double tref = ctrl_db::tref;
  const int nth = loop_threads(nelem, loop_grains::ttr2d_heat);
  th19_threads(nth);
  std::atomic<int> first_failed{slot_loop_none};
  slot_values_loop<1>(
      nelem, nth, 3, set.hslots, tresi, first_failed, [&](int tid, int) { th19_pool[std::size_t(tid)]->con.osec = -1; },
      [&](int tid, int ie, double* val, int* at) {
        th19_conduction& s = th19_pool[std::size_t(tid)]->con;
        const ele19& e = set.elems[std::size_t(ie - 1)];
        if (e.matno != s.osec) s.setup(e.matno);
        double x[3], y[3], tn[3], dt[3];
        for (int i = 0; i < 3; ++i) {
          const int n = e.lnods[std::size_t(i)];
          x[i] = coora(1, n);
          y[i] = coora(2, n);
          tn[i] = th19_node(npo_db::tempe, n);
          dt[i] = th19_node(npo_db::dtemp, n);
        }
        double k = s.bulk, al = s.alpha, kc = s.cond;
        if (s.ce || s.cn || s.ca || s.ck) {
          const double tm = (tn[0] + tn[1] + tn[2]) / 3.0;
          const double ee = s.ce ? s.ce.at(tm) : s.young, nu = s.cn ? s.cn.at(tm) : s.poiss;
          if (s.ce || s.cn) k = ee / (1.0 - 2.0 * nu) / 3.0;
          if (s.ca) al = s.ca.at(tm);
          if (s.ck) kc = s.ck.at(tm);
        }
        // twice the signed area on the current positions
        const double d = (x[2] - x[1]) * (y[0] - y[2]) - (x[0] - x[2]) * (y[2] - y[1]);
        if (d == 0.0) return false;  // stops the run after the loop
        const double bx[3] = {(y[1] - y[2]) / d, (y[2] - y[0]) / d, (y[0] - y[1]) / d};
        const double by[3] = {(x[2] - x[1]) / d, (x[0] - x[2]) / d, (x[1] - x[0]) / d};
        const double v = e.area1, v12 = v / 12.0;
        const double tsum = (tref + tn[0]) + (tref + tn[1]) + (tref + tn[2]), dsum = dt[0] + dt[1] + dt[2];
        for (int i = 0; i < 3; ++i) {
          double g = 0.0;
          for (int j = 0; j < 3; ++j) g += (bx[i] * bx[j] + by[i] * by[j]) * tn[j];
          double r = kc * v * g;
          r -= e.pwork[0] * v / 3.0 / td;
          r += k * al * e.pwork[1] * v12 * ((tref + tn[i]) + tsum) / td;
          r -= e.pwork[2] * v12 * (dt[i] + dsum) / td;
          val[i] = r;
          at[i] = std::max(npo_db::iftmp(1, e.lnods[std::size_t(i)]), 0);
        }
        return true;
      });
  const int failed = first_failed.load();
  if (failed != slot_loop_none)
    runen3("TRES19: ELEMENT " + std::to_string(set.elems[std::size_t(failed - 1)].numel) +
           " HAS NO AREA IN ITS CURRENT POSITION");
}

void tdel19(const ele19_set& set, double& deltc, const rmat& coora) {
  const int nelem = std::min(set.nelem, int(set.elems.size()));
  int osec = -1;
  double rho = 0.0, c = 0.0, cond = 0.0;
  th19_curve cc, ck;
  for (int ie = 0; ie < nelem; ++ie) {
    const ele19& e = set.elems[std::size_t(ie)];
    if (e.matno != osec) {
      osec = e.matno;
      const mat_dba::mater& m = th19_material(osec);
      rho = th19_slot(m.prope, 5) * ctrl_db::tmscal;
      c = th19_slot(m.prope, 7);
      cond = th19_slot(m.prope, 8);
      cc.find(m, 7);
      ck.find(m, 8);
    }
    double ce = c, kc = cond;
    if (cc || ck) {
      const double tm = th19_mean(e);
      if (cc) ce = cc.at(tm);
      if (ck) kc = ck.at(tm);
    }
    if (!(kc > 0.0)) continue;  // no conduction, no limit
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = coora(1, e.lnods[std::size_t(i)]);
      y[i] = coora(2, e.lnods[std::size_t(i)]);
    }
    const double l2 = heat2_triangle_length2(x, y);
    if (l2 > 0.0) deltc = std::min(deltc, 0.5 * l2 * rho * ce / kc);
  }
}

}  // namespace vosk::ele19_db
