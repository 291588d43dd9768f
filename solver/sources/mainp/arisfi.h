// Per-step placement of the hanging nodes.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Places each of the naris hanging nodes on the line through its two side
// nodes and updates its nodal system. nndpd points at the first of the
// naris columns of three integers (node, side 1, side 2) of kinc_db::nndpd.
void arisfi(int naris, rmat& x, const int* nndpd, rmat& euler);

}  // namespace vosk
