// No rigid bodies are read yet, so there is nothing to code or to gather.
#include "mainp/ndp_db.h"

namespace vosk {

void rigidb(std::string_view) {}

}  // namespace vosk
