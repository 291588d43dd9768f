// Internal forces of a TTR2D set, in parallel over its elements
// (loop_grains::ttr2d, auxil/slot_loop.h): each element writes its nodal
// forces into its own slots of the set, which the nodes gather after the
// loop in element order, so that the residual is the same on any number of
// threads and in every run.
//
// Per element: the mean temperature and temperature increment of its
// vertices; E, nu and alpha from their temperature curves when the material
// has them (G and 3K following E and nu, with dG/dT from the slopes of the
// curves' intervals), the hardening constants and the heat fraction
// likewise; cd and area1 formed again on the current positions, t from the
// previous ones (the inverse deformation gradient of the step, in the
// element's axes); the stress by the Eulerian von Mises mapping corr19,
// which also leaves the heat sources pwork and the plastic increments
// strpl; the nodal forces B^T sigma area1, B of the current positions.
//
// An element of no area in its current position stops the run: the first
// in list order, after the loop, once. Elements of a negative area go on as
// the others and raise ierr; their reports are written after the loop in
// list order.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/solid2d_returns.h"
#include "matdb/solid_returns.h"
#include "ttr2d/therm19.h"

namespace vosk::ele19_db {

namespace {

// A temperature curve of the material, by the curve number in props(k)
// (stored as a real; 0 none).
const mat_dba::curve* r19_curve(const mat_dba::mater& m, int k) {
  if (!m.props.allocated() || m.props.size() < k) return nullptr;
  int npos = int(m.props(k));
  if (npos <= 0) return nullptr;
  const mat_dba::curve* c = nullptr;
  mat_dba::cur_point(npos, m.chead.get(), c);
  return c;
}

double r19_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// The value of curve c at t, the search starting at interval ic, which
// becomes the interval found; slope its third row there.
double r19_value(const mat_dba::curve& c, double t, int& ic, double* slope = nullptr) {
  const double v = mat_dba::inte_cr(c.val, c.np, t, ic);
  if (slope) *slope = c.np >= 2 ? c.val(3, ic) : 0.0;
  return v;
}

// The material of one section as the loop uses it.
struct r19_material {
  int osec = -1;
  const mat_dba::mater* mat = nullptr;
  int is = 0, poscr = 0;
  double young = 0.0, poiss = 0.0, alpha = 0.0, hf = 0.0, gm = 0.0, km = 0.0;
  double propp[3] = {};
  const mat_dba::curve *crvy = nullptr, *crvn = nullptr, *crva = nullptr, *crvi = nullptr;
  const mat_dba::curve *crvc = nullptr, *crvu = nullptr, *crvh = nullptr;
  bool elastic_curves = false, plastic_curves = false;

  void setup(int isec) {
    *this = r19_material{};
    osec = isec;
    const mat_dba::mater& m = *mat_dba::psecs(isec).p->mtbas;
    mat = &m;
    is = m.matdef(4);
    young = r19_slot(m.prope, 1);
    poiss = r19_slot(m.prope, 2);
    alpha = r19_slot(m.prope, 6);
    hf = m.matdef(7) == 1 ? r19_slot(m.prope, 9) : 0.0;
    gm = r19_slot(m.prope, 3);
    km = 3.0 * r19_slot(m.prope, 4);
    for (int k = 0; k < 3; ++k) propp[k] = r19_slot(m.propp, k + 1);
    crvy = r19_curve(m, 1);
    crvn = r19_curve(m, 2);
    crva = r19_curve(m, 6);
    crvi = m.matdef(7) == 1 ? r19_curve(m, 9) : nullptr;
    crvc = r19_curve(m, 3);
    crvu = r19_curve(m, 4);
    crvh = r19_curve(m, 5);
    elastic_curves = crvy || crvn || crva;
    plastic_curves = crvc || crvu || crvh;
    if (is == 5) poscr = mat_dba::sscurve_position(m);
  }

