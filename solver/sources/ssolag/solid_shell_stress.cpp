// The constitutive update of the solid-shell hexahedra (see
// solid_shell_stress.h).
#include "ssolag/solid_shell_stress.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "mainp/gvar_db.h"
#include "matdb/solid_returns.h"
#include "solag/ele18_kernels.h"
#include "solag/kinematics18.h"
#include "solag/stress18.h"

namespace vosk::solid_shell {

namespace {

// Slots of the material and section arrays read here.
constexpr int sss_shear = 3, sss_bulk = 4, sss_rubber = 7;
constexpr int sss_deatht = 5, sss_yield = 16, sss_flow = 22;
constexpr int sss_yield_code = 3, sss_isohard = 4, sss_kinhard = 5, sss_model = 8;
constexpr int sss_thick = 1, sss_hasvar = 3, sss_minstr = 4, sss_dmat = 6;

// The strain of the metric c as the materials take it. With small the Green
// strain (flag 2); otherwise the logarithmic one of lgst18 with its
// principal directions r, stretches lb and flag (0 distinct, 1 coincident
// principal values). Normal components: with deviatoric, twice the
// deviatoric strain and its mean m; without, the full strain. False when
// lgst18 failed.
bool sss_strain(const double* c, bool small, bool deviatoric, double* e, double& m, double* r, double* lb,
                int& flag, int& ierr) {
  if (small) {
    flag = 2;
    if (deviatoric) {
      m = (c[0] + c[1] + c[2] - 3.0) / 6.0;
      for (int k = 0; k < 3; ++k) e[k] = c[k] - 1.0 - 2.0 * m;
    } else {
      for (int k = 0; k < 3; ++k) e[k] = (c[k] - 1.0) / 2.0;
    }
    for (int k = 3; k < 6; ++k) e[k] = c[k];
    return true;
  }
  static constexpr double none[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < 6; ++k) e[k] = c[k];
  flag = 1;
  int err = 0;
  ele18_db::lgst18(e, none, r, lb, "RESVPL", err, flag, m);
  if (err != 0) {
    ierr = 1;
    return false;
  }
  if (!deviatoric)
    for (int k = 0; k < 3; ++k) e[k] = e[k] / 2.0 + m;
  return true;
}

// Type 1.
bool sss_plastic(const ss_section& s, bool small, double* varin, ss_point& p, int& ierr) {
  double e[6], em = 0.0, r[9], lb[3];
  int flag = 2;
  if (!sss_strain(p.c, small, true, e, em, r, lb, flag, ierr)) return false;
  if (s.plast)
    for (int i = 0; i < 3; ++i)
      if (std::abs(e[3 + i]) > 1e-12) p.fff[i] = std::max(1.0 - std::abs(varin[3 + i] / e[3 + i]), s.beta3);
  if (!s.elastic)
    for (int k = 0; k < 6; ++k) e[k] -= varin[k];
  double* st = p.sig;
  for (int k = 0; k < 6; ++k) st[k] = s.g * e[k];
  p.d33 = s.d33;
  if (s.plast) {
    double efpst = varin[6], ep[6] = {};
    bool yielded = false;
    if (s.kh == 1)
      corr23(st[0], st[1], st[2], st[3], st[4], st[5], efpst, s.g, s.props, s.a, s.b, ierr, ep, yielded, s.is, s.np,
             s.curve);
    else
      corr23k(st, ep, efpst, varin + 7, s.g, s.props, s.a, s.b, ierr, yielded, s.is, s.kh, s.np, s.curve);
    if (ierr == 1) return false;
    if (yielded) {
      for (int k = 0; k < 6; ++k) varin[k] += ep[k];
      varin[6] += efpst;
      p.plastic = true;
    }
    if (yielded || s.every_plastic_point) {
      // the plastic thickness tangent referred to the current thickness metric
      p.d33 /= p.c[2] * p.c[2];
      gvar_db::mark_newiv();
    }
  }
  for (int k = 0; k < 3; ++k) st[k] += s.k3 * em;
  ss_pk2(st, flag, r, lb, p.s);
  p.measure = flag;
  return true;
}

// A laminate: its mean matrix on the Green strain (already a second
// Piola-Kirchhoff stress), or, for one with internal variables strained
// beyond MINSTR, its layers of type 5 in their own axes.
bool sss_laminate(const ss_section& s, bool small, ss_point& p, int& ierr) {
  const double* c = p.c;
  const double* d = s.dmat;
  p.d33 = d[2 + 6 * 2];
  const double dist = std::abs(c[0] - 1.0) + std::abs(c[1] - 1.0) + std::abs(c[2] - 1.0) + std::abs(c[3]) +
                      std::abs(c[4]) + std::abs(c[5]);
  double e[6], m = 0.0, r[9], lb[3];
  int flag = 2;
  double* st = p.sig;
  if (s.elastic || !(dist > s.minstr)) {
    sss_strain(c, true, false, e, m, r, lb, flag, ierr);
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += d[i + 6 * j] * e[j];
      st[i] = v;
    }
    for (int k = 0; k < 6; ++k) p.s[k] = st[k];
    return true;
  }
  if (!sss_strain(c, small, false, e, m, r, lb, flag, ierr)) return false;
  p.measure = flag;
  for (int k = 0; k < 6; ++k) st[k] = 0.0;
  const mat_dba::section& sec = *s.sec;
  const int n = s.nlayr;
  for (int l = 1; l <= n; ++l) {
    const mat_dba::mater& lm = *mat_dba::pmats(sec.iprop(4 + l)).p;
    if (lm.mtype != 5) continue;  // refused by the set input
    const double* rr = sec.rprop.data() + (41 + 3 * n + 5 * (l - 1));  // c^2, s^2, sc, 2sc, c^2 - s^2
    double el[6];
    ele18_db::layer_strain18(rr, e, el);
    double dl[9], sl[6];
    ele18_db::stress18_d6(lm, dl);
    ele18_db::stress18_ortho(dl, el, sl);
    ele18_db::layer_stress18(rr, sl);
    const double w = sec.rprop(41 + l) / s.thick;
    for (int k = 0; k < 6; ++k) st[k] += w * sl[k];
  }
  ss_pk2(st, flag, r, lb, p.s);
  return true;
}

}  // namespace

