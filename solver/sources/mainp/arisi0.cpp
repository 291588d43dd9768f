// Hanging nodes are not part of this program yet: a block of them stops the
// run with a clear message instead of being misread.
#include "input/runend.h"
#include "mainp/nar_db.h"

namespace vosk {

void arisi0(int&, int, std::string&) { runend("ARISI0: HANGING NODES ARE NOT AVAILABLE"); }

}  // namespace vosk
