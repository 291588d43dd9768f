// Contact algorithm 1 (contact between beam or wire lines), contact code 1: reads
// its input for the action words and performs the contact tasks. Its
// input is not part of the program yet: a contact definition for it stops
// the run, and with no pair of it there is nothing to do for any other
// task.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "input/runend.h"
#include "mainp/contac.h"

namespace vosk {

inline void conta1(ctask itask, double* /*dtcal*/, double* /*ttime*/, int /*iwrit*/, int* /*neq*/, rmat* /*velnp*/,
                   int* /*maxve*/, std::string* /*sname*/) {
  if (contact_input(itask)) runend("CONTA1: CONTACT ALGORITHM 1 NOT AVAILABLE");
}

}  // namespace vosk
