// The internal forces of the SOLAG sets (task RESVPL), in parallel over the
// elements of a set.
#pragma once

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Adds the internal forces of the active elements of elset at the current
// coordinates (npo_db::coora) and velocities (npo_db::velnp) into
// npo_db::resid, updating the elements' stresses (stint, st2pk), internal
// variables (gausv, under gvar_db::updiv) and hourglass stresses; ttime is
// the time of the temperature load curve and of the deactivation times.
//
// Each thread takes one contiguous block of ceil(nelem / threads) elements
// and adds an element's 24 nodal forces by atomic additions, so the sums
// differ between thread counts only by rounding. ierr = 1 on entry or from
// any element (an inverted point, a failed return mapping, a model failure)
// stops the pass: the failed element stores nothing and no thread starts
// another; ierr is 1 on return.
void resv18(ele18_set& elset, int& ierr, double ttime);

// Hourglass stabilisation of one element (sets with STABIL): the four
// hourglass shape vectors of the element (the base vectors made orthogonal
// to its linear fields by its volume derivatives bm(8, 3) and volume evol),
// the hourglass velocities of velno(3, 8), the generalised hourglass forces
// elemp(3, 4) grown by s0 times them (s0 = ctrl_db::dtime hgf (km/3 + 2 gm)
// bpr / (24 evol), bpr the sum of the squares of bm; km three times the
// bulk modulus, gm the shear modulus) and their nodal forces added to
// rl(3, 8). x(3, 8) the current coordinates.
void sthg18(double* rl, const double* x, double evol, double hgf, double* elemp, const double* bm, double km,
            double gm, const double* velno);

}  // namespace vosk::ele18_db
