// The dispatcher of the SHELT element sets (element type 7): the tasks of
// the element dispatcher for every SHELT set in list order, or, for a task
// that names one set, for the first set of that name only.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt7(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
