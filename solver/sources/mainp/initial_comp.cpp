// A strategy without element sets has nothing to prepare.
#include "mainp/initial_comp.h"

namespace vosk {

void initial_comp(std::string&, int&) {}

}  // namespace vosk
