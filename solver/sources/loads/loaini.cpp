// No load set exists yet, so there are no load vectors to form.
#include "loads/loaini.h"

namespace vosk {

void loaini() {}

}  // namespace vosk
