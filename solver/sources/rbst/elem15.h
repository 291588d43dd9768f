// The dispatcher of the RBST element sets (element type 15): the tasks of
// the element dispatcher for every set of this type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem15(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

}  // namespace vosk
