// Rotation of a plane-stress constitutive matrix by an in-plane angle.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// c(3, 3): a plane-stress matrix (rows and columns 11, 22, 12, engineering
// shear) given in material axes, replaced in place by T c T^T, which is the
// matrix in the element axes. sg and cg are the sine and cosine of the angle
// of the material axes; T has the rows (cg^2, sg^2, -2 sg cg),
// (sg^2, cg^2, 2 sg cg) and (sg cg, -sg cg, cg^2 - sg^2).
void rmatc3(rmat& c, double sg, double cg);

}  // namespace vosk
