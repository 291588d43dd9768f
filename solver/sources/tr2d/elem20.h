// The dispatcher of the TR2D element sets (element type 20): the tasks of
// the element dispatcher for every set of this type, or for the set that a
// name-directed task names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

void elem20(etask task, const ivec& nelms, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, rmat* rmat, bool* flag1, bool* flag2, std::vector<std::string>* strvec);

// The set input of the type: "INPUT" (a new set, or more element cards for
// an existing one), "RESTAR" (a set from the restart file) and "IMPORT" (a
// set of an export file, or with gvar_db::overw the internal variables of
// an existing set). nelms counts the TR2D sets.
void inpd20(std::string_view task, int iwrit, std::string_view elsnam, int& nelms);

}  // namespace vosk
