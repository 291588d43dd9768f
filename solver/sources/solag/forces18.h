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

}  // namespace vosk::ele18_db
