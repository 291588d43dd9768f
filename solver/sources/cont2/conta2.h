// Contact algorithm 2 (two-dimensional node-to-segment contact), contact code 2: reads
// its input for the action words and performs the contact tasks. The
// algorithm is not part of the program yet: a contact definition for it
// stops the run, and with no pair of it there is nothing to do for any
// other task.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "input/runend.h"
#include "mainp/contac.h"

namespace vosk {

inline void conta2(ctask itask, double* /*dtcal*/, double* /*ttime*/, int /*iwrit*/, int* /*neq*/, rmat* /*velnp*/,
                   int* /*maxve*/, std::string* /*sname*/) {
  if (contact_input(itask)) runend("CONTA2: CONTACT ALGORITHM 2 NOT AVAILABLE");
}

}  // namespace vosk
