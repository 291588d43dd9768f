// Global flags of the run.
#pragma once

namespace vosk::gvar_db {

inline bool actchk = false;  // data-check run (command word CHK)

void reset();

}  // namespace vosk::gvar_db
