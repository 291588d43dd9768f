// No rigid bodies are built into this program yet.
#include "mainp/rigidb.h"

namespace vosk {

void rigidb(std::string_view) {}

}  // namespace vosk
