// The constitutive update of the SOLAG force loop (see stress18.h).
#include "solag/stress18.h"

#include <cmath>

#include "mainp/gvar_db.h"
#include "mainp/outp_db.h"
#include "matdb/composite.h"
#include "matdb/damage.h"
#include "matdb/solid_returns.h"
#include "solag/ele18_kernels.h"
#include "solag/kinematics18.h"

namespace vosk::ele18_db {

namespace {

// Slots of the material and section arrays read here.
constexpr int ela_young = 1, ela_poiss = 2, ela_shear = 3, ela_bulk = 4, ela_alpha = 6;
constexpr int ela_visco = 11, ela_younps = 11, ela_expps = 12, ela_rubber = 7;
constexpr int pla_deatht = 5, pla_hill = 16, pla_yu = 28;
constexpr int md_elast = 2, md_yield = 3, md_isohard = 4, md_kinhard = 5, md_model = 8;
constexpr int md_matrix = 4, md_fibre = 5;  // composites: list positions of the partners
constexpr int lay_thick = 1, lay_minstr = 4, lay_dmat = 6;  // layered section, rprop
constexpr int lay_hasvar = 3;                               // layered section, iprop: 0 elastic only

// The full (not deviatoric) strain of c: Green, or logarithmic (normal
// components rebuilt from twice the deviator and the mean) with the flag of
// the logarithmic form.
void stress18_full_strain(const double* c, bool logarithmic, double* e, gp18_out& out, int& ierr) {
  if (!logarithmic) {
    green_full18(c, e);
    out.flag = 1;
    return;
  }
  double m = 0.0;
  log_strain18(c, 0.0, e, m, out.r, out.lb, out.flag, ierr);
  for (int k = 0; k < 3; ++k) e[k] = e[k] / 2.0 + m;
}

// Type 1: the deviatoric stress of the point, returned to the yield
// surface when the section is plastic, and the mean strain.
void stress18_plastic(const sec18& s, bool small, bool updiv, const gp18_in& in, double* varin, gp18_out& out,
                      int& ierr) {
  double e[6];
  if (small) {
    green_dev18(in.c, in.tth, e, out.m);
    out.flag = 1;
  } else {
    log_strain18(in.c, in.tth, e, out.m, out.r, out.lb, out.flag, ierr);
    if (ierr == 1) return;
  }
  if (!s.elonly)
    for (int k = 0; k < 6; ++k) e[k] -= varin[k];
  if (in.stran0)
    for (int k = 0; k < 6; ++k) e[k] -= in.stran0[k];
  double gp = s.gm;
  if (s.elasyu && s.plast) gp = (s.young - (s.young - s.ea) * (1.0 - std::exp(-s.xi * varin[6]))) * s.gfac;
  double* st = out.s;
  for (int k = 0; k < 6; ++k) st[k] = gp * e[k];
  if (!s.plast) return;

  double efp = varin[6], ep[6] = {};
  bool yielded = false;
  if (s.yosuem) {
    double astr[6], bstr[6], qstr[6];
    for (int k = 0; k < 6; ++k) {
      astr[k] = varin[7 + k];
      bstr[k] = varin[13 + k];
      qstr[k] = varin[20 + k];
    }
    double rb = varin[19], rs = varin[26], mab = varin[27];
    if (s.yoshid)
      mat_dba::corr18yu_yyf(st[0], st[1], st[2], st[3], st[4], st[5], efp, gp, s.h, s.a, ierr, ep, astr, bstr, qstr,
                            rb, rs, mab, yielded, *s.mat, in.numel);
    else
      mat_dba::corr18yu(st[0], st[1], st[2], st[3], st[4], st[5], efp, gp, s.h, s.a, ierr, ep, astr, bstr, qstr, rb,
                        rs, mab, yielded, in.numel);
    if (ierr == 1 || !yielded) return;
    gvar_db::mark_newiv();
    if (!updiv) return;
    for (int k = 0; k < 6; ++k) {
      varin[7 + k] += astr[k];
      varin[13 + k] += bstr[k];
      varin[20 + k] += qstr[k];
    }
    varin[19] += rb;
    varin[26] += rs;
    varin[27] = mab;
  } else {
    if (s.yoshid)
      mat_dba::corr18_yyf(st[0], st[1], st[2], st[3], st[4], st[5], efp, gp, s.h, s.a, ierr, ep, yielded, s.is, s.np,
                          s.curve, *s.mat, in.numel);
    else
      mat_dba::corr18(st[0], st[1], st[2], st[3], st[4], st[5], efp, gp, s.h, s.a, ierr, ep, yielded, s.is, s.np,
                      s.curve, *s.mat, in.numel);
    if (ierr == 1 || !yielded) return;
    gvar_db::mark_newiv();
    if (!updiv) return;
  }
  for (int k = 0; k < 6; ++k) varin[k] += ep[k];
  varin[6] += efp;
  out.changed = true;
}

// A damage or composite point whose model reported a change.
void stress18_mark(bool pflag, gp18_out& out) {
  if (!pflag) return;
  out.changed = true;
  gvar_db::mark_newiv();
}

// The stress of one layer of material m (type 5, 7 or 92) at the strain e
// in its own axes, its internal variables from iv.
void stress18_layer(const mat_dba::mater& m, const double* e, double* sl, double* iv, const gp18_in& in,
                    gp18_out& out, int& ierr, stress_stop& stop) {
  bool pflag = false;
  switch (m.mtype) {
    case 5: {
      double d[9];
      stress18_d6(m, d);
      stress18_ortho(d, e, sl);
      return;
    }
    case 7:
      stre07_3d(m, e, sl, iv, in.elen, ierr, pflag);
      break;
    case 92: {
      double aux = 0.0;
      const mat_dba::mater* mm = mat_dba::pmats(m.matdef(md_matrix)).p;
      const mat_dba::mater* mf = mat_dba::pmats(m.matdef(md_fibre)).p;
      stre92(e, sl, iv, m, mm, mf, ierr, in.elen, aux, pflag, 6, stop, in.numel);
      break;
    }
    default:  // refused by the set input
      for (int k = 0; k < 6; ++k) sl[k] = 0.0;
      return;
  }
  stress18_mark(pflag, out);
}

// A layered section: the layer stresses at the point's strain, turned into
// and out of each layer's axes, weighted by the layers' thickness shares.
void stress18_layered(const sec18& s, bool small, const gp18_in& in, double* varin, gp18_out& out, int& ierr,
                      stress_stop& stop) {
  const mat_dba::section& sec = *s.sec;
  const double* c = in.c;
  const double dist = std::abs(c[0] - 1.0) + std::abs(c[1] - 1.0) + std::abs(c[2] - 1.0) + std::abs(c[3]) +
                      std::abs(c[4]) + std::abs(c[5]);
  double e[6];
  stress18_full_strain(c, !s.elonly && dist > s.minstr && !small, e, out, ierr);
  if (ierr == 1) return;
  double* st = out.s;
  if (s.nvar == 0) {
    // Layers without internal variables keep no layer data: their mean
    // matrix in the section axes (thickness-weighted, each layer turned by
    // its angle) gives the same stress as the sum over the layers.
    const double* d = sec.rprop.data() + (lay_dmat - 1);
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += d[i + 6 * j] * e[j];
      st[i] = v;
    }
    return;
  }
  for (int k = 0; k < 6; ++k) st[k] = 0.0;
  const int n = s.nlayr;
  for (int l = 1; l <= n; ++l) {
    const double tl = sec.rprop(41 + l);
    const double* rr = sec.rprop.data() + (41 + 3 * n + 5 * (l - 1));  // c^2, s^2, sc, 2sc, c^2 - s^2
    const mat_dba::mater& m = *mat_dba::pmats(sec.iprop(4 + l)).p;
    double* iv = varin + (sec.iprop(4 + n + l) - 1);
    double el[6];
    layer_strain18(rr, e, el);
    double sl[6];
    stress18_layer(m, el, sl, iv, in, out, ierr, stop);
    if (ierr == 1) return;
    layer_stress18(rr, sl);
    const double w = tl / s.thick;
    for (int k = 0; k < 6; ++k) st[k] += w * sl[k];
  }
}

// The hourglass moduli of a 3-D matrix d(36) by columns: 3K = the sum of
// its upper-left 3 x 3 block / 3, G = the mean of its shear diagonal.
void stress18_matrix_moduli(const double* d, double& k3, double& g) {
  double sum = 0.0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) sum += d[i + 6 * j];
  k3 = sum / 3.0;
  g = (d[21] + d[28] + d[35]) / 3.0;
}

