// The dispatcher of the TETRA element sets (element type 4): runs a task of
// the element dispatcher for every TETRA set in list order, with the
// model-wide work of the nodal-averaged form before and after the sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem04(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

}  // namespace vosk
