/*
 * Returns a trial plane stress that exceeds the yield stress to the yield surface by repeated
 * linearised corrections. The stress is scaled first, corrected in that space and scaled back only
 * on convergence. Hardening is re-read at the updated plastic strain, so stress and yield move
 * together.
 */
#include "matdb/corr05.h"

#include <cmath>

#include "matdb/stre14.h"

namespace vosk {

void corr05_hardening(int law, const double* prop, double e, double& yield, double& slope) {
  const double c0 = prop[0], c1 = prop[1], c2 = prop[2], c3 = prop[3];
  switch (law) {
    case 1:
      yield = c0;
      slope = 0.0;
      break;
    case 2:
      yield = c0 + c1 * e;
      slope = c1;
      break;
    case 3:
      yield = c0 * std::pow(e + c1, c2);
      slope = c2 * c0 / std::pow(e + c1, 1.0 - c2);
      break;
    case 4: {
      // With c0 = 200, c1 = 0, c2 = 10, c3 = 300 and e = 0.1, ex is 2.718, yield 263.2 and slope
      // 367.9.
      const double ex = std::exp(c2 * e);
      yield = c0 + c1 * e + (c3 - c0) * (1.0 - 1.0 / ex);
      slope = c1 + (c3 - c0) * c2 / ex;
      break;
    }
    default:
      yield = 0.0;
      slope = 0.0;
  }
}

void corr05(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* prop,
            int& ierr, double* dstpl, double& fi) {
  constexpr int mpass = 15;
  constexpr double band = 1e-4;
  constexpr double toler = 1e-6;
  const double c1 = c[0], c2 = c[1], c4 = c[3];
  const int law = static_cast<int>(prop[4]);
  const double r1 = prop[5], r2 = prop[6], r3 = prop[7];
  const double p9 = prop[8], p10 = prop[9], p11 = prop[10], p12 = prop[11], p13 = prop[12];

  const double e0 = efpst;
  double e = e0;
  double yield = 0.0, slope = 0.0;
  corr05_hardening(law, prop, e, yield, slope);
  double g = st11 / r1, h = st22 / r2, t = st12 / r3;
  fi = std::sqrt(g * g - g * h + h * h + 3.0 * t * t);
  // A zero stress with a non-negative yield also leaves here, which keeps the divisions by fi
  // below defined. dstpl is not written.
  if (fi - yield <= band * fi) {
    efpst = 0.0;
    return;
  }

  bool converged = false;
  for (int pass = 1; pass <= mpass; ++pass) {
    const double ee = (g - h / 2.0) / fi, gg = (h - g / 2.0) / fi;
    const double q1 = ee / r1, q2 = gg / r2;
    const double dd = p13 * (3.0 * t / fi) / r3;
    const double a1 = p9 * q1 + p10 * q2, a2 = p11 * q1 + p12 * q2;
    // Plastic work per unit multiplier divided by fi, so j * dlam is the effective strain
    // increment.
    const double j = (g * a1 + h * a2 + t * dd) / fi;
    // The denominator is the rate at which fi - yield falls with dlam: hardening plus the stress
    // corrections below projected on the gradient.
    const double dlam = (fi - yield) / (slope * j + (a1 * ee + a2 * gg) * c1 + (ee * a2 + gg * a1) * c2 +
                                        (3.0 * t / fi) * c4 * dd);
    // the scaled stresses take c1 on both normal components
    t -= c4 * dd * dlam;
    h -= (c2 * a1 + c1 * a2) * dlam;
    g -= (c1 * a1 + c2 * a2) * dlam;
    e += j * dlam;
    if (law != 1) corr05_hardening(law, prop, e, yield, slope);
    fi = std::sqrt(g * g - g * h + h * h + 3.0 * t * t);
    if (std::abs((fi - yield) / yield) <= toler) {
      converged = true;
      break;
    }
  }
  if (!converged) {
    mat_dba::return_not_converged(ierr);
    return;
  }
  const double s11 = g * r1, s22 = h * r2, s12 = t * r3;
  // Must precede the assignments below, since st11, st22 and st12 still hold the trial stress.
  mat_dba::plane_plastic_strain(c, st11 - s11, st22 - s22, st12 - s12, dstpl);
  st11 = s11;
  st22 = s22;
  st12 = s12;
  efpst = e - e0;
}

}  // namespace vosk
