// The dispatcher of the BEAM2 element sets (element type 11): runs a task of
// the element dispatcher for every BEAM2 set in list order; SEARCH and
// SURFAC answer for the first set of the name asked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem11(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

}  // namespace vosk
