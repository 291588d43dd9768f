// Control values of the model: dimensions, degrees of freedom, time, step
// counters and the flags of the strategy.
#pragma once

#include <string>

namespace vosk::ctrl_db {

inline std::string text;  // title of the problem / strategy (99 characters)
inline int nstra = 0;     // current strategy (stage) number

// ---- used by the report file (wrtrpt); saved in the restart file ----
inline int elapsed = 0;  // wall-clock seconds of the run, added up at every restart dump
inline int elapstg = 0;  // wall-clock seconds of the current stage
// ---- end of the report file's values ----

void reset();

}  // namespace vosk::ctrl_db
