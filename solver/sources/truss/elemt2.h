// The dispatcher of the TRUSS element sets (element type 2): runs a task of
// the element dispatcher for every TRUSS set in list order, or, for DELETE,
// for the first set of the name asked.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt2(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
