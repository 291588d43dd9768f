// The surface dispatcher: the three operations on the refinement domains of
// the hexahedral auto-refinement, by task word. Any other word does nothing.
#pragma once

#include <string_view>

namespace vosk {

enum class stask : unsigned char {
  unknown,
  CREATE_DOMAINS_AUTOREFINEMENT,  // build the domains on the surfaces named by caux1
  UPDATE_DOMAINS_AUTOREFINEMENT,  // move them to the current tool positions
  UPDATE_SURFACES,                // update the surfaces after a refinement (laux1, caux1)
};

// The enumerator of a word, compared without trailing blanks.
stask surface_task(std::string_view word);

void surface(stask task, int iwrit, bool laux1 = false, std::string_view caux1 = {});
void surface(std::string_view task, int iwrit, bool laux1 = false, std::string_view caux1 = {});

}  // namespace vosk
