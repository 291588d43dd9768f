// No history requests are read yet.
#include "mainp/histor.h"

namespace vosk {

void histor() {}

}  // namespace vosk
