// The dispatcher of the TTR2D element sets (element type 19): the tasks of
// the element dispatcher for every set of this type, or for the set that a
// name-directed task names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem19(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, rmat* rmat, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

// The set input of the type: "INPUT", "RESTAR" (a set from the restart
// file); any other task (IMPORT included) stops the run.
void inpd19(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