  // The hardening constants propi(1:5) from the values a(1:3) of propp(1:3)
  // or their curves.
  void hardening(const double* a, double* propi) const {
    for (int k = 0; k < 4; ++k) propi[k] = 0.0;
    switch (is) {
      case 7:
      case 3:
        for (int k = 0; k < 3; ++k) propi[k] = a[k];
        if (is == 3) propi[1] = std::pow(propi[1] / propi[0], 1.0 / propi[2]);
        break;
      case 2:
        propi[0] = a[0];
        propi[1] = a[1];
        break;
      default:
        propi[0] = a[0];
        break;
    }
    propi[4] = is;
  }
};

// The mean over the vertices of row 1 of a nodal array (0 without
// temperatures).
double r19_mean(const rmat& v, const ele19& e) {
  if (!ctrl_db::itemp) return 0.0;
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int n = e.lnods[std::size_t(k)];
    s += v.allocated() && v.size(2) >= n ? v(1, n) : 0.0;
  }
  return s / 3.0;
}

// The work of one thread of the force loop, kept for the run.
struct alignas(64) r19_thread {
  r19_material m;
  double bmem[48] = {};
  bool negative = false;  // an element of the thread's block had a negative area
};

std::vector<std::unique_ptr<r19_thread>> r19_pool;

// Twice the signed area of the current vertices xa(2, 3) as the derivative
// kernel forms it (0: no area, which stops the run).
double r19_area2(const double* xa) {
  return (xa[4] - xa[2]) * (xa[1] - xa[5]) - (xa[5] - xa[3]) * (xa[0] - xa[4]);
}

// Element e's forces into rl(2, 6) on the thread's work; false when it has
// no area (nothing of it is computed).
bool r19_element(r19_thread& w, ele19& e, const ele19_set& set, int ntype, double* rl) {
  r19_material& m = w.m;
  if (e.matno != m.osec) m.setup(e.matno);
  static constexpr double propv[3] = {0.0, 0.0, 0.0};
  const double eltmp = r19_mean(npo_db::tempe, e), dtmpe = r19_mean(npo_db::dtemp, e);
  double young = m.young, poiss = m.poiss, alpha = m.alpha, hf = m.hf, gm = m.gm, km = m.km, dg = 0.0;
  if (m.elastic_curves) {
    int ic = 1;
    double de = 0.0, dn = 0.0;
    if (m.crvy) young = r19_value(*m.crvy, eltmp, ic, &de);
    if (m.crvn) poiss = r19_value(*m.crvn, eltmp, ic, &dn);
    if ((m.crvy || m.crvn) && ntype != 1) {
      gm = young / (1.0 + poiss) * 0.5;
      km = young / (1.0 - 2.0 * poiss);
      dg = ((1.0 + poiss) * de - young * dn) / ((1.0 + poiss) * (1.0 + poiss)) * 0.5;
    }
    if (m.crva) alpha = r19_value(*m.crva, eltmp, ic);
  }
  double a[3] = {m.propp[0], m.propp[1], m.propp[2]};
  if (m.plastic_curves) {
    int ic = 1;
    if (m.is == 7 || m.is == 3) {
      if (m.crvc) a[0] = r19_value(*m.crvc, eltmp, ic);
      if (m.crvu) a[1] = r19_value(*m.crvu, eltmp, ic);
      if (m.crvh) a[2] = r19_value(*m.crvh, eltmp, ic);
    } else if (m.is == 2) {
      if (m.crvu) a[0] = r19_value(*m.crvu, eltmp, ic);
      if (m.crvh) a[1] = r19_value(*m.crvh, eltmp, ic);
    } else if (m.crvu) {
      a[0] = r19_value(*m.crvu, eltmp, ic);
    }
    if (m.crvi) hf = r19_value(*m.crvi, eltmp, ic);
  }
  double propi[5];
  m.hardening(a, propi);

  // t from the previous positions on the derivatives of the current ones
  double x[12], xa[12];
  bool sides[3];
  tri2d::patch_positions(e, npo_db::coorc, x, sides);
  tri2d::patch_positions(e, npo_db::coora, xa, sides);
  if (r19_area2(xa) == 0.0) return false;
  double area = 0.0;
  if (!tri2d::cdac_quiet(tri2d::ttr2d, e.lnods.data(), xa, e.cd.data(), e.area1, area, 1.0, set.angdf, e.angle,
                         ntype))
    w.negative = true;
  double t[4], lb3 = 1.0;
  tri2d::patch_gradient(x, e.cd.data(), ntype, t, lb3);
  // The element's axes turn t into them, where the metric is kept; they are
  // the current positions' gradient of the forces below.
  double q[4];
  tri2d::element_axes(set.angdf, e.angle, q);
  tri2d::step_in_axes(q, t);
  const double fac = ntype == 1 ? 1.0 : 1.0 + poiss;
  double sigma[4];
  int err = 0;
  corr19(t, lb3, e.gausv.data(), m.is, *m.mat, m.poscr, propi, propv, gm, km, e.stint.data(), sigma, err,
         e.pwork.data(), e.strpl.data(), dg, fac, alpha, hf, eltmp, dtmpe);

  for (double& s : sigma) s *= e.area1;
  // The forces on the geometry of the end of the step: the strain matrix of
  // the current positions' gradient on their own derivatives (the axes q, a
  // hoop stretch of 1), not of t, whose step's lag would feed energy into a
  // stressed mesh.
  double* bmem = w.bmem;
  bmat19(e.cd.data(), bmem, q, sides, ntype, 1.0);
  for (int n = 0; n < 6; ++n)
    for (int j = 0; j < 2; ++j) {
      double f = 0.0;
      for (int k = 0; k < 4; ++k) f += bmem[12 * k + 2 * n + j] * sigma[k];
      rl[2 * n + j] = f;
    }
  return true;
}

}  // namespace

