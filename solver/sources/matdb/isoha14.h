// Isotropic hardening laws: the uniaxial yield stress and its slope (the
// hardening modulus) as functions of the effective plastic strain, for the
// hardening codes of a material (matdef(4)):
//   1 IHNONE  constant            c0
//   2 IHLINE  linear              c0 + c1*eps
//   3 IHLUDW  Ludwik-Nadai        c0*(c1 + eps)**c2
//   4 IHSATU  linear + saturation c0 + c1*eps + (c3 - c0)*(1 - exp(-c2*eps))
//   5 IHPOIN  by points           (the caller interpolates the curve; isoha14 gives the linear law)
//   6 IHHOLO  Hollomon            c0*(eps + 1e-10)**c2
//   7 IHVOCE  Voce
// The constants are the material's propp(1:4). Both routines keep no state
// and write only their output arguments, so they run inside the parallel
// element loops.
#pragma once

namespace vosk {

// The laws of codes 3, 4, 6 and 7 (isoha14); other codes leave both untouched.
void isoha14_curved(int isohd, double& yield, double& aprim, double eps, double c0, double c1, double c2,
                    double c3);

// Yield stress and slope together. A code outside 1..7 leaves both untouched.
// Voce (7): yield = c0 + c1*(1 - exp(-c2*eps)), c0 the initial yield stress.
// The constant and linear laws are inline (every layer of every step asks
// for them).
inline void isoha14(int isohd, double& yield, double& aprim, double eps, double c0, double c1, double c2,
                    double c3) {
  if (isohd == 1) {  // no hardening
    yield = c0;
    aprim = 0.0;
  } else if (isohd == 2 || isohd == 5) {  // linear; by points: the caller interpolates, here the linear law
    yield = c0 + c1 * eps;
    aprim = c1;
  } else {
    isoha14_curved(isohd, yield, aprim, eps, c0, c1, c2, c3);
  }
}

// The yield stress (rdn = 0) or the slope (rdn = 1). Codes 4, 5, codes
// outside 1..7 and any other rdn leave xsy untouched.
// Voce (7): yield = c1 + c0*(1 - exp(-cn*eps)), c1 the initial yield stress
// (the other way round from isoha14; the BST correctors read it this way).
void isohard(int model, int rdn, double& xsy, double eps, double c0, double c1, double cn);

}  // namespace vosk
