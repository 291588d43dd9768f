// Damping data of the strategy.
#pragma once

namespace vosk::damp_db {

// Reads the damping cards of the strategy; iwrit 1 echoes them.
void rddamp(int iwrit);

// Drops from every damping set the nodes whose labels no longer exist and
// recounts each set. No damping set exists yet.
void updlon_damp();

}  // namespace vosk::damp_db
