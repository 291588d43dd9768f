// The logarithmic strain of the thermo-mechanical hexahedra (see lgst27.h).
#include "tsolag/lgst27.h"

#include <cmath>

#include "solag/ele18_kernels.h"

namespace vosk::ele27_db {

void lgst27(double* str, double lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
            double& j3) {
  str[0] -= 1.0;
  str[1] -= 1.0;
  str[2] -= 1.0;
  // The second invariant of the deviator of U^2 - I decides whether the
  // principal values can be told apart.
  const double m = (str[0] + str[1] + str[2]) / 3.0;
  const double a = str[0] - m, f = str[1] - m, g = str[2] - m;
  const double j2 = -(a * f + a * g + f * g) + str[3] * str[3] + str[4] * str[4] + str[5] * str[5];
  if (!(j2 > 1e-16)) {
    for (int k = 0; k < 9; ++k) r[k] = 0.0;
    r[0] = r[4] = r[8] = 1.0;
    const double tr = str[0] + str[1] + str[2];
    for (int k = 0; k < 3; ++k) lb[k] = str[k] + 1.0;
    j3 = tr / 6.0 - lth;
    for (int k = 0; k < 3; ++k) str[k] -= tr / 3.0;
    flag = 1;
    return;
  }
  // The deviator is well above the eigen-solver's own threshold: it always
  // separates the values here (flag 0).
  ele18_db::eige18(str, r, lb, flag);
  flag = 0;
  for (int k = 0; k < 3; ++k) lb[k] += 1.0;
  if (lb[0] <= 0.0 || lb[1] <= 0.0 || lb[2] <= 0.0) {
    const double u2[6] = {str[0] + 1.0, str[1] + 1.0, str[2] + 1.0, str[3], str[4], str[5]};
    ele18_db::distortion_report18(u2, lb, sname);
    ierr = 1;
    return;
  }
  for (int k = 0; k < 3; ++k) lb[k] = std::sqrt(lb[k]) - lth;
  j3 = std::log(lb[0] * lb[1] * lb[2]) / 3.0;
  double e[3];
  for (int k = 0; k < 3; ++k) e[k] = 2.0 * (std::log(lb[k]) - j3);
  ele18_db::spectral18(e, r, str);
}

}  // namespace vosk::ele27_db
