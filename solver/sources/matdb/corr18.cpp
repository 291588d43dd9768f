// 3-D return mappings with isotropic hardening and associated flow: the
// quadratic (Mises, Hill 1948) and the Yoshida sixth-order yield functions
// of the 3-D solids (corr18, corr18_yyf), and the thermal-solid mappings
// (corr27, corr28) with their heat terms. All share one iteration: the flow
// along the gradient at the start of each pass, the yield stress grown
// linearly at the slope of the step start, 15 passes to 1e-6.
#include <cmath>

#include "matdb/solid_return_core.h"
#include "matdb/solid_returns.h"

namespace vosk::mat_dba {

namespace {

enum class c18_result { elastic, plastic, failed };

// The return of the deviatoric stress s(6) (in the trial stress, out the
// returned stress when plastic) from the yield stress and slope of the step
// start; dl the summed multiplier.
template <class Fn>
c18_result c18_iterate(Fn& fn, double* s, double gm, double yield, double aprim, double& dl) {
  constexpr int mpass = 15;
  double fi = fn.value(s);
  if ((fi - yield) / yield < 1e-4) return c18_result::elastic;
  dl = 0.0;
  for (int pass = 1; pass <= mpass; ++pass) {
    double a[6];
    fn.gradient(s, fi, a);
    const double den =
        gm * (2.0 * (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) + a[3] * a[3] + a[4] * a[4] + a[5] * a[5]) + aprim;
    const double d = (fi - yield) / den;
    dl += d;
    for (int i = 0; i < 3; ++i) s[i] -= 2.0 * gm * d * a[i];
    for (int i = 3; i < 6; ++i) s[i] -= gm * d * a[i];
    yield += aprim * d;
    fi = fn.value(s);
    if (std::abs((fi - yield) / yield) <= 1e-6) return c18_result::plastic;
  }
  return c18_result::failed;
}

// One call of a 3-D mapping on the six stress arguments: the hardening is
// already known; on a converged plastic step the stress, efpst (the
// increment) and ep are written. who names the routine in the failure lines.
template <class Fn>
bool c18_apply(Fn& fn, const char* who, double* const st[6], double& efpst, double gm, double yield, double aprim,
               int& ierr, double* ep, bool& flag, std::optional<int> ielem) {
  double s[6];
  for (int i = 0; i < 6; ++i) s[i] = *st[i];
  double dl = 0.0;
  flag = false;
  switch (c18_iterate(fn, s, gm, yield, aprim, dl)) {
    case c18_result::elastic:
      return false;
    case c18_result::failed:
      solid_core::not_converged(who, ielem);
      ierr = 1;
      return false;
    case c18_result::plastic:
      break;
  }
  for (int i = 0; i < 6; ++i) {
    ep[i] = (*st[i] - s[i]) / gm;
    *st[i] = s[i];
  }
  efpst = dl;
  flag = true;
  return true;
}

}  // namespace

void yield_yos3d(const double* c, double s1, double s2, double s3, double s12, double s13, double s23,
                 double& fi) {
  const double x = s1 - s3, y = s2 - s3;
  const double t = s12 * s12 + s13 * s13 + s23 * s23;
  const double x2 = x * x, y2 = y * y;
  const double phi = c[0] * x2 * x2 * x2 - 3.0 * c[1] * x2 * x2 * x * y + 6.0 * c[2] * x2 * x2 * y2 -
                     7.0 * c[3] * x2 * x * y2 * y + 6.0 * c[4] * x2 * y2 * y2 - 3.0 * c[5] * x * y2 * y2 * y +
                     c[6] * y2 * y2 * y2 +
                     9.0 * t *
                         (c[7] * x2 * x2 - 2.0 * c[8] * x2 * x * y + 3.0 * c[9] * x2 * y2 -
                          2.0 * c[10] * x * y2 * y + c[11] * y2 * y2) +
                     27.0 * t * t * (c[12] * x2 - c[13] * x * y + c[14] * y2) + 27.0 * c[15] * t * t * t;
  fi = std::pow(phi, 1.0 / 6.0);
}

void flow_yos3d(const double* c, double s1, double s2, double s3, double s12, double s13, double s23, double fi,
                double& a1, double& a2, double& a3, double& a4, double& a5, double& a6) {
  const double x = s1 - s3, y = s2 - s3;
  const double t = s12 * s12 + s13 * s13 + s23 * s23;
  const double x2 = x * x, y2 = y * y;
  const double f2 = fi * fi;
  const double g = 1.0 / (6.0 * f2 * f2 * fi);
  a1 = g * (6.0 * c[0] * x2 * x2 * x - 15.0 * c[1] * x2 * x2 * y + 24.0 * c[2] * x2 * x * y2 -
            21.0 * c[3] * x2 * y2 * y + 12.0 * c[4] * x * y2 * y2 - 3.0 * c[5] * y2 * y2 * y +
            9.0 * t * (4.0 * c[7] * x2 * x - 6.0 * c[8] * x2 * y + 6.0 * c[9] * x * y2 - 2.0 * c[10] * y2 * y) +
            27.0 * t * t * (2.0 * c[12] * x - c[13] * y));
  a2 = g * (-3.0 * c[1] * x2 * x2 * x + 12.0 * c[2] * x2 * x2 * y - 21.0 * c[3] * x2 * x * y2 +
            24.0 * c[4] * x2 * y2 * y - 15.0 * c[5] * x * y2 * y2 + 6.0 * c[6] * y2 * y2 * y +
            9.0 * t * (-2.0 * c[8] * x2 * x + 6.0 * c[9] * x2 * y - 6.0 * c[10] * x * y2 + 4.0 * c[11] * y2 * y) +
            27.0 * t * t * (-c[13] * x + 2.0 * c[14] * y));
  a3 = -(a1 + a2);  // the function depends on s1 - s3 and s2 - s3 only
  // The shears enter through T = s12^2 + s13^2 + s23^2: dfi/ds12 = w s12.
  const double tau = std::sqrt(t);
  if (tau <= 1e-9) {
    a4 = a5 = a6 = 0.0;
    return;
  }
  const double w = g * 18.0 *
                   (c[7] * x2 * x2 - 2.0 * c[8] * x2 * x * y + 3.0 * c[9] * x2 * y2 - 2.0 * c[10] * x * y2 * y +
                    c[11] * y2 * y2 + 6.0 * t * (c[12] * x2 - c[13] * x * y + c[14] * y2) + 9.0 * t * t * c[15]);
  a4 = w * s12;
  a5 = w * s13;
  a6 = w * s23;
}

void corr18(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double gm, const double* props, const double* b, int& ierr, double* ep, bool& flag, int is, int np,
            const rmat* curve, const mater&, std::optional<int> ielem) {
  double yield = 0.0, aprim = 0.0;
  solid_core::start_hardening(is, np, curve, props, efpst, yield, aprim);
  solid_core::quad_form fn{b};
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  c18_apply(fn, "[corr18]", st, efpst, gm, yield, aprim, ierr, ep, flag, ielem);
}

void corr18_yyf(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23,
                double& efpst, double gm, const double* props, const double*, int& ierr, double* ep, bool& flag,
                int is, int np, const rmat* curve, const mater& mat, std::optional<int> ielem) {
  double yield = 0.0, aprim = 0.0;
  solid_core::start_hardening(is, np, curve, props, efpst, yield, aprim);
  solid_core::yoshida_form fn{&mat.propp(37)};
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  c18_apply(fn, "[corr18_YYF]", st, efpst, gm, yield, aprim, ierr, ep, flag, ielem);
}

void keep_return_failures(bool* flag) { solid_core::kept_failures = flag; }

void return_failure_lines(std::string_view who) { solid_core::not_converged(who, std::nullopt); }

int sscurve_position(const mater& mat) {
  const curve* c = nullptr;
  int k = 0;
  find_cr(mat, c, "STRESS-STRAIN", k);
  return k;
}

}  // namespace vosk::mat_dba

