#include "matdb/isoha14.h"

#include <cmath>

namespace vosk {

void isoha14_curved(int isohd, double& yield, double& aprim, double eps, double c0, double c1, double c2,
                    double c3) {
  switch (isohd) {
    case 3:  // Ludwik-Nadai, shifted by the reference strain c1
      yield = c0 * std::pow(c1 + eps, c2);
      aprim = c0 * c2 * std::pow(c1 + eps, c2 - 1.0);
      break;
    case 4: {  // linear plus saturation towards the residual flow stress c3
      const double ex = std::exp(c2 * eps);
      yield = c0 + c1 * eps + (c3 - c0) * (1.0 - 1.0 / ex);
      aprim = c1 + (c3 - c0) * c2 / ex;
      break;
    }
    case 6:  // Hollomon; the offset keeps the power defined at zero strain
      yield = c0 * std::pow(eps + 1e-10, c2);
      aprim = c0 * c2 * std::pow(eps + 1e-10, c2 - 1.0);
      break;
    case 7: {  // Voce: c0 initial yield stress, c1 saturation increment
      const double ex = std::exp(-c2 * eps);
      yield = c0 + c1 * (1.0 - ex);
      aprim = c1 * c2 * ex;
      break;
    }
    default:
      break;
  }
}

void isohard(int model, int rdn, double& xsy, double eps, double c0, double c1, double cn) {
  if (rdn != 0 && rdn != 1) return;
  const bool value = rdn == 0;
  switch (model) {
    case 1:
      xsy = value ? c0 : 0.0;
      break;
    case 2:
      xsy = value ? c0 + c1 * eps : c1;
      break;
    case 3:
      xsy = value ? c0 * std::pow(c1 + eps, cn) : c0 * cn * std::pow(c1 + eps, cn - 1.0);
      break;
    case 6:
      xsy = value ? c0 * std::pow(eps + 1e-10, cn) : c0 * cn * std::pow(eps + 1e-10, cn - 1.0);
      break;
    case 7:  // Voce: c1 initial yield stress, c0 saturation increment
      xsy = value ? c1 + c0 * (1.0 - std::exp(-cn * eps)) : c0 * cn * std::exp(-cn * eps);
      break;
    default:  // 4, 5 and unknown codes: nothing asked of this routine
      break;
  }
}

}  // namespace vosk
