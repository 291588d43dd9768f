// Per-step placement of the tied nodes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Places every tied node exactly on its master at its stored parameters
// (the tied-node map of rfdp_db.h evaluated on the current coordinates xa,
// written in place for the slaves), and replaces the factors of its slave
// equations in kinc_db::ftsdf by the derivatives of the map in the current
// configuration, in the order the numbering wrote them. A master that has
// lost its normal stops the run.
void fixrfd(rmat& xa);

}  // namespace vosk
