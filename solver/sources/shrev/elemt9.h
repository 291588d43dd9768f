// The dispatcher of the SHREV element sets (element type 9): runs a task of
// the element dispatcher for every SHREV set in list order; the tasks that
// name one set (SURFAC, DELETE) act on the first set of that name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elemt9(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2);

}  // namespace vosk
