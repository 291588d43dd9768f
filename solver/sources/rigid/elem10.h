// The dispatcher of the RIGID element sets (element type 10): the tasks of
// the element dispatcher for every set of this type, in input order.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem10(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
