// Contact algorithm 1 (contact between beam or wire lines), contact code 1:
// the one entry through which the program asks contact 1 for anything. The
// input words read the contact-1 block; "LUMASS" adds the surface masses;
// "FORCES" runs one contact step of all pairs; "OUTDY1" and "OUTDY2" append
// the time records of the history files ".ctc" (unit 41: the mean force of
// every pair) and ".fc4" (unit 44: the mean normal forces of the pairs that
// ask for them); "DUMPIN" and "RESTAR" write and read the restart section;
// "WRTSUR" writes the history headers and the surfaces to save; "UPDLON"
// follows a renumbering of the nodes.
// Any other word does nothing.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "mainp/contac.h"

namespace vosk {

// dtcal: time increment of the step; ttime: current time; iwrit: listing
// flag of the input; velnp: nodal velocities ("FORCES"); maxve: memory
// parameter of the input. neq and sname are not used. Absent arguments are
// null.
void conta1(ctask itask, double* dtcal, double* ttime, int iwrit, int* neq, rmat* velnp, int* maxve,
            std::string* sname);

}  // namespace vosk
