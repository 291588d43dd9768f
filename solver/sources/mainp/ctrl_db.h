// Control values of the model: dimensions, degrees of freedom, time, step
// counters and the flags of the strategy.
#pragma once

#include <string>

namespace vosk::ctrl_db {

inline std::string text;  // title of the problem / strategy (99 characters)
inline int nstra = 0;     // current strategy (stage) number

// ---- model dimensions (read by the material database) ----
inline int ndime = 0;  // number of space dimensions (2 or 3)

void reset();

}  // namespace vosk::ctrl_db
