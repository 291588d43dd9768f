// Contact 4, contact code 5: reads its input for the action words and
// performs the contact tasks. Contact-4 input is not part of the program
// yet: a contact-4 definition stops the run. "LUMASS" adds the surface
// masses of the surfaces (with the initial coordinates); with no pair there
// is nothing to do for any other task.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/contac.h"
#include "mainp/npo_db.h"

namespace vosk {

inline void conta4(ctask itask, double* /*dtcal*/, double* /*ttime*/, int /*iwrit*/, int* /*neq*/, rmat* /*velnp*/,
                   int* /*maxve*/, std::string* /*sname*/, bool* /*flag1*/) {
  if (contact_input(itask)) runend("CONTA4: CONTACT 4 NOT AVAILABLE");
  if (itask == ctask::LUMASS) cont4_db::surms4(npo_db::emass, npo_db::coord);
}

}  // namespace vosk
