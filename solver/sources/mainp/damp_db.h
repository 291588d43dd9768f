// Damping data of the strategy.
#pragma once

#include "auxil/farray.h"

namespace vosk::damp_db {

inline int ndamp = 0;  // damping sets

// Reads the damping cards of the strategy; iwrit 1 echoes them.
void rddamp(int iwrit);

// Drops from every damping set the nodes whose labels no longer exist and
// recounts each set. No damping set exists yet.
void updlon_damp();

// Rebuilds the per-equation damping arrays for a new numbering (neq
// equations, codes ifpre). Called by the numbering when ndamp >= 1.
void gres_damp(int ndime, int ndofn, int neq, const imat& ifpre);

}  // namespace vosk::damp_db
