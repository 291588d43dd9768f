/*
 * Damps the explicit step in place, equation by equation from 1 to neq, and keeps no state of its
 * own; what dampir remembers between calls is in the caller's stifr.
 */
#include "mainp/dampin.h"

#include <algorithm>
#include <cmath>

namespace vosk {

void dampin(int neq, const rvec& damp, rvec& veloc, double dtime) {
  for (int k = 1; k <= neq; ++k) {
    const double factor = 1.0 - 2.0 * damp(k) * dtime;
    veloc(k) = factor * veloc(k);
  }
}

void nvdamp(int neq, const rvec& damp, const rvec& veloc, rvec& ddisp) {
  for (int k = 1; k <= neq; ++k) {
    if (veloc(k) >= 0.0)
      ddisp(k) = ddisp(k) + damp(k) * std::abs(ddisp(k));
    else
      ddisp(k) = ddisp(k) - damp(k) * std::abs(ddisp(k));
  }
}

void dampir(int neq, const rmat& damp, const rvec& massm, const rvec& resid, const rvec& displ, rvec& stifr,
            rvec& veloc, double dtime) {
  for (int k = 1; k <= neq; ++k) {
    // A displacement of at most 1e-9 leaves the estimate alone, which avoids dividing by zero.
    // Otherwise the estimate can only grow: 3 stays 3 when the new ratio is 2.
    if (std::abs(displ(k)) > 1.0e-9) stifr(k) = std::max(stifr(k), std::abs(resid(k) / displ(k)));
    double dfact = 0.0;
    if (stifr(k) != 0.0) {
      const double we = std::sqrt(stifr(k) * massm(k));
      dfact = (damp(k, 1) + damp(k, 2) * we * we) / 6.28318530718;
    }
    veloc(k) = (1.0 - dfact * dtime) * veloc(k);
  }
}

}  // namespace vosk
