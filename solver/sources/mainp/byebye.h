// The timing table of the run, written to the timing file at the end.
#pragma once

#include "auxil/farray.h"

namespace vosk {

void byebye(rvec& time);

}  // namespace vosk
