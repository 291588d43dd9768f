// No results are written yet.
#include "mainp/outdyn.h"

namespace vosk {

void outdyn(bool, bool, int, int&, bool) {}

}  // namespace vosk
