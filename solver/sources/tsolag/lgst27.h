// The logarithmic strain of the mechanical stretches of the thermo-mechanical
// hexahedra: the principal values and directions of U^2 in closed form
// (solag/ele18_kernels.h), the thermal strain taken off each principal
// stretch, twice the deviatoric logarithmic strain rotated back to the
// element frame and its volumetric third.
//
// Six-component symmetric tensors are (11, 22, 33, 12, 13, 23); r(3, 3)
// holds one unit direction per column. Nothing here holds state or
// allocates: the force loops call it from their threads.
#pragma once

#include <string_view>

namespace vosk::ele27_db {

// str(6) in: U^2; lth the thermal strain (alpha T). When U^2 - I has a
// deviator with J2 > 1e-16: lb the mechanical stretches sqrt(mu_k) - lth
// along r (descending), j3 = ln(lb1 lb2 lb3)/3, str = r diag(2 (ln lb_k -
// j3)) r^T, flag 0. Otherwise (all principal values equal): r = I, lb the
// diagonal of U^2 (the squared stretches), the first-order form j3 =
// tr(U^2 - I)/6 - lth and the normal entries of str made U^2_ii - 1 -
// tr(U^2 - I)/3, the shears as they are, flag 1: the thermal strain comes
// off the volume only. A non-positive principal value of U^2 writes the
// distortion report naming sname (ele18_kernels.h: kept by a thread of a
// parallel loop that asked for it) and sets ierr = 1, str left U^2 - I and
// j3 unset; ierr is never cleared.
void lgst27(double* str, double lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
            double& j3);

}  // namespace vosk::ele27_db
