// The contact dispatcher: passes a task word to every active contact algorithm.
#pragma once

#include <string_view>

namespace vosk {

// Tasks without further data ("UPDLON" after a renumbering, ...), with the
// echo code iwrit. No contact algorithm is built into this program yet.
void contac(std::string_view task, int iwrit);

}  // namespace vosk