void resv19(ele19_set& set, int& ierr) {
  const int ntype = ctrl_db::ntype;
  const int nelem = std::min(set.nelem, int(set.elems.size()));
  if (nelem <= 0) return;
  const int nth = loop_threads(nelem, loop_grains::ttr2d);
  if (int(r19_pool.size()) < nth) r19_pool.resize(std::size_t(nth));
  for (int t = 0; t < nth; ++t) {
    auto& w = r19_pool[std::size_t(t)];
    if (!w) w = std::make_unique<r19_thread>();
    w->negative = false;
  }
  std::atomic<int> first_failed{slot_loop_none};
  slot_values_loop<2>(
      nelem, nth, 6, set.slots, npo_db::resid, first_failed,
      [&](int tid, int) { r19_pool[std::size_t(tid)]->m.osec = -1; },
      [&](int tid, int ie, double* rl, int* at) {
        ele19& e = set.elems[std::size_t(ie - 1)];
        if (!r19_element(*r19_pool[std::size_t(tid)], e, set, ntype, rl)) return false;
        for (int n = 0; n < 6; ++n) at[n] = std::max(e.lnods[std::size_t(n)], 0);
        return true;
      });
  const int failed = first_failed.load();
  bool negative = false;
  for (int t = 0; t < nth; ++t) negative = negative || r19_pool[std::size_t(t)]->negative;
  if (!negative && failed == slot_loop_none) return;
  // The reports of the elements of a negative area before the first of no
  // area, in list order, then the stop of that one (cdac19's kernel).
  for (int ie = 1; ie <= std::min(nelem, failed); ++ie) {
    ele19& e = set.elems[std::size_t(ie - 1)];
    double xa[12], cd[18], area1 = 0.0, area = 0.0;
    bool sides[3];
    tri2d::patch_positions(e, npo_db::coora, xa, sides);
    if (ie == failed) {
      cdac19(e.numel, e.lnods.data(), xa, cd, area1, ierr, 1.0, set.angdf, e.angle, ntype);
      break;
    }
    if (!tri2d::cdac_quiet(tri2d::ttr2d, e.lnods.data(), xa, cd, area1, area, 1.0, set.angdf, e.angle, ntype)) {
      tri2d::cdac_report(tri2d::ttr2d, e.numel, area);
      ierr = 1;
    }
  }
}

}  // namespace vosk::ele19_db
