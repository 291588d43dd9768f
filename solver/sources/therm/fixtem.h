// Temperature fixities and prescribed temperatures applied to the
// temperature codes before the temperature equations are numbered.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// iftmp (ndoft x npoin) enters with 1 for unused and 0 for active
// temperature degrees of freedom; a fixed active one becomes -1, -2, ..., a
// prescribed one -10000000 minus its count; the other codes stay for the
// numbering.
void fixtem(int iwrit, int npoin, imat& iftmp, const ivec& label);

}  // namespace vosk
