// The rotation matrix of a rotation vector, as the beam families use it.
#pragma once

namespace vosk {

// r(3, 3), column-major, the rotation by the angle |v| (radians) about the
// axis v / |v| in Rodrigues form: r = cos t I + sin t [k]x + (1 - cos t) k k^T;
// the identity when |v| <= 1e-32.
void expot8(const double* v, double* r);

}  // namespace vosk
