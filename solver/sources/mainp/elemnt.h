// The element dispatcher: passes a task word to the element types in use, in
// ascending type number, and each type to its element sets.
#pragma once

#include <string_view>

namespace vosk {

// Tasks without further data ("UPDLON" after a renumbering, the
// auto-refinement tasks, ...). No element family is built into this program
// yet, so no set answers.
void elemnt(std::string_view task);

}  // namespace vosk
