// The logarithmic strain of the thermo-mechanical hexahedra (see
// thermal_log_strain.h).
#include "tsolag/thermal_log_strain.h"

#include <cmath>

#include "solag/ele18_kernels.h"

namespace vosk::thermal_solid {

namespace {

// Principal values of U^2 whose deviator has a J2 up to this are equal.
constexpr double tls_spherical_j2 = 1e-16;

void tls_failed(const double* str, const double* lb, std::string_view sname, int& ierr) {
  const double u2[6] = {str[0] + 1.0, str[1] + 1.0, str[2] + 1.0, str[3], str[4], str[5]};
  ele18_db::distortion_report18(u2, lb, sname);
  ierr = 1;
}

}  // namespace

void log_strain(double* str, double eth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
                double& j3) {
  str[0] -= 1.0;
  str[1] -= 1.0;
  str[2] -= 1.0;
  ele18_db::eige18(str, r, lb, flag, tls_spherical_j2);
  for (int k = 0; k < 3; ++k) lb[k] += 1.0;
  // A collapsed spherical U^2 fails as an inverted one does.
  if (lb[0] <= 0.0 || lb[1] <= 0.0 || lb[2] <= 0.0) {
    tls_failed(str, lb, sname, ierr);
    return;
  }
  if (flag == 1) {
    const double tr = str[0] + str[1] + str[2];
    j3 = tr / 6.0 - eth;
    for (int k = 0; k < 3; ++k) str[k] -= tr / 3.0;
    return;
  }
  double st[3];
  for (int k = 0; k < 3; ++k) st[k] = std::sqrt(lb[k]) - eth;
  if (st[0] <= 0.0 || st[1] <= 0.0 || st[2] <= 0.0) {
    tls_failed(str, lb, sname, ierr);
    return;
  }
  for (int k = 0; k < 3; ++k) lb[k] = st[k];
  j3 = std::log(lb[0] * lb[1] * lb[2]) / 3.0;  // half the log of (lb1 lb2 lb3)^(2/3)
  double e[3];
  for (int k = 0; k < 3; ++k) e[k] = 2.0 * (std::log(lb[k]) - j3);
  ele18_db::spectral18(e, r, str);
}

}  // namespace vosk::thermal_solid
