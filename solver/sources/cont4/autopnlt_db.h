// The automatic-penalty state of a contact-4 pair, and the rule that raises
// its penalty factor: from a lower bound, with the square root of the
// largest penetration, up to an upper bound reached at a fiftieth of the
// thickness; the factor never decreases. A new pair starts with every field
// at 0.
#pragma once

#include <algorithm>
#include <cmath>

namespace vosk {

struct autopnlt_ {
  double gmax = 0.0;            // most negative gap of the pair in the current step
  double gincralpha = 0.0;      // increment scale
  double alpha = 0.0;           // current penalty factor
  double amin = 0.0;            // lower bound and start value of alpha
  double amax = 0.0;            // upper bound of alpha
  double previousmaxgap = 0.0;  // largest gap of the previous update
  double slope_factor = 0.0;
};

namespace autopnlt_db {

// The penalty of a penetration of magnitude gap (0 or more).
inline void penaltygapautopenaltyfunction3(double gap, double& penalty, double thickness, double penaltymin,
                                           double penaltymax) {
  const double gapmax = thickness / 50.0;
  penalty = std::min(penaltymin + (penaltymax - penaltymin) * std::sqrt(gap) / std::sqrt(gapmax), penaltymax);
}

// Raises penalty to the value of the penetration -gap when gap < 0.
inline void updatepnlt(double& penalty, double penaltymin, double penaltymax, double thickness, double gap) {
  if (!(gap < 0.0)) return;
  double estimate = 0.0;
  penaltygapautopenaltyfunction3(std::abs(gap), estimate, thickness, penaltymin, penaltymax);
  penalty = std::max(penalty, estimate);
}

}  // namespace autopnlt_db
}  // namespace vosk
