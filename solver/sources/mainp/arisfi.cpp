// No hanging nodes are built into this program yet.
#include "mainp/arisfi.h"

namespace vosk {

void arisfi(int, rmat&, const int*, rmat&) {}

}  // namespace vosk