// The hourglass moduli of the section: of its mean matrix for layers, of the
// material's own 3-D matrix (types 5 and 7, the composite's), else of the
// material's equivalent bulk and shear moduli.
void stress18_hourglass(sec18& c) {
  if (c.nlayr > 0) {
    stress18_matrix_moduli(c.sec->rprop.data() + (lay_dmat - 1), c.hk3, c.hgm);
    return;
  }
  const mat_dba::mater& m = *c.mat;
  if (m.mtype == 92 && m.props.allocated() && m.props.size() >= 40) {
    stress18_matrix_moduli(m.props.data() + 4, c.hk3, c.hgm);
  } else if ((m.mtype == 5 || m.mtype == 7) && mat_dba::has_c6(m)) {
    stress18_matrix_moduli(m.prope.data() + 44, c.hk3, c.hgm);
  } else {
    c.hk3 = 3.0 * m.prope(ela_bulk);
    c.hgm = m.prope(ela_shear);
  }
}

// The fracture-curve indicator of a type-1 section: a window of ns >= 3
// points (2 would be empty) whose first row lies above the material's own
// rows (7, or 28 with Yoshida-Uemori hardening), and its curve.
void stress18_indicator(sec18& c) {
  const int ns = mat_dba::nsmoothpoints;
  if (c.mtype != 1 || ns < 3 || !outp_db::tfdpost) return;
  if (c.nvar - ns - 2 <= (c.yosuem ? 28 : 7)) return;
  c.tfd = true;
  c.ns = ns;
  bool found = false;
  tfc_db::tfc_tp* t = nullptr;
  tfc_db::srch_tfc(tfc_db::hptfc, c.sec->iprop(4), found, t);
  c.tfc = found ? t : nullptr;
}

}  // namespace

