// Dependent nodes are not part of this program yet: a block of them stops
// the run with a clear message instead of being misread.
#include "input/runend.h"
#include "mainp/ndp_db.h"

namespace vosk {

void readp0(int, std::string&) { runend("READP0: DEPENDENT NODES ARE NOT AVAILABLE"); }

}  // namespace vosk
