// Output control: switches, output times, history node lists, the total mass
// and the activity-time table of the run.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk::outp_db {

// time(1..20): accumulated seconds of activities 1 to 20;
// time(21..40): clock reading when each activity was last started.
inline rvec time = rvec(40);

void reset();

}  // namespace vosk::outp_db

// ---------------------------------------------------------------------------
// How the complete-output instants are given ("T" time, "C" curve value, "D"
// travel), read when the complete-result files are opened (declared here
// until the complete output control lands; its declaration takes its place).
namespace vosk::outp_db {

inline std::string postype = "T";

}  // namespace vosk::outp_db
