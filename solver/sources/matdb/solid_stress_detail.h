// Pieces shared by the small-strain solid material routines (not part of
// their interface).
#pragma once

#include "matdb/solid_stress.h"

namespace vosk::solid_detail {

// sqrt(3/2) and sqrt(2/3) as the 2-D routines write them (ten and seven
// digits), and sqrt(3/2) to double precision as the 3-D ones do; the short
// forms change results in the last digits, so they stay.
inline constexpr double r32_short = 1.224744871;
inline constexpr double r23_short = 0.8164965;
inline constexpr double r32 = 1.224744871391589;

// Squared norm of a stress of n = 4 (11, 22, 12, 33) or 6 (11, 22, 33, 12,
// 13, 23) components: the normals squared plus twice the shears squared.
inline double norm2(const double* s, int n) {
  if (n == 4) return s[0] * s[0] + s[1] * s[1] + s[3] * s[3] + 2.0 * s[2] * s[2];
  return s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + 2.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
}

inline double shear_modulus(double young, double poiss) { return 0.5 * young / (1.0 + poiss); }

// The stress scaled by t and the measure of the scaled stress, bi = s/(-G).
inline void scale_stress(double* s, double* bi, int n, double t, double g) {
  for (int k = 0; k < n; ++k) {
    s[k] *= t;
    bi[k] = s[k] / (-g);
  }
}

// The result of a type-3 update into the state vector gv, by its layout.
inline void store_type3(const solid_gv::type3_layout& lay, const double* stres, const double* bi, double epstl,
                        double sigeq, double preys, double* gv) {
  for (int k = 0; k < lay.ncomp; ++k) {
    gv[lay.stress - 1 + k] = stres[k];
    gv[lay.bi - 1 + k] = bi[k];
  }
  gv[lay.epstl - 1] = epstl;
  gv[lay.sigeq - 1] = sigeq;
  gv[lay.preys - 1] = preys;
}

// The radial returns of corre3 (2-D) and corre5 (3-D) on the line
// uniax + hards*(e - e0); true when the point flowed.
bool radial_return_2d(double* stres, double* bi, double& epstl, double e0, double& sigeq, double young,
                      double poiss, double uniax, double hards, double& preys);
bool radial_return_3d(double* stres, double* bi, double& epstl, double e0, double& sigeq, double young,
                      double poiss, double uniax, double hards, double& preys);

}  // namespace vosk::solid_detail
