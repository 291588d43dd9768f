// No post-processing mesh is written yet.
#include "mainp/wrtpos.h"

namespace vosk {

void wrtpos(int) {}

}  // namespace vosk
