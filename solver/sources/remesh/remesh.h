// Remeshing of the sets whose remesh request is set; number is the running
// remeshing number of the run as text.
#pragma once

#include <string_view>

namespace vosk {

void remesh(std::string_view number);

}  // namespace vosk
