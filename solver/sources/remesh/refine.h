// Refinement of the shell sets whose refine request is set; number is the
// running refinement number of the run as text.
#pragma once

#include <string_view>

namespace vosk {

void refine(std::string_view number);

// Stops the run when a refinement set names no BST or LBST element set, so
// that a misspelt REFSET does not turn refinement off without a word.
// Called once the strategy's element sets are read.
void check_refine_sets();

}  // namespace vosk
