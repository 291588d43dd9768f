// Plane-stress return mapping of the orthotropic elastic-plastic material
// (type 5), in a scaled stress space where the yield function has the Mises
// form, with its own isotropic hardening.
#pragma once

namespace vosk {

// Yield stress and slope of the type-5 hardening laws at the effective
// plastic strain e, prop(4) = (c0, c1, c2, c3): 1 constant, 2 linear, 3
// Ludwik-Nadai, 4 linear plus saturation towards c3; any other code gives 0
// and 0. The user-material shell hooks take the same laws.
void corr05_hardening(int law, const double* prop, double e, double& yield, double& slope);

// st11, st22, st12: in the trial stress, out the returned stress on success.
// efpst: in the effective plastic strain of the point, out its increment (0
// when elastic). c(4): plane-stress elastic constants (c1, c2, c3, c4).
// prop(13): c0..c3 the hardening constants, the hardening code 1..4 as a real,
// the scales R1, R2, R3 of s11, s22, s12, p9..p12 the map of the scaled
// gradient to the normal flow components and p13 to the shear one.
// ierr: 1 when 15 passes do not bring fi to the yield stress within 1e-6
// (one screen line; nothing else written). dstpl(3): the plastic strain
// increment. fi: the equivalent stress. The elastic band is 0.01 % of fi;
// the hardening is evaluated anew in every pass.
void corr05(double& st11, double& st22, double& st12, double& efpst, const double* c, const double* prop,
            int& ierr, double* dstpl, double& fi);

}  // namespace vosk
