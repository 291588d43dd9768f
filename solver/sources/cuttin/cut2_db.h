// The cutting line of a two-dimensional trimming strategy: one straight
// segment between two nodes (reference coordinates) and the side to remove.
// The element sets that cut themselves (QUAD4) read it; it stays until the
// next two-dimensional trimming strategy.
#pragma once

#include "auxil/fvec.h"

namespace vosk::cut2_db {

inline int ir = 1;           // +1: the part to remove lies left of the line from its first to its second node, -1: right
inline fvec<double, 2> xl;   // x of the first and second end node
inline fvec<double, 2> yl;   // y of the first and second end node

void reset();  // the start state (tests)

}  // namespace vosk::cut2_db
