// No heat data are read yet.
#include "therm/heatpl.h"

namespace vosk {

void heatpl(std::string&) {}

}  // namespace vosk
