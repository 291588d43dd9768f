// Refinement of the shell sets whose refine request is set; number is the
// running refinement number of the run as text.
#pragma once

#include <string_view>

namespace vosk {

void refine(std::string_view number);

}  // namespace vosk