void sec18::load(int pos, double ttime, bool elastic) {
  *this = sec18{};
  matno = pos;
  sec = mat_dba::psecs(pos).p;
  nlayr = sec->iprop(1);
  nvar = sec->iprop(2);
  if (nlayr > 0) {
    thick = sec->rprop(lay_thick);
    minstr = sec->rprop(lay_minstr);
    elonly = sec->iprop(lay_hasvar) == 0;
    stress18_hourglass(*this);
    return;
  }
  mat = sec->mtbas;
  mtype = mat->mtype;
  const ivec& md = mat->matdef;
  const rvec& e = mat->prope;
  switch (mtype) {
    case 1: {
      young = e(ela_young);
      const double nu = e(ela_poiss);
      gfac = 0.5 / (1.0 + nu);
      bfac = 1.0 / (1.0 - 2.0 * nu);
      k3 = 3.0 * e(ela_bulk);
      gm = e(ela_shear);
      alpha = e(ela_alpha);
      meanp = true;
      elasyu = md(md_elast) == 7;
      if (elasyu) {
        ea = e(ela_younps);
        xi = e(ela_expps);
      }
      elonly = md(md_yield) == 1;
      if (elonly) break;
      const rvec& p = mat->propp;
      yosuem = md(md_kinhard) == 6;
      yoshid = md(md_yield) == 8;
      // the hardening data: propp(1:7), or the nine Yoshida-Uemori constants
      if (yosuem)
        for (int k = 0; k < 9; ++k) h[k] = p(pla_yu + k);
      else
        for (int k = 0; k < 7; ++k) h[k] = p(1 + k);
      // The quadratic yield function of the deviatoric stress from the Hill
      // coefficients c(1:6).
      double c[6];
      for (int k = 0; k < 6; ++k) c[k] = p(pla_hill + k);
      mat_dba::hill_yield_coefficients(c, a);
      is = md(md_isohard);
      if (is == 5 && mat->chead) {
        curve = &mat->chead->val;
        np = mat->chead->np;
      }
      // Plastic until the deactivation time DEATHT (the Yoshida-Uemori
      // constants hold none of their own).
      plast = ttime < p(pla_deatht);
      break;
    }
    case 5:
      stress18_d6(*mat, d);
      break;
    case 6:
      rub = e.data() + (ela_rubber - 1);
      rmodel = md(md_model);
      break;
    case 8:
      k3 = 3.0 * e(ela_bulk);
      gm = e(ela_shear);
      visc = e(ela_visco);
      meanp = true;
      visco = true;
      break;
    case 92:
      matm = mat_dba::pmats(md(md_matrix)).p;
      matf = mat_dba::pmats(md(md_fibre)).p;
      break;
    default:
      break;
  }
  if (elastic) plast = false;
  stress18_hourglass(*this);
  stress18_indicator(*this);
}

