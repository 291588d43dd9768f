// Small vector helpers of the six-node welds, shared by their set-up and
// their forces.
#pragma once

namespace vosk::ele01_db {

// a . b of two vectors of three components.
inline double spot_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The weld points of a weld on its current nodes x (lower triangle 0 to 2,
// upper 3 to 5) from the area coordinates in g(1 .. 4): pl on the lower
// sheet and the gap d from it to the point on the upper sheet.
template <class G>
void spot_weld_points(const double (&x)[6][3], const G& g, double* pl, double* d) {
  const double lam[3] = {g(1), g(2), 1.0 - g(1) - g(2)};
  const double mu[3] = {g(3), g(4), 1.0 - g(3) - g(4)};
  for (int i = 0; i < 3; ++i) {
    pl[i] = lam[0] * x[0][i] + lam[1] * x[1][i] + lam[2] * x[2][i];
    d[i] = mu[0] * x[3][i] + mu[1] * x[4][i] + mu[2] * x[5][i] - pl[i];
  }
}

}  // namespace vosk::ele01_db
