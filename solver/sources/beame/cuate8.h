// The rotation vector of a rotation matrix, as the beam families and the
// rotational spot springs use it.
#pragma once

namespace vosk {

// t(3), the rotation vector (unit axis times angle, the angle in [0, pi])
// of the rotation matrix a(3, 3), stored column by column: through the unit
// quaternion (q0, q), taken from the largest of the trace and the three
// diagonal entries and turned so that q0 >= 0; t = q 2 acos(q0) / |q| while
// q0 < 0.99, and t = 2 q / q0 for the small angles beyond. The inverse of
// expot8.
void cuate8(const double* a, double* t);

}  // namespace vosk
