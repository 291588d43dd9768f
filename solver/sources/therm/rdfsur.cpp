// No convection or radiation surfaces are read yet.
#include "therm/rdfsur.h"

namespace vosk {

void rdfsur(int, int) {}

}  // namespace vosk
