#include "autoNormals/mautonormals.h"

namespace vosk::mautonormals {

void reset() { autonormals = autonormals_{}; }

}  // namespace vosk::mautonormals
