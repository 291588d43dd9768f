// No contact cards are read yet.
#include "mainp/conini.h"

namespace vosk {

void conini(std::string&) {}

}  // namespace vosk
