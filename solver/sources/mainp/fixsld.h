// Per-step placement of the sliding nodes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Places every sliding node relative to its master along the sliding
// direction (coordinates x and nodal systems euler, in place).
void fixsld(rmat& x, rmat& euler);

}  // namespace vosk
