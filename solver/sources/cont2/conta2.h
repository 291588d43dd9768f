// Contact algorithm 2 (two-dimensional node-to-segment contact), contact
// code 2: the one entry through which the program asks contact 2 for
// anything. The input words read the contact-2 block; "LUMASS" adds the
// surface masses; "FORCES" runs one contact step of all pairs; "OUTDY1" and
// "OUTDY2" append the time records of the history files ".ctc" (unit 41),
// ".fc4" (unit 44) and ".fw4" (unit 45); "DUMPIN" and "RESTAR" write and
// read the restart section; "UPDLON" follows a renumbering of the nodes;
// "INITIA" checks the initial penetrations; "WRTSUR" writes the history
// headers and the surfaces to save. Any other word does nothing.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "mainp/contac.h"

namespace vosk {

// dtcal: time increment of the step; ttime: current time (the output time
// of "OUTDY1"); iwrit: listing flag of the input, output flag of the
// surface output; velnp: nodal velocities ("FORCES"); maxve: memory
// parameter of the input. neq and sname are not used. Absent arguments are
// null.
void conta2(ctask itask, double* dtcal, double* ttime, int iwrit, int* neq, rmat* velnp, int* maxve,
            std::string* sname);

}  // namespace vosk
