// No tied nodes are built into this program yet.
#include "mainp/fixrfd.h"

namespace vosk {

void fixrfd(rmat&) {}

}  // namespace vosk
