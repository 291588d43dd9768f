// Damping sets.
#pragma once

namespace vosk::damp_db {

// Drops from every damping set the nodes whose labels no longer exist and
// recounts each set. No damping set exists yet.
void updlon_damp();

}  // namespace vosk::damp_db
