// The damage law of material type 7, its equivalent stresses, and its forms
// for solids, shells, bars and the components of fibre composites.
#include "matdb/damage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/fibre_buckling.h"
#include "matdb/prop_slots.h"

namespace vosk {

namespace {

namespace DS = slots::dam;

// Principal values of a stress in the damage order by the trigonometric
// method; when the second deviatoric invariant is not positive the normal
// components themselves.
void damage_principal(const double* s, double* p) {
  const double pm = (s[0] + s[1] + s[3]) / 3.0;
  const double d1 = s[0] - pm, d2 = s[1] - pm, d4 = s[3] - pm;
  const double s3 = s[2], s5 = s[4], s6 = s[5];
  const double j2 = 0.5 * (d1 * d1 + d2 * d2 + d4 * d4) + s3 * s3 + s5 * s5 + s6 * s6;
  if (!(j2 > 0.0)) {
    p[0] = s[0];
    p[1] = s[1];
    p[2] = s[3];
    return;
  }
  const double r = 2.0 * std::sqrt(j2 / 3.0);
  const double j3 = d1 * d2 * d4 + 2.0 * s3 * s5 * s6 - d1 * s6 * s6 - d2 * s5 * s5 - d4 * s3 * s3;
  double x = -3.0 * j3 / (j2 * r);
  x = x > 1.0 ? 1.0 : std::max(-1.0, x);
  const double th = std::asin(x) / 3.0;
  constexpr double third = 2.0 * std::numbers::pi / 3.0;
  p[0] = r * std::sin(th + third) + pm;
  p[1] = r * std::sin(th) + pm;
  p[2] = r * std::sin(th + 2.0 * third) + pm;
}

// Magnitude sum A, tensile part T and compressive part Q of principal values.
struct damage_parts {
  double a = 0.0, t = 0.0, q = 0.0, sq = 0.0;
};

damage_parts damage_split(const double* p) {
  damage_parts r;
  for (int k = 0; k < 3; ++k) {
    const double v = p[k], m = std::abs(v);
    r.a += m;
    r.t += 0.5 * (v + m);
    r.q += 0.5 * (m - v);
    r.sq += v * v;
  }
  return r;
}

// The equivalent stress of criterion yf: von Mises for codes 1 and 2, the
// norm measure (tension weighted by ene) for every other code.
double damage_measure(int yf, const double* s, double ene) {
  if (yf == 1 || yf == 2) {
    const double pm = (s[0] + s[1] + s[3]) / 3.0;
    const double d1 = s[0] - pm, d2 = s[1] - pm, d4 = s[3] - pm;
    const double j2 = 0.5 * (d1 * d1 + d2 * d2 + d4 * d4) + s[2] * s[2] + s[4] * s[4] + s[5] * s[5];
    return std::sqrt(3.0) * std::sqrt(j2);
  }
  double p[3];
  damage_principal(s, p);
  const damage_parts c = damage_split(p);
  if (c.a == 0.0) return 0.0;
  return std::sqrt(c.sq) * (ene * c.t / c.a + c.q / c.a);
}

// Writes a message block whole: each line on the screen and, when log is
// set, then to the run log. A failed write stops the run outside a parallel
// loop; inside one the caller's ierr (already 1) reports the point.
void damage_block(const std::string* lines, int n, bool log) {
  bool failed = false;
#pragma omp critical(vosk_message_block)
  {
    for (int i = 0; i < n; ++i) {
      fio::screen(lines[i]);
      if (log && fio::write_line(55, lines[i]) != 0) failed = true;
    }
  }
  if (failed && !in_parallel_loop()) runen2("");
}

enum class damage_form { matrix, fibre, matrix_short };

// The softening of one growth to the equivalent stress str, from the flag
// of the point. Writes the element-size block when the element is too long
// for its fracture energy (not in the short form) and goes on; returns
// false after the damage-equation block when a linear law with a derived
// slope would reach full damage at the first growth.
bool damage_soften(double str, double flag, double young, const double* dprop, damage_form form, int& ierr,
                   double& d) {
  const double sigas = dprop[DS::sigas - 1], ene = dprop[DS::ene - 1];
  const double gdten = dprop[DS::gdten - 1], gplen = dprop[DS::matlen - 1];
  const double gpmaxlen = 2.0 * young * ene * ene * gdten / (sigas * sigas);
  const double gsubt = gdten / gplen;
  if (form != damage_form::matrix_short && gplen >= gpmaxlen) {
    const std::string lines[] = {
        fmt::ld(form == damage_form::fibre ? "Error in FIBER Constitutive Equation!"
                                           : "Error in MATRIX Constitutive Equation!"),
        fmt::ld("The element size is larger than the maximum size"),
        fmt::ld("  to disipate given fracture energy."),
        fmt::ld("Element length:  ", gplen),
        fmt::ld("Max. lenght:     ", gpmaxlen),
        fmt::ld("Fracture energy: ", gdten),
    };
    damage_block(lines, 6, true);
    ierr = 1;
  }
  if (dprop[DS::nindi - 1] == 1.0) {
    const double dslop = dprop[DS::dslop - 1];
    double h;
    if (dslop != 0.0) {
      h = dslop / (young - dslop);
    } else {
      h = -sigas * sigas / (2.0 * young * gsubt * ene * ene);
      if (str > -sigas / h && flag == 0.0) {
        const std::string lines[] = {
            fmt::ld("Error in the damage equation"),  fmt::ld("Check damage data ( str > sigas/H )"),
            fmt::ld("Str:    ", str),                 fmt::ld("Sigas:  ", sigas),
            fmt::ld("H:      ", h),                   fmt::ld("Sigas/H:", sigas / h),
        };
        if (form == damage_form::matrix_short)
          damage_block(lines, 2, false);
        else
          damage_block(lines, 6, true);
        ierr = 1;
        return false;
      }
    }
    d = (1.0 - sigas / str) / (1.0 + h);
  } else {
    const double a = young * gsubt * ene * ene / (sigas * sigas);
    d = 1.0 - (sigas / str) * std::exp((1.0 - str / sigas) / (a - 0.5));
  }
  return true;
}

// The local copies that every form hands to the law: eprop, dprop with
// MATLEN replaced by the element length when 0, and the history with a
// zero threshold replaced by SIGAS.
struct damage_point {
  double eprop[3];
  double dprop[7];
  double varin[3];
};

damage_point damage_setup(const mat_dba::mater& mat, const double* intv, double elen) {
  damage_point p;
  p.eprop[0] = mat.matdef(slots::md::yield);
  p.eprop[1] = mat.prope(slots::ela::young);
  p.eprop[2] = mat.prope(slots::ela::shear);
  for (int k = 1; k <= DS::npropp; ++k) p.dprop[k - 1] = mat.propp(k);
  if (p.dprop[DS::matlen - 1] == 0.0) p.dprop[DS::matlen - 1] = elen;
  for (int k = 0; k < 3; ++k) p.varin[k] = intv[k];
  if (p.varin[2] == 0.0) p.varin[2] = p.dprop[DS::sigas - 1];
  return p;
}

bool damage_elastic(const mat_dba::mater& mat) { return mat.matdef(slots::md::yield) == 1; }

// Whether the fibre-buckling coupling applies to this call.
bool damage_buckling(const double* fbvar, const double* stran) {
  return fbvar != nullptr && fbvar[0] != 0.0 && stran[0] < 0.0;
}

// The branches shared by the solid and shell forms on the local stress.
void damage_branches(damage_point& p, double* sigma, const double* stran, int& ierr, bool& pflag, int fbmat,
                     double* fbvar) {
  if (damage_buckling(fbvar, stran)) {
    if (fbmat == 1) {
      stre07_mfb(sigma, p.eprop, p.dprop, p.varin, ierr, fbvar, stran[0]);
    } else {
      stre07(sigma, p.eprop, p.dprop, p.varin, ierr);
      if (ierr != 0) return;
      if (p.varin[0] == 1.0) fbvar[5] = (1.0 - p.varin[1]) * p.eprop[1];
      fredux(p.varin[0], sigma[0], stran[0], fbvar, pflag, ierr);
    }
  } else {
    stre07(sigma, p.eprop, p.dprop, p.varin, ierr);
  }
}

// An elastic fibre in compression is still reduced by buckling; it has no
// damage flag of its own, so fredux gets a scratch one.
void damage_elastic_fibre(double& s1, const double* stran, int fbmat, double* fbvar, bool& pflag, int& ierr) {
  if (fbmat == 2 && damage_buckling(fbvar, stran)) {
    double flag = 0.0;
    fredux(flag, s1, stran[0], fbvar, pflag, ierr);
  }
}

}  // namespace

void plinva(int yf, const double* sigma, double, double, double reten, double, double, double, double& yield,
            int&) {
  yield = damage_measure(yf, sigma, reten);
}

void prinsi(int n, const double* tensor, double* pptensor) {
  if (n == 4) {
    const double m = 0.5 * (tensor[0] + tensor[1]), h = 0.5 * (tensor[0] - tensor[1]);
    const double r = std::sqrt(h * h + tensor[2] * tensor[2]);
    pptensor[0] = m + r;
    pptensor[1] = m - r;
    pptensor[2] = 0.0;
  } else if (n == 6) {
    damage_principal(tensor, pptensor);
  } else {
    pptensor[0] = pptensor[1] = pptensor[2] = 0.0;
  }
}

void ptenscompr(const double* stress, double, double, double, double, double, double& ere0, double& ere1,
                double& disc, int&) {
  double p[3];
  damage_principal(stress, p);
  const damage_parts c = damage_split(p);
  ere0 = c.a == 0.0 ? 0.0 : c.t / c.a;
  ere1 = c.a == 0.0 ? 0.0 : c.q / c.a;
  disc = c.sq;
}

void stre07(double* sigma, const double* eprop, const double* dprop, double* varin, int& ierr) {
  const double str = damage_measure(int(eprop[0]), sigma, dprop[DS::ene - 1]);
  if (ierr == 1) return;
  double flag = varin[0], d = 0.0, r = varin[2];
  if (str <= r) {
    d = std::min(1.0, varin[1]);
  } else {
    if (!damage_soften(str, flag, eprop[1], dprop, damage_form::matrix, ierr, d)) return;
    const double cap = 1.0 - dprop[DS::frict - 1] / str;
    flag = 1.0;
    r = str;
    d = std::min(1.0, std::min(d, cap));
  }
  for (int k = 0; k < 6; ++k) sigma[k] *= 1.0 - d;
  varin[0] = flag;
  varin[1] = d;
  varin[2] = r;
}

void stre07_mfb(double* sigma, const double* eprop, const double* dprop, double* varin, int& ierr, double* fbvar,
                double lstra) {
  // the dominant shear slot (12, 13, 23 at 3, 5, 6), the lower on ties
  int shp = 2;
  if (std::abs(sigma[4]) > std::abs(sigma[shp])) shp = 4;
  if (std::abs(sigma[5]) > std::abs(sigma[shp])) shp = 5;
  const double fbshr = std::abs(fbvar[6] * lstra);
  const double keep = sigma[shp];
  sigma[shp] += keep >= 0.0 ? fbshr : -fbshr;
  double str = 0.0;
  plinva(int(eprop[0]), sigma, eprop[1], dprop[DS::sigas - 1], dprop[DS::ene - 1], dprop[DS::gdten - 1],
         dprop[DS::matlen - 1], 0.0, str, ierr);
  sigma[shp] = keep;  // the fibre shear enters the measure only

  double flag = varin[0], d = varin[1], r = varin[2];
  if (str > r) {
    if (!damage_soften(str, flag, eprop[1], dprop, damage_form::matrix_short, ierr, d)) return;
    const double cap = 1.0 - dprop[DS::frict - 1] / str;
    flag = 1.0;
    r = str;
    d = std::min(1.0, std::min(d, cap));
    fbvar[3] = (1.0 - d) * eprop[1];
    fbvar[4] = (1.0 - d) * eprop[2];
    new_misal(lstra, fbvar, ierr);
  }
  for (int k = 0; k < 6; ++k) sigma[k] *= 1.0 - d;
  varin[0] = flag;
  varin[1] = d;
  varin[2] = r;
}

void fredux(double& intv, double& stres, double stran, double* fbvar, bool& pflag, int& ierr) {
  const fibre_record fb{fbvar};
  const double fbst = (1.0 - fb(8)) * stres;
  if (std::abs(fbst) > std::abs(fb(9)) && fb(9) < 0.0) {
    hasbuckled(stran, fbst, fbvar, ierr);
    intv = 1.0;
    pflag = true;
    stres *= 1.0 - fb(8);
  } else if (intv == 1.0) {
    new_misal(stran, fbvar, ierr);
    stres *= 1.0 - fb(8);
  } else {
    stres = fbst;
  }
}

void stre07_3d(const mat_dba::mater& mat, const double* stran, double* stres, double* intv, double elen, int& ierr,
               bool& pflag, int fbmat, double* fbvar) {
  auto c = [&mat](int i, int j) { return mat_dba::get_c6(mat, i, j); };
  // the trial stress in the damage order (11, 22, 12, 33, 13, 23)
  double sigma[6];
  sigma[0] = c(1, 1) * stran[0] + c(1, 2) * stran[1] + c(1, 3) * stran[2];
  sigma[1] = c(2, 1) * stran[0] + c(2, 2) * stran[1] + c(2, 3) * stran[2];
  sigma[3] = c(3, 1) * stran[0] + c(3, 2) * stran[1] + c(3, 3) * stran[2];
  sigma[2] = c(4, 4) * stran[3];
  sigma[4] = c(5, 5) * stran[4];
  sigma[5] = c(6, 6) * stran[5];
  if (damage_elastic(mat)) {
    damage_elastic_fibre(sigma[0], stran, fbmat, fbvar, pflag, ierr);
  } else {
    damage_point p = damage_setup(mat, intv, elen);
    damage_branches(p, sigma, stran, ierr, pflag, fbmat, fbvar);
    if (ierr == 1) return;
    for (int k = 0; k < 3; ++k) intv[k] = p.varin[k];
    if (p.varin[0] == 1.0) pflag = true;
  }
  // back to the element order
  stres[0] = sigma[0];
  stres[1] = sigma[1];
  stres[2] = sigma[3];
  stres[3] = sigma[2];
  stres[4] = sigma[4];
  stres[5] = sigma[5];
}

void stre07_sh(const double* stran, double* stres, double* intv, const mat_dba::mater& mat, int& ierr, double elen,
               bool& pflag, int fbmat, double* fbvar) {
  namespace EL = slots::ela;
  const rvec& e = mat.prope;
  const double c1 = e(EL::ps_c1), c2 = e(EL::ps_c1 + 1), c3 = e(EL::ps_c1 + 2), c4 = e(EL::ps_c4);
  // plane stress in the damage order; the transverse shears enter the measure
  double sigma[6] = {c1 * stran[0] + c2 * stran[1], c2 * stran[0] + c3 * stran[1], c4 * stran[2], 0.0,
                     stres[0], stres[1]};
  if (damage_elastic(mat)) {
    damage_elastic_fibre(sigma[0], stran, fbmat, fbvar, pflag, ierr);
  } else {
    damage_point p = damage_setup(mat, intv, elen);
    damage_branches(p, sigma, stran, ierr, pflag, fbmat, fbvar);
    if (ierr != 0) return;
    for (int k = 0; k < 3; ++k) intv[k] = p.varin[k];
    if (p.varin[0] == 1.0) pflag = true;
  }
  for (int k = 0; k < 3; ++k) stres[k] = sigma[k];
}

void stre07_1d(const double* stran, double* stres, double* intv, const mat_dba::mater& mat, int& ierr, double elen,
               bool& pflag, int fbmat, double* fbvar) {
  const double young = mat.prope(slots::ela::young);
  const double s = young * stran[0];
  if (damage_elastic(mat)) {
    stres[0] = s;
    damage_elastic_fibre(stres[0], stran, fbmat, fbvar, pflag, ierr);
    return;
  }
  double dprop[7];
  for (int k = 1; k <= DS::npropp; ++k) dprop[k - 1] = mat.propp(k);
  if (dprop[DS::matlen - 1] == 0.0) dprop[DS::matlen - 1] = elen;
  const double str = s > 0.0 ? dprop[DS::ene - 1] * s : std::abs(s);
  double r = intv[2] == 0.0 ? dprop[DS::sigas - 1] : intv[2];
  double flag = intv[0], d = intv[1];
  if (str > r) {
    if (!damage_soften(str, flag, young, dprop, damage_form::fibre, ierr, d)) return;
    r = str;
    flag = 1.0;
    pflag = true;
  }
  d = std::min(1.0, d);
  stres[0] = (1.0 - d) * s;
  intv[0] = flag;
  intv[1] = d;
  intv[2] = r;
  if (fbmat == 2 && damage_buckling(fbvar, stran)) {
    if (intv[0] == 1.0) fbvar[5] = (1.0 - intv[1]) * young;
    fredux(intv[0], stres[0], stran[0], fbvar, pflag, ierr);
  }
}

}  // namespace vosk
