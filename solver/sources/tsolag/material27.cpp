// The material data of a TSOLAG force loop at the element temperature (see
// material27.h).
#include "tsolag/material27.h"

#include <cmath>

#include "matdb/sec_util.h"
#include "matdb/solid_returns.h"

namespace vosk::ele27_db {

namespace {

using sec_util::slot;

// Slots of props that hold the list positions of the curves, in the order
// of mat27's curves.
constexpr int m27_curve_slot[mat27::ncurves] = {1, 2, 6, 9, 3, 4, 5};
constexpr int m27_yield = 3, m27_law = 4, m27_therm = 7;  // matdef
constexpr int m27_deatht = 5, m27_hill = 16;              // propp

// The Ludwik-Nadai law K (eps0 + ep)^n starts at the elastic limit sigma0:
// the return mapping takes eps0 = (sigma0 / K)^(1/n) where the material
// keeps sigma0 (a zero exponent makes the yield stress K whatever eps0).
void m27_hardening(int is, const double* from, double* to) {
  for (int k = 0; k < 7; ++k) to[k] = from[k];
  if (is == 3) to[1] = from[0] > 0.0 && from[2] != 0.0 ? std::pow(from[1] / from[0], 1.0 / from[2]) : 0.0;
}

}  // namespace

void mat27::setup(int pos, double ttime, bool elastic) {
  *this = mat27{};
  matno = pos;
  const mat_dba::section& sec = *mat_dba::psecs(pos).p;
  mat = sec.mtbas;
  const mat_dba::mater& m = *mat;
  nvar = sec.iprop(2);
  // A rigid type-4 material (yield code 0) has no plastic data either.
  elast = m.matdef(m27_yield) <= 1;
  is = m.matdef(m27_law);
  young = slot(m.prope, 1);
  nu = slot(m.prope, 2);
  gm = slot(m.prope, 3);
  km = 3.0 * slot(m.prope, 4);
  alpha = slot(m.prope, 6);
  // The heat fraction is read with the thermal properties; without them it
  // is 1.
  hf = m.matdef(m27_therm) == 1 ? slot(m.prope, 9) : 1.0;
  const int used = elast ? c_cons0 : ncurves;
  for (int k = 0; k < used; ++k) {
    int npos = int(slot(m.props, m27_curve_slot[k]));
    if (npos <= 0) continue;
    mat_dba::cur_point(npos, m.chead.get(), crv[k]);
    if (crv[k]) np[k] = npos;
    seg[k] = 1;
  }
  curves = crv[c_young] || crv[c_poiss] || crv[c_alpha];
  if (elast) return;
  for (int k = 0; k < 7; ++k) h0[k] = slot(m.propp, 1 + k);
  double hill[6];
  for (int k = 0; k < 6; ++k) hill[k] = slot(m.propp, m27_hill + k);
  mat_dba::hill_yield_coefficients(hill, yf);
  plast = ttime < slot(m.propp, m27_deatht) && !elastic;
  hcurves = plast && (crv[c_cons0] || crv[c_uniax] || crv[c_third]);
  m27_hardening(is, h0, h);
}

void mat27::at_temperature(double t) {
  auto value = [&](int k) { return mat_dba::inte_cr(crv[k]->val, np[k], t, seg[k]); };
  auto slope = [&](int k) { return np[k] >= 2 ? crv[k]->val(3, seg[k]) : 0.0; };
  if (curves) {
    if (crv[c_young]) {
      young = value(c_young);
      delas[0] = slope(c_young);
    }
    if (crv[c_poiss]) {
      nu = value(c_poiss);
      delas[1] = slope(c_poiss);
    }
    if (crv[c_young] || crv[c_poiss]) {
      gm = 0.5 * young / (1.0 + nu);
      km = young / (1.0 - 2.0 * nu);
      delas[2] = 0.5 * ((1.0 + nu) * delas[0] - young * delas[1]) / ((1.0 + nu) * (1.0 + nu));
    }
    if (crv[c_alpha]) alpha = value(c_alpha);
  }
  if (crv[c_heat]) hf = value(c_heat);
  if (!hcurves) return;
  // The constants by law: Voce and Ludwik-Nadai take all three from CONS0,
  // UNIAX and the third curve; the others (the material keeps UNIAX first)
  // the yield stress from UNIAX and a linear slope from the third.
  double c[7];
  for (int k = 0; k < 7; ++k) c[k] = h0[k];
  if (is == 3 || is == 7) {
    if (crv[c_cons0]) c[0] = value(c_cons0);
    if (crv[c_uniax]) c[1] = value(c_uniax);
    if (crv[c_third]) c[2] = value(c_third);
  } else {
    if (crv[c_uniax]) c[0] = value(c_uniax);
    if (is == 2 && crv[c_third]) c[1] = value(c_third);
  }
  m27_hardening(is, c, h);
}

}  // namespace vosk::ele27_db
