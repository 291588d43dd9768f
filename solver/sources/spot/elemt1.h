// The dispatcher of the SPOT element sets (element type 1): the tasks of
// the element dispatcher for every set of this type, in input order.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt1(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
