// The dispatcher of the SSOLAG element sets (element type 23): runs a task
// of the element dispatcher for every SSOLAG set in list order, or, for a
// task that names one set, for the first set of that name only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem23(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* strvec, double* raux1);

}  // namespace vosk
