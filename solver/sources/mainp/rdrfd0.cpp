// Tied nodes are not part of this program yet: a block of them stops the
// run with a clear message instead of being misread.
#include "input/runend.h"
#include "mainp/rfdp_db.h"

namespace vosk {

void rdrfd0(int, std::string&) { runend("RDRFD0: TIED NODES ARE NOT AVAILABLE"); }

}  // namespace vosk
