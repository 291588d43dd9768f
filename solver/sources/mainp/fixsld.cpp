// No sliding nodes are built into this program yet.
#include "mainp/fixsld.h"

namespace vosk {

void fixsld(rmat&, rmat&) {}

}  // namespace vosk
