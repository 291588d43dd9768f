// Damping data of the strategy.
#pragma once

#include "auxil/farray.h"

namespace vosk::damp_db {

// ---- read by the explicit update ----
inline int dtype = 1;  // 1 standard (velocity scaling), 2 non-viscous, 3 Rayleigh
inline int ndamp = 0;  // damping sets; 0 applies no damping
inline rvec damp;      // (neq) coefficient of each equation, types 1 and 2
inline rmat dampr;     // (neq, 2) type 3: mass and stiffness coefficients
inline rvec dispr;     // (neq) type 3: accumulated displacement of each equation
inline rvec stifr;     // (neq) type 3: running stiffness estimate of each equation

// Reads the damping cards of the strategy; iwrit 1 echoes them.
void rddamp(int iwrit);

// Drops from every damping set the nodes whose labels no longer exist and
// recounts each set. No damping set exists yet.
void updlon_damp();

// Rebuilds the per-equation damping arrays for a new numbering (neq
// equations, codes ifpre). Called by the numbering when ndamp >= 1.
void gres_damp(int ndime, int ndofn, int neq, const imat& ifpre);

void reset();  // no damping (tests)

// ---- restart section (unit 50 / 51) ----
// No damping card is read yet, so the section holds no record.
void dump_damp(int neq);
void rest_damp(int neq);
// ---- end of the restart section ----

}  // namespace vosk::damp_db
