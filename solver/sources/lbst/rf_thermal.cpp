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
    for (int k = 1; k <= loa_db::lbtmp.size(); ++k)
      if (loa_db::lbtmp(k) == numel) {
        dt[0] = loa_db::ettmp(1, k);
        dt[1] = loa_db::ettmp(2, k);
        break;
      }
  } else {
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < 2; ++c) dt[c] += loa_db::ettmp(c + 1, lnods[i]) / 3.0;
  }
  dt[0] *= tfac;
  dt[1] *= tfac;
}

double rf_thermal_stretch(const resv_sec& sec, const double* dt) {
  if (!sec.preint) return 1.0 + 0.5 * sec.alpha * (dt[0] + dt[1]);
  double theta = 1.0;
  for (int l = 0; l < sec.nlayr; ++l) theta *= 1.0 + 0.5 * sec.alphal[std::size_t(l)] * (dt[0] + dt[1]);
  return theta;
}

double rf_thermal_curvature(resv_sec& sec, const double* dt, double thnew) {
  if (!sec.preint) return sec.alpha * (dt[0] - dt[1]) / thnew;
  for (int l = 0; l < sec.nlayr; ++l) {
    const double al = sec.alphal[std::size_t(l)];
    sec.tl0[std::size_t(l)] = 1.0 + 0.5 * al * (dt[0] + dt[1]);
    sec.tl1[std::size_t(l)] = al * (dt[0] - dt[1]) / thnew;
  }
  return 0.0;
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
