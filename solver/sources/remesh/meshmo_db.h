// Remeshing and refinement strategy data: the counts of mesh modifications
// done in the current strategy, which name the result files of the stage.
#pragma once

#include <memory>

#include "auxil/farray.h"

namespace vosk::meshmo_db {

inline int nrmstra = 0;  // remeshings done in the current strategy (0 at a new strategy)
inline int nrfstra = 0;  // refinements done in the current strategy (0 at a new strategy)

// ---- read by the strategy loop ----
// Per-set remesh and refine requests; they exist only when remeshing or
// refinement data were given.
inline std::unique_ptr<lvec> r_meshmo, f_meshmo;
inline int ntrmstra = 0;  // remeshings done in the run
inline int ntrfstra = 0;  // refinements done in the run
// ---- end of the strategy loop's values ----

void reset();

}  // namespace vosk::meshmo_db
