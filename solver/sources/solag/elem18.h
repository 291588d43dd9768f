// The dispatcher of the SOLAG element sets (element type 18): the tasks of
// the element dispatcher for every set of this type. The sets are read and
// checked, but their computations are not part of the program yet: a run
// that reaches the internal forces of a SOLAG set stops there, rather than
// going on without the forces of the set and ending as if all were well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "input/runend.h"
#include "mainp/elemnt.h"
#include "solag/ele18_db.h"

namespace vosk {

inline void elem18(etask task, const ivec& /*nelms*/, std::string_view /*elsnam*/, double* /*dtime*/,
                   double* /*ttime*/, int* /*istop*/, ivec* /*ivect*/, imat** /*lnod*/, bool* /*flag1*/,
                   bool* /*flag2*/, std::vector<std::string>* /*strvec*/, double* /*raux1*/, double* /*disp*/,
                   double* /*vector*/) {
  if (task == etask::RESVPL && ele18_db::head) runen3("ELEM18: TASK RESVPL OF SOLAG SETS IS NOT AVAILABLE");
}

}  // namespace vosk
