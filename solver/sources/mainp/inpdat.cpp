// No model blocks are read yet: a strategy holds its control block only.
#include "mainp/inpdat.h"

namespace vosk {

void inpdat(std::string&) {}

}  // namespace vosk
