// Damping data of the strategy.
#pragma once

namespace vosk::damp_db {

// Reads the damping cards of the strategy; iwrit 1 echoes them.
void rddamp(int iwrit);

}  // namespace vosk::damp_db
