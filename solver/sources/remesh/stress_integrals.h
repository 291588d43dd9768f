// The volume integral of the mean stress of a remeshed set, kept across its
// transfer. For a body in equilibrium without body forces the integral of
// each stress component over the body equals the first moment of its
// boundary tractions (the integral of sigma_yy over a block between platens
// is minus the platen load times the height). A smoothing transfer does not
// keep it: the nodal averages of a field that swings from element to
// element, or its patch fits, sampled at other points, integrate to another
// total (on the coarse triangles of an upset block by 5 to 14 %). After the
// transfer the mean stress of every new point is shifted by one amount so
// that its integral over the new mesh equals the old mesh's; the deviators,
// and with them every point's distance from a pressure-independent yield
// surface, stay as transferred.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// The current volume of each Gauss point of the plane elements (columns of
// lnods, nodes columns of x): ng entries per element, element-major, in the
// point order of the transfers: a triangle (3 nodes) one point at its
// centroid; a quadrilateral (4 nodes) with ng = 1 one point at its centre
// holding the whole area, with ng = 4 the 2 x 2 Gauss points (s outer, t
// inner, at -+1/sqrt 3). In axisymmetry each volume is times the radius x
// of its point (the factor 2 pi left out).
rvec point_volumes(const rmat& x, const imat& lnods, int ne, int ng, bool axisym);

// Where the mean stress lies in the values of a Gauss point.
struct stress_layout {
  // true: the TR2D transfer vector, slot 5 the mean stress (its rebuild
  // forms the elastic strain from it). false: the QUAD4 rows, 1, 2, 4 the
  // normal stresses and 5, 6, 8 the normal terms of the inverse elastic
  // left Cauchy-Green tensor, whose volume part 1 - p / (1.5 K) carries the
  // pressure p to the next update.
  bool vector = true;
  double bulk = 0.0;  // bulk modulus K (QUAD4 rows)
};

// The integral of the mean stress over np points of nvar values each
// (point k at v + (k - 1) nvar) with the volumes vol(k).
double mean_stress_integral(const double* v, int nvar, int np, const rvec& vol, const stress_layout& lay);

// Shifts the mean stress of every column of sg by one amount, so that its
// integral over the points (volumes vol) becomes target; returns the shift
// (0 when the points have no volume).
double keep_mean_stress(rmat& sg, const rvec& vol, double target, const stress_layout& lay);

}  // namespace vosk
