// Temperature loads in the internal forces of the rotation-free shells
// (LBST, NBST): the temperatures of one call, the pair (top, bottom) of an
// element, and the thermal stretch and curvature of the element's section.
#pragma once

#include <string_view>

namespace vosk {

struct resv_sec;

// The temperatures of one force call of a set: active when a load set
// carries temperatures (loa_db::itloa > 0); then the factor of that load set
// at the time (its curve times loa_db::tlfac) and, for temperatures by set
// (loa_db::tltyp 0), the pair of the set named sname (zero when the set is
// not listed).
struct rf_temperatures {
  bool active = false;
  double tfac = 0.0;
  double settm[2] = {0.0, 0.0};

  void load(std::string_view sname, double ttime);

  // The scaled pair of the element labelled numel with vertices lnods(1:3)
  // by loa_db::tltyp: 0 the set's, 1 the element's own (zero when it is not
  // listed), 2 the mean over its vertices.
  void element(int numel, const int* lnods, double* dt) const;
};

// The thermal volume ratio theta of the temperatures dt (top, bottom) on
// section sec at the mean temperature: (1 + a (dt1 + dt2)/2)^3 for a
// one-material section, the layers' ratios weighted by their thicknesses
// for a pre-integrated one.
double rf_thermal_stretch(const resv_sec& sec, const double* dt);

// The gradient tau of the volume ratio through the current thickness thnew
// (the faces differing by dt1 - dt2), so that theta + tau z is the volume
// ratio at height z: 3 (1 + a tm)^2 a (dt1 - dt2)/thnew. A pre-integrated
// section also gets its layers' ratios tl0 and gradients tl1 (the value
// returned is their mean weighted by the layer thicknesses).
double rf_thermal_curvature(resv_sec& sec, const double* dt, double thnew);

// The thickness of an element of section sec at its thickness ratio lb, with
// the temperatures t of the call when they are active: then theta is the
// thermal volume ratio (lb is multiplied by it) and tau its gradient (a
// layered section's layer terms go into sec). Without them theta = 1 and
// tau = 0. Returns sec.thick lb.
double rf_thermal_thickness(const rf_temperatures& t, resv_sec& sec, int numel, const int* lnods, double& lb,
                            double& theta, double& tau);

}  // namespace vosk
