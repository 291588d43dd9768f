// Per-step placement of the dependent nodes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Places every dependent node rigidly relative to its master node
// (coordinates x and nodal systems euler, in place).
void fixdpd(rmat& x, rmat& euler);

}  // namespace vosk
