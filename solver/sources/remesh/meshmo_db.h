// Remeshing and refinement strategy data: the counts of mesh modifications
// done in the current strategy, which name the result files of the stage.
#pragma once

namespace vosk::meshmo_db {

inline int nrmstra = 0;  // remeshings done in the current strategy (0 at a new strategy)
inline int nrfstra = 0;  // refinements done in the current strategy (0 at a new strategy)

void reset();

}  // namespace vosk::meshmo_db
