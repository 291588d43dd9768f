// Contact algorithm 3 (three-dimensional node-to-triangle contact), contact
// code 3: the one entry through which the program asks contact 3 for
// anything. The input words read the contact-3 block; "LUMASS" adds the
// surface masses; "FORCES" runs one contact step of all pairs; "OUTDY1" and
// "OUTDY2" append the time records of the history files ".ctc" (unit 41),
// ".fc4" (unit 44) and ".fw4" (unit 45); "DUMPIN", "RESTAR", "UPDLON",
// "UPDSEG", "INITIA" and "WRTSUR" serve the restart, renumberings, the
// initial check and the history headers. Any other word does nothing.

#pragma once

#include <string>

#include "auxil/farray.h"
#include "mainp/contac.h"

namespace vosk {

// dtcal: time increment of the step; ttime: current time; iwrit: listing
// flag of the input, output flag of the surface printout; velnp: nodal
// velocities ("FORCES"); maxve: memory parameter of the input; sname:
// surface of "UPDSEG". Absent arguments are null.
void conta3(ctask itask, double* dtcal, double* ttime, int iwrit, int* neq, rmat* velnp, int* maxve,
            std::string* sname);

}  // namespace vosk
