// No set asks for remeshing yet: the requests exist only with remeshing data.
#include "remesh/remesh.h"

namespace vosk {

void remesh(std::string_view) {}

}  // namespace vosk