void ss_pk2(const double* t, int flag, const double* r, const double* lb, double* s) {
  if (flag == 2) {
    for (int k = 0; k < 6; ++k) s[k] = t[k];
  } else if (flag == 1) {
    for (int k = 0; k < 6; ++k) s[k] = t[k] / lb[0];
  } else {
    ele18_db::pk2_from_log18(t, r, lb, s);
  }
}

void ss_section::load(int pos, const fvec<double, 3>& beta, double ttime) {
  *this = ss_section{};
  matno = pos;
  sec = mat_dba::psecs(pos).p;
  nlayr = sec->iprop(1);
  nvar = sec->iprop(2);
  beta3 = beta(3);
  if (nlayr > 0) {
    dmat = sec->rprop.data() + (sss_dmat - 1);
    thick = sec->rprop(sss_thick);
    minstr = sec->rprop(sss_minstr);
    elastic = sec->iprop(sss_hasvar) == 0;
    // the in-plane and transverse shear stiffnesses of the mean matrix
    stm = 4.0 * dmat[3 + 6 * 3] * beta(1);
    sts = (2.0 / 3.0) * dmat[4 + 6 * 4] * beta(2);
    return;
  }
  const mat_dba::mater& m = *sec->mtbas;
  mtype = m.mtype;
  const rvec& e = m.prope;
  switch (mtype) {
    case 1: {
      k3 = 3.0 * e(sss_bulk);
      g = e(sss_shear);
      stm = 2.0 * g * beta(1);
      sts = g * beta(2) / 3.0;
      d33 = (4.0 * g + k3) / 3.0;
      elastic = m.matdef(sss_yield_code) == 1;
      if (elastic) break;
      const rvec& pp = m.propp;
      for (int k = 0; k < 7; ++k) props[k] = pp(1 + k);
      double h[6];
      for (int k = 0; k < 6; ++k) h[k] = pp(sss_yield + k);
      mat_dba::hill_yield_coefficients(h, a);
      for (int k = 0; k < 6; ++k) h[k] = pp(sss_flow + k);
      mat_dba::hill_yield_coefficients(h, b);
      is = m.matdef(sss_isohard);
      kh = m.matdef(sss_kinhard);
      if (is == 5 && m.chead) {
        curve = &m.chead->val;
        np = m.chead->np;
      }
      // Plastic until the deactivation time DEATHT, and never while the run
      // is elastic only (a springback stage).
      plast = ttime < pp(sss_deatht) && !gvar_db::elastic;
      break;
    }
    case 5:
      ele18_db::stress18_d6(m, d);
      d33 = d[5];
      stm = 4.0 * d[6] * beta(1);
      sts = (2.0 / 3.0) * d[7] * beta(2);
      break;
    case 6: {
      rub = e.data() + (sss_rubber - 1);
      rmodel = m.matdef(sss_model);
      // The stabilisation takes the thickness tangent of the undeformed rubber.
      static constexpr double identity[6] = {1.0, 1.0, 1.0, 0.0, 0.0, 0.0};
      double s0[6], d0 = 0.0;
      ele18_db::rubber3d(rub, identity, rmodel, s0, nullptr, &d0);
      stm = beta(1) * d0;
      sts = beta(2) * d0;
      break;
    }
    default:  // refused by the set input
      break;
  }
}

bool ss_section::point(bool small, double* varin, ss_point& p, int& ierr, int) const {
  return ss_stress(*this, small, varin, p, ierr);
}

bool ss_section::may_change(const mat_dba::section& sec) {
  return sec.iprop(2) > 0 && sec.iprop(1) == 0 && sec.mtbas && sec.mtbas->mtype == 1 && sec.mtbas->matdef(3) != 1;
}

bool ss_stress(const ss_section& s, bool small, double* varin, ss_point& p, int& ierr) {
  p.plastic = false;
  p.fff[0] = p.fff[1] = p.fff[2] = 1.0;
  p.measure = 2;
  if (s.nlayr > 0) return sss_laminate(s, small, p, ierr);
  switch (s.mtype) {
    case 1:
      return sss_plastic(s, small, varin, p, ierr);
    case 5: {
      double e[6], m = 0.0, r[9], lb[3];
      int flag = 2;
      if (!sss_strain(p.c, small, false, e, m, r, lb, flag, ierr)) return false;
      ele18_db::stress18_ortho(s.d, e, p.sig);
      p.d33 = s.d33;
      p.measure = flag;
      ss_pk2(p.sig, flag, r, lb, p.s);
      return true;
    }
    case 6:
      ele18_db::rubber3d(s.rub, p.c, s.rmodel, p.s, nullptr, &p.d33);
      for (int k = 0; k < 6; ++k) p.sig[k] = p.s[k];
      return true;
    default:  // refused by the set input
      for (int k = 0; k < 6; ++k) p.sig[k] = p.s[k] = 0.0;
      p.d33 = 0.0;
      return true;
  }
}

}  // namespace vosk::solid_shell
