// Sliding nodes are not part of this program yet: a block of them stops the
// run with a clear message instead of being misread.
#include "input/runend.h"
#include "mainp/nsld_db.h"

namespace vosk {

void rdsldn(int, std::string&) { runend("RDSLDN: SLIDING NODES ARE NOT AVAILABLE"); }

}  // namespace vosk
