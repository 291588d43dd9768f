// The internal forces of a TR2D set (task RESVPL).
#pragma once

#include "tr2d/ele20_db.h"

namespace vosk::ele20_db {

// Advances the stress of every element of the set by the step from the
// previous positions npo_db::coorc to the current ones npo_db::coora and
// adds its nodal forces B^T S V to npo_db::resid; ttime the current time.
// In parallel over the elements (loop_grains::tr2d), the forces gathered
// in element order: the same bits on any thread count. The first element
// in list order that fails stops the loop: the elements after it add
// nothing, a distorted one's report and failure record go to the run log
// once, a degenerate one (Eulerian form) stops the run; ierr becomes 1.
void resv20(ele20_set& set, int& ierr, double ttime);

}  // namespace vosk::ele20_db
