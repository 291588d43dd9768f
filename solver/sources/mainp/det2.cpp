/*
 * Forms two edge vectors from x1 and gets the area from their cross product, as its length or as
 * its projection on a stored normal.
 */
#include "mainp/det2.h"

#include "auxil/vector_helpers.h"

namespace vosk {

double det2(const double* x1, const double* x2, const double* x3, int ndime, bool keep, double* normal) {
  double t[3] = {0.0, 0.0, 0.0}, s[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < ndime && i < 3; ++i) {
    t[i] = x2[i] - x1[i];
    s[i] = x3[i] - x1[i];
  }
  // The planar case returns before normal is touched, so keep has no effect there.
  if (ndime == 2) return t[0] * s[1] - t[1] * s[0];
  double r[3];
  vecpro(t, s, r);
  if (keep) {
    double modul;
    vecuni(3, r, modul);
    normal[0] = r[0];
    normal[1] = r[1];
    normal[2] = r[2];
    return modul;
  }
  return r[0] * normal[0] + r[1] * normal[1] + r[2] * normal[2];
}

double det2(const double* x1, const double* x2, const double* x3, int ndime, bool keep) {
  return det2(x1, x2, x3, ndime, keep, det2_normal);
}

}  // namespace vosk
