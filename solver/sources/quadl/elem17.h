// The dispatcher of the QUADL element sets (element type 17): runs a task of
// the element dispatcher for every QUADL set in list order, or, for a task
// that names one set, for the first set of that name only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem17(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

}  // namespace vosk
