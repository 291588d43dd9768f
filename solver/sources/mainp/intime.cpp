// No initial conditions are read yet.
#include "mainp/intime.h"

namespace vosk {

void intime() {}

}  // namespace vosk
