#include "matdb/rmatc3.h"

namespace vosk {

void rmatc3(rmat& c, double sg, double cg) {
  const double s2 = sg * sg, c2 = cg * cg, sc = sg * cg;
  // T(i, j), stored row by row on the stack: no allocation
  const double tm[9] = {c2, s2, sc, s2, c2, -sc, -2.0 * sc, 2.0 * sc, c2 - s2};
  auto t = [&tm](int i, int j) { return tm[3 * (i - 1) + (j - 1)]; };
  double ctm[9];  // c T, row by row
  auto ct = [&ctm](int i, int j) -> double& { return ctm[3 * (i - 1) + (j - 1)]; };
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double v = 0.0;
      for (int k = 1; k <= 3; ++k) v += c(i, k) * t(k, j);
      ct(i, j) = v;
    }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double v = 0.0;
      for (int k = 1; k <= 3; ++k) v += t(k, i) * ct(k, j);
      c(i, j) = v;
    }
}

}  // namespace vosk
