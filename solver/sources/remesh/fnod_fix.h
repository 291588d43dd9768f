// Fixities of the new nodes that a refinement places on split sides.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Each new node k = 1 .. nodcre(1, 0), on a free or an interior side, gets a
// fixity record when both end
// nodes of its side (nodcre(1..2, k), internal numbers) are fixed in some
// degree of freedom: the codes both ends share, the code of the end with the
// smaller internal number where both are fixed with different codes. The
// records are appended to the fixity list and listed.
void fnod_fix(const imat& nodcre);

}  // namespace vosk
