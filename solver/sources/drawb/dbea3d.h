// Drawbeads, contact code 4: reads the drawbead lines for the action words
// and performs the contact tasks; flag is the echo code of the listing. The
// drawbeads are not part of the program yet: a drawbead definition stops the
// run, and with no drawbead line there is nothing to do for any other task.
#pragma once

#include <string>

#include "input/runend.h"
#include "mainp/contac.h"

namespace vosk {

inline void dbea3d(ctask itask, double* /*dtime*/, double* /*ttime*/, double* /*toutd*/, int /*flag*/,
                   std::string* /*sname*/) {
  if (contact_input(itask)) runend("DBEA3D: DRAWBEADS NOT AVAILABLE");
}

}  // namespace vosk
