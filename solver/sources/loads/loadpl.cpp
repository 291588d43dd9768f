// No load sets are read yet.
#include "loads/loadpl.h"

namespace vosk {

void loadpl() {}

}  // namespace vosk
