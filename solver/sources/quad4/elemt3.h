// The dispatcher of the QUAD4 element sets (element type 3): runs a task of
// the element dispatcher for every QUAD4 set in list order, or, for a task
// that names one set, for the first set of that name only.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt3(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2);

}  // namespace vosk
