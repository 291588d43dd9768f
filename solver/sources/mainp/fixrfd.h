// Per-step placement of the nodes tied to rigid foundations.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Places every tied node from its stored local parameters on its master
// (coordinates xa, in place).
void fixrfd(rmat& xa);

}  // namespace vosk
