#include "autoClosing/mautoclosing.h"

namespace vosk::mautoclosing {

void reset() { autoclosing = autoclosing_{}; }

}  // namespace vosk::mautoclosing
