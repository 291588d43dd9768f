// Per-step placement of the sliding nodes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// After a position update: turns each slave's nodal system back onto its
// master's axis, puts the slave on the axis (at its current position along
// it, or at the fixed position of a NOSLD pair), and refreshes the factors
// of its slave equations in kinc_db::ftsdf from the current systems. For
// AUTOM pairs whose independent translation has fallen below 0.5 of the
// axis, the independent translation switches to the larger of the other two,
// rewriting the codes in npo_db::ifpre and the masters in kinc_db::nesdf and
// carrying the equation's velocity over to the new direction.
// x: current coordinates (npo_db::coora); euler: nodal systems.
void fixsld(rmat& x, rmat& euler);

}  // namespace vosk
