// No convection or radiation surfaces are read yet: a CONVECTION block of the
// TEMPERATURE block stops the run with a clear message instead of being
// misread, and there is nothing to complete after a numbering.
#include "therm/rdfsur.h"

#include "input/runend.h"

namespace vosk {

void rdfsur(int, int mode) {
  if (mode == 1) runend("RDFSUR: CONVECTION AND RADIATION SURFACES ARE NOT AVAILABLE");
}

}  // namespace vosk
