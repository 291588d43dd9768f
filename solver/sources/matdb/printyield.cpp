// The yield-locus and r-value files of a type-1 material: the biaxial and
// the shear yield locus and the uniaxial yield-stress ratio and Lankford
// coefficient against the loading angle, evaluated through the plane-stress
// return mappings themselves (unit yield stress, no hardening), so the files
// show what the stress integration uses.
#include <cmath>
#include <numbers>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/minp_123.h"
#include "matdb/solid_returns.h"
#include "matdb/stre14.h"

namespace vosk::mat_dba {

namespace {

constexpr int yl_unit = 76;

// The coefficients of one material and the return mapping of its yield
// function, called with yield stress 1 and slope 0.
struct yl_material {
  int code = 0;
  double c[4] = {0, 0, 0, 0};
  double d[6] = {0, 0, 0, 0, 0, 0};
  double b[4] = {0, 0, 0, 0};
  const double* cyos = nullptr;

  // Returns the trial stress (s11, s22, s12); fi its equivalent stress.
  void ret(double& s11, double& s22, double& s12, double& fi, double* dstpl) const {
    double efpst = 0.0, yield = 1.0;
    int ierr = 0;
    switch (code) {
      case 2:
      case 3:
        corr14(s11, s22, s12, efpst, c, b, d, ierr, dstpl, yield, 0.0, fi, 0.0, 0.0);
        break;
      case 5:
        corr14_90(s11, s22, s12, efpst, c, d, b, ierr, dstpl, yield, 0.0, fi, 0.0, 0.0);
        break;
      default:
        corr14_yyf(s11, s22, s12, efpst, c, cyos, ierr, dstpl, yield, 0.0, fi, 0.0, 0.0);
        break;
    }
  }
};

std::string yl_value(double v) { return " " + fmt::E(v, 20, 12); }

void yl_open(const std::string& name) {
  if (fio::open(yl_unit, name, {fio::form::formatted, fio::status::replace}) != 0)
    runen2("PRINTYIELD: cannot open " + name + ": " + fio::last_error());
}

void yl_close() {
  if (fio::close(yl_unit) != 0) runen2("PRINTYIELD: " + fio::last_error());
}

// One locus: the direction theta of the trial stress in the plane of the
// two components the file shows (the third 0).
void yl_locus(const yl_material& m, const std::string& name, const std::string& title,
              const std::string& columns, bool shear) {
  yl_open(name);
  wline(yl_unit, title);
  wline(yl_unit, columns);
  for (int i = 0; i <= 360; ++i) {
    const double th = i * std::numbers::pi / 180.0;
    const double x = 0.01 * std::cos(th), y = 0.01 * std::sin(th);
    double s11 = x, s22 = shear ? 0.0 : y, s12 = shear ? y : 0.0, fi = 0.0;
    double dstpl[3] = {0, 0, 0};
    m.ret(s11, s22, s12, fi, dstpl);  // elastic: the trial stress stays
    if (fi > 0.0) wline(yl_unit, yl_value(x / fi) + yl_value(y / fi));
  }
  yl_close();
}

}  // namespace

void printyield(mater& mat) {
  if (mat.prope.size() < 10 || mat.propp.size() < 1) return;
  yl_material m;
  m.code = mat.matdef(3);
  std::string fname;
  switch (m.code) {
    case 2:
      fname = "VMISES";
      break;
    case 3:
      fname = "HILL48";
      break;
    case 5:
      fname = "HILL90";
      break;
    case 8:
      fname = "YOSHID";
      break;
    default:
      return;
  }
  const rvec& p = mat.propp;
  if (p.size() < (m.code == 8 ? 53 : 27)) return;
  for (int k = 0; k < 4; ++k) m.c[k] = mat.prope(7 + k);
  if (m.code == 5) {
    for (int k = 0; k < 4; ++k) {
      m.d[k] = p(16 + k);
      m.b[k] = p(20 + k);
    }
  } else if (m.code == 8) {
    m.cyos = &p(37);
  } else {  // Hill 1948 (F, G, H, L, M, N) of the function and of the potential
    const double f = p(16), g = p(17), h = p(18), l = p(19), mm = p(20), n = p(21);
    const double d[6] = {g + h, -h, f + h, 2.0 * n, l, mm};
    for (int k = 0; k < 6; ++k) m.d[k] = d[k];
    const double b[4] = {p(23) + p(24), -p(24), p(22) + p(24), 2.0 * p(27)};
    for (int k = 0; k < 4; ++k) m.b[k] = b[k];
  }

  const std::string base = "Yield.mat" + std::to_string(mat.matno) + "." + fname;
  const std::string title = " # Yield function: " + fname;
  yl_locus(m, base + ".biax-locus.txt", title + "  (for sxy=0.0)", " #        sx                    sy", false);
  yl_locus(m, base + ".shear-locus.txt", title + "  (for sy=0.0)",
           " #        sx                 sxy (shearing stress)", true);

  // Uniaxial tension at the angle alpha to the rolling direction, 1.5 %
  // beyond the unit yield surface, returned onto it: the stress on the
  // surface gives the ratio, the plastic strain of the return the r-value.
  yl_open(base + ".S-R-alpha.txt");
  wline(yl_unit, title);
  wline(yl_unit, " # Yield stress & lankford coefficient in terms of loading angle");
  wline(yl_unit, " # Angle[deg]   Yield stress ratio    Lankford coefficient");
  for (int i = 0; i <= 90; ++i) {
    const double al = i * std::numbers::pi / 180.0;
    const double c = std::cos(al), s = std::sin(al);
    double s11 = 0.01 * c * c, s22 = 0.01 * s * s, s12 = -0.01 * c * s, fi = 0.0;
    double e[3] = {0, 0, 0};
    if (m.code == 8) {
      yield_yos2d(m.cyos, s11, s22, std::abs(s12), fi);
    } else {
      double t11 = s11, t22 = s22, t12 = s12;
      m.ret(t11, t22, t12, fi, e);  // elastic: the equivalent stress only
    }
    if (fi > 0.0) {
      const double k = 1.015 / fi;
      s11 *= k;
      s22 *= k;
      s12 *= k;
    }
    if (m.code == 8) {
      // Not returned: the point on the surface is the scaled point without
      // the 1.5 %, the flow the gradient of the function at the scaled point.
      double a1, a2, a3, a4, a5, a6, f3 = 0.0;
      yield_yos3d(m.cyos, s11, s22, 0.0, s12, 0.0, 0.0, f3);
      flow_yos3d(m.cyos, s11, s22, 0.0, s12, 0.0, 0.0, f3, a1, a2, a3, a4, a5, a6);
      e[0] = a1;
      e[1] = a2;
      e[2] = a4;
      s11 /= 1.015;
      s22 /= 1.015;
      s12 /= 1.015;
    } else {
      m.ret(s11, s22, s12, fi, e);
    }
    const double ratio = s11 * c * c + s22 * s * s - 2.0 * s12 * s * c;
    const double w = e[0] * s * s + e[1] * c * c + e[2] * s * c;
    const double l = e[0] * c * c + e[1] * s * s - e[2] * s * c;
    wline(yl_unit, yl_value(double(i)) + yl_value(ratio) + yl_value(-w / (l + w)));
  }
  yl_close();
}

}  // namespace vosk::mat_dba
