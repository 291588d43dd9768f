// No load set carries fluid loads yet: there is no fluid-volume file.
#include "loads/wrtfl.h"

namespace vosk {

void wrtfl0() {}
void wrtfl1(double) {}

}  // namespace vosk
