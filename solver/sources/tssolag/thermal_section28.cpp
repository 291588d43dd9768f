// The material of a TSSOLA section at the element temperature (see
// thermal_section28.h).
#include "tssolag/thermal_section28.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/solid_returns.h"
#include "tsolag/thermal_log_strain.h"
#include "tssolag/ele28_db.h"

namespace vosk::ele28_db {

namespace {

// Slots of the type-4 material read here.
constexpr int ts_young = 1, ts_poiss = 2, ts_shear = 3, ts_bulk = 4, ts_alpha = 6, ts_inhfr = 9;
constexpr int ts_deatht = 5, ts_hill = 16;
constexpr int ts_yield_code = 3, ts_isohard = 4;
constexpr int ts_by_hard = 3;  // props(3:5): the curves of the three hardening properties

// The curve at list position npos of the material (null for 0 or none),
// with its point count.
const mat_dba::curve* ts_curve(const mat_dba::mater& m, int slot, int& np) {
  int npos = m.props.size() >= slot ? int(m.props(slot)) : 0;
  np = 0;
  if (npos <= 0) return nullptr;
  const mat_dba::curve* c = nullptr;
  mat_dba::cur_point(npos, m.chead.get(), c);
  if (c) np = npos;
  return c;
}

// The value of curve c at t, the search from interval seg (in/out); the
// curve's slope there into slope when given.
double ts_value(const mat_dba::curve& c, int np, double t, int& seg, double* slope = nullptr) {
  const double v = mat_dba::inte_cr(c.val, np, t, seg);
  if (slope) *slope = np >= 2 ? c.val(3, seg) : 0.0;
  return v;
}

}  // namespace

void thermal_section28::load(int pos, const fvec<double, 3>& beta, double ttime) {
  *this = thermal_section28{};
  matno = pos;
  const mat_dba::section& sec = *mat_dba::psecs(pos).p;
  mat = sec.mtbas;  // a type-4 base material (the set input refuses any other section)
  const mat_dba::mater& m = *mat;
  nvar = sec.iprop(2);
  elastic = m.matdef(ts_yield_code) == 1;
  is = m.matdef(ts_isohard);
  beta1 = beta(1), beta2 = beta(2), beta3 = beta(3);
  const rvec& e = m.prope;
  e0 = e(ts_young);
  nu0 = e(ts_poiss);
  g0 = e(ts_shear);
  k30 = 3.0 * e(ts_bulk);
  alpha0 = e(ts_alpha);
  hf0 = e(ts_inhfr);
  ce = ts_curve(m, ts_young, npe);
  cnu = ts_curve(m, ts_poiss, npnu);
  ca = ts_curve(m, ts_alpha, npa);
  chf = ts_curve(m, ts_inhfr, nphf);
  if (!elastic) {
    const rvec& pp = m.propp;
    for (int k = 0; k < 7; ++k) p0[k] = pp(1 + k);
    mat_dba::hill_yield_coefficients(&pp(ts_hill), y);
    // Plastic until the deactivation time DEATHT, never in an elastic stage.
    plast = ttime < p0[ts_deatht - 1] && !gvar_db::elastic;
    for (int k = 0; k < 3; ++k) ch[k] = ts_curve(m, ts_by_hard + k, nph[k]);
    hcurves = plast && (ch[0] || ch[1] || ch[2]);
    if (is == 5) {
      int k = 0;
      if (mat_dba::srch_cr(m.chead.get(), "STRESS-STRAIN", m.ncurv, k)) poscr = k;
    }
  }
}

void thermal_section28::begin(const ele28& e, int ngaus) {
  // The element's mean temperature and its change over the last thermal step.
  double t = 0.0, dt = 0.0;
  if (npo_db::tempe.allocated())
    for (int n = 1; n <= 8; ++n) t += npo_db::tempe(1, e.lnods(n));
  if (npo_db::dtemp.allocated())
    for (int n = 1; n <= 8; ++n) dt += npo_db::dtemp(1, e.lnods(n));
  temp = t / 8.0;
  dtemp = dt / 8.0;

  // Elastic values: one interval search, each lookup starting where the
  // previous one of the element ended.
  int seg = 1;
  double young = e0, nu = nu0, dedt = 0.0, dnudt = 0.0;
  g = g0, k3 = k30;
  if (ce) young = ts_value(*ce, npe, temp, seg, &dedt);
  if (cnu) nu = ts_value(*cnu, npnu, temp, seg, &dnudt);
  dgdt = 0.0;
  if (ce || cnu) {
    g = young / (2.0 * (1.0 + nu));
    k3 = young / (1.0 - 2.0 * nu);
    dgdt = ((1.0 + nu) * dedt - young * dnudt) / (2.0 * (1.0 + nu) * (1.0 + nu));
  }
  mm = (4.0 * g + k3) / 3.0;
  stm = 2.0 * g * beta1;
  sts = g * beta2 / 3.0;
  alpha = ca ? ts_value(*ca, npa, temp, seg) : alpha0;
  hf = chf ? ts_value(*chf, nphf, temp, seg) : hf0;
  eth = alpha * temp;

  // Hardening at the temperature, a search of its own.
  std::copy(p0, p0 + 7, p);
  if (hcurves) {
    seg = 1;
    auto at = [&](int k, double& v) {
      if (ch[k]) v = ts_value(*ch[k], nph[k], temp, seg);
    };
    switch (is) {
      case 7:
        at(0, p[0]), at(1, p[1]), at(2, p[2]);
        break;
      case 3:
        at(0, p[0]), at(1, p[1]), at(2, p[2]);
        break;
      case 2:
        at(1, p[0]), at(2, p[1]);
        break;
      default:
        at(1, p[0]);
        break;
    }
  }
  // The power law K (eps0 + ep)^n starts at the elastic limit UNIAX, which
  // the material keeps: the return takes the strain offset eps0 =
  // (UNIAX / K)^(1/n) at the element's temperature (a zero exponent makes
  // the yield stress K whatever eps0).
  if (is == 3) p[1] = p[0] > 0.0 && p[2] != 0.0 ? std::pow(p[1] / p[0], 1.0 / p[2]) : 0.0;
  for (int g = 0; g < ngaus; ++g)
    for (int k = 0; k < 3; ++k) pw[g][k] = e.pwork(k + 1, g + 1);
}

bool thermal_section28::point(bool small, double* varin, solid_shell::ss_point& pt, int& ierr, int gp) {
  pt.plastic = false;
  pt.fff[0] = pt.fff[1] = pt.fff[2] = 1.0;
  const double* c = pt.c;
  double e[6], delta = 0.0, r[9], lb[3];
  int flag = 2;
  if (small) {
    // Twice the deviatoric Green strain, its volumetric third less eth.
    const double tr = c[0] + c[1] + c[2] - 3.0;
    delta = tr / 6.0 - eth;
    for (int k = 0; k < 3; ++k) e[k] = c[k] - 1.0 - tr / 3.0;
    for (int k = 3; k < 6; ++k) e[k] = c[k];
  } else {
    for (int k = 0; k < 6; ++k) e[k] = c[k];
    flag = 1;
    int err = 0;
    ele28_db::lgst28(e, eth, r, lb, "RESVPL", err, flag, delta);
    if (err != 0) {
      ierr = 1;
      return false;
    }
  }
  if (plast)
    for (int i = 0; i < 3; ++i)
      if (std::abs(e[3 + i]) > 1e-12) pt.fff[i] = std::max(1.0 - std::abs(varin[3 + i] / e[3 + i]), beta3);
  if (!elastic)
    for (int k = 0; k < 6; ++k) e[k] -= varin[k];
  double* st = pt.sig;
  for (int k = 0; k < 6; ++k) st[k] = g * e[k];
  pt.d33 = mm;
  double* heat = pw[gp];
  if (plast) {
    double efpst = varin[6], ep[6] = {};
    bool yielded = false;
    corr28(st[0], st[1], st[2], st[3], st[4], st[5], efpst, heat, dgdt, hf, temp, dtemp, g, p, y, ierr, ep, yielded,
           is, *mat, poscr);
    if (ierr == 1) return false;
    if (yielded) {
      for (int k = 0; k < 6; ++k) varin[k] += ep[k];
      varin[6] += efpst;
      pt.plastic = true;
    }
    // the thickness tangent referred to the current thickness metric
    pt.d33 = mm / (c[2] * c[2]);
    gvar_db::mark_newiv();
  } else {
    // no return mapping, no heat of this step
    heat[0] = 0.0;
    heat[2] = 0.0;
  }
  for (int k = 0; k < 3; ++k) st[k] += k3 * delta;
  solid_shell::ss_pk2(st, flag, r, lb, pt.s);
  return true;
}

void thermal_section28::commit(ele28& e, int ngaus, const double* dv) const {
  double v = 0.0, h[3] = {};
  for (int g = 0; g < ngaus; ++g) {
    for (int k = 0; k < 3; ++k) {
      e.pwork(k + 1, g + 1) = pw[g][k];
      h[k] += pw[g][k] * dv[g];
    }
    v += dv[g];
  }
  for (int k = 0; k < 3; ++k) e.therf(k + 1) = v > 0.0 ? h[k] / v : 0.0;
}

bool thermal_section28::may_change(const mat_dba::section& sec) {
  const mat_dba::mater* m = sec.mtbas;
  if (!m || m->mtype != 4 || m->matdef(ts_yield_code) == 1) return false;
  if (m->matdef(ts_isohard) == 5) mat_dba::sscurve_position(*m);  // stops when the curve is missing
  return sec.iprop(2) > 0;
}

}  // namespace vosk::ele28_db
