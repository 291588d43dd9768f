// No set asks for refinement yet: the requests exist only with refinement data.
#include "remesh/refine.h"

namespace vosk {

void refine(std::string_view) {}

}  // namespace vosk
