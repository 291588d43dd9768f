// Linear constraints are not part of this program yet: a block of them stops
// the run with a clear message instead of being misread.
#include "mainp/nes_db.h"

#include "input/runend.h"

namespace vosk::nes_db {

void reasd0(int, std::string&) { runend("REASD0: LINEAR CONSTRAINTS ARE NOT AVAILABLE"); }

}  // namespace vosk::nes_db
