// Thickness control does not stop runs yet, so there is no continuation to
// offer.
#include "mainp/modcur.h"

namespace vosk {

void modcur(double, double, int) {}

}  // namespace vosk
