// The dispatcher of the TSOLAG element sets (element type 27): runs a task
// of the element dispatcher for every TSOLAG set in list order, or, for a
// task that names one set, for the first set of that name only.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem27(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2);

}  // namespace vosk
