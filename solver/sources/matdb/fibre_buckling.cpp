// Fibre micro-buckling constants.
#include "matdb/fibre_buckling.h"

#include "input/runend.h"

namespace vosk {

// A straight fibre (no misalignment) has no buckling threshold: its constants
// are all 0. A wavy fibre needs the arc solution of the fibre on its
// foundation, which this build does not hold yet, so such data stop the run
// with a clear message instead of leaving wrong constants.
void fibuck_ctes(rvec& fbvar) {
  if (fbvar(2) != 0.0) runend("FIBUCK_CTES: buckling of misaligned fibres (AMPLI) is not available");
  for (int k = 7; k <= 10; ++k) fbvar(k) = 0.0;
}

}  // namespace vosk
