// Rotation of a plane stiffness matrix by an in-plane angle.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Replaces the 3x3 plane stiffness c (rows and columns 11, 22, 12) by
// T^T c T for the rotation with sine sg and cosine cg, where the columns of T
// are (cg^2, sg^2, -2 sg cg), (sg^2, cg^2, 2 sg cg), (sg cg, -sg cg, cg^2 - sg^2).
void rmatc3(rmat& c, double sg, double cg);

}  // namespace vosk
