// No dependent nodes are built into this program yet.
#include "mainp/fixdpd.h"

namespace vosk {

void fixdpd(rmat&, rmat&) {}

}  // namespace vosk
