// Global flags of the run.
#pragma once

namespace vosk::gvar_db {

inline bool actchk = false;  // data-check run (command word CHK)

// ---- used by the report file (wrtrpt) ----
inline int nref = 0;  // refinements reported in the current stage
// ---- end of the report file's values ----

void reset();

}  // namespace vosk::gvar_db
