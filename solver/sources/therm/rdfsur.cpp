// Convection and radiation surfaces are not part of this program yet: a
// block of them stops the run with a clear message instead of being misread.
#include "therm/rdfsur.h"

#include "input/runend.h"

namespace vosk {

void rdfsur(int, int) { runend("RDFSUR: CONVECTION AND RADIATION SURFACES ARE NOT AVAILABLE"); }

}  // namespace vosk
