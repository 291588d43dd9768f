// Trimming is not part of the program yet.
#include "cuttin/cuttin.h"

#include "input/runend.h"

namespace vosk {

void cuttin(std::string&, int, int&, int&, bool&, bool&) { runend("CUTTIN: CUTTING STRATEGY NOT AVAILABLE"); }

}  // namespace vosk
