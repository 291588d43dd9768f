/*
 * Turns a 3 by 3 matrix into T c T^T in two passes; the product T c goes to a local array first,
 * so that c is overwritten only once it is no longer read.
 */
#include "matdb/rmatc3.h"

namespace vosk {

void rmatc3(rmat& c, double sg, double cg) {
  const double s2 = sg * sg, c2 = cg * cg, sc = sg * cg;
  const double t[3][3] = {{c2, s2, -2.0 * sc}, {s2, c2, 2.0 * sc}, {sc, -sc, c2 - s2}};
  double tc[3][3];  // T c
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) v += t[i][k] * c(k + 1, j + 1);
      tc[i][j] = v;
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0.0;
      for (int k = 0; k < 3; ++k) v += tc[i][k] * t[j][k];  // (T c T^T)(i, j)
      c(i + 1, j + 1) = v;
    }
}

}  // namespace vosk
