// Small vector helpers of the six-node welds, shared by their set-up and
// their forces.
#pragma once

namespace vosk::ele01_db {

// a . b of two vectors of three components.
inline double spot_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace vosk::ele01_db
