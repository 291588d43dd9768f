// No rigid bodies are built into this program yet.
#include "mainp/rigbdc.h"

namespace vosk {

void rigbdc(int) {}

}  // namespace vosk
