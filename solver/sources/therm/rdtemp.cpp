// Temperature conditions are not part of this program yet: a block of them
// stops the run with a clear message instead of being misread.
#include "therm/rdtemp.h"

#include "input/runend.h"

namespace vosk {

void rdtemp(int, std::string&, int flag) {
  runend(flag == 1 ? "RDTEMP: FIXED TEMPERATURES ARE NOT AVAILABLE" : "RDTEMP: PRESCRIBED TEMPERATURES ARE NOT AVAILABLE");
}

}  // namespace vosk
