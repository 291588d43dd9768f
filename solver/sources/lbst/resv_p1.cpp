// Section set-up of the shell stress step: what the layer routines of the
// section's material type need, read once per change of section.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/shape_functions.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "mainp/gvar_db.h"
#include "matdb/prop_slots.h"
#include "matdb/sec_util.h"

namespace vosk {

namespace {

using sec_util::slot;

// Material n of pmats, null when n is not a material number.
const mat_dba::mater* resv_pmat(int n) {
  return n >= 1 && n <= mat_dba::pmats.size() ? mat_dba::pmats(n).p : nullptr;
}

int resv_islot(const ivec& a, int i) { return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0; }

// Copies n slots of a from slot `first` into v.
void resv_copy(const rvec& a, int first, int n, double* v) {
  for (int k = 0; k < n; ++k) v[k] = slot(a, first + k);
}

// The values of a material array from slot `first` on when it holds `n` of
// them, else null (the routines that read them are not reached with less).
const double* resv_span(const rvec& a, int first, int n) {
  return a.allocated() && first >= 1 && n >= 0 && first + n - 1 <= a.size() ? a.data() + (first - 1) : nullptr;
}

}  // namespace

void resv_sec::reserve(int nl, int nv) {
  const std::size_t l = std::size_t(std::max(nl, 1));
  shf.reserve(l);
  for (std::vector<double>* v : {&thickl, &zposl, &alphal, &tl0, &tl1}) v->reserve(l);
  rr.reserve(5 * l);
  matsl.reserve(3 * l);
  lvari.reserve(l);
  varin.reserve(std::size_t(nv + 17) * l);
}

void resv_yield_coefficients(int yieldf, const double* chi, double* chid, double* chib) {
  switch (yieldf) {
    case 2:
    case 3:
      chid[0] = chi[1] + chi[2];
      chid[1] = -chi[2];
      chid[2] = chi[0] + chi[2];
      chid[3] = 2.0 * chi[5];
      chid[4] = 2.0 * chi[4];
      chid[5] = 2.0 * chi[3];
      chib[0] = chi[7] + chi[8];
      chib[1] = -chi[8];
      chib[2] = chi[6] + chi[8];
      chib[3] = 2.0 * chi[11];
      break;
    case 4:
      std::copy(chi, chi + 3, chid);
      break;
    case 5:
      std::copy(chi, chi + 4, chid);
      std::copy(chi + 4, chi + 8, chib);
      break;
    default:
      break;
  }
}

// The yield and potential coefficients of a type-1 material by its yield
// function (matdef(3)) from the twelve raw coefficients chi.
void resv_sec::yield_setup(int yieldf) { resv_yield_coefficients(yieldf, chi, chid, chib); }

namespace {

// The hardening data of a type-1 material: the constants, the code and,
// for hardening by points, the first curve.
void resv_hardening(const mat_dba::mater& m, double* propi, const rmat*& val, int& np) {
  resv_copy(m.propp, 1, 4, propi);
  propi[4] = m.matdef(4);
  val = nullptr;
  np = 0;
  if (m.matdef(4) == 5 && m.chead) {
    val = &m.chead->val;
    np = m.chead->np;
  }
}

}  // namespace

void resv_sec::gather_one_material(double ttime) {
  const mat_dba::mater& m = *mat;
  const rvec &pe = m.prope, &pp = m.propp;
  namespace ela = slots::ela;
  switch (mtype) {
    case 1:
      if (elast) {
        plast = false;
      } else if (yupla) {
        resv_copy(pp, slots::pla::yu_yields, 9, propi);
        resv_copy(pp, slots::pla::chill, 12, chi);
        plast = true;
      } else {
        resv_hardening(m, propi, val, np);
        resv_copy(pp, slots::pla::chill, 12, chi);
        plast = propi[0] > 0.0;
      }
      if (plast) {
        yield_setup(m.matdef(3));
        plast = !gvar_db::elastic;
      }
      if (yuela) {
        ya = slot(pe, ela::younps);
        xi = slot(pe, ela::expps);
      }
      ycoef = resv_span(pp, slots::pla::yc1, 17);
      resv_copy(pe, ela::iso_c1, 4, c);
      resv_copy(pe, ela::iso_c1, 4, cy);
      break;
    case 5:
      resv_copy(pe, ela::ps_c1, 4, c);
      if (elast) {
        plast = false;
      } else {
        resv_copy(pp, slots::t05::prop, 13, propi);
        plast = propi[0] > 0.0 && ttime < slot(pp, slots::pla::deatht);
      }
      break;
    case 6:
      resv_copy(pe, slots::rub::coef, 12, chi);
      if (elast) {
        plast = false;
      } else {
        resv_copy(pp, 1, 5, propi);
        plast = propi[0] > 0.0;
      }
      break;
    case 7:
      resv_copy(pe, ela::ps_c1, 4, c);
      plast = !elast;
      break;
    case 8:  // viscous: the elastic stress of its plane-stress coefficients
      visco = true;
      vr1 = thick * slot(pe, 11) / 3.0;
      vr2 = vr1 * thick * thick / 4.0;
      large = false;
      resv_copy(pe, ela::iso_c1, 4, c);
      plast = false;
      break;
    case 9:
      nucom = m.matdef(8);
      volfr = resv_span(pe, slots::t09::fract(nucom, 1), nucom);
      cm = resv_span(pe, slots::t09::q(nucom, 1), 5 * nucom);
      prop = resv_span(pp, 1, 13 * nucom);
      plast = !elast;
      break;
    case 30:
      plast = true;
      break;
    case 91:
    case 92:
      matm = resv_pmat(m.matdef(slots::md::cmp_matrix));
      matf = resv_pmat(m.matdef(slots::md::cmp_fibre));
      plast = !elast;
      break;
    default:  // refused at set input (resv_check)
      plast = false;
      break;
  }
}

// The data of a layer material of a layered section, gathered when the
// material changes from one layer to the next.
void resv_sec::gather_layer(const mat_dba::mater& m, double ttime) {
  switch (m.mtype) {
    case 1:
      resv_hardening(m, propi, val, np);
      resv_copy(m.propp, slots::pla::chill, 12, chi);
      plast = propi[0] > 0.0 && ttime < slot(m.propp, slots::pla::deatht);
      if (plast) yield_setup(m.matdef(3));  // no reset by an elastic-only run
      ycoef = resv_span(m.propp, slots::pla::yc1, 17);
      resv_copy(m.prope, slots::ela::iso_c1, 4, c);
      break;
    case 5:
      resv_copy(m.prope, slots::ela::ps_c1, 4, c);
      resv_copy(m.propp, slots::t05::prop, 13, propi);  // what its return mapping reads
      break;
    case 9:
      nucom = m.matdef(8);
      volfr = resv_span(m.prope, slots::t09::fract(nucom, 1), nucom);
      cm = resv_span(m.prope, slots::t09::q(nucom, 1), 5 * nucom);
      prop = resv_span(m.propp, 1, 13 * nucom);
      break;
    default:
      break;
  }
}

void resv_sec::setup(int is, bool lgst, bool tml, double ttime, double* rl) {
  const mat_dba::section& sec = *mat_dba::psecs(is).p;
  const ivec& ip = sec.iprop;
  const rvec& rp = sec.rprop;
  isec = is;
  logst = lgst;
  tmloa = tml;
  secty = sec.secty;
  nlayr = resv_islot(ip, 1);
  nvar = std::max(resv_islot(ip, 2), 0);
  thick = slot(rp, 1);
  minstr = slot(rp, 4);
  tshear = resv_islot(ip, 4) == 1;
  yupla = yuela = visco = coupled = false;
  preint = secty != 12;
  mat = nullptr;
  mtype = 0;
  val = nullptr;
  np = 0;
  ycoef = cm = prop = volfr = nullptr;
  matm = matf = nullptr;
  shf.assign(std::size_t(std::max(nlayr, 0)), 0.0);

  if (!preint) {
    mat = sec.mtbas;
    mtype = mat->mtype;
    nlayr = std::clamp(nlayr, 1, 7);  // the reader gives 1 to 7 Gauss layers
    shf.assign(std::size_t(nlayr), 0.0);
    shell = nlayr > 1;
    if (!shell && rl)
      for (int k = 9; k < 18; ++k) rl[k] = 0.0;
    large = logst || mtype == 6 || mtype == 10;
    elast = mat->matdef(3) == 1;
    yuela = mat->matdef(2) == 7;
    yupla = mat->matdef(5) == 6;
    numpt = nlayr;
    gaussq(nlayr, thf, wei);
    for (int l = 0; l < nlayr; ++l) {
      thf[l] *= 0.5;
      wei[l] *= 0.5;
    }
    alpha = tmloa ? slot(mat->prope, slots::ela::alphat) : 0.0;
    std::fill(dm, dm + 21, 0.0);
    resv_copy(rp, slots::shell2::r_dm, 8, dm);
    young = slot(mat->prope, slots::ela::young);
    gather_one_material(ttime);
    for (int l = 1; l <= nlayr; ++l) shf[std::size_t(l - 1)] = slot(rp, slots::shell2::r_shear(l));
  } else {
    namespace s3 = slots::shell3;
    const int n = std::max(nlayr, 0);
    const std::size_t sn = std::size_t(n);
    large = logst;
    numpt = 1;
    elast = resv_islot(ip, 3) == 0;
    plast = !elast;
    shell = true;
    resv_copy(rp, s3::r_a, 21, dm);
    // Coupling: a B term above 1e-8 once scaled by the ratio of bending to
    // membrane stiffness (the raw terms when there is no membrane term).
    const double ratio = dm[0] != 0.0 ? dm[6] / dm[0] : 1.0;
    for (int k = 12; k < 21; ++k)
      if (std::abs(ratio * dm[k]) > 1.0e-8) coupled = true;
    thickl.assign(sn, 0.0);
    zposl.assign(sn, 0.0);
    alphal.assign(sn, 0.0);
    tl0.assign(sn, 1.0);
    tl1.assign(sn, 0.0);
    if (elast) {
      if (tmloa)
        for (int l = 1; l <= n; ++l) {
          thickl[std::size_t(l - 1)] = slot(rp, s3::rs_tl(l));
          zposl[std::size_t(l - 1)] = slot(rp, s3::rs_z(n, l));
          alphal[std::size_t(l - 1)] = slot(rp, s3::rs_alpha(n, l));
        }
    } else {
      rr.assign(5 * sn, 0.0);
      matsl.assign(3 * sn, nullptr);
      lvari.assign(sn, 0);
      for (int l = 1; l <= n; ++l) {
        const std::size_t j = std::size_t(l - 1);
        thickl[j] = slot(rp, s3::r_tl(l));
        zposl[j] = slot(rp, s3::r_z(n, l));
        resv_copy(rp, s3::r_trig(n, l), 5, &rr[5 * j]);
        if (tmloa) alphal[j] = slot(rp, s3::r_alpha(n, l));
        lvari[j] = resv_islot(ip, s3::i_var(n, l));
        const mat_dba::mater* m = resv_pmat(resv_islot(ip, s3::i_mat(l)));
        matsl[3 * j] = m;
        if (m && (m->mtype == 91 || m->mtype == 92)) {
          matsl[3 * j + 1] = resv_pmat(m->matdef(slots::md::cmp_matrix));
          matsl[3 * j + 2] = resv_pmat(m->matdef(slots::md::cmp_fibre));
        }
        if (tshear) shf[j] = slot(rp, s3::r_shear(n, l));
      }
    }
    oldm = -1;
  }

  // With logarithmic strains or a negative minstr every material is treated
  // as one that needs internal variables, unless the run is elastic only.
  if (plast || logst || minstr < 0.0) plast = !gvar_db::elastic;
  // Rows beyond nvar: the scratch row of the routines and room for the
  // longest layout a routine reads (16 variables), all kept zero.
  ldv = nvar + 17;
  varin.assign(std::size_t(ldv) * std::size_t(numpt), 0.0);
  newmt = false;
  std::fill(pflag, pflag + 7, false);
}

void resv_largest_section(int& maxl, int& maxv) {
  maxl = 1;
  maxv = 0;
  for (int s = 1; s <= mat_dba::psecs.size(); ++s) {
    const mat_dba::section* sec = mat_dba::psecs(s).p;
    if (!sec || !sec->iprop.allocated() || sec->iprop.size() < 2) continue;
    maxl = std::max(maxl, sec->iprop(1));
    maxv = std::max(maxv, sec->iprop(2));
  }
}

void resv_check(const mat_dba::section& sec, std::string_view who) {
  auto refuse = [&](int mtype, const std::string& where) {
    runend(std::string(who) + ": SECTION " + std::to_string(sec.secno) + where + "MATERIAL TYPE " +
           std::to_string(mtype) + " HAS NO SHELL LAYER STRESS");
  };
  if (sec.secty == 12) {
    if (!sec.mtbas) return;
    const int t = sec.mtbas->mtype;
    if (t == 1 || t == 5 || t == 6 || t == 7 || t == 8 || t == 9 || t == 30 || t == 91 || t == 92) return;
    refuse(t, ": ");
    return;
  }
  if (resv_islot(sec.iprop, 3) == 0) return;  // elastic: the layers are never read
  const int n = resv_islot(sec.iprop, 1);
  for (int l = 1; l <= n; ++l) {
    const mat_dba::mater* m = resv_pmat(resv_islot(sec.iprop, slots::shell3::i_mat(l)));
    const int t = m ? m->mtype : 0;
    if (t == 1 || t == 5 || t == 7 || t == 9 || t == 91 || t == 92) continue;
    refuse(t, ", LAYER " + std::to_string(l) + ": ");
  }
}

}  // namespace vosk
