// Node-defined rigid bodies are not part of this program yet: a block of
// them stops the run with a clear message instead of being misread.
#include "input/runend.h"
#include "mainp/ndp_db.h"

namespace vosk {

void rearb0(int, std::string&) { runend("REARB0: RIGID BODIES ARE NOT AVAILABLE"); }

}  // namespace vosk
