// Remeshing and refinement strategy data: the counts of mesh modifications
// done in the current strategy, which name the result files of the stage.
#pragma once

namespace vosk::meshmo_db {

inline int nrmstra = 0;  // remeshings done in the current strategy (0 at a new strategy)
inline int nrfstra = 0;  // refinements done in the current strategy (0 at a new strategy)

// ---- used by the control cards ----
inline int r_nrfset = 0;  // element sets with remeshing data (0 at the first strategy)
inline int f_nrfset = 0;  // element sets with refinement data (0 at the first strategy)
// ---- end of the control cards' values ----

void reset();

}  // namespace vosk::meshmo_db

namespace vosk {

// Reads the MESHMO block that may follow the control block; the MESHMO card
// is the current card.
void rdmeshmo();

}  // namespace vosk
