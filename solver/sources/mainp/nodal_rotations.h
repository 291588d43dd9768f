// Nodal systems: the 3 by 3 matrix of a node's axes t1, t2, t3 in global
// components, stored column by column (nine doubles: t1, then t2, then t3).
// No state, no allocation: safe to call from many threads at once.
#pragma once

namespace vosk {

// euler(9) = Rz(a(1)) Rx(a(2)) Rz(a(3)), angles in radians (about z, then the
// new x, then the new z); exactly the identity when all three angles are 0.
void inrotm(const double* a, double* euler);

// Turns the system lambda(3, 3) by the rotation vector theta(3), given in the
// system's own axes: lambda = lambda dL, dL the rotation by |theta| about
// theta (Rodrigues). A rotation below 1e-12 leaves lambda untouched.
void actrot(double* lambda, const double* theta);

// A 3-D nodal system euler(9) holds its matrix once entries 4 to 9 are not
// all zero; before that its first three entries are the Euler angles read.
bool euler_holds_matrix(const double* euler);

}  // namespace vosk