namespace vosk {

namespace {

// corr27 and corr28: the same mapping, the routine's name in its message.
void c27_thermal(const char* who, double& st11, double& st22, double& st33, double& st12, double& st13,
                 double& st23, double& efpst, double* tcont, double dg, double hf, double temp, double dther,
                 double gm, const double* props, const double* b, int& ierr, double* ep, bool& flag, int is,
                 const mat_dba::mater& mat, int poscr, std::optional<int> ielem) {
  tcont[0] = 0.0;
  tcont[2] = 0.0;
  double yield = 0.0, aprim = 0.0;
  if (is == 5)
    mat_dba::inte_sscr(mat, poscr, efpst, temp, yield, aprim);
  else
    isoha14(is, yield, aprim, efpst, props[0], props[1], props[2], props[3]);
  mat_dba::solid_core::quad_form fn{b};
  double* const st[6] = {&st11, &st22, &st33, &st12, &st13, &st23};
  if (!mat_dba::c18_apply(fn, who, st, efpst, gm, yield, aprim, ierr, ep, flag, ielem)) return;
  // Elastic strain s/(2 gm) and plastic strain ep/2, tensor components: the
  // shear products count twice.
  double work = 0.0, coupling = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double s = *st[i], p = ep[i] / 2.0, e = s / (2.0 * gm);
    const double w = i < 3 ? 1.0 : 2.0;
    work += w * s * p;
    coupling += w * e * p;
  }
  tcont[0] = hf * work;
  tcont[2] = dther * dg * coupling;
}

}  // namespace

void corr27(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double* tcont, double dg, double hf, double temp, double dther, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, const mat_dba::mater& mat, int poscr,
            std::optional<int> ielem) {
  c27_thermal("[corr27]", st11, st22, st33, st12, st13, st23, efpst, tcont, dg, hf, temp, dther, gm, props, b,
              ierr, ep, flag, is, mat, poscr, ielem);
}

void corr28(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double* tcont, double dg, double hf, double temp, double dther, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, const mat_dba::mater& mat, int poscr,
            std::optional<int> ielem) {
  c27_thermal("[corr28]", st11, st22, st33, st12, st13, st23, efpst, tcont, dg, hf, temp, dther, gm, props, b,
              ierr, ep, flag, is, mat, poscr, ielem);
}

}  // namespace vosk
