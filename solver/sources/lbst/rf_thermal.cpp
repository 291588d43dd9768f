// Temperature loads in the internal forces of the rotation-free shells.
#include "lbst/rf_thermal.h"

#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "loads/loa_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"

namespace vosk {

void rf_temperatures::load(std::string_view sname, double ttime) {
  active = loa_db::itloa > 0;
  tfac = 0.0;
  settm[0] = settm[1] = 0.0;
  if (!active) return;
  tfac = functs(npo_db::loass(loa_db::itloa), ttime) * loa_db::tlfac;
  if (loa_db::tltyp != 0) return;
  for (int k = 1; k <= loa_db::sntmp.size(); ++k)
    if (trim(loa_db::sntmp(k)) == trim(sname)) {
      settm[0] = loa_db::stemp(1, k);
      settm[1] = loa_db::stemp(2, k);
      return;
    }
}

void rf_temperatures::element(int numel, const int* lnods, double* dt) const {
  dt[0] = dt[1] = 0.0;
  if (loa_db::tltyp == 0) {
    dt[0] = settm[0];
    dt[1] = settm[1];
  } else if (loa_db::tltyp == 1) {
    if (const int k = loa_db::lbtmp_position(numel); k > 0) {
      dt[0] = loa_db::ettmp(1, k);
      dt[1] = loa_db::ettmp(2, k);
    }
  } else {
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 2; ++c) dt[c] += loa_db::ettmp(c + 1, lnods[i]) / 3.0;
  }
  dt[0] *= tfac;
  dt[1] *= tfac;
}

namespace {

// A free layer heated by t stretches by 1 + a t in every direction: its
// volume ratio is the cube of that, and the stress step divides the metric
// by the volume ratio to the power 2/3 (the square of the stretch) while the
// thickness ratio, taken from the area ratio of an incompressible sheet,
// gains the volume ratio (so a free sheet thickens by 1 + a t too).
double rf_volume_ratio(double a, double t) {
  const double s = 1.0 + a * t;
  return s * s * s;
}

// The gradient of the volume ratio through the thickness thnew at the mid
// temperature tm, the faces differing by dt: 3 (1 + a tm)^2 a dt / thnew.
double rf_volume_gradient(double a, double tm, double dt, double thnew) {
  const double s = 1.0 + a * tm;
  return 3.0 * s * s * a * dt / thnew;
}

}  // namespace

double rf_thermal_stretch(const resv_sec& sec, const double* dt) {
  const double tm = 0.5 * (dt[0] + dt[1]);
  if (!sec.preint) return rf_volume_ratio(sec.alpha, tm);
  // The layers' volume ratios weighted by their thicknesses.
  double sum = 0.0, th = 0.0;
  for (int l = 0; l < sec.nlayr; ++l) {
    const std::size_t j = std::size_t(l);
    sum += sec.thickl[j] * rf_volume_ratio(sec.alphal[j], tm);
    th += sec.thickl[j];
  }
  return th > 0.0 ? sum / th : 1.0;
}

double rf_thermal_curvature(resv_sec& sec, const double* dt, double thnew) {
  const double tm = 0.5 * (dt[0] + dt[1]), d = dt[0] - dt[1];
  if (!sec.preint) return rf_volume_gradient(sec.alpha, tm, d, thnew);
  double sum = 0.0, th = 0.0;
  for (int l = 0; l < sec.nlayr; ++l) {
    const std::size_t j = std::size_t(l);
    const double al = sec.alphal[j];
    sec.tl0[j] = rf_volume_ratio(al, tm);
    sec.tl1[j] = rf_volume_gradient(al, tm, d, thnew);
    sum += sec.thickl[j] * sec.tl1[j];
    th += sec.thickl[j];
  }
  return th > 0.0 ? sum / th : 0.0;
}

double rf_thermal_thickness(const rf_temperatures& t, resv_sec& sec, int numel, const int* lnods, double& lb,
                            double& theta, double& tau) {
  theta = 1.0;
  tau = 0.0;
  if (!t.active) return sec.thick * lb;
  double dt[2];
  t.element(numel, lnods, dt);
  theta = rf_thermal_stretch(sec, dt);
  lb *= theta;
  const double thnew = sec.thick * lb;
  tau = rf_thermal_curvature(sec, dt, thnew);
  return thnew;
}

}  // namespace vosk
