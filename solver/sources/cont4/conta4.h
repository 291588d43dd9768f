// Contact 4, contact code 5: the one entry through which the program asks
// contact 4 for anything. The input words read the contact-4 data block;
// "LUMASS" adds the surface masses; "FORCES" computes the contact forces of
// one step; "DUMPIN" and "RESTAR" write and read the restart section;
// "UPDLON" and "UPDSEG" follow a renumbering and a remeshed surface;
// "INITIA" runs the initial penetration check; "WRTSUR" writes the history
// headers and the surfaces; "OUTDY1" and "OUTDY2" write the time records of
// the history files. Any other word does nothing.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "mainp/contac.h"

namespace vosk {

// dtcal: time increment of the step; ttime: current time; iwrit: listing
// flag of the input, open flag of "WRTSUR"; velnp: nodal velocities
// ("FORCES"); maxve: memory parameter of the input; sname: surface of
// "UPDSEG"; flag1: update flag of "UPDSEG", pressure reset of "OUTDY2".
// Absent arguments are null.
void conta4(ctask itask, double* dtcal, double* ttime, int iwrit, int* neq, rmat* velnp, int* maxve,
            std::string* sname, bool* flag1);

namespace cont4_db {
// The displacement bound of a step: the spread of the nodal velocities
// times 11 dtcal and the diagonal factor (sqrt(3) in space, sqrt(2) in a
// plane); 0 for an empty velocity array.
inline constexpr double diagonal3 = 1.7320508075688772;
inline constexpr double diagonal2 = 1.4142135623730951;
double displacementbound(const rmat* velnp, double dtcal, double diagonal = diagonal3);
}  // namespace cont4_db

}  // namespace vosk
