// The dispatcher of the BEAM element sets (element type 8): runs a task of
// the element dispatcher for every BEAM set in list order, or, for DELETE
// and SURFAC, for the first set of the name asked.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt8(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
