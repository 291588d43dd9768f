// The pieces of the water-bag model that the follower step and the initial
// fill share: the state of one pass over a bag's segments and the wetted
// depth, volume and pressure value of one segment.
//
// The vertical is the second coordinate (y up); the abscissa x, measured from
// x0 (the symmetry plane, the reference abscissa or the axis), gives the
// volumes. Mode codes: 1 symmetry plane, 2 reference abscissa, 3
// axisymmetric; plus 10 for a full bag, 20 for a filling one.
#pragma once

#include "loads/loa_db.h"

namespace vosk::waterb {

struct pass {
  bool axisym = false;  // modes 3, 13, 23
  bool closed = false;  // modes above 10 (full or filling)
  double x0 = 0.0;      // abscissa origin (flpar.timini)
  double level = 0.0;   // fluid level Y (flpar.press)
  double gamma = 1.0;   // specific weight; 1 in the initial fill (depths)
  double v = 0.0;       // volume summed over the segments
  double xmax = 0.0;    // extent of the free surface (crossing abscissae)
  double xmin = 0.0;
};

// A pass over the bag of mode code mode with the level and x0 of f.
pass start(const loa_db::flpar& f, double gamma);

// The 2-node segment x(2, 2): adds its volume to p.v, tracks the crossing
// abscissae of an open bag and returns its fload (gamma times the mean wetted
// depth). closed_depth true: the initial fill of a closed bag (mean depth,
// no crossings, xmax the height of the highest node above the level).
double segment2d(pass& p, const double* x, bool closed_depth);
// The triangle x(3, 3) (the first three nodes of a 3-D segment): no
// clipping at the level.
double segment3d(pass& p, const double* x, bool closed_depth);

}  // namespace vosk::waterb
