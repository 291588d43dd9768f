// Global flags of the run.
#pragma once

namespace vosk::gvar_db {

inline bool actchk = false;  // data-check run (command word CHK)

// ---- used by the report file (wrtrpt) ----
inline int nref = 0;  // refinements reported in the current stage
// ---- end of the report file's values ----

// ---- set by the control cards ----
// The stage is pseudo-static: its time card carries the word STATIC.
// (The name of the flag is a keyword of the language, hence the underscore.)
inline bool static_ = false;
// ---- end of the control cards' values ----

void reset();

}  // namespace vosk::gvar_db
