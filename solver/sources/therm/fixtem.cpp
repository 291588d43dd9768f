// No temperature conditions are read yet, so every code stays as it is.
#include "therm/fixtem.h"

namespace vosk {

void fixtem(int, int, imat&, const ivec&) {}

}  // namespace vosk
