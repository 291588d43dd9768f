// Fibre micro-buckling of the fibre composites: a fibre treated as a wavy
// beam on the elastic foundation of the matrix.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// The buckling constants of one fibre. fbvar(1..6) hold the fibre radius,
// the misalignment amplitude and wavelength, the foundation modulus and the
// shear modulus of the matrix and the fibre's Young's modulus; fbvar(7..10)
// receive the matrix shear stress per unit fibre strain, the stiffness
// reduction, the critical stress and the fibre strain of the last update.
void fibuck_ctes(rvec& fbvar);

}  // namespace vosk