void damage18(const sec18& s, const double* stress, double* varin, bool& changed) {
  const int n = s.nvar, ns = s.ns;
  auto row = [varin](int r) -> double& { return varin[r - 1]; };
  double eta = 0.0;
  eval_triax(stress, eta);
  // the next slot of the ring (a position out of the ring, or none at all as
  // an imported state may hold, starts it again)
  const double last = row(n - 3);
  const int k = last >= 0.0 && last < double(ns - 2) ? int(last) + 1 : 1;
  row(n - ns - 3 + k) = eta;
  // the mean as a sum of shares, so that largest-double entries stay finite
  double mean = 0.0;
  for (int r = n - ns - 2; r <= n - 5; ++r) mean += row(r) / (ns - 2);
  row(n - 4) = mean;
  row(n - 3) = k;
  const double dep = row(7) - row(n);
  if (!(dep > 0.0) || !s.tfc) return;
  double ef = 0.0;
  tfc_db::eval_depst_tfd(mean, ef, *s.tfc);
  const double d = row(n - 1);
  row(n - 2) = ef * d + dep;
  row(n - 1) = d + (ef > 0.0 ? dep / ef : 0.0);
  row(n) = row(7);
  changed = true;
}

void stress18(const sec18& s, bool small, bool updiv, const gp18_in& in, double* varin, gp18_out& out, int& ierr,
              stress_stop& stop) {
  out.flag = 1;
  out.m = 0.0;
  out.changed = false;
  if (s.nlayr > 0) {
    stress18_layered(s, small, in, varin, out, ierr, stop);
    return;
  }
  double e[6];
  bool pflag = false;
  switch (s.mtype) {
    case 1:
      stress18_plastic(s, small, updiv, in, varin, out, ierr);
      return;
    case 5:
      stress18_full_strain(in.c, !small, e, out, ierr);
      if (ierr == 1) return;
      stress18_ortho(s.d, e, out.s);
      return;
    case 6: {
      eige18(in.c, out.r, out.lb, out.flag);
      rubber3dn(s.rub, out.lb, s.rmodel, out.s);  // lb: the stretches on return
      out.s[4] = out.s[5] = 0.0;
      return;
    }
    case 7:
      green_full18(in.c, e);
      stre07_3d(*s.mat, e, out.s, varin, in.elen, ierr, pflag);
      break;
    case 8: {
      green_dev18(in.c, 0.0, e, out.m);
      const double* r = in.edot;
      const double rm = (r[0] + r[1] + r[2]) / 3.0;
      for (int k = 0; k < 3; ++k) out.s[k] = s.gm * e[k] + s.visc * (r[k] - rm);
      for (int k = 3; k < 6; ++k) out.s[k] = s.gm * e[k] + s.visc * 0.5 * r[k];  // the tensor rate
      return;
    }
    case 92: {
      green_full18(in.c, e);
      double aux = 0.0;
      stre92(e, out.s, varin, *s.mat, s.matm, s.matf, ierr, in.elen, aux, pflag, 6, stop, in.numel);
      break;
    }
    default:  // refused by the set input
      for (int k = 0; k < 6; ++k) out.s[k] = 0.0;
      return;
  }
  if (ierr == 1) return;
  stress18_mark(pflag, out);
}

double press18(const sec18& s, double macc, const double* dvol, const double* varin, int ngaus) {
  double vol = 0.0;
  for (int g = 0; g < ngaus; ++g) vol += dvol[g];
  const double mbar = macc / vol;
  if (!(s.elasyu && s.plast)) return s.k3 * mbar;
  double sum = 0.0;
  for (int g = 0; g < ngaus; ++g) {
    const double ep = varin[g * s.nvar + 6];
    sum += (s.young - (s.young - s.ea) * (1.0 - std::exp(-s.xi * ep))) * dvol[g];
  }
  return mbar * (sum * s.bfac) / vol;
}

}  // namespace vosk::ele18_db
