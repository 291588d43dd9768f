// The dispatcher of the TTR2D element sets (element type 19): the tasks of
// the element dispatcher for every set of this type. The family is not part
// of the program yet, so no set of this type exists and there is nothing to
// do for any task.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "mainp/elemnt.h"

namespace vosk {

inline void elem19(etask /*task*/, const ivec& /*nelms*/, std::string_view /*elsnam*/, double* /*dtime*/,
                   double* /*ttime*/, int* /*istop*/, ivec* /*ivect*/, imat** /*lnod*/, rmat* /*rmat*/, bool* /*flag1*/,
                   bool* /*flag2*/, std::vector<std::string>* /*strvec*/) {}

}  // namespace vosk
