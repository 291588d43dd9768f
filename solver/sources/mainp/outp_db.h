// Output control: switches, output times, history node lists, the total mass
// and the activity-time table of the run.
#pragma once

#include "auxil/farray.h"

namespace vosk::outp_db {

// time(1..20): accumulated seconds of activities 1 to 20;
// time(21..40): clock reading when each activity was last started.
inline rvec time = rvec(40);

// Output level of the listing: 1 or more echoes the data as it is set up.
inline int iwrit = 0;

void reset();

}  // namespace vosk::outp_db
